/*
 * Client side of the device protocol: builds each request the client sends and decodes the replies
 * and events that come back. Builders open a PacketWriter on the client's own MAC, add TLV items
 * taken from pending configuration records, and finish with the command. Decoders walk the payload
 * with TlvReader, write what they recognise into the caller's records, and log each item through
 * CodecLog. ReplyMatchesPending ties a received command to the operation the client is waiting
 * for. The survey entry layout read here is the one EncodeSurveyEntry writes on the device side.
 */
#include "protocol/codec/messages.h"

#include "protocol/codec/codec_log.h"

#include <cstdio>
#include <cstring>

namespace {

// Text of a NUL-terminated record field as it goes on the wire: never past the field, never
// longer than the field's text capacity, never ending inside a character.
std::string_view WireText(const char* field, std::size_t fieldSize)
{
    const std::string_view text = FieldText(field, fieldSize);
    // Cutting to fieldSize - 1 keeps one byte for the terminating zero, so a 33-byte field gives
    // at most 32 bytes even when no zero ends the text within the field.
    return text.substr(0, TextCutLength(text, fieldSize - 1));
}
template <std::size_t N> std::string_view WireText(const char (&field)[N])
{
    return WireText(field, N);
}

Packet EmptyRequest(const MacAddress& ownMac, std::uint8_t cmd, std::size_t capacity = REQUEST_BUFFER_SIZE)
{
    // The packet is a header with no items. Only the discover request passes a capacity other than
    // REQUEST_BUFFER_SIZE.
    PacketWriter w(ownMac, capacity);
    return w.Finish(cmd);
}

// The security items shared by the access-point and station profiles.
void AddSecurityItems(PacketWriter& w, const tag_WL_CONFIG& pending)
{
    w.AddTlvU8(WL_SECURITY_MODE, static_cast<std::uint32_t>(pending.WL_SECURITY_MODE));
    // Mode 1 adds the auth mode, WEP key and key index, and mode 2 adds the WPA mode, cipher and
    // pre-shared key. Any other mode sends the mode byte alone.
    if (pending.WL_SECURITY_MODE == 1) {
        w.AddTlvU8(WL_AUTH_MODE, static_cast<std::uint32_t>(pending.WL_AUTH_MODE));
        w.AddTlvText(WL_WEPKEY, WireText(pending.WL_WEPKEY));
        // The key index always goes out as 0.
        w.AddTlvU8(WL_WEPKEY_INDEX, 0);
    } else if (pending.WL_SECURITY_MODE == 2) {
        w.AddTlvU8(WL_WPA_MODE, static_cast<std::uint32_t>(pending.WL_WPA_MODE));
        w.AddTlvU8(WL_WPA_CIPHER, static_cast<std::uint32_t>(pending.WL_WPA_CIPHER));
        w.AddTlvText(WL_WPA_PSK, WireText(pending.WL_WPA_PSK));
    }
}

std::span<const std::uint8_t> Payload(const std::uint8_t* data, std::size_t size)
{
    return PacketPayload(data, size);
}

// Reads up to three characters as a decimal number the way atoi does; anything else gives 0.
std::int32_t ThreeCharNumber(const std::uint8_t* bytes)
{
    // Four bytes with the last one zero, so a run of three digits always ends before the buffer
    // does.
    char buf[4] = {};
    std::memcpy(buf, bytes, 3);
    int n = 0;
    while (n < 3 && (buf[n] == ' ' || buf[n] == '\t')) {
        ++n;
    }
    bool negative = false;
    if (n < 3 && (buf[n] == '+' || buf[n] == '-')) {
        negative = buf[n] == '-';
        ++n;
    }
    // Examples: "-65" gives -65, "11" followed by a zero byte gives 11, "+7x" gives 7 and "abc"
    // gives 0. Only three characters are read, so "-10", cut from -100 on the device side, reads
    // back as -10.
    std::int32_t value = 0;
    while (n < 3 && buf[n] >= '0' && buf[n] <= '9') {
        value = value * 10 + (buf[n] - '0');
        ++n;
    }
    return negative ? -value : value;
}

} // namespace

// ---------------------------------------------------------------------------------------------

