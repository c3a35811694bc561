/*
 * Creates and tears down the protocol engine. It picks its own MAC address, opens one UDP socket
 * per usable adapter, and closes them after logging out a device still logged in. It also keeps
 * the codec's log sink in step with the diagnostic switch and derives the cipher key from the
 * password. It copies the device and survey lists out to callers and formats packet dumps. The
 * constructor prepares the wait timer before FormCreate runs. The destructor's FormDestroy closes
 * the sockets before the lists are cleared.
 */
#include "protocol/formudp.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/utils.h"
#include "app/wiretext.h"
#include "platform/core/notify.h"
#include "protocol/codec/codec_log.h"
#include "protocol/codec/messages.h"
#include "protocol/formudp_shared.h"

#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Holds the first engine constructed. It is cleared only when that same engine is destroyed.
TFormUDP* FormUDP = nullptr;

// The engine's life, its sockets and lists. What it sends is in formudp_send.cpp, what it does
// with the device's replies in formudp_replies.cpp.

namespace {

// SyncCodecLogSink compares installed sinks against this function's address to tell its own sink
// apart from others.
void CodecLineToDebug(const char* line)
{
    DebugPrint("%s", line);
}

} // namespace

namespace formudp_detail {

// The codec's detail lines go to the diagnostic log while it is on; while it is off the codec does
// not even format them. A sink that someone else installed is left alone.
void SyncCodecLogSink()
{
    const CodecLogSink current = GetCodecLogSink();
    if (current != nullptr && current != &CodecLineToDebug) {
        return;
    }
    // If the diagnostic log is switched off after it was on, current is this file's sink and
    // wanted is null, so the sink is removed. This runs in FormCreate and again for every received
    // packet.
    const CodecLogSink wanted = g_Debug.IsOn() ? &CodecLineToDebug : nullptr;
    if (current != wanted) {
        SetCodecLogSink(wanted);
    }
}

// DecipherPayload compares this with its cached key bytes to detect a password change.
QByteArray PasswordKey()
{
    // The password's characters in the wire code page, as a peer set up with that code page keyed
    // the device; the login page refuses a password the code page cannot hold.
    return TextToWire(g_Var.Password).Bytes;
}

} // namespace formudp_detail

using formudp_detail::SyncCodecLogSink;

// The process's output and errors are discarded, and it keeps running after the QProcess object
// leaves scope. Nothing is reported back to the caller.
std::function<void(const QString&, const QStringList&)> TFormUDP::RunHidden
    = [](const QString& program, const QStringList& args) {
          QProcess process;
          process.setProgram(program);
          process.setArguments(args);
          process.setStandardOutputFile(QProcess::nullDevice());
          process.setStandardErrorFile(QProcess::nullDevice());
          process.startDetached();
      };

TFormUDP::TFormUDP(QObject* owner)
    : QObject(owner)
    , TimerWait(new TTimer(this))
{
    setObjectName(QStringLiteral("FormUDP"));
    TimerWait->setObjectName(QStringLiteral("TimerWait"));
    TimerWait->SetEnabled(false);
    // On expiry the timer hands over to TimerWaitTimer, which posts the time-out of the pending
    // request.
    TimerWait->OnTimer = [this](TTimer* t) { TimerWaitTimer(t); };
    if (!FormUDP) {
        FormUDP = this;
    }
    FormCreate();
}

TFormUDP::~TFormUDP()
{
    FormDestroy();
    if (FormUDP == this) {
        FormUDP = nullptr;
    }
}

void TFormUDP::FormCreate()
{
    TimerWait->SetEnabled(false);
    SyncCodecLogSink();

    std::uint32_t ip = 0, mask = 0, gateway = 0;
    std::uint8_t mac[6] = {};
    // OwnMAC is the sender address placed in requests. Without a local adapter address it is
    // filled with pseudo-random bytes seeded from the clock.
    if (g_IPHelp.GetLocalAddress(ip, mask, gateway, mac)) {
        OwnMAC = MacFromBytes(mac);
    } else {
        std::srand(unsigned(std::time(nullptr)));
        for (std::uint8_t& b : OwnMAC) {
            b = std::uint8_t(std::rand() % 256);
        }
    }
    // No sockets are opened here; InitInterfaces does that.
    DeviceList.clear();
    SurveyList.clear();
    PendingOp = OP_NONE;
    LoggedIn = false;
}

