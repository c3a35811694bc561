/*
 * Converts MAC and IPv4 addresses to and from text, computes and checks WPS PIN checksums, maps
 * each request to the command key used by faults and the request log, and builds a device's
 * factory settings. FactoryDevice derives the MAC, both PINs and the survey BSSIDs from the index
 * k. The detail helpers MakeEntry and GeneratedSurvey build survey lists here, and the JSON reader
 * reuses them.
 */
#include "device.h"
#include "device_shared.h"

#include "protocol/codec/device_side.h"

#include <arpa/inet.h>
#include <cmath>
#include <cstdio>

namespace apsim {

std::string MacText(const MacAddress& mac)
{
    // Six pairs and five colons need 17 characters, plus the terminating NUL.
    char buf[18];
    std::snprintf(
        buf, sizeof buf, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return buf;
}

bool ParseMac(const std::string& text, MacAddress& mac)
{
    unsigned v[6];
    char tail = 0;
    // Each separator may be ':' or '-', and a pair may be one digit. The trailing %c catches any
    // character after the sixth pair, so "aa:bb:cc:dd:ee:ff0" makes sscanf return 7 and is
    // refused, like any text with fewer than six pairs.
    if (std::sscanf(text.c_str(), "%2x%*1[:-]%2x%*1[:-]%2x%*1[:-]%2x%*1[:-]%2x%*1[:-]%2x%c", &v[0], &v[1],
            &v[2], &v[3], &v[4], &v[5], &tail)
        != 6) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        mac[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v[i]);
    }
    return true;
}

std::string IpText(std::uint32_t hostOrder)
{
    in_addr a {};
    // in_addr holds network order, so the host-order value is swapped first; 0x7F000001 prints as
    // 127.0.0.1.
    a.s_addr = htonl(hostOrder);
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

bool ParseIp(const std::string& text, std::uint32_t& hostOrder)
{
    in_addr a {};
    // inet_pton returns 1 only for a dotted-quad text; on failure hostOrder is left as it was.
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) {
        return false;
    }
    hostOrder = ntohl(a.s_addr);
    return true;
}

int WpsChecksum(std::uint32_t pin)
{
    // Digits are weighted 3 and 1 alternately from the least significant one. For 1234567:
    // 7·3+6+5·3+4+3·3+2+1·3 = 60, so the checksum is 0 and the PIN is 12345670. Leading zeros add
    // nothing, because the loop ends when pin reaches 0.
    std::uint32_t accum = 0;
    while (pin) {
        accum += 3 * (pin % 10);
        pin /= 10;
        accum += pin % 10;
        pin /= 10;
    }
    // The outer % 10 turns a sum ending in 0 into checksum 0 rather than 10.
    return static_cast<int>((10 - accum % 10) % 10);
}

bool WpsPinValid(std::uint32_t pin)
{
    // pin / 10 is the first seven digits and pin % 10 the checksum digit. Values below 10000000
    // read as having leading zeros, so 00000000 is valid (the checksum of 0 is 0).
    return pin <= 99999999 && static_cast<std::uint32_t>(WpsChecksum(pin / 10)) == pin % 10;
}

bool WpsPinTextValid(const std::string& text)
{
    // Exactly eight characters are required, so leading zeros count. Eight digits are at most
    // 99999999, which fits in 32 bits.
    if (text.size() != 8) {
        return false;
    }
    std::uint32_t pin = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        pin = pin * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return WpsPinValid(pin);
}

std::vector<std::uint8_t> DefaultChannels()
{
    std::vector<std::uint8_t> list;
    for (std::uint8_t ch = 1; ch <= 11; ++ch) {
        list.push_back(ch);
    }
    return list;
}

std::string CommandKey(const Device& dev, std::uint8_t cmd, const DeviceRequest& req)
{
    (void)dev;
    // These keys are the ones accepted under "faults". For CMD_SET_CONFIG the first matching flag
    // wins, so a request carrying both a WPS PIN and an SSID is keyed "wps_pin".
    switch (cmd) {
    case CMD_DISCOVER:
        return "discover";
    case CMD_LOGIN:
        return "login";
    case CMD_LOGOUT:
        return "logout";
    case CMD_GET_CONFIG:
        return (!req.GetAll && req.HasDeviceMode) ? "get_mode" : "get_config";
    case CMD_SET_CONFIG:
        if (req.WpsPBC) {
            return "wps_pbc";
        }
        if (req.HasWpsPin) {
            return "wps_pin";
        }
        if (req.HasDeviceMode) {
            return "set_mode";
        }
        if (req.HasIPMode) {
            return "set_ip";
        }
        if (req.HasSSID) {
            return "set_wireless";
        }
        return "set";
    case CMD_EVENT:
        return "event";
    case CMD_SITE_SURVEY:
        return "survey";
    case CMD_STATION_GET_CONFIG:
        return "station_get_config";
    case CMD_STATION_SET_CONFIG:
        return "station_set";
    default:
        return "unknown";
    }
}

namespace detail {

SurveyEntry MakeEntry(const char* ssid, int k, int n, int signal, int channel, int enc, int auth, bool wps)
{
    SurveyEntry e;
    e.Ssid = ssid;
    // Bytes 2 and 3 take the low 16 bits of k and byte 5 takes n, so one device's entries differ
    // by n.
    e.Bssid = { 0x02, 0x4E, static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k & 0xFF), 0x00,
        static_cast<std::uint8_t>(n) };
    e.Signal = signal;
    e.Channel = channel;
    e.Encryption = enc;
    e.Authentication = auth;
    // The icon flag follows encryption: 1 for any nonzero value.
    e.IconFlag = enc != 0 ? 1 : 0;
    e.Wps = wps;
    return e;
}

std::vector<SurveyEntry> GeneratedSurvey(int k, int count)
{
    std::vector<SurveyEntry> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        char ssid[40];
        std::snprintf(ssid, sizeof ssid, "Neighbour-%04d", n + 1);
        // For n = 7: "Neighbour-0008", signal 8, channel 8, encryption 2, authentication 3, no
        // WPS. Authentication is 0 exactly when encryption is 0; otherwise it cycles through 2 to
        // 7.
        SurveyEntry e
            = MakeEntry(ssid, k, 0, 1 + n % 100, 1 + n % 11, n % 5, (n % 5 == 0) ? 0 : 2 + n % 6, n % 2 == 0);
        // Bytes 4 and 5 take n, replacing MakeEntry's n of 0.
        e.Bssid[4] = static_cast<std::uint8_t>(n >> 8);
        e.Bssid[5] = static_cast<std::uint8_t>(n & 0xFF);
        list.push_back(e);
    }
    return list;
}

} // namespace detail

