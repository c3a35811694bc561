/*
 * Implements the datagram codec: header parsing, a bounded writer that builds requests, a reader
 * for received items, RC4 on the payload, the receive checks, hex dump lines and text-field
 * helpers. A received datagram goes through AcceptReceivedPacket, which runs the checks in order,
 * logs the first failure and deciphers the payload only when every check passes. TlvReader then
 * walks that plain payload. A request is built by PacketWriter: its constructor writes the header
 * with a placeholder command and zero length, items are appended, and Finish stamps the real
 * command and big-endian length.
 */
#include "protocol/codec/packet.h"

#include "protocol/codec/codec_log.h"
#include "protocol/codec/rc4.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The caller must supply at least six readable bytes; exactly six are copied.
MacAddress MacFromBytes(const std::uint8_t* bytes)
{
    MacAddress mac;
    std::memcpy(mac.data(), bytes, mac.size());
    return mac;
}

bool ParseHeader(const std::uint8_t* data, std::size_t size, PacketHeader& out)
{
    if (data == nullptr || size < PACKET_HEADER_SIZE) {
        return false;
    }
    out.Version = data[HDR_VERSION];
    out.SenderMAC = MacFromBytes(data + HDR_MAC);
    out.Cmd = data[HDR_CMD];
    // The length field is big-endian, so the bytes 0x01 0x2C read as 300.
    out.PayloadLen = static_cast<std::uint16_t>((data[HDR_LEN] << 8) | data[HDR_LEN + 1]);
    return true;
}

std::span<const std::uint8_t> PacketPayload(const std::uint8_t* data, std::size_t size)
{
    PacketHeader header;
    if (!ParseHeader(data, size, header)) {
        return {};
    }
    // The subtraction is safe because ParseHeader already ensured size >= 18. A header claiming
    // 300 bytes in a 118-byte datagram yields a 100-byte span.
    const std::size_t len = std::min<std::size_t>(header.PayloadLen, size - PACKET_HEADER_SIZE);
    return { data + PACKET_HEADER_SIZE, len };
}

void SetPacketMac(Packet& packet, const MacAddress& mac)
{
    // A buffer shorter than the header is left unchanged.
    if (packet.size() >= PACKET_HEADER_SIZE) {
        std::memcpy(packet.data() + HDR_MAC, mac.data(), mac.size());
    }
}

// ---------------------------------------------------------------------------------------------

PacketWriter::PacketWriter(const MacAddress& senderMac, std::size_t capacity)
    : m_capacity(std::max(capacity, PACKET_HEADER_SIZE))
{
    // Capacity is at least the header size, so the header always fits. Reserving is capped at
    // REQUEST_BUFFER_SIZE even when the capacity is larger.
    m_buf.reserve(std::min<std::size_t>(m_capacity, REQUEST_BUFFER_SIZE));
    m_buf.resize(PACKET_HEADER_SIZE, 0);
    std::memcpy(m_buf.data() + HDR_MAGIC, PACKET_MAGIC, PACKET_MAGIC_LEN);
    m_buf[HDR_VERSION] = PACKET_VERSION;
    std::memcpy(m_buf.data() + HDR_MAC, senderMac.data(), senderMac.size());
    // Placeholder command, overwritten by Finish.
    m_buf[HDR_CMD] = PACKET_BUILD_CMD;
}

bool PacketWriter::AddTlv(std::uint8_t type, const void* value, std::size_t len)
{
    // The length field is one byte; the payload length field two.
    if (len > 255 || m_buf.size() + 2 + len > m_capacity || PayloadLen() + 2 + len > 0xFFFF) {
        // A refused item leaves the buffer untouched. Later items that fit are still appended, so
        // only Failed() tells that the packet lacks something. Example: with capacity 100 and 95
        // bytes written, a 4-byte value needs 95 + 2 + 4 = 101 and is refused.
        m_failed = true;
        return false;
    }
    m_buf.push_back(type);
    m_buf.push_back(static_cast<std::uint8_t>(len));
    if (len > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(value);
        m_buf.insert(m_buf.end(), bytes, bytes + len);
    }
    return true;
}

bool PacketWriter::AddTlvU8(std::uint8_t type, std::uint32_t value)
{
    // Only the low byte is kept: 0x1234 is sent as 0x34.
    const auto b = static_cast<std::uint8_t>(value & 0xFF);
    return AddTlv(type, &b, 1);
}

bool PacketWriter::AddTlvU16(std::uint8_t type, std::uint16_t value)
{
    // 0x1234 is written as 0x12 0x34.
    const std::uint8_t b[2] = { static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value) };
    return AddTlv(type, b, 2);
}

bool PacketWriter::AddTlvU32(std::uint8_t type, std::uint32_t value)
{
    const std::uint8_t b[4]
        = { static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
              static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value) };
    return AddTlv(type, b, 4);
}

