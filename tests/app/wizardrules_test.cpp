// The page rules that qrxctl calls as well (src/app/wizardrules.h): the security pages'
// proposals, the gateway as shown, and how a WPS status steers a run. The pages' own tests cover
// the same rules through their widgets; these pin the edges that a process run cannot reach, such
// as an "Idle" at a tick count close to the start of this run's clock.
#include "app/wizardrules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(WizardRules, SecurityProposals)
{
    struct Case
    {
        bool ap;
        int stored;
        int surveyAuth;
        int wepAuth;
        int wpaMode;
    };
    const Case cases[] = {
        // Access point: the stored code when it is one of the three, otherwise the last.
        { true, 0, 3, 0, 0 },
        { true, 1, 3, 1, 1 },
        { true, 2, 2, 2, 2 },
        { true, 3, 2, 2, 2 },
        { true, -1, 2, 2, 2 },
        // Bridge: WEP offers Open; WPA follows the chosen network's survey authentication.
        { false, 1, 2, 0, 0 },
        { false, 2, 3, 0, 1 },
        { false, 0, 4, 0, 2 },
        { false, 1, 0, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "ap " << c.ap << " stored " << c.stored << " survey " << c.surveyAuth);
        EXPECT_EQ(ProposedWepAuth(c.ap, c.stored), c.wepAuth);
        EXPECT_EQ(ProposedWpaMode(c.ap, c.stored, c.surveyAuth), c.wpaMode);
    }
}

