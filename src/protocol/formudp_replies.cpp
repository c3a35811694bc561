/*
 * The engine's receive path. A UM_SOCKET message leads to UDPSocketRead, which offers each
 * datagram to ReceiveTap first and otherwise passes it to ProcRecvData. ProcRecvData checks the
 * header, deciphers the payload, dumps it and dispatches on the command byte. Each reply handler
 * accepts data only while the matching request is pending. It then stops the wait timer, clears
 * PendingOp, stores what it decoded in g_Var or the engine's lists, and posts the result to the
 * main window. If no reply comes, TimerWaitTimer posts the time-out instead.
 */
#include "protocol/formudp.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/utils.h"
#include "platform/core/notify.h"
#include "protocol/codec/messages.h"
#include "protocol/formudp_shared.h"

#include <algorithm>
#include <cstring>

using formudp_detail::PasswordKey;
using formudp_detail::SyncCodecLogSink;

// ---------------------------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------------------------

LRESULT TFormUDP::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == UM_SOCKET) {
        // A window message carries the socket as its integer parameter (no other way to pass it).
        auto* socket = reinterpret_cast<CUDPSocket*>(lParam); // NOLINT(performance-no-int-to-ptr)
        // Only sockets of this engine are read; anything else would be a stale pointer.
        if (IsOwnSocket(socket)) {
            UDPSocketRead(socket);
        }
    }
    // Every message, UM_SOCKET included, still goes on to the default handling.
    return DefaultHandler(msg, wParam, lParam);
}

void TFormUDP::UDPSocketRead(CUDPSocket* socket)
{
    if (g_Debug.IsOn()) {
        DebugPrint("Local IP:%s", socket->LocalIP.toUtf8().constData());
    }
    // This is set before reading, so it changes even when the read then fails.
    LastLocalIP = socket->LocalIP;

    // The datagram is read into a buffer that is zero outside it; a nested read gets its own.
    std::vector<std::uint8_t> nested;
    // m_reading is true while a datagram is being handled. If that handling leads to another read,
    // the inner read uses a local buffer, so the outer datagram is not overwritten.
    std::vector<std::uint8_t>& buffer = m_reading ? nested : m_recvBuffer;
    // The shared buffer is allocated once. Afterwards only the bytes of each datagram are cleared
    // again, which keeps the rest zero.
    if (buffer.size() != RECV_BUFFER_SIZE) {
        buffer.assign(RECV_BUFFER_SIZE, 0);
    }
    std::uint16_t port = 0;
    QString ip;
    const int count = socket->Recv(buffer.data(), int(buffer.size()), port, ip);
    // When nothing is read, or the read fails, the message is logged and m_reading stays as it
    // was.
    if (count <= 0) {
        DebugPrint("TFormUDP::UDPSocketRead() %d", count);
        return;
    }
    // Only the outermost read clears m_reading again.
    const bool outer = !m_reading;
    m_reading = true;
    // The tap sees the datagram first; when it returns false, for example for discovery replies,
    // the engine handles it as well.
    if (!ReceiveTap || !ReceiveTap(buffer.data(), count, socket, port, ip)) {
        ProcRecvData(buffer.data(), count, socket, port, ip);
    }
    // Only the first count bytes need clearing, because the rest of the buffer was zero already.
    std::memset(buffer.data(), 0, std::size_t(count));
    if (outer) {
        m_reading = false;
    }
}

void TFormUDP::ProcRecvData(
    std::uint8_t* data, int size, CUDPSocket* socket, std::uint16_t sourcePort, const QString& sourceIp)
{
    if (!data || size < 0) {
        return;
    }
    SyncCodecLogSink();
    // The list is rebuilt for each packet, so sockets opened or closed since the last packet are
    // taken into account.
    m_socketMacs.clear();
    for (const CUDPSocket* s : SocketList) {
        m_socketMacs.push_back(MacFromBytes(s->MAC));
    }
    ReceiveContext ctx;
    ctx.SocketMACs = m_socketMacs;
    ctx.OwnMAC = OwnMAC;
    ctx.PeerMAC = PeerMAC;
    if (CheckReceivedPacket(data, std::size_t(size), ctx) != RecvCheck::Ok) {
        return;
    }
    // Discovery replies are read as they arrive. All others are deciphered before the dump, so the
    // log shows plain bytes.
    if (data[HDR_CMD] != CMD_DISCOVER) {
        DecipherPayload(data, size);
    }
    DumpPacket(true, data, size, sourcePort, sourceIp);

    switch (data[HDR_CMD]) {
    case CMD_DISCOVER:
        RecvDiscover(data, size, socket, sourceIp);
        break;
    case CMD_LOGIN:
        RecvLogin(data, size);
        break;
    case CMD_LOGOUT:
        RecvLogout(data, size);
        break;
    case CMD_GET_CONFIG:
        RecvGetConfig(data, size);
        break;
    case CMD_SET_CONFIG:
    case CMD_STATION_SET_CONFIG:
        RecvSetConfig(data, size);
        break;
    case CMD_EVENT:
        RecvEvent(data, size);
        break;
    case CMD_SITE_SURVEY:
        RecvSiteSurvey(data, size);
        break;
    case CMD_STATION_GET_CONFIG:
        RecvStationGetConfig(data, size);
        break;
    default:
        break; // 5 and codes above 9 are not the program's
    }
}

