#include "protocol/fleetudp.h"

#include "app/debug.h"
#include "app/utils.h"
#include "app/wiretext.h"
#include "platform/core/timer.h"
#include "protocol/codec/messages.h"
#include "protocol/formudp.h"
#include "protocol/udpsocket.h"

#include <algorithm>

namespace {

const QString BROADCAST_IP = QStringLiteral("255.255.255.255");
// How long the common port waits for a closing session's logout: the login's time-out.
constexpr std::uint32_t LOGOUT_WAIT = 5000;

} // namespace

TFleetUDP::TFleetUDP(TFormUDP* engine, QObject* owner)
    : QObject(owner)
    , m_engine(engine)
{
    m_engine->ReceiveTap = [this](std::uint8_t* data, int size, CUDPSocket* socket, std::uint16_t port,
                               const QString& ip) { return Receive(data, size, socket, port, ip); };
}

TFleetUDP::~TFleetUDP()
{
    for (const std::unique_ptr<CFleetSession>& s : m_sessions) {
        Close(s.get());
    }
    m_engine->ReceiveTap = nullptr;
}

CFleetSession* TFleetUDP::Open(const std::uint8_t mac[6], const QString& password)
{
    auto session = std::make_unique<CFleetSession>();
    session->m_mac = MacFromBytes(mac);
    // The password keys the cipher with its bytes in the wire code page, as the engine's does.
    session->m_key = TextToWire(password).Bytes;
    session->m_timer = new TTimer(this);
    session->m_timer->SetEnabled(false);
    CFleetSession* s = session.get();
    session->m_timer->OnTimer = [this, s](TTimer* t) {
        t->SetEnabled(false);
        DebugPrint(
            "TFleetUDP time-out %s %d", MacToText(s->m_mac.data()).toUtf8().constData(), s->m_pendingOp);
        CFleetReply reply;
        reply.Op = s->m_pendingOp;
        reply.TimedOut = true;
        Finish(s, reply);
    };
    m_sessions.push_back(std::move(session));
    return s;
}

void TFleetUDP::Close(CFleetSession* s)
{
    if (!s) {
        return;
    }
    std::erase_if(m_waiting, [s](const CQueued& q) { return q.Session == s; });
    s->m_timer->SetEnabled(false);
    s->m_pendingOp = OP_NONE;
    s->m_done = nullptr;
    // A login whose reply was lost may still hold the device: the logout goes out all the same.
    // On the common port the next device waits for the logout's answer (or its time-out), so
    // that no two devices there listen to this computer at once.
    if (m_commonHolder == s) {
        LogoutAndWait(s, LOGOUT_WAIT, [this, s](const CFleetReply&) { ReleaseCommon(s); });
    } else if (s->m_loggedIn) {
        Logout(s);
    }
}

// ---------------------------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------------------------

void TFleetUDP::Login(CFleetSession* s, std::uint32_t timeout, CFleetSession::Done done)
{
    Submit(s, OP_LOGIN, BuildLoginRequest(m_engine->OwnMAC, s->m_mac.data()), timeout, std::move(done));
}

void TFleetUDP::Logout(CFleetSession* s)
{
    std::erase_if(m_waiting, [s](const CQueued& q) { return q.Session == s; });
    // A session on the common port that does not hold it has no login to end there.
    if (!s->OwnPort() && m_commonHolder != s) {
        s->m_loggedIn = false;
        return;
    }
    Transmit(s, OP_LOGOUT, BuildLogoutRequest(m_engine->OwnMAC), 0, nullptr);
    s->m_loggedIn = false;
    ReleaseCommon(s);
}

void TFleetUDP::LogoutAndWait(CFleetSession* s, std::uint32_t timeout, CFleetSession::Done done)
{
    Submit(s, OP_LOGOUT, BuildLogoutRequest(m_engine->OwnMAC), timeout, std::move(done));
}

void TFleetUDP::GetConfig(CFleetSession* s, std::uint32_t timeout, CFleetSession::Done done)
{
    Submit(s, OP_GET_CONFIG, BuildGetConfigRequest(m_engine->OwnMAC), timeout, std::move(done));
}

void TFleetUDP::IPSetting(
    CFleetSession* s, const tag_IP_CONFIG& ip, std::uint32_t timeout, CFleetSession::Done done)
{
    Submit(s, OP_IP_SETTING, BuildIPSettingRequest(m_engine->OwnMAC, ip), timeout, std::move(done));
}

void TFleetUDP::WlSetting(
    CFleetSession* s, const tag_WL_CONFIG& wl, std::uint32_t timeout, CFleetSession::Done done)
{
    Submit(s, OP_WL_SETTING, BuildWlSettingRequest(m_engine->OwnMAC, wl), timeout, std::move(done));
}

void TFleetUDP::WlStationSetting(
    CFleetSession* s, const tag_WL_CONFIG& wl, std::uint32_t timeout, CFleetSession::Done done)
{
    Submit(s, OP_WL_STATION_SETTING, BuildWlStationSettingRequest(m_engine->OwnMAC, wl), timeout,
        std::move(done));
}

void TFleetUDP::SetMode(CFleetSession* s, int mode, std::uint32_t timeout, CFleetSession::Done done)
{
    Submit(s, OP_SET_MODE, BuildSetModeRequest(m_engine->OwnMAC, mode), timeout, std::move(done));
}

