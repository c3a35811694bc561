/*
 * Formats one line per request on stdout for the request log. The line holds the device the
 * request was for, where it came from, the command, the sender MAC, the handler's key and note,
 * and, for keyed requests, every item of the payload. CommandName and ItemName turn codes into
 * names, and the log falls back to numbers for unlisted codes. ItemText chooses a value format
 * from each item's type and length. AppendQuoted keeps texts printable on one line.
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

namespace {

const char* CommandName(std::uint8_t cmd)
{
    // Returns nullptr for codes not listed; LogRequest then prints CMD_ and the number, so an
    // unlisted code n shows as CMD_n.
    switch (cmd) {
    case CMD_DISCOVER:
        return "CMD_DISCOVER";
    case CMD_LOGIN:
        return "CMD_LOGIN";
    case CMD_LOGOUT:
        return "CMD_LOGOUT";
    case CMD_GET_CONFIG:
        return "CMD_GET_CONFIG";
    case CMD_SET_CONFIG:
        return "CMD_SET_CONFIG";
    case CMD_EVENT:
        return "CMD_EVENT";
    case CMD_SITE_SURVEY:
        return "CMD_SITE_SURVEY";
    case CMD_STATION_GET_CONFIG:
        return "CMD_STATION_GET_CONFIG";
    case CMD_STATION_SET_CONFIG:
        return "CMD_STATION_SET_CONFIG";
    default:
        return nullptr;
    }
}

const char* ItemName(std::uint8_t type)
{
    // Unlisted types give nullptr and are shown by ItemText as TLV_0x followed by two hex digits.
    switch (type) {
    case DEVICE_MODE:
        return "DEVICE_MODE";
    case DEVICE_NAME:
        return "DEVICE_NAME";
    case DEVICE_MAC:
        return "DEVICE_MAC";
    case IP_MODE:
        return "IP_MODE";
    case LAN_IP:
        return "LAN_IP";
    case LAN_NETMASK:
        return "LAN_NETMASK";
    case LAN_GATEWAY:
        return "LAN_GATEWAY";
    case WL_SSID:
        return "WL_SSID";
    case WL_CH_LIST:
        return "WL_CH_LIST";
    case WL_EXT_CH:
        return "WL_EXT_CH";
    case WL_STD_CH:
        return "WL_STD_CH";
    case WL_MODE:
        return "WL_MODE";
    case WL_STA_FLAG:
        return "WL_STA_FLAG";
    case WL_SECURITY_MODE:
        return "WL_SECURITY_MODE";
    case WL_AUTH_MODE:
        return "WL_AUTH_MODE";
    case WL_WEPKEY_LEN:
        return "WL_WEPKEY_LEN";
    case WL_WEPKEY:
        return "WL_WEPKEY";
    case WL_WEPKEY_INDEX:
        return "WL_WEPKEY_INDEX";
    case WL_WPA_MODE:
        return "WL_WPA_MODE";
    case WL_WPA_CIPHER:
        return "WL_WPA_CIPHER";
    case WL_WPA_PSK:
        return "WL_WPA_PSK";
    case WL_WPS_PBC:
        return "WL_WPS_PBC";
    case WL_WPS_PIN:
        return "WL_WPS_PIN";
    case TLVTYPE_OTHER_AUTH:
        return "TLVTYPE_OTHER_AUTH";
    case TLVTYPE_OTHER_RESULT:
        return "TLVTYPE_OTHER_RESULT";
    case TLVTYPE_OTHER_PORT:
        return "TLVTYPE_OTHER_PORT";
    case TLVTYPE_OTHER_GET_ALL:
        return "TLVTYPE_OTHER_GET_ALL";
    case TLVTYPE_OTHER_CONNECTTIMEOUT:
        return "TLVTYPE_OTHER_CONNECTTIMEOUT";
    case TLVTYPE_OTHER_WPS_STATUS:
        return "TLVTYPE_OTHER_WPS_STATUS";
    default:
        return nullptr;
    }
}

bool IsTextItem(std::uint8_t type)
{
    // Items whose value is printed as quoted text rather than as a number.
    return type == DEVICE_NAME || type == WL_SSID || type == WL_WEPKEY || type == WL_WPA_PSK
        || type == TLVTYPE_OTHER_AUTH;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    // A quote or backslash gets a backslash in front. Control bytes and DEL become \xNN, so a tab
    // shows as \x09. Bytes from 0x80 up pass unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// One item as NAME=value for the request log.
std::string ItemText(const Tlv& item)
{
    std::string out;
    const char* name = ItemName(item.Type);
    if (name) {
        out = name;
    } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, "TLV_0x%02X", item.Type);
        out = buf;
    }
    // A push-button WPS item with no value is logged by its name alone.
    if (item.Type == WL_WPS_PBC && item.Len == 0) {
        return out;
    }
    out += '=';
    char buf[32];
    // A six-byte MAC is printed as MAC text and four-byte addresses in dotted form. Other lengths
    // of these types fall through to the generic formats below.
    if (item.Type == DEVICE_MAC && item.Len == 6) {
        out += MacText(MacFromBytes(item.Value));
    } else if ((item.Type == LAN_IP || item.Type == LAN_NETMASK || item.Type == LAN_GATEWAY)
        && item.Len == 4) {
        out += IpText(item.U32());
    } else if (IsTextItem(item.Type) || (item.Type == WL_WPS_PIN && item.Len != 4)) {
        AppendQuoted(out, item.Text());
    } else if (item.Type == WL_CH_LIST) {
        for (std::size_t i = 0; i < item.Len; ++i) {
            std::snprintf(buf, sizeof buf, "%s%u", i ? "," : "", item.Value[i]);
            out += buf;
        }
    } else if (item.Len == 1 || item.Len == 2 || item.Len == 4) {
        std::snprintf(buf, sizeof buf, "%u",
            item.Len == 1       ? item.U8()
                : item.Len == 2 ? item.U16()
                                : item.U32());
        out += buf;
    } else {
        out += "0x";
        for (std::size_t i = 0; i < item.Len; ++i) {
            std::snprintf(buf, sizeof buf, "%02X", item.Value[i]);
            out += buf;
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Request log
// ---------------------------------------------------------------------------------------------

void Simulator::LogRequest(const std::string& who, const Client& from, std::uint16_t localPort,
    const std::uint8_t* data, std::size_t size, const std::string& key, const std::string& note)
{
    std::string line = "REQ dev=" + who + " from=" + IpText(from.Ip) + ":" + std::to_string(from.Port)
        + " port=" + std::to_string(localPort);
    PacketHeader header;
    // A datagram too short or malformed for ParseHeader, or no data at all, is logged as cmd=?;
    // the rest of the line still appears.
    if (data && ParseHeader(data, size, header)) {
        const char* name = CommandName(header.Cmd);
        line += " cmd=";
        line += name ? name : ("CMD_" + std::to_string(header.Cmd));
        line += " mac=" + MacText(header.SenderMAC);
    } else {
        line += " cmd=?";
    }
    if (!key.empty()) {
        line += " key=" + key;
    }
    if (!note.empty()) {
        line += " note=" + note;
    }
    // Items are listed only for requests a handler gave a key, and only when a whole header is
    // present; PacketPayload gives the bytes after the header.
    if (data && !key.empty() && size >= PACKET_HEADER_SIZE) {
        line += " items=";
        TlvReader reader(PacketPayload(data, size));
        Tlv item;
        bool first = true;
        while (reader.Next(item)) {
            if (!first) {
                line += ' ';
            }
            first = false;
            line += ItemText(item);
        }
        // A reader that stopped inside an item adds TRUNCATED after the items it could read, or
        // alone when it read none.
        if (reader.Truncated()) {
            line += first ? "TRUNCATED" : " TRUNCATED";
        }
    }
    Print(line);
}

} // namespace apsim