bool PacketWriter::AddTlvText(std::uint8_t type, std::string_view text)
{
    return AddTlv(type, text.data(), text.size());
}

bool PacketWriter::AddRaw(const void* bytes, std::size_t len)
{
    if (m_buf.size() + len > m_capacity || PayloadLen() + len > 0xFFFF) {
        m_failed = true;
        return false;
    }
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    m_buf.insert(m_buf.end(), b, b + len);
    return true;
}

Packet PacketWriter::Finish(std::uint8_t cmd)
{
    const std::size_t len = PayloadLen();
    // AddTlv and AddRaw kept the payload within 0xFFFF, so two bytes always hold the length. The
    // returned datagram is a copy of the writer's buffer.
    m_buf[HDR_CMD] = cmd;
    m_buf[HDR_LEN] = static_cast<std::uint8_t>(len >> 8);
    m_buf[HDR_LEN + 1] = static_cast<std::uint8_t>(len);
    return m_buf;
}

// ---------------------------------------------------------------------------------------------

std::uint16_t Tlv::U16() const
{
    std::uint16_t v = 0;
    for (int n = 0; n < 2; ++n) {
        // A short value is padded on the right: Len 1 with byte 0xAB gives 0xAB after the first
        // pass and 0xAB00 after the second.
        v = static_cast<std::uint16_t>((v << 8) | (n < Len ? Value[n] : 0));
    }
    return v;
}

std::uint32_t Tlv::U32() const
{
    std::uint32_t v = 0;
    for (int n = 0; n < 4; ++n) {
        v = (v << 8) | (n < Len ? Value[n] : 0u);
    }
    return v;
}

bool TlvReader::Next(Tlv& out)
{
    if (m_truncated) {
        return false;
    }
    const std::size_t n = m_payload.size();
    // Ends silently when fewer than two bytes remain. In a 4-byte payload, after a 3-byte item the
    // lone last byte is ignored without a log.
    if (n - m_offset < 2 || m_offset >= n) {
        return false;
    }
    const std::uint8_t type = m_payload[m_offset];
    const std::uint8_t len = m_payload[m_offset + 1];
    // An item running past the payload stops the loop for good. Example: offset 0, length 10,
    // payload 8 gives 12 > 8. Because m_truncated stays set, later calls return false at once.
    if (m_offset + 2 + len > n) {
        CodecLog("  not enough bytes in buffer");
        m_truncated = true;
        return false;
    }
    out.Type = type;
    out.Len = len;
    out.Value = m_payload.data() + m_offset + 2;
    m_offset += 2 + static_cast<std::size_t>(len);
    // Only complete items are counted.
    ++m_count;
    return true;
}

// ---------------------------------------------------------------------------------------------

void CipherPayload(std::uint8_t* data, std::size_t size, std::string_view password)
{
    const std::span<const std::uint8_t> payload = PacketPayload(data, size);
    // A null span means the header is missing. An empty payload still has a non-null pointer, and
    // RC4 then runs over zero bytes.
    if (payload.data() == nullptr) {
        return;
    }
    // Rc4Encrypt takes an int key length, so an oversized password length is clamped to the int
    // range.
    const int keyLen = static_cast<int>(std::min<std::size_t>(password.size(), 0x7FFFFFFF));
    Rc4Encrypt(reinterpret_cast<const std::uint8_t*>(password.data()), keyLen, data + PACKET_HEADER_SIZE,
        payload.size());
}

const char* RecvCheckLogLine(RecvCheck check)
{
    // SocketMac and OwnMac share one log line.
    switch (check) {
    case RecvCheck::Ok:
        return "";
    case RecvCheck::Length:
        return "TFormUDP::ProcRecvData() FAIL length";
    case RecvCheck::Magic:
        return "TFormUDP::ProcRecvData() FAIL magic word";
    case RecvCheck::Version:
        return "TFormUDP::ProcRecvData() FAIL version";
    case RecvCheck::SocketMac:
    case RecvCheck::OwnMac:
        return "TFormUDP::ProcRecvData() FAIL received a request";
    case RecvCheck::PeerMac:
        return "TFormUDP::ProcRecvData() FAIL destination address doesn't match";
    case RecvCheck::TotalLength:
        return "TFormUDP::ProcRecvData() FAIL total length";
    }
    return "";
}

