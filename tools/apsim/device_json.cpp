/*
 * Reads a device's settings from a JSON object and writes its settings and run-time state back as
 * one. ApplyDeviceJson walks the object's members in document order and hands each to a Reader
 * helper, which checks the type and range and writes straight into the device. At the first
 * failure, Reader stops with an error text made of a "device k: " prefix, the member path and the
 * problem. Members applied before that failure stay applied. DeviceToJson emits only keys
 * ApplyDeviceJson accepts, and it writes non-UTF-8 texts as the hex objects that Reader::Text
 * takes back, so a state file can be read again.
 */
#include "device.h"
#include "device_shared.h"
#include "json.h"

#include "protocol/codec/device_side.h"
#include "protocol/codec/packet.h"

#include <arpa/inet.h>
#include <cmath>
#include <cstdio>

// The JSON form of a device: the configuration's entries and the state file.

namespace apsim {

using detail::GeneratedSurvey;
using detail::MakeEntry;

// ---------------------------------------------------------------------------------------------
// Reading JSON
// ---------------------------------------------------------------------------------------------

namespace {

// Carries the caller's error string and the current path prefix through the member parsers. Each
// parser returns false after Fail has filled Error, so callers can stop with "return Fail(...)".
struct Reader
{
    // A reference to the caller's string, which must outlive the Reader.
    std::string& Error;
    // The prefix put before every key in an error, such as "device 2: wireless.".
    std::string Where;

    bool Fail(const std::string& key, const char* what)
    {
        // For example, Where "device 2: " and key "login_port" give "device 2: login_port:
        // expected an integer in range".
        Error = Where + key + ": " + what;
        return false;
    }

    // lo and hi are inclusive and are doubles, so the full int range fits. out is written only on
    // success, so a refused value leaves the field as it was.
    bool Int(const std::string& key, const Json& v, int& out, double lo, double hi)
    {
        // Any JSON number: 3.0 is the integer 3; fractions and numbers out of range are refused.
        double n = 0;
        // For example, with lo = 1 the port value 0 is refused, and 2.5 fails the floor test.
        if (!NumberOf(v, n) || n != std::floor(n) || n < lo || n > hi) {
            return Fail(key, "expected an integer in range");
        }
        out = static_cast<int>(n);
        return true;
    }

    bool Bool(const std::string& key, const Json& v, bool& out)
    {
        if (!v.is_boolean()) {
            return Fail(key, "expected true or false");
        }
        out = v.get<bool>();
        return true;
    }

    // A text: a JSON string (its UTF-8 bytes), or { "hex": "43 61 66 E9" } for bytes in another
    // code page (pairs of hexadecimal digits, spaces between them allowed).
    bool Text(const std::string& key, const Json& v, std::string& out, std::size_t maxLen = 255)
    {
        std::string bytes;
        // Accepts a plain string, or an object with exactly one member "hex" whose value is a
        // string of valid hex pairs; anything else, including an object with extra members, fails.
        if (const std::string* text = TextOf(v)) {
            bytes = *text;
        } else if (const Json* hex = v.size() == 1 ? MemberOf(v, "hex") : nullptr;
                   hex == nullptr || TextOf(*hex) == nullptr || !HexBytes(*TextOf(*hex), bytes)) {
            return Fail(key, "expected a text of at most 255 bytes");
        }
        // The limit applies to decoded bytes, so {"hex": "41 42"} counts as two bytes. Survey
        // SSIDs pass 32 as maxLen.
        if (bytes.size() > maxLen) {
            return Fail(key, "expected a text of at most 255 bytes");
        }
        out = std::move(bytes);
        return true;
    }

    // Turns space-separated hex pairs into bytes, taking upper and lower case: "41 42" gives bytes
    // 0x41 and 0x42. An empty text gives no bytes.
    static bool HexBytes(const std::string& text, std::string& out)
    {
        out.clear();
        int high = -1;
        for (const char c : text) {
            int d = -1;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            } else if (c == ' ' && high < 0) {
                continue;
            } else {
                return false;
            }
            if (high < 0) {
                high = d;
            } else {
                out.push_back(static_cast<char>(high * 16 + d));
                high = -1;
            }
        }
        // An odd number of digits leaves a half pair in high and fails, so "414" is refused.
        return high < 0;
    }

