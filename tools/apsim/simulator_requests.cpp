/*
 * Answers each UDP datagram the way the emulated devices would, using the shared device list
 * m_devices and the address index m_byAddress. HandleDatagram checks the header and picks the
 * devices that hear the datagram. It answers discovery itself and passes login to HandleLogin; any
 * other command goes to HandleConfigCommand, and set commands go on to HandleSet. A login must
 * come first: it records the client's IP and port on the device, and later commands are taken only
 * from that exact pair. Faults from FaultFor can change results, pad texts or delay nothing but
 * the reply.
 */
#include "json.h"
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

using detail::IsLoopback;
using detail::Padded;

namespace {

// The largest survey one datagram carries: 1,336 entries.
constexpr std::size_t SURVEY_MAX_ENTRIES = (MAX_UDP_DATAGRAM - PACKET_HEADER_SIZE) / SURVEY_ENTRY_SIZE;

// Both the IP and the source port must match, so the same host sending from another port counts as
// not logged in.
bool SameClient(const Device& dev, std::uint32_t ip, std::uint16_t port)
{
    return dev.LoggedIn && dev.ClientIp == ip && dev.ClientPort == port;
}

// WEP key: 5 or 13 characters, or 10 or 26 hexadecimal digits. Gives the key length code.
bool WepKeyValid(const std::string& key, int& lengthCode)
{
    // Five or thirteen characters may be anything, hex digits included; ten and twenty-six must
    // all be hex. For example, "abcdef0123" gives code 0, and ten characters containing 'g' are
    // refused. An empty key counts as hex but matches no length.
    const bool hex = key.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (key.size() == 5 || (key.size() == 10 && hex)) {
        lengthCode = 0;
        return true;
    }
    if (key.size() == 13 || (key.size() == 26 && hex)) {
        lengthCode = 1;
        return true;
    }
    return false;
}

bool PskValid(const std::string& psk)
{
    // Any passphrase of 8 to 63 characters passes, and 64 characters pass only if all are hex. For
    // example, 7 characters fail, and 64 with a space among them fail.
    if (psk.size() >= 8 && psk.size() <= 63) {
        return true;
    }
    return psk.size() == 64 && psk.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Reads a wireless profile from a request; false when the device refuses it.
bool ProfileFromRequest(const DeviceRequest& req, WirelessProfile& p, bool station)
{
    // SSID and security mode are required; every other field is optional and keeps its old value
    // when absent.
    const std::string_view ssid = FieldText(req.Wl.WL_SSID);
    if (!req.HasSSID || ssid.empty() || !req.HasSecurity) {
        return false;
    }
    // Works on a copy and writes p only at the end, so any refusal leaves the caller's profile
    // untouched.
    WirelessProfile n = p;
    n.Ssid = std::string(ssid);
    if (req.HasWlMode) {
        n.WirelessMode = req.Wl.WL_MODE;
    }
    // Station profiles take no channel fields.
    if (!station) {
        if (req.HasStdCh) {
            n.StdChannel = req.Wl.WL_STD_CH;
            // Channel 0 skips the list check; any other channel must appear in the profile's
            // Channels. For example, 13 is refused when Channels holds 1 to 11.
            if (n.StdChannel != 0
                && std::find(n.Channels.begin(), n.Channels.end(), n.StdChannel) == n.Channels.end()) {
                return false;
            }
        }
        // Unlike the standard channel, a missing extension channel resets to 0 rather than keeping
        // its old value.
        n.ExtChannel = req.HasExtCh ? req.Wl.WL_EXT_CH : 0;
    }
    n.Security = req.Wl.WL_SECURITY_MODE;
    switch (n.Security) {
    // Open security keeps the old WEP and WPA fields as they were.
    case 0:
        break;
    case 1: {
        const std::string key(FieldText(req.Wl.WL_WEPKEY));
        // Security 1 needs a valid WEP key; WepKeyValid writes the length code straight into the
        // copy.
        if (!req.HasWepKey || !WepKeyValid(key, n.WepKeyLength)) {
            return false;
        }
        n.WepKey = key;
        if (req.HasAuthMode) {
            if (req.Wl.WL_AUTH_MODE > 2) {
                return false;
            }
            n.AuthMode = req.Wl.WL_AUTH_MODE;
        }
        break;
    }
    case 2: {
        const std::string psk(FieldText(req.Wl.WL_WPA_PSK));
        if (!req.HasWpaPsk || !PskValid(psk)) {
            return false;
        }
        // Mode and cipher are both checked before anything is stored, so a bad cipher cannot leave
        // a new PSK half-applied.
        if ((req.HasWpaMode && req.Wl.WL_WPA_MODE > 2) || (req.HasWpaCipher && req.Wl.WL_WPA_CIPHER > 2)) {
            return false;
        }
        n.WpaPsk = psk;
        if (req.HasWpaMode) {
            n.WpaMode = req.Wl.WL_WPA_MODE;
        }
        if (req.HasWpaCipher) {
            n.WpaCipher = req.Wl.WL_WPA_CIPHER;
        }
        break;
    }
    default:
        return false;
    }
    p = n;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------------------------

void Simulator::HandleDatagram(
    std::uint8_t* data, std::size_t size, const Client& from, std::uint32_t destIp, std::uint16_t localPort)
{
    // The checks a device makes before it reads anything.
    const char* bad = nullptr;
    // ParseHeader comes first because the later checks read its fields. Each failure is logged
    // with its reason and dropped without a reply.
    PacketHeader header;
    if (!ParseHeader(data, size, header)) {
        bad = "short";
    } else if (std::memcmp(data, PACKET_MAGIC, PACKET_MAGIC_LEN) != 0) {
        bad = "bad-magic";
    } else if (header.Version != PACKET_VERSION) {
        bad = "bad-version";
    } else if (PACKET_HEADER_SIZE + header.PayloadLen != size) {
        bad = "bad-length";
    }
    if (bad) {
        LogRequest("-", from, localPort, data, size, "", bad);
        return;
    }

    // Who hears it: the device whose address it was sent to, or every device for a broadcast;
    // on a port named by a login reply only the devices that listen there.
    std::vector<int> targets;
    // The multimap can hold several devices for one address. An address that matches none, a
    // broadcast for example, reaches every device.
    const auto range = m_byAddress.equal_range(destIp);
    if (range.first != range.second) {
        for (auto it = range.first; it != range.second; ++it) {
            targets.push_back(it->second);
        }
    } else {
        targets.reserve(m_devices.size());
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            targets.push_back(static_cast<int>(i));
        }
    }
    // On the main port all targets stay, including devices that have their own port. On any other
    // port only a device that opened that very port after login hears the datagram.
    if (localPort != m_opt.Port) {
        std::erase_if(targets, [&](int i) {
            const Device& d = m_devices[static_cast<std::size_t>(i)];
            return !(d.ListeningOnLoginPort && d.LoginPort && *d.LoginPort == localPort);
        });
    }

    if (header.Cmd == CMD_DISCOVER) {
        const std::string who = targets.size() == 1 ? std::to_string(m_devices[targets[0]].Index)
            : targets.empty()                       ? "-"
                                                    : "all";
        LogRequest(who, from, localPort, data, size, "discover", "");
        // The time covers building and sending every reply and is printed on the DISCOVER line.
        const auto start = std::chrono::steady_clock::now();
        int replies = 0;
        for (int i : targets) {
            Device& d = m_devices[static_cast<std::size_t>(i)];
            ++d.Requests;
            CountRequest(d, "discover");
            const Fault* f = FaultFor(d, "discover");
            // Discovery is answered without login; the oversize fault sends the name padded to 255
            // bytes.
            Reply(d, "discover", BuildDiscoverReply(d.Mac, f && f->Oversize ? Padded(d.Name) : d.Name), from);
            ++replies;
        }
        const auto us
            = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                  .count();
        Print("DISCOVER replies=" + std::to_string(replies) + " elapsed_us=" + std::to_string(us));
        return;
    }
    if (header.Cmd == CMD_LOGIN) {
        HandleLogin(data, size, from, targets, localPort);
        return;
    }

    // Every other command comes only from the client that logged in.
    bool handled = false;
    for (int i : targets) {
        Device& d = m_devices[static_cast<std::size_t>(i)];
        // A device whose login belongs to another client, or that has no login, ignores the
        // command.
        if (!SameClient(d, from.Ip, from.Port)) {
            continue;
        }
        // A device that named a port of its own takes its client's requests there only, so a
        // client may keep many such devices logged in and talk to each on its port.
        if (d.ListeningOnLoginPort && d.LoginPort && *d.LoginPort != localPort) {
            continue;
        }
        handled = true;
        // Each device gets its own copy, because CipherPayload works in place and each device
        // deciphers with its own password. The original bytes stay intact for the next target.
        Packet plain(data, data + size);
        CipherPayload(plain, d.Password);
        DeviceRequest req;
        // The decode result is not checked; HandleConfigCommand and HandleSet rely on the
        // request's Has flags instead.
        DecodeRequest(plain.data(), plain.size(), req);
        HandleConfigCommand(d, plain.data(), plain.size(), req, from, localPort);
    }
    // Nothing matched this client and port, so the datagram is only logged.
    if (!handled) {
        LogRequest("-", from, localPort, data, size, "", "not-logged-in");
    }
}

void Simulator::HandleLogin(const std::uint8_t* data, std::size_t size, const Client& from,
    const std::vector<int>& targets, std::uint16_t localPort)
{
    // Set only when a target's MAC matched, so a login for no device is logged once after the
    // loop.
    bool anyone = false;
    for (int i : targets) {
        Device& d = m_devices[static_cast<std::size_t>(i)];
        // Under another password the MAC and the phrase decipher to noise: the login is not for us.
        Packet plain(data, data + size);
        CipherPayload(plain, d.Password);
        DeviceRequest req;
        DecodeRequest(plain.data(), plain.size(), req);
        // The deciphered MAC must be this device's own, which is how one broadcast login picks out
        // a single device.
        if (!req.HasDeviceMAC || req.DeviceMAC != d.Mac) {
            continue;
        }
        anyone = true;
        ++d.Requests;
        CountRequest(d, "login");
        // The log gets the deciphered bytes, not the received ones.
        LogRequest(std::to_string(d.Index), from, localPort, plain.data(), plain.size(), "login", "");
        // Only the exact phrase gives 1. A fault Result overrides it either way, so a fault can
        // also accept a wrong phrase or refuse the right one.
        int result = (req.HasAuth && req.Auth == std::string_view(AUTH_PHRASE, AUTH_PHRASE_LEN)) ? 1 : 0;
        const Fault* f = FaultFor(d, "login");
        if (f && f->Result) {
            result = *f->Result;
        }
        // Any non-zero result counts as success and records the client that SameClient and later
        // events use.
        if (result != 0) {
            d.LoggedIn = true;
            d.ClientIp = from.Ip;
            d.ClientPort = from.Port;
            d.ClientIfIndex = from.IfIndex;
            d.ClientMac = req.SenderMAC;
            d.LastActivityMs = NowMs();
            // The login port is opened once per device. If opening fails, it is reported on
            // stderr, the login still succeeds and the device stays on the main port.
            if (d.LoginPort && !d.ListeningOnLoginPort) {
                std::string error;
                if (OpenSocket(*d.LoginPort, error) >= 0) {
                    d.ListeningOnLoginPort = true;
                    Print("LISTEN dev=" + std::to_string(d.Index) + " port=" + std::to_string(*d.LoginPort));
                } else {
                    std::fprintf(stderr, "qrx-apsim: %s\n", error.c_str());
                }
            }
            MarkDirty();
        }
        // The reply goes out whether or not the login succeeded, and carries the login port when
        // one is set.
        Reply(d, "login", BuildLoginReply(d.Mac, result, d.LoginPort), from);
    }
    if (!anyone) {
        LogRequest("-", from, localPort, data, size, "", "login-not-for-any-device");
    }
}

void Simulator::HandleConfigCommand(Device& dev, const std::uint8_t* plain, std::size_t size,
    const DeviceRequest& req, const Client& from, std::uint16_t localPort)
{
    // The key names the command more finely than Cmd, for example "get_mode" or "set_ip".
    // Counting, logging, faults and the choice of reply all use it.
    const std::string key = CommandKey(dev, req.Cmd, req);
    ++dev.Requests;
    CountRequest(dev, key);
    // Resets the idle clock that CheckIdle compares against.
    dev.LastActivityMs = NowMs();
    LogRequest(std::to_string(dev.Index), from, localPort, plain, size, key, "");
    const Fault* f = FaultFor(dev, key);
    const bool oversize = f && f->Oversize;
    switch (req.Cmd) {
    case CMD_LOGOUT: {
        // Logout succeeds by default. A fault result of 0 keeps the login but still sends the
        // reply.
        int result = 1;
        if (f && f->Result) {
            result = *f->Result;
        }
        if (result != 0) {
            dev.LoggedIn = false;
            MarkDirty();
        }
        Reply(dev, key, BuildLogoutReply(dev.Mac, result), from);
        break;
    }
    case CMD_GET_CONFIG:
        if (key == "get_mode") {
            Reply(dev, key, BuildGetModeReply(dev.Mac, dev.Mode), from);
        } else {
            Reply(dev, key, BuildDeviceGetConfig(dev, oversize), from);
        }
        break;
    case CMD_SET_CONFIG:
    case CMD_STATION_SET_CONFIG:
        HandleSet(dev, req, from, key);
        break;
    case CMD_SITE_SURVEY: {
        std::vector<tag_AP_ROFIILE> list;
        std::vector<SurveyEntry> generated;
        const std::vector<SurveyEntry>* source = &dev.Survey;
        // The maximum-survey fault generates entries through ApplyDeviceJson on a copy, so the
        // device's own Survey is left as it was.
        if (f && f->MaxSurvey) {
            // As many entries as the payload length field allows.
            Device tmp = dev;
            std::string error;
            Json o = Json::object();
            o["survey_generate"] = SURVEY_MAX_ENTRIES;
            // The generation error is not looked at.
            ApplyDeviceJson(tmp, o, error);
            generated = tmp.Survey;
            source = &generated;
        }
        list.reserve(source->size());
        for (const SurveyEntry& e : *source) {
            tag_AP_ROFIILE ap;
            ap.EntryFlag = true;
            CopyTextField(ap.SSID, e.Ssid);
            // The BSSID is six bytes copied raw from the entry.
            std::memcpy(ap.BSSID, e.Bssid.data(), 6);
            ap.Signal = e.Signal;
            ap.Channel = e.Channel;
            ap.Encryption = static_cast<std::uint8_t>(e.Encryption);
            ap.Authentication = static_cast<std::uint8_t>(e.Authentication);
            ap.IconFlag = static_cast<std::uint8_t>(e.IconFlag);
            ap.WPS = e.Wps;
            list.push_back(ap);
        }
        Packet reply = BuildSiteSurveyReply(dev.Mac, list);
        if (oversize) {
            // SSIDs fill their 32 bytes without a terminator.
            for (std::size_t o = PACKET_HEADER_SIZE; o + SURVEY_ENTRY_SIZE <= reply.size();
                 o += SURVEY_ENTRY_SIZE) {
                for (std::size_t b = 1; b <= 32; ++b) {
                    if (reply[o + b] == 0) {
                        reply[o + b] = 'X';
                    }
                }
            }
        }
        Reply(dev, key, std::move(reply), from);
        break;
    }
    case CMD_STATION_GET_CONFIG:
        Reply(dev, key,
            BuildStationGetConfigReply(dev.Mac, oversize ? Padded(dev.StationPin) : dev.StationPin), from);
        break;
    default:
        // Events and unknown commands are not answered.
        break;
    }
}

void Simulator::HandleSet(Device& dev, const DeviceRequest& req, const Client& from, const std::string& key)
{
    const Fault* f = FaultFor(dev, key);
    // A refused write changes nothing; an ignored one changes nothing and says it did.
    const bool refused = f && ((f->Result && *f->Result == 0) || f->Ignore);
    int result = 0;
    bool startWps = false;
    bool pbc = false;
    std::string wpsSsid;
    if (req.Cmd == CMD_STATION_SET_CONFIG) {
        WirelessProfile p = dev.Station;
        if (req.HasSSID && ProfileFromRequest(req, p, true)) {
            result = 1;
            if (!refused) {
                dev.Station = p;
            }
        }
    } else if (key == "wps_pbc") {
        // A push-button request always succeeds and starts a run.
        result = 1;
        startWps = true;
        pbc = true;
    } else if (key == "wps_pin") {
        // The bridge succeeds with any non-empty text as the SSID; the access point needs
        // WpsPinTextValid to accept the PIN.
        if (dev.Mode == DEVICE_WBRIDGE) {
            // The bridge's PIN request names the access point to join.
            wpsSsid = req.WpsPin;
            result = wpsSsid.empty() ? 0 : 1;
        } else {
            result = WpsPinTextValid(req.WpsPin) ? 1 : 0;
        }
        // startWps does not look at refused, so an Ignore fault still starts the run; a fault
        // Result of 0 stops it later by setting result to 0.
        startWps = result != 0;
    } else if (key == "set_mode") {
        if (req.DeviceMode == DEVICE_AP || req.DeviceMode == DEVICE_WBRIDGE) {
            result = 1;
            if (!refused) {
                dev.Mode = req.DeviceMode;
            }
        }
    } else if (key == "set_ip") {
        if (req.Ip.IP_MODE != 0) {
            result = 1;
            if (!refused) {
                dev.Dhcp = true;
            }
        } else if (req.HasLanIP && req.HasLanNetmask && req.Ip.LAN_IP != 0 && req.Ip.LAN_IP != 0xFFFFFFFF
            && req.Ip.LAN_NETMASK != 0) {
            result = 1;
            if (!refused) {
                dev.Dhcp = false;
                dev.LanIp = req.Ip.LAN_IP;
                dev.LanNetmask = req.Ip.LAN_NETMASK;
                dev.LanGateway = req.HasLanGateway ? req.Ip.LAN_GATEWAY : 0;
                // A loopback address can be taken over at once; any other stays on paper only, the
                // device keeps answering from its emulator address.
                if (IsLoopback(dev.LanIp) && m_byAddress.find(dev.LanIp) == m_byAddress.end()) {
                    for (auto it = m_byAddress.begin(); it != m_byAddress.end(); ++it) {
                        if (it->second == dev.Index - 1) {
                            m_byAddress.erase(it);
                            break;
                        }
                    }
                    dev.Address = dev.LanIp;
                    m_byAddress.emplace(dev.Address, dev.Index - 1);
                }
            }
        }
    } else if (key == "set_wireless") {
        WirelessProfile p = dev.Ap;
        if (ProfileFromRequest(req, p, false)) {
            result = 1;
            if (!refused) {
                dev.Ap = p;
            }
        }
    }
    // The fault Result replaces the computed one last. A non-zero fault value therefore reports
    // success even for a write that failed its checks, and nothing was stored then.
    if (f && f->Result) {
        result = *f->Result;
    }
    // The device is marked dirty only when something may have been stored.
    if (result != 0 && !refused) {
        MarkDirty();
    }
    const Packet reply = BuildSetResultReply(dev.Mac, req.Cmd, result);
    const int index = dev.Index;
    const std::uint8_t cmd = req.Cmd;
    Client to = from;
    (void)cmd;
    // The lambda captures copies and the 1-based index, and looks the device up again by Index - 1
    // when it runs, so a delayed reply holds no reference to dev.
    auto send = [this, index, key, reply, to]() {
        Reply(m_devices[static_cast<std::size_t>(index - 1)], key, reply, to);
    };
    // The apply delay holds back the reply only for writes that start no WPS run. A WPS reply goes
    // out at once, before any status event is scheduled.
    if (dev.ApplyDelayMs > 0 && !startWps) {
        Schedule(Scaled(dev.ApplyDelayMs), send);
    } else {
        send();
    }
    // The run starts after its reply and only if the final result, fault included, is non-zero.
    if (startWps && result != 0) {
        StartWps(dev, from, pbc, wpsSsid);
    }
}

} // namespace apsim