void TFormUDP::DecipherPayload(std::uint8_t* data, int size)
{
    const std::span<const std::uint8_t> payload = PacketPayload(data, std::size_t(size));
    // Without a payload there is nothing to decipher.
    if (payload.data() == nullptr) {
        return;
    }
    const QByteArray key = PasswordKey();
    // The cached keystream is reused while the password bytes are unchanged. A new password
    // restarts the schedule and empties the stream.
    if (!m_keyValid || m_keyBytes != key) {
        m_keyBytes = key;
        // The key length is clamped to int range for Rc4Init.
        const int keyLen = int(std::min<qsizetype>(key.size(), 0x7FFFFFFF));
        Rc4Init(reinterpret_cast<const std::uint8_t*>(key.constData()), keyLen, &m_keyState);
        m_keystream.clear();
        m_keyValid = true;
    }
    // Example: with 40 keystream bytes held and a payload of 100, 60 zero bytes are appended and
    // run from m_keyState. That gives bytes 40..99 of the same stream. A payload of 30 uses the
    // first 30 bytes and grows nothing.
    if (m_keystream.size() < payload.size()) {
        // The keystream is RC4 applied to zero bytes; it goes on from where it stopped.
        const std::size_t have = m_keystream.size();
        m_keystream.resize(payload.size(), 0);
        Rc4Crypt(m_keystream.data() + have, payload.size() - have, &m_keyState);
    }
    std::uint8_t* bytes = data + PACKET_HEADER_SIZE;
    const std::uint8_t* stream = m_keystream.data();
    for (std::size_t n = 0; n < payload.size(); ++n) {
        bytes[n] ^= stream[n];
    }
}

void TFormUDP::RecvDiscover(const std::uint8_t* data, int size, CUDPSocket* socket, const QString& sourceIp)
{
    DebugPrint("TFormUDP::RecvDiscover()");
    // The timer is not stopped here, so several devices can answer within one discovery wait.
    if (PendingOp != OP_DISCOVER) {
        DebugPrint("  ignore data");
        return;
    }
    const std::uint8_t* mac = data + HDR_MAC;
    // Devices are matched by MAC, so a second reply from the same device is dropped and the first
    // one kept.
    for (const tag_DEV_INFO& dev : DeviceList) {
        if (std::memcmp(dev.DevMAC, mac, 6) == 0) {
            DebugPrint("  already exist");
            return;
        }
    }
    tag_DEV_INFO info {};
    if (!DecodeDiscoverReply(data, std::size_t(size), info)) {
        return;
    }
    // The receiving socket's address and mask are recorded, telling which adapter reached the
    // device.
    if (socket) {
        info.LocalIP = TextToIp(socket->LocalIP);
        info.LocalMask = TextToIp(socket->LocalMask);
    }
    info.DevIP = TextToIp(sourceIp);
    DeviceList.push_back(info);
}

void TFormUDP::RecvLogin(const std::uint8_t* data, int size)
{
    DebugPrint("TFormUDP::RecvLogin()");
    if (PendingOp != OP_LOGIN) {
        DebugPrint("  ignore data");
        return;
    }
    // The timer is stopped and PendingOp cleared before the post, so the page handling the message
    // can send the next request at once.
    TimerWait->SetEnabled(false);
    PendingOp = OP_NONE;
    const LoginReply reply = DecodeLoginReply(data, std::size_t(size), &LastResultReadable);
    // Any nonzero result counts as logged in. PeerMAC then names the replying device, so the
    // receive checks accept only that sender.
    LoggedIn = reply.Result != 0;
    if (LoggedIn) {
        PeerMAC = MacFromBytes(data + HDR_MAC);
    }
    // DestPort changes only when the reply names a port.
    if (reply.HasPort) {
        DestPort = reply.Port;
    }
    PostToMain(UM_UDP_RECV, OP_LOGIN, reply.Result);
}