    bool Ip(const std::string& key, const Json& v, std::uint32_t& out)
    {
        if (TextOf(v) == nullptr || !ParseIp(*TextOf(v), out)) {
            return Fail(key, "expected an IPv4 address text");
        }
        return true;
    }

    bool Mac(const std::string& key, const Json& v, MacAddress& out)
    {
        if (TextOf(v) == nullptr || !ParseMac(*TextOf(v), out)) {
            return Fail(key, "expected a MAC address text aa:bb:cc:dd:ee:ff");
        }
        return true;
    }

    // Only the members present are changed; others keep their earlier values, so a profile object
    // is applied on top of the defaults. The caller sets Where to the profile's prefix.
    bool Profile(const Json& obj, WirelessProfile& p)
    {
        if (!obj.is_object()) {
            return Fail("", "expected an object");
        }
        for (const auto& [key, v] : obj.items()) {
            bool ok = true;
            if (key == "ssid") {
                ok = Text(key, v, p.Ssid);
            } else if (key == "standard_channel") {
                ok = Int(key, v, p.StdChannel, 0, 255);
            } else if (key == "extension_channel") {
                ok = Int(key, v, p.ExtChannel, 0, 255);
            } else if (key == "channels") {
                // The array is capped at 255 entries, and each channel must be 1 to 255.
                if (!v.is_array() || v.size() > 255) {
                    return Fail(key, "expected an array of at most 255 channel numbers");
                }
                // The list is replaced, not extended. A bad element stops parsing with the list
                // holding only the channels read before it.
                p.Channels.clear();
                for (const Json& c : v) {
                    int ch = 0;
                    if (!Int(key, c, ch, 1, 255)) {
                        return false;
                    }
                    p.Channels.push_back(static_cast<std::uint8_t>(ch));
                }
            } else if (key == "wireless_mode") {
                ok = Int(key, v, p.WirelessMode, 0, 255);
            } else if (key == "security") {
                ok = Int(key, v, p.Security, 0, 255);
            } else if (key == "auth") {
                ok = Int(key, v, p.AuthMode, 0, 255);
            } else if (key == "wep_key_length") {
                ok = Int(key, v, p.WepKeyLength, 0, 255);
            } else if (key == "wep_key") {
                ok = Text(key, v, p.WepKey);
            } else if (key == "wpa_mode") {
                ok = Int(key, v, p.WpaMode, 0, 255);
            } else if (key == "wpa_cipher") {
                ok = Int(key, v, p.WpaCipher, 0, 255);
            } else if (key == "wpa_psk") {
                ok = Text(key, v, p.WpaPsk);
            } else {
                return Fail(key, "unknown member");
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    bool Survey(const Json& v, std::vector<SurveyEntry>& list, int k)
    {
        if (!v.is_array()) {
            return Fail("survey", "expected an array");
        }
        // The whole survey is replaced. Entries are numbered from 1 in array order.
        list.clear();
        int n = 0;
        for (const Json& e : v) {
            ++n;
            if (!e.is_object()) {
                return Fail("survey", "expected objects");
            }
            // Each entry starts as open, signal 50, channel 6, with a BSSID built from k and its
            // position n, so entries without "bssid" still differ. The icon flag is set here from
            // encryption 0, and a later "encryption" member does not change it; only "icon" does.
            SurveyEntry s = MakeEntry("", k, n, 50, 6, 0, 0, false);
            for (const auto& [key, m] : e.items()) {
                bool ok = true;
                if (key == "ssid") {
                    // Survey SSIDs are limited to 32 bytes, not the 255 of other texts.
                    ok = Text(key, m, s.Ssid, 32);
                } else if (key == "bssid") {
                    ok = Mac(key, m, s.Bssid);
                } else if (key == "signal") {
                    ok = Int(key, m, s.Signal, 0, 999);
                } else if (key == "channel") {
                    ok = Int(key, m, s.Channel, 0, 999);
                } else if (key == "encryption") {
                    ok = Int(key, m, s.Encryption, 0, 255);
                } else if (key == "authentication") {
                    ok = Int(key, m, s.Authentication, 0, 255);
                } else if (key == "icon") {
                    ok = Int(key, m, s.IconFlag, 0, 255);
                } else if (key == "wps") {
                    ok = Bool(key, m, s.Wps);
                } else {
                    return Fail("survey." + key, "unknown member");
                }
                if (!ok) {
                    return false;
                }
            }
            list.push_back(s);
        }
        return true;
    }

    bool Faults(const Json& obj, std::map<std::string, Fault>& faults)
    {
        // The command keys CommandKey can return, plus "any".
        static const char* const keys[] = { "any", "discover", "login", "logout", "get_config", "get_mode",
            "set_ip", "set_wireless", "set_mode", "set", "wps_pbc", "wps_pin", "survey", "station_get_config",
            "station_set", "event" };
        if (!obj.is_object()) {
            return Fail("faults", "expected an object");
        }
        for (const auto& [cmd, fo] : obj.items()) {
            bool known = false;
            for (const char* k : keys) {
                // A linear scan of the key list; the list is short and the loop runs once per
                // fault entry.
                known = known || cmd == k;
            }
            if (!known) {
                return Fail("faults." + cmd, "unknown command key");
            }
            if (!fo.is_object()) {
                return Fail("faults." + cmd, "expected an object");
            }
            // Each command's fault starts from defaults, so its counters Sent and Seen start at
            // zero. After all its members parse, it replaces any earlier fault for that command;
            // faults of commands not named stay.
            Fault f;
            for (const auto& [key, v] : fo.items()) {
                std::string name = "faults.";
                name.append(cmd).append(".").append(key);
                bool ok = true;
                if (key == "drop") {
                    // drop takes "all", a boolean, or a count: "all" and true drop every reply,
                    // and a number n drops the first n.
                    if (v == "all") {
                        f.DropAll = true;
                    } else if (v.is_boolean()) {
                        f.DropAll = v.get<bool>();
                    } else {
                        ok = Int(name, v, f.DropFirst, 0, 1e9);
                    }
                } else if (key == "after") {
                    ok = Int(name, v, f.After, 0, 1e9);
                } else if (key == "delay_ms") {
                    ok = Int(name, v, f.DelayMs, 0, 1e9);
                } else if (key == "result") {
                    int r = 0;
                    ok = Int(name, v, r, 0, 255);
                    f.Result = r;
                } else if (key == "duplicate") {
                    if (v.is_boolean()) {
                        // true means one extra copy and false none; a number gives up to 100
                        // copies.
                        f.Duplicates = v.get<bool>() ? 1 : 0;
                    } else {
                        ok = Int(name, v, f.Duplicates, 0, 100);
                    }
                } else if (key == "corrupt") {
                    // Read as a text, then limited to the four corruption names.
                    ok = Text(name, v, f.Corrupt);
                    if (ok && f.Corrupt != "magic" && f.Corrupt != "version" && f.Corrupt != "length"
                        && f.Corrupt != "short") {
                        return Fail(name, "expected magic, version, length or short");
                    }
                } else if (key == "wrong_mac") {
                    if (v.is_boolean()) {
                        // A boolean uses a fixed substitute address. A MAC text both turns the
                        // fault on and supplies the address.
                        f.WrongMac = v.get<bool>();
                        f.WrongMacValue = { 0x02, 0xBA, 0xD0, 0xBA, 0xD0, 0x01 };
                    } else {
                        f.WrongMac = true;
                        ok = Mac(name, v, f.WrongMacValue);
                    }
                } else if (key == "truncate_tlv") {
                    ok = Bool(name, v, f.TruncateTlv);
                } else if (key == "unknown_tlv") {
                    ok = Bool(name, v, f.UnknownTlv);
                } else if (key == "oversize") {
                    ok = Bool(name, v, f.Oversize);
                } else if (key == "max_survey") {
                    ok = Bool(name, v, f.MaxSurvey);
                } else if (key == "ignore") {
                    ok = Bool(name, v, f.Ignore);
                } else {
                    return Fail(name, "unknown member");
                }
                if (!ok) {
                    return false;
                }
            }
            // Nothing is stored unless every member of this command's fault was valid.
            faults[cmd] = f;
        }
        return true;
    }

    bool Wps(const Json& obj, WpsBehaviour& w)
    {
        if (!obj.is_object()) {
            return Fail("wps", "expected an object");
        }
        for (const auto& [key, v] : obj.items()) {
            bool ok = true;
            if (key == "outcome") {
                // The text is stored before the name check, and an unknown name then fails the
                // whole read.
                ok = Text("wps.outcome", v, w.Outcome);
                static const char* const outcomes[] = { "configured", "idle", "wsc_fail", "too_many_ap",
                    "no_ap", "password_mismatch", "none" };
                bool known = false;
                for (const char* o : outcomes) {
                    known = known || w.Outcome == o;
                }
                if (ok && !known) {
                    return Fail("wps.outcome", "unknown outcome");
                }
            } else if (key == "statuses") {
                if (!v.is_array()) {
                    return Fail("wps.statuses", "expected an array of status codes");
                }
                // The list is replaced; each code may be any 32-bit signed value.
                w.Statuses.clear();
                for (const Json& s : v) {
                    int code = 0;
                    if (!Int("wps.statuses", s, code, -2147483648.0, 2147483647.0)) {
                        return false;
                    }
                    w.Statuses.push_back(code);
                }
            } else if (key == "start_delay_ms") {
                ok = Int("wps.start_delay_ms", v, w.StartDelayMs, 0, 1e9);
            } else if (key == "step_ms") {
                ok = Int("wps.step_ms", v, w.StepMs, 0, 1e9);
            } else {
                return Fail("wps." + key, "unknown member");
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    }
};

} // namespace

bool ApplyDeviceJson(Device& dev, const Json& obj, std::string& error)
{
    // The prefix uses dev.Index, which the caller must set: the "index" member is skipped below.
    Reader r { error, "device " + std::to_string(dev.Index) + ": " };
    if (!obj.is_object()) {
        return r.Fail("", "expected an object");
    }
    for (const auto& [key, v] : obj.items()) {
        bool ok = true;
        if (key == "name") {
            ok = r.Text(key, v, dev.Name);
        } else if (key == "mac") {
            ok = r.Mac(key, v, dev.Mac);
        } else if (key == "address") {
            ok = r.Ip(key, v, dev.Address);
        } else if (key == "password") {
            ok = r.Text(key, v, dev.Password);
        } else if (key == "mode") {
            // mode takes "ap" or "bridge", or a raw mode number from 0 to 255.
            if (v == "ap" || v == "bridge") {
                dev.Mode = v == "ap" ? DEVICE_AP : DEVICE_WBRIDGE;
            } else {
                ok = r.Int(key, v, dev.Mode, 0, 255);
            }
        } else if (key == "ip") {
            if (!v.is_object()) {
                return r.Fail(key, "expected an object");
            }
            // Each key under "ip" is checked alone, and errors name it as "ip.<key>".
            for (const auto& [ik, iv] : v.items()) {
                if (ik == "dhcp") {
                    ok = r.Bool("ip.dhcp", iv, dev.Dhcp);
                } else if (ik == "address") {
                    ok = r.Ip("ip.address", iv, dev.LanIp);
                } else if (ik == "netmask") {
                    ok = r.Ip("ip.netmask", iv, dev.LanNetmask);
                } else if (ik == "gateway") {
                    ok = r.Ip("ip.gateway", iv, dev.LanGateway);
                } else {
                    return r.Fail("ip." + ik, "unknown member");
                }
                if (!ok) {
                    return false;
                }
            }
        } else if (key == "wireless") {
            // The prefix is switched so that profile errors read "device k: wireless.ssid: ...".
            r.Where = "device " + std::to_string(dev.Index) + ": wireless.";
            ok = r.Profile(v, dev.Ap);
        } else if (key == "station") {
            r.Where = "device " + std::to_string(dev.Index) + ": station.";
            ok = r.Profile(v, dev.Station);
        } else if (key == "wps_pin") {
            if (const std::string* digits = TextOf(v)) {
                // Only the form is checked here: a text of exactly eight digits keeps its leading
                // zeros as a number ("01234567" gives 1234567), and a number must be 0 to
                // 99999999.
                if (digits->size() != 8 || digits->find_first_not_of("0123456789") != std::string::npos) {
                    return r.Fail(key, "expected eight digits");
                }
                dev.WpsPin = static_cast<std::uint32_t>(std::stoul(*digits));
            } else {
                int pin = 0;
                ok = r.Int(key, v, pin, 0, 99999999);
                dev.WpsPin = static_cast<std::uint32_t>(pin);
            }
        } else if (key == "station_pin") {
            ok = r.Text(key, v, dev.StationPin);
        } else if (key == "survey") {
            // An explicit list clears the generated count, so DeviceToJson writes the list itself.
            ok = r.Survey(v, dev.Survey, dev.Index);
            dev.SurveyGenerated = 0;
        } else if (key == "survey_generate") {
            int n = 0;
            ok = r.Int(key, v, n, 0, 100000);
            if (ok) {
                // Members apply in document order, so with "survey" followed by "survey_generate"
                // the generated list wins, and with the reverse order the explicit list wins.
                dev.Survey = GeneratedSurvey(dev.Index, n);
                dev.SurveyGenerated = n;
            }
        } else if (key == "login_port") {
            // null removes the login port; a number must be 1 to 65535.
            if (v.is_null()) {
                dev.LoginPort.reset();
            } else {
                int port = 0;
                ok = r.Int(key, v, port, 1, 65535);
                dev.LoginPort = static_cast<std::uint16_t>(port);
            }
        } else if (key == "reply_broadcast") {
            ok = r.Bool(key, v, dev.ReplyBroadcast);
        } else if (key == "idle_timeout_ms") {
            ok = r.Int(key, v, dev.IdleTimeoutMs, 0, 1e9);
        } else if (key == "apply_delay_ms") {
            ok = r.Int(key, v, dev.ApplyDelayMs, 0, 1e9);
        } else if (key == "wps") {
            ok = r.Wps(v, dev.Wps);
        } else if (key == "faults") {
            ok = r.Faults(v, dev.Faults);
        } else if (key == "index" || key == "logged_in" || key == "client" || key == "wps_runs"
            || key == "last_wps_status" || key == "requests") {
            // run-time members of a state file
        } else {
            return r.Fail(key, "unknown member");
        }
        if (!ok) {
            return false;
        }
        // The prefix is reset after every member so that errors in later members do not carry
        // "wireless." or "station.".
        r.Where = "device " + std::to_string(dev.Index) + ": ";
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing JSON
// ---------------------------------------------------------------------------------------------

namespace {

// A device text: a JSON string when its bytes are UTF-8, else { "hex": "43 61 66 E9" }, the form
// the reader takes back.
Json WireStr(const std::string& s)
{
    // IsUtf8Text decides between the two forms.
    if (IsUtf8Text(s)) {
        return s;
    }
    std::string hex;
    // Room for " XX" and the NUL. The first byte has no leading space, so bytes 0x43 and 0xE9 give
    // "43 E9", which HexBytes reads back.
    char buf[4];
    for (const char c : s) {
        std::snprintf(buf, sizeof buf, hex.empty() ? "%02X" : " %02X", static_cast<unsigned char>(c));
        hex += buf;
    }
    Json o = Json::object();
    o["hex"] = hex;
    return o;
}

Json ProfileToJson(const WirelessProfile& p)
{
    // Writes every profile field under the same keys Reader::Profile accepts.
    Json o = Json::object();
    o["ssid"] = WireStr(p.Ssid);
    o["standard_channel"] = p.StdChannel;
    o["extension_channel"] = p.ExtChannel;
    Json ch = Json::array();
    for (std::uint8_t c : p.Channels) {
        ch.push_back(c);
    }
    o["channels"] = std::move(ch);
    o["wireless_mode"] = p.WirelessMode;
    o["security"] = p.Security;
    o["auth"] = p.AuthMode;
    o["wep_key_length"] = p.WepKeyLength;
    o["wep_key"] = WireStr(p.WepKey);
    o["wpa_mode"] = p.WpaMode;
    o["wpa_cipher"] = p.WpaCipher;
    o["wpa_psk"] = WireStr(p.WpaPsk);
    return o;
}

} // namespace

Json DeviceToJson(const Device& dev)
{
    Json o = Json::object();
    o["index"] = dev.Index;
    o["name"] = WireStr(dev.Name);
    o["mac"] = MacText(dev.Mac);
    o["address"] = IpText(dev.Address);
    o["password"] = WireStr(dev.Password);
    // Any mode other than DEVICE_WBRIDGE is written as "ap", so a raw mode number set through the
    // reader is not kept.
    o["mode"] = dev.Mode == DEVICE_WBRIDGE ? "bridge" : "ap";
    Json ip = Json::object();
    ip["dhcp"] = dev.Dhcp;
    ip["address"] = IpText(dev.LanIp);
    ip["netmask"] = IpText(dev.LanNetmask);
    ip["gateway"] = IpText(dev.LanGateway);
    o["ip"] = std::move(ip);
    o["wireless"] = ProfileToJson(dev.Ap);
    o["station"] = ProfileToJson(dev.Station);
    char pin[16];
    // Zero-padded to eight digits, so 1234567 is written as "01234567", which the reader's
    // eight-digit text form accepts.
    std::snprintf(pin, sizeof pin, "%08u", dev.WpsPin);
    o["wps_pin"] = pin;
    o["station_pin"] = WireStr(dev.StationPin);
    // A generated survey is written as its count alone. Reading it back calls GeneratedSurvey with
    // the device's index and that count, which builds the same list.
    if (dev.SurveyGenerated > 0) {
        o["survey_generate"] = dev.SurveyGenerated;
    } else {
        Json survey = Json::array();
        for (const SurveyEntry& e : dev.Survey) {
            Json s = Json::object();
            s["ssid"] = WireStr(e.Ssid);
            s["bssid"] = MacText(e.Bssid);
            s["signal"] = e.Signal;
            s["channel"] = e.Channel;
            s["encryption"] = e.Encryption;
            s["authentication"] = e.Authentication;
            s["icon"] = e.IconFlag;
            s["wps"] = e.Wps;
            survey.push_back(std::move(s));
        }
        o["survey"] = std::move(survey);
    }
    // An absent login port is written as null, which the reader turns back into no port.
    o["login_port"] = dev.LoginPort ? Json(*dev.LoginPort) : Json();
    o["reply_broadcast"] = dev.ReplyBroadcast;
    o["idle_timeout_ms"] = dev.IdleTimeoutMs;
    // Run-time state.
    o["logged_in"] = dev.LoggedIn;
    // The client is "address:port" while logged in and null otherwise. The reader skips it along
    // with the other run-time members.
    o["client"] = dev.LoggedIn ? Json(IpText(dev.ClientIp) + ":" + std::to_string(dev.ClientPort)) : Json();
    o["wps_runs"] = dev.WpsRuns;
    o["last_wps_status"] = dev.LastWpsStatus;
    o["requests"] = dev.Requests;
    return o;
}

} // namespace apsim
