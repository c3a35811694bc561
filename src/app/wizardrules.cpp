/*
 * Pure decision functions with no widget state, so a wizard page and the command line reach the
 * same result from the same inputs. The read-back checks take the record read back first and the
 * record written second. WpsStatusStep is called once for each reported status; the caller keeps
 * startSeen and the time since the start.
 */
#include "app/wizardrules.h"

#include "app/validation.h"

#include <cstring>

int ProposedWepAuth(bool apMode, int storedAuth)
{
    if (!apMode) {
        return 0;
    }
    // Out-of-range stored codes such as -1 or 5 fall back to 2. The codes 0, 1 and 2 pass through
    // unchanged.
    return storedAuth >= 0 && storedAuth <= 2 ? storedAuth : 2;
}

int ProposedWpaMode(bool apMode, int storedMode, int surveyAuth)
{
    if (apMode) {
        return storedMode >= 0 && storedMode <= 2 ? storedMode : 2;
    }
    // Survey auth 2 gives 0 and 3 gives 1. Anything else, such as 0 or 4, gives 2.
    return surveyAuth == 2 ? 0 : surveyAuth == 3 ? 1 : 2;
}

QString GatewayDisplayText(std::uint32_t gateway)
{
    if (gateway == 0 || gateway == 0xFFFFFFFFu) {
        return {};
    }
    return CIpBoxes::FromValue(gateway).Text();
}

bool IpConfigHolds(const tag_IP_CONFIG& read, const tag_IP_CONFIG& written)
{
    if (read.IP_MODE != written.IP_MODE) {
        return false;
    }
    // With DHCP the address fields are not compared, so any address read back is accepted once the
    // methods match.
    if (written.IP_MODE == 1) {
        return true; // the device's own address comes from its DHCP server
    }
    auto gateway = [](std::uint32_t g) { return g == 0xFFFFFFFFu ? 0u : g; };
    return read.LAN_IP == written.LAN_IP && read.LAN_NETMASK == written.LAN_NETMASK
        && gateway(read.LAN_GATEWAY) == gateway(written.LAN_GATEWAY);
}

bool WlConfigHolds(const tag_WL_CONFIG& read, const tag_WL_CONFIG& written)
{
    // strncmp is bounded by the field size, so an SSID that fills the array without a terminator
    // is compared only within the array.
    if (std::strncmp(read.WL_SSID, written.WL_SSID, sizeof read.WL_SSID) != 0
        || read.WL_STD_CH != written.WL_STD_CH || read.WL_SECURITY_MODE != written.WL_SECURITY_MODE) {
        return false;
    }
    if (written.WL_SECURITY_MODE == 1) {
        return read.WL_WEPKEY_LEN == written.WL_WEPKEY_LEN && read.WL_AUTH_MODE == written.WL_AUTH_MODE;
    }
    if (written.WL_SECURITY_MODE == 2) {
        return read.WL_WPA_MODE == written.WL_WPA_MODE && read.WL_WPA_CIPHER == written.WL_WPA_CIPHER;
    }
    // Security modes other than 1 and 2 have no option fields to compare here.
    return true;
}

CWpsStep WpsStatusStep(int code, bool apMode, bool startSeen, std::uint32_t sinceStart)
{
    switch (code) {
    case wps::STATUS_START_WSC:
        return { EWpsAction::Started };
    case wps::STATUS_WSC_FAIL:
        return { EWpsAction::Fail };
    case wps::STATUS_CONFIGURED:
        return apMode ? CWpsStep { EWpsAction::ReadBack, wps::CONFIGURED_SETTLE_WAIT }
                      : CWpsStep { EWpsAction::Succeed };
    case wps::STATUS_IDLE:
        // A sinceStart of exactly IDLE_AFTER_START_LIMIT still counts as within the limit.
        if (startSeen && sinceStart <= wps::IDLE_AFTER_START_LIMIT) {
            return { EWpsAction::ReadBack, wps::IDLE_SETTLE_WAIT };
        }
        return { EWpsAction::Fail };
    default:
        return { EWpsAction::Continue };
    }
}