Packet BuildDiscoverRequest(const MacAddress& ownMac)
{
    return EmptyRequest(ownMac, CMD_DISCOVER, DISCOVER_BUFFER_SIZE);
}

Packet BuildLoginRequest(const MacAddress& ownMac, const std::uint8_t devMac[6])
{
    PacketWriter w(ownMac);
    w.AddTlv(DEVICE_MAC, devMac, 6);
    // Carries the target device's MAC and the fixed authentication phrase.
    w.AddTlv(TLVTYPE_OTHER_AUTH, AUTH_PHRASE, AUTH_PHRASE_LEN);
    return w.Finish(CMD_LOGIN);
}

Packet BuildLogoutRequest(const MacAddress& ownMac)
{
    return EmptyRequest(ownMac, CMD_LOGOUT);
}

Packet BuildGetConfigRequest(const MacAddress& ownMac)
{
    PacketWriter w(ownMac);
    // A GET_ALL item with a zero value asks for the whole configuration. BuildGetModeRequest sends
    // the same command with only a DEVICE_MODE item.
    w.AddTlvU8(TLVTYPE_OTHER_GET_ALL, 0);
    return w.Finish(CMD_GET_CONFIG);
}

Packet BuildGetModeRequest(const MacAddress& ownMac)
{
    PacketWriter w(ownMac);
    w.AddTlvU8(DEVICE_MODE, 0);
    return w.Finish(CMD_GET_CONFIG);
}

Packet BuildIPSettingRequest(const MacAddress& ownMac, const tag_IP_CONFIG& pending)
{
    PacketWriter w(ownMac);
    // A nonzero mode sends only the flag, with no addresses. A zero mode sends the three static
    // addresses after the flag.
    if (pending.IP_MODE != 0) {
        w.AddTlvU8(IP_MODE, 1);
    } else {
        w.AddTlvU8(IP_MODE, 0);
        w.AddTlvU32(LAN_IP, pending.LAN_IP);
        w.AddTlvU32(LAN_NETMASK, pending.LAN_NETMASK);
        w.AddTlvU32(LAN_GATEWAY, pending.LAN_GATEWAY);
    }
    return w.Finish(CMD_SET_CONFIG);
}

Packet BuildWlSettingRequest(const MacAddress& ownMac, const tag_WL_CONFIG& pending)
{
    PacketWriter w(ownMac);
    w.AddTlvText(WL_SSID, WireText(pending.WL_SSID));
    w.AddTlvU8(WL_STD_CH, pending.WL_STD_CH);
    // The extension channel is sent only with a nonzero standard channel.
    if (pending.WL_STD_CH != 0) {
        w.AddTlvU8(WL_EXT_CH, pending.WL_EXT_CH);
    }
    w.AddTlvU8(WL_MODE, static_cast<std::uint32_t>(pending.WL_MODE));
    AddSecurityItems(w, pending);
    return w.Finish(CMD_SET_CONFIG);
}

Packet BuildSetModeRequest(const MacAddress& ownMac, int mode)
{
    PacketWriter w(ownMac);
    w.AddTlvU8(DEVICE_MODE, static_cast<std::uint32_t>(mode));
    return w.Finish(CMD_SET_CONFIG);
}

Packet BuildWPSPBCRequest(const MacAddress& ownMac)
{
    PacketWriter w(ownMac);
    w.AddTlvEmpty(WL_WPS_PBC);
    return w.Finish(CMD_SET_CONFIG);
}

std::string WpsPinDigits(std::int32_t pin)
{
    // Always eight digits: a value outside 0..99999999 keeps its last eight digits.
    const std::uint32_t value = static_cast<std::uint32_t>(pin) % 100000000u;
    char buf[16];
    // Examples: 1234567 gives "01234567", and -1 becomes 4294967295 as unsigned and gives
    // "94967295".
    std::snprintf(buf, sizeof buf, "%08u", static_cast<unsigned>(value));
    return buf;
}

Packet BuildWPSPINRequest(const MacAddress& ownMac, const tag_WL_CONFIG& pending)
{
    PacketWriter w(ownMac);
    w.AddTlvText(WL_WPS_PIN, WpsPinDigits(pending.WpsPinInput));
    return w.Finish(CMD_SET_CONFIG);
}