using detail::GeneratedSurvey;
using detail::MakeEntry;

Device FactoryDevice(int k, std::uint32_t address, const std::string& password)
{
    Device d;
    d.Index = k;
    d.Name = "QRX-512 #" + std::to_string(k);
    // The last three bytes are the low 24 bits of k.
    d.Mac = { 0x02, 0x51, 0x52, static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8),
        static_cast<std::uint8_t>(k) };
    d.Address = address;
    d.Password = password;
    d.Mode = DEVICE_AP;
    d.Dhcp = false;
    d.LanIp = address;
    d.LanNetmask = (address >> 24) == 127 ? 0xFF000000u : 0xFFFFFF00u;
    d.LanGateway = 0;
    // The modulo keeps seven digits. For k = 1: 1234501, checksum 4, so WpsPin is 12345014.
    const std::uint32_t apSeven = (1234500u + static_cast<std::uint32_t>(k)) % 10000000u;
    d.WpsPin = apSeven * 10 + static_cast<std::uint32_t>(WpsChecksum(apSeven));
    const std::uint32_t staSeven = (7654300u + static_cast<std::uint32_t>(k)) % 10000000u;
    char pin[16];
    // %07u zero-pads to seven digits; for k = 1 the text is "76543012".
    std::snprintf(pin, sizeof pin, "%07u%d", staSeven, WpsChecksum(staSeven));
    d.StationPin = pin;
    // Replaces the profile's default SSID "wireless" with an empty one.
    d.Station.Ssid.clear();
    // Five fixed neighbours with n from 1 to 5, so each gets its own BSSID.
    d.Survey = {
        MakeEntry("HomeNet", k, 1, 80, 1, 3, 3, true),
        MakeEntry("CoffeeShop", k, 2, 55, 6, 0, 0, false),
        MakeEntry("Office-WEP", k, 3, 40, 11, 1, 0, false),
        MakeEntry("Lab-Mixed", k, 4, 67, 3, 4, 4, true),
        MakeEntry("Guest", k, 5, 23, 9, 2, 2, true),
    };
    return d;
}

} // namespace apsim