void TFleetUDP::Submit(
    CFleetSession* s, int op, Packet packet, std::uint32_t timeout, CFleetSession::Done done)
{
    // A new request replaces the one waiting, as with the engine.
    std::erase_if(m_waiting, [s](const CQueued& q) { return q.Session == s; });
    s->m_timer->SetEnabled(false);
    s->m_pendingOp = OP_NONE;
    s->m_done = nullptr;
    // A login always goes to the common port; so does everything of a device without a port
    // of its own.
    const bool common = op == OP_LOGIN || !s->OwnPort();
    if (!common || m_commonHolder == nullptr || m_commonHolder == s) {
        if (common) {
            m_commonHolder = s;
        }
        Transmit(s, op, std::move(packet), timeout, std::move(done));
        return;
    }
    m_waiting.push_back(
        { s, [this, s, op, packet = std::move(packet), timeout, done = std::move(done)]() mutable {
             Transmit(s, op, std::move(packet), timeout, std::move(done));
         } });
}

void TFleetUDP::Transmit(
    CFleetSession* s, int op, Packet packet, std::uint32_t timeout, CFleetSession::Done done)
{
    if (op == OP_LOGIN) {
        s->m_port = DEVICE_PORT;
    }
    s->m_pendingOp = timeout > 0 ? op : OP_NONE;
    s->m_done = std::move(done);
    m_engine->DumpPacket(false, packet.data(), int(packet.size()), 0, QString());
    CipherPayload(packet, std::string_view(s->m_key.constData(), std::size_t(s->m_key.size())));
    for (CUDPSocket* socket : m_engine->Sockets()) {
        SetPacketMac(packet, MacFromBytes(socket->MAC));
        socket->Send(packet.data(), int(packet.size()), s->m_port, BROADCAST_IP);
    }
    if (timeout > 0) {
        s->m_timer->SetInterval(timeout);
        s->m_timer->SetEnabled(true);
    }
}

void TFleetUDP::Finish(CFleetSession* s, const CFleetReply& reply)
{
    s->m_timer->SetEnabled(false);
    s->m_pendingOp = OP_NONE;
    CFleetSession::Done done = std::move(s->m_done);
    s->m_done = nullptr;
    if (done) {
        done(reply); // may send the session's next request, or close it
    }
}

void TFleetUDP::ReleaseCommon(CFleetSession* s)
{
    if (m_commonHolder == s) {
        m_commonHolder = nullptr;
        GrantNext();
    }
}

void TFleetUDP::GrantNext()
{
    while (m_commonHolder == nullptr && !m_waiting.empty()) {
        CQueued next = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_commonHolder = next.Session;
        next.Send();
    }
}

CFleetSession* TFleetUDP::SessionOf(const std::uint8_t* mac)
{
    for (const std::unique_ptr<CFleetSession>& s : m_sessions) {
        if (std::equal(s->m_mac.begin(), s->m_mac.end(), mac)) {
            return s.get();
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------------------------

bool TFleetUDP::Receive(
    std::uint8_t* data, int size, CUDPSocket* socket, std::uint16_t port, const QString& ip)
{
    // The engine's checks, with any sender accepted at first: the sender then has to be the
    // device of a session, which stands for the check of the logged-in device.
    std::vector<MacAddress> own;
    for (const CUDPSocket* sock : m_engine->Sockets()) {
        own.push_back(MacFromBytes(sock->MAC));
    }
    ReceiveContext ctx;
    ctx.SocketMACs = own;
    ctx.OwnMAC = m_engine->OwnMAC;
    ctx.PeerMAC = BROADCAST_MAC;
    if (!data || size < 0) {
        return true;
    }
    if (CheckReceivedPacket(data, std::size_t(size), ctx) != RecvCheck::Ok) {
        return true; // the check wrote its log line
    }
    const std::uint8_t cmd = data[HDR_CMD];
    if (cmd == CMD_DISCOVER) {
        return false; // the engine's discovery reads these
    }
    CFleetSession* s = SessionOf(data + HDR_MAC);
    if (!s) {
        DebugPrint("TFormUDP::ProcRecvData() FAIL destination address doesn't match");
        return true;
    }
    CipherPayload(
        data, std::size_t(size), std::string_view(s->m_key.constData(), std::size_t(s->m_key.size())));
    m_engine->DumpPacket(true, data, size, port, ip);
    if (socket) {
        s->m_localIp = socket->LocalIP;
    }
    if (cmd == CMD_EVENT) {
        for (const DeviceEvent& event : DecodeEvent(data, std::size_t(size))) {
            if (event.Type == TLVTYPE_OTHER_CONNECTTIMEOUT) {
                s->m_loggedIn = false;
            }
        }
        return true;
    }
    if (s->m_pendingOp == OP_NONE || !ReplyMatchesPending(s->m_pendingOp, cmd)) {
        DebugPrint("  ignore data");
        return true;
    }
    CFleetReply reply;
    reply.Op = s->m_pendingOp;
    switch (cmd) {
    case CMD_LOGIN: {
        const LoginReply login = DecodeLoginReply(data, std::size_t(size));
        reply.Result = login.Result;
        s->m_loggedIn = login.Result != 0;
        if (login.HasPort) {
            s->m_port = login.Port;
        }
        // Refused, or on a port of its own: the common port is free for the others.
        if (!s->m_loggedIn || s->OwnPort()) {
            ReleaseCommon(s);
        }
        break;
    }
    case CMD_LOGOUT:
        reply.Result = DecodeResultReply(data, std::size_t(size));
        s->m_loggedIn = reply.Result == 0;
        if (!s->m_loggedIn) {
            ReleaseCommon(s);
        }
        break;
    case CMD_GET_CONFIG:
        DecodeGetConfigReply(data, std::size_t(size), s->Ip, s->Wl, s->Mode);
        reply.Result = 1;
        break;
    default:
        if (!IsSetConfigOp(s->m_pendingOp)) {
            return true;
        }
        reply.Result = DecodeResultReply(data, std::size_t(size));
        break;
    }
    Finish(s, reply);
    return true;
}