void TFormUDP::RecvLogout(const std::uint8_t* data, int size)
{
    DebugPrint("TFormUDP::RecvLogout()");
    if (PendingOp != OP_LOGOUT) {
        DebugPrint("  ignore data");
        return;
    }
    TimerWait->SetEnabled(false);
    PendingOp = OP_NONE;
    const int result = DecodeResultReply(data, std::size_t(size), &LastResultReadable);
    // LoggedIn becomes true for a result of 0 and false for any other result.
    LoggedIn = result == 0;
    PostToMain(UM_UDP_RECV, OP_LOGOUT, result);
}

void TFormUDP::RecvGetConfig(const std::uint8_t* data, int size)
{
    DebugPrint("TFormUDP::RecvGetConfig()");
    if (PendingOp != OP_GET_CONFIG) {
        DebugPrint("  ignore data");
        return;
    }
    TimerWait->SetEnabled(false);
    PendingOp = OP_NONE;
    // The reply carries no result item; 1 is posted whenever one is decoded.
    DecodeGetConfigReply(data, std::size_t(size), g_Var.DevIPConfig, g_Var.DevWlConfig, g_Var.DeviceMode);
    PostToMain(UM_UDP_RECV, OP_GET_CONFIG, 1);
}

void TFormUDP::RecvSetConfig(const std::uint8_t* data, int size)
{
    DebugPrint("TFormUDP::RecvSetConfig()");
    if (!IsSetConfigOp(PendingOp)) {
        DebugPrint("  ignore data");
        return;
    }
    // PendingOp tells the pages which write this answers. It is posted before being cleared.
    const int result = DecodeResultReply(data, std::size_t(size), &LastResultReadable);
    PostToMain(UM_UDP_RECV, WPARAM(PendingOp), result);
    TimerWait->SetEnabled(false);
    PendingOp = OP_NONE;
}

void TFormUDP::RecvEvent(const std::uint8_t* data, int size)
{
    DebugPrint("TFormUDP::RecvEvent()");
    // Events are taken whether or not a request is pending. A connection time-out marks the device
    // logged out without a message, and a WPS status is posted as an event.
    for (const DeviceEvent& event : DecodeEvent(data, std::size_t(size))) {
        if (event.Type == TLVTYPE_OTHER_CONNECTTIMEOUT) {
            LoggedIn = false;
        } else if (event.Type == TLVTYPE_OTHER_WPS_STATUS) {
            PostToMain(UM_UDP_EVENT, TLVTYPE_OTHER_WPS_STATUS, event.WpsStatus);
        }
    }
}

void TFormUDP::RecvSiteSurvey(const std::uint8_t* data, int size)
{
    DebugPrint("TFormUDP::RecvSiteSurvey()");
    if (PendingOp != OP_SITE_SURVEY) {
        DebugPrint("  ignore data");
        return;
    }
    TimerWait->SetEnabled(false);
    PendingOp = OP_NONE;
    DecodeSiteSurveyReply(data, std::size_t(size), SurveyList);
    PostToMain(UM_UDP_RECV, OP_SITE_SURVEY, 0);
}

void TFormUDP::RecvStationGetConfig(const std::uint8_t* data, int size)
{
    DebugPrint("TFormUDP::RecvStationGetConfig()");
    if (PendingOp != OP_STATION_GET_CONFIG) {
        DebugPrint("  ignore data");
        return;
    }
    TimerWait->SetEnabled(false);
    PendingOp = OP_NONE;
    // The PIN read goes into g_Var, and 1 is posted as the result.
    DecodeStationGetConfigReply(data, std::size_t(size), g_Var.ApClientPIN);
    PostToMain(UM_UDP_RECV, OP_STATION_GET_CONFIG, 1);
}

void TFormUDP::TimerWaitTimer(TTimer* /*sender*/)
{
    TimerWait->SetEnabled(false);
    DebugPrint("TFormUDP::TimerWaitTimer() %d", PendingOp);
    // The op that timed out is posted and then cleared. A reply arriving later finds no matching
    // pending op and is ignored.
    PostToMain(UM_UDP_TIMEOUT, WPARAM(PendingOp), 0);
    PendingOp = OP_NONE;
}
