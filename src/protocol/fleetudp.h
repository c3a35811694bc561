// Many device sessions at once over the engine's sockets. The engine (TFormUDP) talks to one
// device at a time; TFleetUDP keeps a session per device MAC instead: its own login, cipher key
// (from that device's password), request port, pending request and wait timer. Requests leave
// through the engine's adapter sockets exactly as the engine's do (sender MAC of the adapter, to
// the limited broadcast at the session's port); replies are taken from the engine's receive path,
// checked as the engine checks them, deciphered with the key of the session whose device sent
// them and matched to that session's pending request by command.
//
// The header names no destination: a request on the devices' common port reaches every device
// logged in by this computer. So a session on the common port holds the common port alone, from
// its login until its logout; a session whose device named a port of its own in the login reply
// gives the common port up at once and goes on beside the others. A session that must wait for
// the common port waits with its request queued; the time-out starts when the request is sent.
#pragma once

#include "protocol/codec/packet.h"
#include "protocol/codec/records.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TFormUDP;
class TTimer;
class CUDPSocket;

// The outcome of one request of a session.
struct CFleetReply
{
    int Op = 0; // the request's pending-operation code
    bool TimedOut = false;
    int Result = 0; // result byte of login, logout and writes; 1 for a configuration read
};

class CFleetSession
{
public:
    using Done = std::function<void(const CFleetReply&)>;

    const MacAddress& Mac() const { return m_mac; }
    bool LoggedIn() const { return m_loggedIn; }
    // True once the device named a port of its own in a login reply.
    bool OwnPort() const { return m_port != DEVICE_PORT; }
    std::uint16_t Port() const { return m_port; }
    // Local address of the socket that got this device's latest reply.
    const QString& LocalIP() const { return m_localIp; }

    // The configuration of the latest read.
    tag_IP_CONFIG Ip {};
    tag_WL_CONFIG Wl {};
    int Mode = DEVICE_AP;

private:
    friend class TFleetUDP;

    MacAddress m_mac {};
    QByteArray m_key; // the password in the wire code page
    std::uint16_t m_port = DEVICE_PORT;
    bool m_loggedIn = false;
    bool m_holdsCommon = false;
    int m_pendingOp = OP_NONE;
    Done m_done;
    TTimer* m_timer = nullptr;
    QString m_localIp;
};

class TFleetUDP : public QObject
{
    Q_OBJECT
public:
    // Takes over the engine's receive path while it lives; the engine's sockets must be open.
    explicit TFleetUDP(TFormUDP* engine, QObject* owner = nullptr);
    ~TFleetUDP() override;

    // A session for the device; the password keys its cipher.
    CFleetSession* Open(const std::uint8_t mac[6], const QString& password);
    // Logs the device out when it is logged in (without waiting) and ends the session.
    void Close(CFleetSession* session);

    // Requests, as the engine's of the same name; done runs once with the reply or the
    // time-out (timeout in program milliseconds). A session has one request at a time: a new
    // one replaces the one waiting, whose done is not called.
    void Login(CFleetSession* s, std::uint32_t timeout, CFleetSession::Done done);
    void Logout(CFleetSession* s); // without waiting
    // A logout that waits for its answer: a device on the common port that answers gives the
    // port up, so another device's exchange can run while this one pauses.
    void LogoutAndWait(CFleetSession* s, std::uint32_t timeout, CFleetSession::Done done);
    void GetConfig(CFleetSession* s, std::uint32_t timeout, CFleetSession::Done done);
    void IPSetting(
        CFleetSession* s, const tag_IP_CONFIG& ip, std::uint32_t timeout, CFleetSession::Done done);
    void WlSetting(
        CFleetSession* s, const tag_WL_CONFIG& wl, std::uint32_t timeout, CFleetSession::Done done);
    void WlStationSetting(
        CFleetSession* s, const tag_WL_CONFIG& wl, std::uint32_t timeout, CFleetSession::Done done);
    void SetMode(CFleetSession* s, int mode, std::uint32_t timeout, CFleetSession::Done done);

    // Sessions waiting for the common port (for tests and progress).
    std::size_t Waiting() const { return m_waiting.size(); }

    // The receive path (the engine's tap): true when the datagram was taken.
    bool Receive(std::uint8_t* data, int size, CUDPSocket* socket, std::uint16_t port, const QString& ip);

private:
    struct CQueued
    {
        CFleetSession* Session;
        std::function<void()> Send;
    };

    // Sends now when the session may use its port, else queues the request for the common port.
    void Submit(CFleetSession* s, int op, Packet packet, std::uint32_t timeout, CFleetSession::Done done);
    void Transmit(CFleetSession* s, int op, Packet packet, std::uint32_t timeout, CFleetSession::Done done);
    void Finish(CFleetSession* s, const CFleetReply& reply);
    void ReleaseCommon(CFleetSession* s);
    void GrantNext();
    CFleetSession* SessionOf(const std::uint8_t* mac);

    TFormUDP* m_engine;
    std::vector<std::unique_ptr<CFleetSession>> m_sessions;
    CFleetSession* m_commonHolder = nullptr;
    std::deque<CQueued> m_waiting;
};
