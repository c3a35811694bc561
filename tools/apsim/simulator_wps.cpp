/*
 * Plays a WPS run as a timed series of status events, and ends idle logins. StartWps takes the
 * device's own status list, or builds one from its Outcome and mode. It then advances WpsRunId and
 * schedules one callback per status code. Each callback drops itself if a newer run has begun,
 * records the status and sends an event to the client that started the run. CheckIdle, on each
 * call, logs out devices that have been silent past their timeout and tells the client.
 * WpsStatusName gives the text for log lines.
 */
#include "simulator.h"
#include "simulator_shared.h"

#include "protocol/codec/device_side.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace apsim {

const char* WpsStatusName(int code)
{
    static const char* const low[] = { "Not used", "Idle",
        "WSC Fail(Ignore this if Intel/Marvell registrar used)", "Start WSC Process", "Received EAPOL-Start",
        "Sending EAP-Req(ID)", "Receive EAP-Rsp(ID)", "Receive EAP-Req with wrong WSC SMI Vendor Id",
        "Receive EAPReq with wrong WSC Vendor Type", "Sending EAP-Req(WSC_START)", "Send M1", "Received M1",
        "Send M2", "Received M2", "Received M2D", "Send M3", "Received M3", "Send M4", "Received M4",
        "Send M5", "Received M5", "Send M6", "Received M6", "Send M7", "Received M7", "Send M8",
        "Received M8", "Processing EAP Response (ACK)", "Processing EAP Request (Done)",
        "Processing EAP Response (Done)", "Sending EAP-Fail", "WSC_ERROR_HASH_FAIL", "WSC_ERROR_HMAC_FAIL",
        "WSC_ERROR_DEV_PWD_AUTH_FAIL", "Configured", "SCAN AP", "EAPOL START SENT", "WSC_EAP_RSP_DONE_SENT",
        "WAIT PINCODE" };
    static const char* const high[]
        = { "PBC:TOO MANY AP", "PBC:NO AP", "EAP_FAIL_RECEIVED", "EAP_NONCE_MISMATCH", "EAP_INVALID_DATA",
              "PASSWORD_MISMATCH", "EAP_REQ_WRONG_SMI", "EAP_REQ_WRONG_VENDOR_TYPE" };
    // Codes 0 to 38 index low, and 257 to 264 index high. For example, 262 gives high[5],
    // "PASSWORD_MISMATCH", and 100 gives "Unknown".
    if (code >= 0 && code <= 38) {
        return low[code];
    }
    if (code >= 257 && code <= 264) {
        return high[code - 257];
    }
    return "Unknown";
}

// ---------------------------------------------------------------------------------------------
// WPS runs and the idle time-out
// ---------------------------------------------------------------------------------------------