Packet BuildStationWPSPBCRequest(const MacAddress& ownMac)
{
    return BuildWPSPBCRequest(ownMac);
}

Packet BuildStationWPSPINRequest(const MacAddress& ownMac, const tag_WL_CONFIG& pending)
{
    PacketWriter w(ownMac);
    w.AddTlvText(WL_WPS_PIN, WireText(pending.WL_SSID));
    return w.Finish(CMD_SET_CONFIG);
}

Packet BuildSiteSurveyRequest(const MacAddress& ownMac)
{
    return EmptyRequest(ownMac, CMD_SITE_SURVEY);
}

Packet BuildStationGetConfigRequest(const MacAddress& ownMac)
{
    return EmptyRequest(ownMac, CMD_STATION_GET_CONFIG);
}

Packet BuildWlStationSettingRequest(const MacAddress& ownMac, const tag_WL_CONFIG& pending)
{
    PacketWriter w(ownMac);
    w.AddTlvText(WL_SSID, WireText(pending.WL_SSID));
    // Station profile: a fixed station flag of 1 and no channel items, sent with the station
    // command.
    w.AddTlvU8(WL_STA_FLAG, 1);
    w.AddTlvU8(WL_MODE, static_cast<std::uint32_t>(pending.WL_MODE));
    AddSecurityItems(w, pending);
    return w.Finish(CMD_STATION_SET_CONFIG);
}

// ---------------------------------------------------------------------------------------------

bool IsSetConfigOp(int op)
{
    switch (op) {
    case OP_IP_SETTING:
    case OP_WL_SETTING:
    case OP_WPS_PBC:
    case OP_WPS_PIN:
    case OP_SET_MODE:
    case OP_WL_STATION_SETTING:
        return true;
    default:
        return false;
    }
}

