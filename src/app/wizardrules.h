#pragma once
// Rules of the wizard's pages that qrxctl follows as well, in one place so that both call the
// same code: the proposals the wireless security pages make when they open, the gateway as the
// setup method page shows it, and what a WPS status does to a running WPS exchange. No widgets:
// a page selects what a function proposes and acts on a decision; the command line takes the
// proposal as its default and acts on the same decision.

#include "protocol/codec/records.h"

#include <QString>

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Wireless security proposals
// ---------------------------------------------------------------------------------------------

// The WEP page's proposal for the authentication (0 Open, 1 Shared, 2 Auto): in access-point mode
// the stored code when it is one of the three, otherwise 2 (Auto); in bridge mode, which offers
// Open and Shared only, 0 (Open).
int ProposedWepAuth(bool apMode, int storedAuth);

// The PSK page's proposal for the WPA mode (0 WPA, 1 WPA2, 2 both): in access-point mode the
// stored code when it is one of the three, otherwise 2; in bridge mode from the survey
// authentication of the network to join: 2 (WPA-PSK) gives 0, 3 (WPA2-PSK) gives 1, any other
// code 2.
int ProposedWpaMode(bool apMode, int storedMode, int surveyAuth);

// ---------------------------------------------------------------------------------------------
// Addresses
// ---------------------------------------------------------------------------------------------

// The gateway as the setup method page shows it: the empty text for 0 and 255.255.255.255 (no
// gateway), the dotted address otherwise.
QString GatewayDisplayText(std::uint32_t gateway);

// ---------------------------------------------------------------------------------------------
// Read-back after a write
// ---------------------------------------------------------------------------------------------

// Whether the configuration read back after a write holds what was written, in the items a device
// reports: a write that a damaged datagram changed on the way reads back different, and the page
// then fails as for a lost reply instead of claiming success. IP: the method, and for a fixed
// address the address, mask and gateway (0 and 255.255.255.255 both meaning none). Wireless: the
// SSID, the channel choice, the security mode and its WEP or WPA options (the keys are not read
// back).
bool IpConfigHolds(const tag_IP_CONFIG& read, const tag_IP_CONFIG& written);
bool WlConfigHolds(const tag_WL_CONFIG& read, const tag_WL_CONFIG& written);

// ---------------------------------------------------------------------------------------------
// WPS runs
// ---------------------------------------------------------------------------------------------

namespace wps {
// The status codes that steer a run; every other code only reports progress.
inline constexpr int STATUS_IDLE = 1;
inline constexpr int STATUS_WSC_FAIL = 2;
inline constexpr int STATUS_START_WSC = 3;
inline constexpr int STATUS_CONFIGURED = 34;
// "Idle" ends a good run only within this many program milliseconds after the run's own
// "Start WSC Process".
inline constexpr std::uint32_t IDLE_AFTER_START_LIMIT = 100000;
// The device's time to settle before the configuration is read back.
inline constexpr std::uint32_t IDLE_SETTLE_WAIT = 25000;
inline constexpr std::uint32_t CONFIGURED_SETTLE_WAIT = 10000;
} // namespace wps

// What a WPS status does to the run that listens for it.
enum class EWpsAction {
    Continue, // progress: keep listening
    Started, // "Start WSC Process": note that this run started, and when; keep listening
    Fail, // stop listening; the run failed
    ReadBack, // stop listening; after SettleMs the configuration is read back, which ends the run
    Succeed, // stop listening; the run succeeded
};

struct CWpsStep
{
    EWpsAction Action = EWpsAction::Continue;
    std::uint32_t SettleMs = 0; // ReadBack only
};

// The decision for one status code:
//   "Start WSC Process" (3): Started.
//   "WSC Fail" (2): Fail.
//   "Configured" (34): ReadBack after CONFIGURED_SETTLE_WAIT in access-point mode, Succeed in
//   bridge mode.
//   "Idle" (1): ReadBack after IDLE_SETTLE_WAIT when this run has seen its own "Start WSC Process"
//   (startSeen) at most IDLE_AFTER_START_LIMIT ago (sinceStart, program milliseconds); otherwise
//   Fail: an "Idle" without a start of this run is a device that never ran.
//   Any other code: Continue.
CWpsStep WpsStatusStep(int code, bool apMode, bool startSeen, std::uint32_t sinceStart);