namespace {
RecvCheck RunChecks(const std::uint8_t* data, std::size_t size, const ReceiveContext& ctx)
{
    // The order matters: only the first failing check is reported, and the magic, version and MAC
    // fields are read only after this test proves 18 bytes exist.
    if (data == nullptr || size < PACKET_HEADER_SIZE) {
        return RecvCheck::Length;
    }
    if (std::memcmp(data + HDR_MAGIC, PACKET_MAGIC, PACKET_MAGIC_LEN) != 0) {
        return RecvCheck::Magic;
    }
    if (data[HDR_VERSION] != PACKET_VERSION) {
        return RecvCheck::Version;
    }
    const std::uint8_t* sender = data + HDR_MAC;
    // A sender matching any local adapter, or OwnMAC, is rejected before the peer test.
    for (const MacAddress& mac : ctx.SocketMACs) {
        if (std::memcmp(sender, mac.data(), 6) == 0) {
            return RecvCheck::SocketMac;
        }
    }
    if (std::memcmp(sender, ctx.OwnMAC.data(), 6) == 0) {
        return RecvCheck::OwnMac;
    }
    // An all-ones PeerMAC accepts any sender; otherwise the sender must match exactly.
    if (ctx.PeerMAC != BROADCAST_MAC && std::memcmp(sender, ctx.PeerMAC.data(), 6) != 0) {
        return RecvCheck::PeerMac;
    }
    const auto len = static_cast<std::size_t>((data[HDR_LEN] << 8) | data[HDR_LEN + 1]);
    // The sizes must agree exactly. A header length of 10 in a 30-byte datagram gives 18 + 10 = 28
    // ≠ 30 and is rejected, whether bytes are extra or missing.
    if (PACKET_HEADER_SIZE + len != size) {
        return RecvCheck::TotalLength;
    }
    return RecvCheck::Ok;
}
} // namespace

RecvCheck CheckReceivedPacket(const std::uint8_t* data, std::size_t size, const ReceiveContext& ctx)
{
    const RecvCheck result = RunChecks(data, size, ctx);
    if (result != RecvCheck::Ok) {
        CodecLog("%s", RecvCheckLogLine(result));
    }
    return result;
}

RecvCheck AcceptReceivedPacket(
    std::uint8_t* data, std::size_t size, const ReceiveContext& ctx, std::string_view password)
{
    const RecvCheck result = CheckReceivedPacket(data, size, ctx);
    // Deciphering happens only after every check passes, so a rejected datagram stays as received.
    // Discover datagrams are never deciphered.
    if (result == RecvCheck::Ok && data[HDR_CMD] != CMD_DISCOVER) {
        CipherPayload(data, size, password);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

namespace {
void AppendDumpBytes(std::vector<std::string>& lines, const std::uint8_t* data, std::size_t size)
{
    // Each byte takes three characters ("XX "), so a full 16-byte line is 48 characters. A 20-byte
    // datagram gives one line of 16 bytes and one of 4.
    static const char hex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(48);
    for (std::size_t n = 0; n < size; ++n) {
        line.push_back(hex[data[n] >> 4]);
        line.push_back(hex[data[n] & 0x0F]);
        line.push_back(' ');
        if (n % 16 == 15) {
            lines.push_back(std::move(line));
            line.clear();
            line.reserve(48);
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
}
} // namespace

std::vector<std::string> TxDumpLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    char head[64];
    // The size is cast to int to match %d.
    std::snprintf(head, sizeof head, "[Tx] size=%d", static_cast<int>(size));
    lines.emplace_back(head);
    AppendDumpBytes(lines, data, size);
    return lines;
}

std::vector<std::string> RxDumpLines(
    const std::uint8_t* data, std::size_t size, std::string_view sourceIp, int sourcePort)
{
    std::vector<std::string> lines;
    std::string head = "[Rx] ";
    head.append(sourceIp);
    char tail[64];
    std::snprintf(tail, sizeof tail, ":%d size=%d", sourcePort, static_cast<int>(size));
    head.append(tail);
    lines.push_back(std::move(head));
    AppendDumpBytes(lines, data, size);
    return lines;
}

// ---------------------------------------------------------------------------------------------

bool IsUtf8Text(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t cp = 0;
        // The C2 lower bound excludes two-byte overlong forms. Lead bytes C0, C1, F5–FF and stray
        // continuation bytes fall to the else branch and fail.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

std::size_t TextCutLength(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text.size();
    }
    // The whole text is tested, not just the part kept, to choose how to cut.
    if (!IsUtf8Text(text)) {
        // Single-byte code page text: every byte is a character.
        return maxBytes;
    }
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the character cut in two.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

void CopyTextField(char* field, std::size_t fieldSize, std::string_view text)
{
    if (field == nullptr || fieldSize == 0) {
        return;
    }
    // Text after an embedded NUL would never be seen.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    // One byte is kept for the terminator. With a 12-byte field and 20 ASCII bytes, 11 are copied
    // and bytes 11 onward are zeroed.
    const std::size_t len = TextCutLength(text, fieldSize - 1);
    std::memcpy(field, text.data(), len);
    std::memset(field + len, 0, fieldSize - len);
}

std::string_view FieldText(const char* field, std::size_t fieldSize)
{
    if (field == nullptr) {
        return {};
    }
    const void* nul = std::memchr(field, 0, fieldSize);
    // A field with no NUL yields all fieldSize bytes, so an unterminated field is still read only
    // within its bounds.
    const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
    return { field, len };
}