bool ReplyMatchesPending(int pendingOp, std::uint8_t cmd)
{
    if (IsSetConfigOp(pendingOp)) {
        // Any set operation accepts either set reply, so a station setting answered with
        // CMD_SET_CONFIG still matches, and so does the reverse.
        return cmd == CMD_SET_CONFIG || cmd == CMD_STATION_SET_CONFIG;
    }
    switch (pendingOp) {
    case OP_DISCOVER:
        return cmd == CMD_DISCOVER;
    case OP_LOGIN:
        return cmd == CMD_LOGIN;
    case OP_LOGOUT:
        return cmd == CMD_LOGOUT;
    case OP_GET_CONFIG:
        return cmd == CMD_GET_CONFIG;
    case OP_SITE_SURVEY:
        return cmd == CMD_SITE_SURVEY;
    case OP_STATION_GET_CONFIG:
        return cmd == CMD_STATION_GET_CONFIG;
    // Operations not listed never match.
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------

bool DecodeDiscoverReply(const std::uint8_t* data, std::size_t size, tag_DEV_INFO& info)
{
    PacketHeader header;
    if (!ParseHeader(data, size, header)) {
        return false;
    }
    // The device MAC comes from the header's sender, not from an item.
    std::memcpy(info.DevMAC, header.SenderMAC.data(), 6);
    TlvReader reader(Payload(data, size));
    Tlv item;
    while (reader.Next(item)) {
        if (item.Type == DEVICE_NAME) {
            CopyTextField(info.DevName, item.Text());
            CodecLog("  DevName=%s", info.DevName);
        }
    }
    // True when at least one item was read, even if none was DEVICE_NAME; in that case DevName
    // keeps its previous text.
    return reader.ItemCount() > 0;
}

LoginReply DecodeLoginReply(const std::uint8_t* data, std::size_t size, bool* readable)
{
    LoginReply reply;
    // The header is not checked; only the payload items are read.
    TlvReader reader(Payload(data, size));
    Tlv item;
    bool result = false;
    while (reader.Next(item)) {
        if (item.Type == TLVTYPE_OTHER_RESULT) {
            // The last result item decides. A length other than one marks the reply unreadable,
            // though its U8 value is still stored.
            result = item.Len == 1;
            reply.Result = item.U8();
            CodecLog("  Result=%d", reply.Result);
        } else if (item.Type == TLVTYPE_OTHER_PORT) {
            reply.HasPort = true;
            reply.Port = item.U16();
            CodecLog("  Port=%d", static_cast<int>(reply.Port));
        }
    }
    // readable may be null when the caller does not need it.
    if (readable) {
        *readable = result && !reader.Truncated();
    }
    return reply;
}

int DecodeResultReply(const std::uint8_t* data, std::size_t size, bool* readable)
{
    // Stays zero when no result item arrives, and readable then reports false.
    int result = 0;
    bool found = false;
    TlvReader reader(Payload(data, size));
    Tlv item;
    while (reader.Next(item)) {
        if (item.Type == TLVTYPE_OTHER_RESULT) {
            found = item.Len == 1;
            result = item.U8();
            CodecLog("  Result=%d", result);
        }
    }
    if (readable) {
        *readable = found && !reader.Truncated();
    }
    return result;
}

void DecodeGetConfigReply(
    const std::uint8_t* data, std::size_t size, tag_IP_CONFIG& ip, tag_WL_CONFIG& wl, int& deviceMode)
{
    // Fields with no item in the reply keep the caller's values, so the caller may pass records
    // filled earlier.
    TlvReader reader(Payload(data, size));
    Tlv item;
    while (reader.Next(item)) {
        switch (item.Type) {
        case DEVICE_MODE:
            deviceMode = item.U8();
            CodecLog("  DEVICE_MODE=0x%02X", static_cast<unsigned>(deviceMode));
            break;
        case IP_MODE:
            ip.IP_MODE = item.U8() != 0 ? 1 : 0;
            CodecLog("  IP_MODE=%d", static_cast<int>(ip.IP_MODE));
            break;
        case LAN_IP:
            ip.LAN_IP = item.U32();
            CodecLog("  LAN_IP=%X", static_cast<unsigned>(ip.LAN_IP));
            break;
        case LAN_NETMASK:
            ip.LAN_NETMASK = item.U32();
            CodecLog("  LAN_NETMASK=%X", static_cast<unsigned>(ip.LAN_NETMASK));
            break;
        case LAN_GATEWAY:
            ip.LAN_GATEWAY = item.U32();
            CodecLog("  LAN_GATEWAY=%X", static_cast<unsigned>(ip.LAN_GATEWAY));
            break;
        case WL_SSID:
            CopyTextField(wl.WL_SSID, item.Text());
            CodecLog("  WL_SSID=%s", wl.WL_SSID);
            break;
        case WL_CH_LIST: {
            // Cleared first so that a shorter list leaves no channels from an earlier one.
            std::memset(wl.WL_CH_LIST, 0, sizeof wl.WL_CH_LIST);
            std::memcpy(wl.WL_CH_LIST, item.Value, item.Len); // at most 255 of 257 bytes
            // The text is built only when a log sink is set, so nothing is formatted otherwise.
            if (GetCodecLogSink() != nullptr) {
                std::string entries;
                char one[8];
                for (int n = 0; n < item.Len; ++n) {
                    std::snprintf(one, sizeof one, " %d", item.Value[n]);
                    entries += one;
                }
                CodecLog("  WL_CH_LIST=(%d) %s", static_cast<int>(item.Len), entries.c_str());
            }
            break;
        }
        case WL_EXT_CH:
            wl.WL_EXT_CH = item.U8();
            CodecLog("  WL_EXT_CH=%d", wl.WL_EXT_CH);
            break;
        case WL_STD_CH:
            wl.WL_STD_CH = item.U8();
            CodecLog("  WL_STD_CH=%d", wl.WL_STD_CH);
            break;
        case WL_SECURITY_MODE:
            wl.WL_SECURITY_MODE = item.U8();
            CodecLog("  WL_SECURITY_MODE=%d", wl.WL_SECURITY_MODE);
            break;
        case WL_AUTH_MODE:
            wl.WL_AUTH_MODE = item.U8();
            CodecLog("  WL_AUTH_MODE=%d", wl.WL_AUTH_MODE);
            break;
        case WL_WEPKEY_LEN:
            wl.WL_WEPKEY_LEN = item.U8();
            CodecLog("  WL_WEPKEY_LEN=%d", wl.WL_WEPKEY_LEN);
            break;
        case WL_WEPKEY_INDEX:
            // Only logged; no field of the records is written.
            CodecLog("  WL_WEPKEY_INDEX=%d", item.U8());
            break;
        case WL_WPA_MODE:
            wl.WL_WPA_MODE = item.U8();
            CodecLog("  WL_WPA_MODE=%d", wl.WL_WPA_MODE);
            break;
        case WL_WPA_CIPHER:
            wl.WL_WPA_CIPHER = item.U8();
            CodecLog("  WL_WPA_CIPHER=%d", wl.WL_WPA_CIPHER);
            break;
        case WL_WPS_PIN:
            wl.WL_WPS_PIN = item.U32();
            CodecLog("  WL_WPS_PIN=0x%08X", static_cast<unsigned>(wl.WL_WPS_PIN));
            break;
        default:
            CodecLog("  TLV=0x%X", static_cast<unsigned>(item.Type));
            break;
        }
    }
}

std::vector<DeviceEvent> DecodeEvent(const std::uint8_t* data, std::size_t size)
{
    std::vector<DeviceEvent> events;
    TlvReader reader(Payload(data, size));
    Tlv item;
    while (reader.Next(item)) {
        if (item.Type == TLVTYPE_OTHER_CONNECTTIMEOUT) {
            CodecLog("  TLVTYPE_OTHER_CONNECTTIMEOUT");
            // One event per recognised item, in arrival order. Other items are logged and dropped,
            // and a payload without any recognised item gives an empty vector.
            events.push_back({ item.Type, 0 });
        } else if (item.Type == TLVTYPE_OTHER_WPS_STATUS) {
            const auto status = static_cast<std::int32_t>(item.U32());
            CodecLog("  TLVTYPE_OTHER_WPS_STATUS %d", status);
            events.push_back({ item.Type, status });
        } else {
            CodecLog("  TLV=0x%X", static_cast<unsigned>(item.Type));
        }
    }
    return events;
}

tag_AP_ROFIILE DecodeSurveyEntry(const std::uint8_t* entry)
{
    tag_AP_ROFIILE ap;
    ap.EntryFlag = entry[0] != 0;
    // The SSID is read from bytes 1 to 32, stopping at the first zero; a full 32-byte SSID has no
    // terminator in the entry.
    CopyTextField(ap.SSID, FieldText(reinterpret_cast<const char*>(entry + 1), 32));
    std::memcpy(ap.BSSID, entry + 33, 6);
    ap.Signal = ThreeCharNumber(entry + 39);
    ap.Channel = ThreeCharNumber(entry + 42);
    ap.Encryption = entry[45];
    ap.Authentication = entry[46];
    ap.IconFlag = entry[47];
    ap.WPS = entry[48] != 0;
    return ap;
}

void DecodeSiteSurveyReply(const std::uint8_t* data, std::size_t size, std::vector<tag_AP_ROFIILE>& list)
{
    list.clear();
    const std::span<const std::uint8_t> payload = Payload(data, size);
    // Trailing bytes shorter than one entry are ignored, so a payload of 2.5 entries gives two. o
    // never passes the payload size, so the subtraction cannot wrap.
    for (std::size_t o = 0; payload.size() - o >= SURVEY_ENTRY_SIZE; o += SURVEY_ENTRY_SIZE) {
        list.push_back(DecodeSurveyEntry(payload.data() + o));
    }
}

void DecodeStationGetConfigReply(const std::uint8_t* data, std::size_t size, char (&apClientPin)[12])
{
    TlvReader reader(Payload(data, size));
    Tlv item;
    while (reader.Next(item)) {
        if (item.Type == WL_WPS_PIN) {
            // Each WL_WPS_PIN item overwrites the previous one; other items are only logged.
            CopyTextField(apClientPin, item.Text());
            CodecLog("  AP Client PIN Code = %s", apClientPin);
        } else {
            CodecLog("  TLV=0x%X", static_cast<unsigned>(item.Type));
        }
    }
}
