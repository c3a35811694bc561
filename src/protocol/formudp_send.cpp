/*
 * Sends the UDP engine's requests to the devices. Each Send* method builds one request with the
 * codec and hands it to SendRequest, which records the pending operation, sends the packet and
 * either arms TimerWait or clears the operation at once when the timeout is zero. SendPacket logs
 * the plain packet and ciphers its payload with the password key. It then sends a copy through
 * every socket in SocketList to the broadcast address at DestPort, stamping each copy with that
 * socket's MAC. SendDiscover can rebuild the sockets and the device list first, and it resets
 * PeerMAC and DestPort for the other requests.
 */
#include "protocol/formudp.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/utils.h"
#include "platform/core/notify.h"
#include "protocol/codec/messages.h"
#include "protocol/formudp_shared.h"

using formudp_detail::PasswordKey;
using formudp_detail::SyncCodecLogSink;

namespace {

const QString BROADCAST_IP = QStringLiteral("255.255.255.255");

} // namespace

// ---------------------------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------------------------

void TFormUDP::PostToMain(UINT msg, WPARAM wParam, LPARAM lParam)
{
    PostMessage(ApplicationMainWindow(), msg, wParam, lParam);
}

void TFormUDP::SendPacket(Packet& packet)
{
    SyncCodecLogSink();
    // The dump comes before CipherPayload, so the log shows the payload unciphered.
    DumpPacket(false, packet.data(), int(packet.size()), 0, QString());
    const QByteArray key = PasswordKey();
    // The payload is ciphered once, before the loop, and only the MAC is rewritten per socket, so
    // every socket sends the same ciphered payload.
    CipherPayload(packet, std::string_view(key.constData(), std::size_t(key.size())));
    // With an empty SocketList nothing goes out, yet SendRequest still returns true.
    for (CUDPSocket* socket : SocketList) {
        SetPacketMac(packet, MacFromBytes(socket->MAC));
        // Every copy goes to the limited broadcast address, never to a device's own address; the
        // callers choose DestPort.
        socket->Send(packet.data(), int(packet.size()), DestPort, BROADCAST_IP);
    }
}

bool TFormUDP::SendRequest(int op, Packet packet, std::uint32_t timeout)
{
    PendingOp = op;
    SendPacket(packet);
    // A zero timeout means no reply is awaited: the packet is sent and PendingOp goes back to
    // OP_NONE.
    if (timeout > 0) {
        TimerWait->SetInterval(timeout);
        TimerWait->SetEnabled(true);
    } else {
        PendingOp = OP_NONE;
    }
    // Send errors are not reported; the result is true whatever happened.
    return true;
}

bool TFormUDP::SendDiscover(std::uint32_t timeout, bool reinit)
{
    DebugPrint("TFormUDP::SendDiscover()");
    // Reinit closes the sockets and clears the device list before reopening the interfaces, and it
    // flushes the neighbour cache even when InitInterfaces failed.
    if (reinit) {
        CloseSockets();
        ClearDeviceList();
        const bool opened = InitInterfaces();
        // Empty the neighbour cache of the adapters in use, so that devices that changed their
        // address answer from the new one; never touch any other interface.
        std::vector<QString> devices;
        for (const CUDPSocket* socket : SocketList) {
            devices.push_back(socket->Device);
        }
        for (const QStringList& args : NeighbourFlushCommands(devices)) {
            // RunHidden may be unset, in which case the neighbour cache is left as it is.
            if (RunHidden) {
                RunHidden(QStringLiteral("ip"), args);
            }
        }
        if (!opened) {
            DebugPrint("TFormUDP::SendDiscover() FAIL init interface");
            QString text = QStringLiteral("Unable to initialize adapter interface.");
            // The message comes from the settings ("Message", "ER_Ethr_Interface") when they are
            // loaded, with the English text as the default.
            if (g_Var.Ini) {
                text = g_Var.Ini->ReadString(
                    QStringLiteral("Message"), QStringLiteral("ER_Ethr_Interface"), text);
            }
            ShowSimpleMessage(text);
            return false;
        }
    }
    // Discovery always goes to the broadcast MAC and the device port, dropping any peer chosen
    // earlier.
    PeerMAC = BROADCAST_MAC;
    DestPort = DEVICE_PORT;
    return SendRequest(OP_DISCOVER, BuildDiscoverRequest(OwnMAC), timeout);
}