void TFormUDP::FormDestroy()
{
    // Sockets are closed first, because CloseSockets may still send a logout through them.
    CloseSockets();
    ClearDeviceList();
    ClearSurveyList();
}

// ---------------------------------------------------------------------------------------------
// Sockets
// ---------------------------------------------------------------------------------------------

bool TFormUDP::InitInterfaces()
{
    CAdapterList adapters;
    if (!g_IPHelp.GetAdapters(adapters)) {
        return false;
    }
    bool result = false;
    for (const CAdapterInfo& adapter : adapters) {
        for (const CAdapterAddress& entry : adapter.Addresses) {
            // Addresses that parse to 0 are skipped.
            if (TextToIp(entry.IpText) == 0) {
                continue;
            }
            DebugPrint("Addr=%s, IP=%s, Iface=%s", MacToText(adapter.MAC).toUtf8().constData(),
                entry.IpText.toUtf8().constData(), adapter.Description.toUtf8().constData());
            auto* socket = new CUDPSocket;
            std::memcpy(socket->MAC, adapter.MAC, 6);
            socket->LocalIP = entry.IpText;
            socket->LocalMask = entry.MaskText;
            socket->LocalPort = LOCAL_PORT;
            socket->Device = adapter.Name;
            if (socket->Open(this, UM_SOCKET)) {
                SocketList.push_back(socket);
                result = true;
                // Only one socket per adapter: once one opens, the adapter's remaining addresses
                // are not tried.
                break;
            }
            // A socket that failed to open is never kept in SocketList.
            delete socket;
        }
    }
    return result;
}

void TFormUDP::CloseSockets()
{
    if (LoggedIn) {
        // A timeout of 0 sends without waiting. No reply can be read once the sockets are gone, so
        // the state is reset here directly.
        SendLogout(0);
        PendingOp = OP_NONE;
        LoggedIn = false;
    }
    for (CUDPSocket* socket : SocketList) {
        // The engine owns its sockets and deletes them itself.
        delete socket;
    }
    SocketList.clear();
}

void TFormUDP::ClearDeviceList()
{
    DeviceList.clear();
}

void TFormUDP::ClearSurveyList()
{
    SurveyList.clear();
}

QList<QStringList> TFormUDP::NeighbourFlushCommands(const std::vector<QString>& devices)
{
    QList<QStringList> out;
    for (const QString& dev : devices) {
        // For devices {"eth0", "lo", ""}, only one command results: {"neigh", "flush", "dev",
        // "eth0"}.
        if (dev.isEmpty() || dev == QLatin1String("lo")) {
            continue;
        }
        out.push_back({ QStringLiteral("neigh"), QStringLiteral("flush"), QStringLiteral("dev"), dev });
    }
    return out;
}

bool TFormUDP::IsOwnSocket(const CUDPSocket* socket) const
{
    // WndProc uses this to check a socket pointer taken from a message before touching it.
    return socket && std::find(SocketList.begin(), SocketList.end(), socket) != SocketList.end();
}

// ---------------------------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------------------------

void TFormUDP::GetDeviceList(std::vector<tag_DEV_INFO>& list) const
{
    // Appends to the list, keeping the caller's existing entries.
    list.insert(list.end(), DeviceList.begin(), DeviceList.end());
}

void TFormUDP::GetSurveyList(std::vector<tag_AP_ROFIILE>& list) const
{
    list.insert(list.end(), SurveyList.begin(), SurveyList.end());
}

void TFormUDP::GetWpsSurveyList(std::vector<tag_AP_ROFIILE>& list) const
{
    for (const tag_AP_ROFIILE& ap : SurveyList) {
        if (ap.WPS) {
            list.push_back(ap);
        }
    }
}

void TFormUDP::DumpPacket(
    bool received, const std::uint8_t* data, int size, std::uint16_t sourcePort, const QString& sourceIp)
{
    // Nothing is formatted while the diagnostic log is off, and a negative size is rejected.
    if (!g_Debug.IsOn() || !data || size < 0) {
        return;
    }
    // Only received packets carry a source address and port in their dump header.
    const std::vector<std::string> lines = received
        ? RxDumpLines(data, std::size_t(size), sourceIp.toStdString(), sourcePort)
        : TxDumpLines(data, std::size_t(size));
    for (const std::string& line : lines) {
        DebugPrint("%s", line.c_str());
    }
}