TEST(WizardRules, GatewayShownEmptyWithoutAGateway)
{
    EXPECT_EQ(GatewayDisplayText(0), QString());
    EXPECT_EQ(GatewayDisplayText(0xFFFFFFFFu), QString());
    EXPECT_EQ(GatewayDisplayText(0xC0A80101u), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(GatewayDisplayText(0xFFFFFFFEu), QStringLiteral("255.255.255.254"));
}

// A write whose datagram was changed on the way reads back different: each changed item that a
// device reports makes the write no success; what a device does not report (keys, DNS, a DHCP
// device's own address) and the two spellings of "no gateway" do not.
TEST(WizardRules, ReadBackHoldsWhatWasWritten)
{
    tag_IP_CONFIG ip;
    ip.IP_MODE = 0;
    ip.LAN_IP = 0xC0000273u; // 192.0.2.115
    ip.LAN_NETMASK = 0xFFFFFF00u;
    ip.LAN_GATEWAY = 0;
    struct IpCase
    {
        const char* name;
        void (*change)(tag_IP_CONFIG&);
        bool holds;
    };
    const IpCase ipCases[] = {
        { "same", [](tag_IP_CONFIG&) {}, true },
        { "address bit", [](tag_IP_CONFIG& c) { c.LAN_IP ^= 0x80000000u; }, false },
        { "mask bit", [](tag_IP_CONFIG& c) { c.LAN_NETMASK ^= 0x00400000u; }, false },
        { "gateway", [](tag_IP_CONFIG& c) { c.LAN_GATEWAY = 0xC0000201u; }, false },
        { "no gateway spelt all ones", [](tag_IP_CONFIG& c) { c.LAN_GATEWAY = 0xFFFFFFFFu; }, true },
        { "method", [](tag_IP_CONFIG& c) { c.IP_MODE = 1; }, false },
        { "DNS", [](tag_IP_CONFIG& c) { c.DNS1 = 0x08080808u; }, true },
    };
    for (const IpCase& c : ipCases) {
        tag_IP_CONFIG read = ip;
        c.change(read);
        EXPECT_EQ(IpConfigHolds(read, ip), c.holds) << c.name;
    }
    tag_IP_CONFIG dhcp = ip;
    dhcp.IP_MODE = 1;
    tag_IP_CONFIG leased = dhcp;
    leased.LAN_IP = 0x0A000005u;
    EXPECT_TRUE(IpConfigHolds(leased, dhcp)) << "a DHCP device's own address";

    tag_WL_CONFIG wl;
    std::strcpy(wl.WL_SSID, "soak-296");
    wl.WL_SECURITY_MODE = 2;
    wl.WL_WPA_MODE = 1;
    wl.WL_WPA_CIPHER = 1;
    std::strcpy(wl.WL_WPA_PSK, "passphrase");
    struct WlCase
    {
        const char* name;
        void (*change)(tag_WL_CONFIG&);
        bool holds;
    };
    const WlCase wlCases[] = {
        { "same", [](tag_WL_CONFIG&) {}, true },
        { "SSID bit", [](tag_WL_CONFIG& c) { c.WL_SSID[7] = '2'; }, false },
        { "channel", [](tag_WL_CONFIG& c) { c.WL_STD_CH = 6; }, false },
        { "security", [](tag_WL_CONFIG& c) { c.WL_SECURITY_MODE = 0; }, false },
        { "WPA mode", [](tag_WL_CONFIG& c) { c.WL_WPA_MODE = 0; }, false },
        { "cipher", [](tag_WL_CONFIG& c) { c.WL_WPA_CIPHER = 2; }, false },
        { "key (not read back)", [](tag_WL_CONFIG& c) { c.WL_WPA_PSK[0] = 0; }, true },
        { "WEP options of a WPA profile", [](tag_WL_CONFIG& c) { c.WL_AUTH_MODE = 1; }, true },
    };
    for (const WlCase& c : wlCases) {
        tag_WL_CONFIG read = wl;
        c.change(read);
        EXPECT_EQ(WlConfigHolds(read, wl), c.holds) << c.name;
    }
    tag_WL_CONFIG wep = wl;
    wep.WL_SECURITY_MODE = 1;
    wep.WL_WEPKEY_LEN = 1;
    wep.WL_AUTH_MODE = 2;
    tag_WL_CONFIG wepRead = wep;
    wepRead.WL_AUTH_MODE = 0;
    EXPECT_FALSE(WlConfigHolds(wepRead, wep)) << "WEP authentication";
    wepRead = wep;
    wepRead.WL_WEPKEY_LEN = 0;
    EXPECT_FALSE(WlConfigHolds(wepRead, wep)) << "WEP key length";
}

TEST(WizardRules, WpsStatusSteersTheRun)
{
    struct Case
    {
        int code;
        bool ap;
        bool startSeen;
        std::uint32_t sinceStart;
        EWpsAction action;
        std::uint32_t settle;
    };
    const Case cases[] = {
        { wps::STATUS_START_WSC, true, false, 0, EWpsAction::Started, 0 },
        { wps::STATUS_START_WSC, false, true, 500000, EWpsAction::Started, 0 },
        { wps::STATUS_WSC_FAIL, true, true, 0, EWpsAction::Fail, 0 },
        { wps::STATUS_CONFIGURED, true, true, 0, EWpsAction::ReadBack, wps::CONFIGURED_SETTLE_WAIT },
        { wps::STATUS_CONFIGURED, false, true, 0, EWpsAction::Succeed, 0 },
        // "Configured" does not depend on the start.
        { wps::STATUS_CONFIGURED, false, false, 0, EWpsAction::Succeed, 0 },
        { wps::STATUS_IDLE, true, true, 0, EWpsAction::ReadBack, wps::IDLE_SETTLE_WAIT },
        { wps::STATUS_IDLE, false, true, wps::IDLE_AFTER_START_LIMIT, EWpsAction::ReadBack,
            wps::IDLE_SETTLE_WAIT },
        { wps::STATUS_IDLE, true, true, wps::IDLE_AFTER_START_LIMIT + 1, EWpsAction::Fail, 0 },
        // No start in this run: a failure however close the clock is to its beginning.
        { wps::STATUS_IDLE, true, false, 0, EWpsAction::Fail, 0 },
        { wps::STATUS_IDLE, false, false, 5000, EWpsAction::Fail, 0 },
        // Progress and unknown codes.
        { 4, true, true, 0, EWpsAction::Continue, 0 },
        { 262, false, true, 0, EWpsAction::Continue, 0 },
        { 0, true, false, 0, EWpsAction::Continue, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " ap " << c.ap << " start seen "
                                        << c.startSeen << " since " << c.sinceStart);
        const CWpsStep step = WpsStatusStep(c.code, c.ap, c.startSeen, c.sinceStart);
        EXPECT_EQ(int(step.Action), int(c.action));
        EXPECT_EQ(step.SettleMs, c.settle);
    }
}

} // namespace