bool TFormUDP::SendLogin(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendLogin()");
    DestPort = DEVICE_PORT;
    return SendRequest(OP_LOGIN, BuildLoginRequest(OwnMAC, g_Var.SelectedDevice.DevMAC), timeout);
}

bool TFormUDP::SendLogout(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendLogout()");
    // The result of SendRequest is ignored. With a zero timeout no reply is awaited, so LoggedIn
    // is cleared here at once.
    SendRequest(OP_LOGOUT, BuildLogoutRequest(OwnMAC), timeout);
    if (timeout == 0) {
        LoggedIn = false;
    }
    return true;
}

bool TFormUDP::SendGetConfig(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendGetConfig()");
    return SendRequest(OP_GET_CONFIG, BuildGetConfigRequest(OwnMAC), timeout);
}

bool TFormUDP::SendGetMode(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendGetMode()");
    // The pending operation is OP_GET_CONFIG, the same as for SendGetConfig.
    return SendRequest(OP_GET_CONFIG, BuildGetModeRequest(OwnMAC), timeout);
}

bool TFormUDP::SendIPSetting(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendIPSetting()");
    return SendRequest(OP_IP_SETTING, BuildIPSettingRequest(OwnMAC, g_Var.NewIPConfig), timeout);
}

bool TFormUDP::SendWlSetting(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendWlSetting()");
    return SendRequest(OP_WL_SETTING, BuildWlSettingRequest(OwnMAC, g_Var.NewWlConfig), timeout);
}

bool TFormUDP::SendWlStationSetting(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendWlStationSetting()");
    return SendRequest(
        OP_WL_STATION_SETTING, BuildWlStationSettingRequest(OwnMAC, g_Var.NewWlConfig), timeout);
}

bool TFormUDP::SendWPSPBC(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendWPSPBC()");
    return SendRequest(OP_WPS_PBC, BuildWPSPBCRequest(OwnMAC), timeout);
}

bool TFormUDP::SendWPSPIN(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendWPSPIN()");
    return SendRequest(OP_WPS_PIN, BuildWPSPINRequest(OwnMAC, g_Var.NewWlConfig), timeout);
}

bool TFormUDP::SendStationWPSPBC(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendWPSPBC()");
    // The station WPS requests record the same pending operations as the access point ones.
    return SendRequest(OP_WPS_PBC, BuildStationWPSPBCRequest(OwnMAC), timeout);
}

bool TFormUDP::SendStationWPSPIN(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendWPSPIN()");
    return SendRequest(OP_WPS_PIN, BuildStationWPSPINRequest(OwnMAC, g_Var.NewWlConfig), timeout);
}

bool TFormUDP::SendSetMode(std::uint32_t timeout, int mode)
{
    DebugPrint("TFormUDP::SendSetMode()");
    return SendRequest(OP_SET_MODE, BuildSetModeRequest(OwnMAC, mode), timeout);
}

bool TFormUDP::SendSiteSurvey(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendSiteSurvey()");
    return SendRequest(OP_SITE_SURVEY, BuildSiteSurveyRequest(OwnMAC), timeout);
}

bool TFormUDP::SendStationGetConfig(std::uint32_t timeout)
{
    DebugPrint("TFormUDP::SendStationGetConfig()");
    return SendRequest(OP_STATION_GET_CONFIG, BuildStationGetConfigRequest(OwnMAC), timeout);
}