void Simulator::StartWps(Device& dev, const Client& to, bool pbc, const std::string& ssid)
{
    const bool bridge = dev.Mode == DEVICE_WBRIDGE;
    // A configured Statuses list takes precedence over Outcome.
    std::vector<int> statuses = dev.Wps.Statuses;
    if (statuses.empty()) {
        // A bridge runs the enrollee sequence and an access point the registrar sequence. For
        // "configured" or "idle", code 34 or 1 is appended as the final step.
        const std::vector<int> registrar = { 3, 4, 5, 6, 9, 11, 12, 16, 17, 20, 21, 24, 25 };
        const std::vector<int> enrollee = { 3, 35, 36, 10, 13, 15, 18, 19, 22, 23, 26, 37 };
        const std::string& o = dev.Wps.Outcome;
        if (o == "configured" || o == "idle") {
            statuses = bridge ? enrollee : registrar;
            statuses.push_back(o == "configured" ? 34 : 1);
        } else if (o == "wsc_fail") {
            statuses = bridge ? std::vector<int> { 3, 35, 36, 2 } : std::vector<int> { 3, 4, 5, 6, 9, 2 };
        } else if (o == "too_many_ap") {
            statuses = bridge ? std::vector<int> { 3, 35, 257, 2 } : std::vector<int> { 3, 257, 2 };
        } else if (o == "no_ap") {
            statuses = bridge ? std::vector<int> { 3, 35, 258, 2 } : std::vector<int> { 3, 258, 2 };
        } else if (o == "password_mismatch") {
            statuses = bridge ? std::vector<int> { 3, 35, 36, 10, 13, 262, 2 }
                              : std::vector<int> { 3, 4, 5, 6, 9, 11, 12, 262, 2 };
        }
    }
    // An Outcome matching no case leaves the list empty, so no step is scheduled. The run id still
    // advances, which cancels the pending steps of any earlier run.
    const int run = ++dev.WpsRunId;
    ++dev.WpsRuns;
    MarkDirty();
    Print("WPS dev=" + std::to_string(dev.Index) + " run=" + std::to_string(run)
        + (pbc ? " method=pbc" : " method=pin") + (ssid.empty() ? "" : " ssid=" + ssid)
        + " steps=" + std::to_string(statuses.size()));
    const int index = dev.Index;
    // Step s fires at Scaled(StartDelayMs) + s * Scaled(StepMs). For example, with a start delay
    // of 1000 and a step of 250, the third step fires at 1500.
    std::int64_t at = Scaled(dev.Wps.StartDelayMs);
    for (std::size_t s = 0; s < statuses.size(); ++s) {
        const int code = statuses[s];
        const bool last = s + 1 == statuses.size();
        Schedule(at, [this, index, run, code, last, to, pbc, ssid]() {
            Device& d = m_devices[static_cast<std::size_t>(index - 1)];
            if (d.WpsRunId != run) {
                return; // a newer run replaced this one
            }
            d.LastWpsStatus = code;
            // Only a logged-in device refreshes its activity time, so the run keeps its login from
            // timing out.
            if (d.LoggedIn) {
                d.LastActivityMs = NowMs();
            }
            // Only the final step, with code 34 or 1, in bridge mode sets the Station profile.
            // Push-button joins the first survey entry marked WPS, and PIN joins the first entry
            // with the named SSID. With no match the given SSID is kept, empty for push-button,
            // and security is unchanged.
            if (last && (code == 34 || code == 1) && d.Mode == DEVICE_WBRIDGE) {
                // The bridge joined the network.
                const SurveyEntry* joined = nullptr;
                for (const SurveyEntry& e : d.Survey) {
                    if ((pbc && e.Wps) || (!pbc && e.Ssid == ssid)) {
                        joined = &e;
                        break;
                    }
                }
                d.Station.Ssid = joined ? joined->Ssid : ssid;
                if (joined) {
                    // Encryption 0 maps to security 0, 1 to 1, and any other value to 2, the codes
                    // ProfileFromRequest uses for open, WEP and WPA.
                    d.Station.Security = joined->Encryption == 0 ? 0 : joined->Encryption == 1 ? 1 : 2;
                }
            }
            MarkDirty();
            Print("EVENT dev=" + std::to_string(index) + " to=" + IpText(to.Ip) + ":"
                + std::to_string(to.Port) + " status=" + std::to_string(code) + " text=\""
                + WpsStatusName(code) + "\"");
            // The event is sent even after the client has logged out.
            Reply(d, "event", BuildWpsStatusEvent(d.Mac, code), to);
        });
        at += Scaled(dev.Wps.StepMs);
    }
}

void Simulator::CheckIdle()
{
    const std::int64_t now = NowMs();
    for (Device& d : m_devices) {
        // A timeout of zero or less turns the check off for that device.
        if (d.LoggedIn && d.IdleTimeoutMs > 0 && now - d.LastActivityMs >= Scaled(d.IdleTimeoutMs)) {
            d.LoggedIn = false;
            MarkDirty();
            // The event goes out through the first socket in m_sockets, not the device's
            // login-port socket.
            const Client to { d.ClientIp, d.ClientPort, m_sockets.front().Fd, d.ClientIfIndex };
            Print("TIMEOUT dev=" + std::to_string(d.Index) + " to=" + IpText(to.Ip) + ":"
                + std::to_string(to.Port));
            Reply(d, "event", BuildConnectTimeoutEvent(d.Mac), to);
        }
    }
}

} // namespace apsim
