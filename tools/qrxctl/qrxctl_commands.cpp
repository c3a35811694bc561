/*
 * Carries out each command of the tool by driving the device engine through the steps the setup
 * wizard's pages take. Run validates the options first and then dispatches. Most commands Connect
 * (discover, select, log in), change the shared g_Var configuration, and hand RunExchange a start
 * step plus a handler for received replies and time-outs. Writes go through WriteAndReadBack or
 * SetModeExchange, which write, read the configuration back, and allow one re-login after a
 * time-out through RetryLogin. Handlers end with EndExchange(1) on success or EndExchange(2) on
 * refusal or exhausted retries, and callers treat any result but 1 as a connection failure.
 */
#include "qrxctl.h"
#include "qrxctl_shared.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/utils.h"
#include "app/validation.h"
#include "app/wiretext.h"
#include "app/wizardrules.h"
#include "platform/core/clock.h"
#include "platform/core/timer.h"
#include "protocol/formudp.h"
#include "protocol/iphelp.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace qrxctl_detail;

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

int TQrxCtl::Run()
{
    // The mode page starts the wizard in access-point mode until the device says otherwise.
    g_Var.DeviceMode = DEVICE_AP;
    // Option errors found by PreCheck end the run here, before any socket is opened or packet
    // sent.
    int rc = PreCheck();
    if (rc != EXIT_OK) {
        return rc;
    }
    switch (Opt.Command) {
    case CtlCommand::Discover:
        return CmdDiscover();
    case CtlCommand::Show:
        return CmdShow();
    case CtlCommand::SetIp:
        return CmdSetIp();
    case CtlCommand::SetMode:
        return CmdSetMode();
    case CtlCommand::SetWireless:
        return CmdSetWireless();
    case CtlCommand::Wps:
        return CmdWps();
    case CtlCommand::Survey:
        return CmdSurvey();
    case CtlCommand::StationPin:
        return CmdStationPin();
    case CtlCommand::Apply:
        return CmdApply();
    case CtlCommand::None:
        break;
    }
    // Reached only for CtlCommand::None, which counts as a usage error.
    return EXIT_USAGE;
}

int TQrxCtl::CmdDiscover()
{
    std::vector<tag_DEV_INFO> devices;
    const int rc = Discover(devices);
    // In JSON mode the list is printed even when discovery failed, so a script gets an empty array
    // together with Discover's error code.
    if (Opt.Json) {
        QJsonArray list;
        for (const tag_DEV_INFO& dev : devices) {
            list.append(QJsonObject {
                { QStringLiteral("name"), FieldToText(dev.DevName, sizeof(dev.DevName)) },
                { QStringLiteral("mac"), MacToText(dev.DevMAC) },
                { QStringLiteral("ip"), IpToText(dev.DevIP) },
                { QStringLiteral("local_ip"), IpToText(dev.LocalIP) },
                { QStringLiteral("local_mask"), IpToText(dev.LocalMask) },
            });
        }
        PrintOut(JsonText(QJsonDocument(list)));
        return rc;
    }
    // Discover has already printed why nothing was found, so text mode adds nothing.
    if (rc != EXIT_OK) {
        return rc;
    }
    // The name column starts at the width of the "NAME" header and grows to the longest name, plus
    // a two-space gap: names "AP1" and "Office-Bridge" give width 13 and a 15-character column.
    int nameWidth = 4;
    for (const tag_DEV_INFO& dev : devices) {
        nameWidth = std::max(nameWidth, int(FieldToText(dev.DevName, sizeof(dev.DevName)).size()));
    }
    QStringList lines;
    lines.push_back(Padded(QStringLiteral("NAME"), nameWidth + 2) + Padded(QStringLiteral("MAC"), 19)
        + Padded(QStringLiteral("IP"), 17) + Padded(QStringLiteral("LOCAL IP"), 17)
        + QStringLiteral("LOCAL MASK"));
    for (const tag_DEV_INFO& dev : devices) {
        lines.push_back(Padded(FieldToText(dev.DevName, sizeof(dev.DevName)), nameWidth + 2)
            + Padded(MacToText(dev.DevMAC), 19) + Padded(IpToText(dev.DevIP), 17)
            + Padded(IpToText(dev.LocalIP), 17) + IpToText(dev.LocalMask));
    }
    PrintOut(lines.join(QLatin1Char('\n')));
    return EXIT_OK;
}

int TQrxCtl::CmdShow()
{
    const int rc = Connect();
    if (rc != EXIT_OK) {
        return rc;
    }
    PrintConfig();
    return EXIT_OK;
}

// isWrite tells the handler which operation codes are the write, so the same retry logic serves
// the IP and wireless writes.
int TQrxCtl::WriteAndReadBack(
    const std::function<void()>& sendWrite, const std::function<bool(int op)>& isWrite)
{
    RetryLogin = true;
    // Beyond the wizard's one write after a new login: the script's retries, for each kind.
    int writeRetries = std::max(0, Opt.Retries - 1);
    int loginRetries = Opt.Retries;
    int readRetries = Opt.Retries;
    // Sends the write when a session exists; otherwise it spends the single re-login, and with
    // that spent it fails. It also runs again after a successful login, so the write always
    // follows the login.
    const std::function<void()> start = [this, &sendWrite] {
        if (Engine->LoggedIn) {
            sendWrite();
        } else if (RetryLogin) {
            RetryLogin = false;
            Engine->SendLogin(LOGIN_WAIT);
        } else {
            EndExchange(2);
        }
    };
    return RunExchange(start, [&, this](UINT msg, WPARAM op, LPARAM value) {
        const bool write = isWrite(int(op));
        if (msg == UM_UDP_RECV) {
            if (write) {
                // A nonzero value means the device accepted the write: pause for PUMPED_PAUSE
                // while still processing messages, then read the configuration back.
                if (value != 0) {
                    WaitWithMessages(PUMPED_PAUSE);
                    Engine->SendGetConfig(GET_CONFIG_WAIT);
                } else {
                    EndExchange(2);
                }
            } else if (int(op) == OP_LOGIN) {
                if (value != 0) {
                    start();
                } else {
                    EndExchange(2);
                }
            } else if (int(op) == OP_GET_CONFIG) {
                // The read-back reply ends the exchange successfully whatever it contains; callers
                // print the configuration it stored.
                EndExchange(1);
            }
        } else if (msg == UM_UDP_TIMEOUT) {
            if (write) {
                // The first write time-out is treated as a lost session: log out, log in again,
                // and the login success path calls start() to resend the write.
                if (RetryLogin) {
                    RetryLogin = false;
                    Engine->SendLogout(0);
                    Engine->SendLogin(LOGIN_WAIT);
                } else if (writeRetries-- > 0) {
                    sendWrite();
                } else {
                    EndExchange(2);
                }
            } else if (int(op) == OP_LOGIN && loginRetries-- > 0) {
                Engine->SendLogin(LOGIN_WAIT);
            } else if (int(op) == OP_GET_CONFIG && readRetries-- > 0) {
                Engine->SendGetConfig(GET_CONFIG_WAIT);
            } else if (int(op) == OP_LOGIN || int(op) == OP_GET_CONFIG) {
                EndExchange(2);
            }
        }
    });
}

int TQrxCtl::CmdSetIp()
{
    int rc = Connect();
    if (rc != EXIT_OK) {
        return rc;
    }
    // The setup method page: both choices start from the configuration as read.
    g_Var.SetupMethod = 0;
    // Starting from the configuration as read keeps DNS1 and DNS2 as the device reported them,
    // since no option changes them.
    g_Var.NewIPConfig = g_Var.DevIPConfig;
    if (Opt.Dhcp) {
        // IP_MODE 1 means DHCP. In JSON mode the configuration is printed anyway, so the output
        // has the same shape whether or not anything was sent.
        if (g_Var.NewIPConfig.IP_MODE == 1) {
            if (!Opt.Json) {
                PrintOut(
                    QStringLiteral("The device already obtains its address automatically; nothing sent."));
            } else {
                PrintConfig();
            }
            return EXIT_OK;
        }
        g_Var.NewIPConfig.IP_MODE = 1;
    } else {
        // The IP settings page: always a static address; an empty gateway is stored as 0.
        CIpBoxes ip, mask, gateway;
        ParseDottedBoxes(Opt.Ip, ip);
        ParseDottedBoxes(Opt.Mask, mask);
        ParseDottedBoxes(Opt.Gateway, gateway);
        g_Var.NewIPConfig.IP_MODE = 0;
        g_Var.NewIPConfig.LAN_IP = ip.Value();
        g_Var.NewIPConfig.LAN_NETMASK = mask.Value();
        g_Var.NewIPConfig.LAN_GATEWAY = gateway.AllEmpty() ? 0 : gateway.Value();
        const tag_IP_CONFIG& n = g_Var.NewIPConfig;
        const tag_IP_CONFIG& d = g_Var.DevIPConfig;
        // DNS1 and DNS2 were copied unchanged, so in practice only the mode, address, mask or
        // gateway can make the two differ.
        if (n.IP_MODE == d.IP_MODE && n.LAN_IP == d.LAN_IP && n.LAN_NETMASK == d.LAN_NETMASK
            && n.LAN_GATEWAY == d.LAN_GATEWAY && n.DNS1 == d.DNS1 && n.DNS2 == d.DNS2) {
            if (!Opt.Json) {
                PrintOut(QStringLiteral("The device already uses these settings; nothing sent."));
            } else {
                PrintConfig();
            }
            return EXIT_OK;
        }
    }

    const int result = WriteAndReadBack(
        [this] { Engine->SendIPSetting(SETTING_WAIT); }, [](int op) { return op == OP_IP_SETTING; });
    if (result != 1) {
        return Fail(msg::ER_CONNECT, msg::ER_CONNECTText);
    }
    if (Opt.Json) {
        PrintConfig();
    } else {
        // Opt.Ip holds the address as PreCheck corrected it, so a host part of 255 shows the
        // address actually sent.
        PrintOut(Opt.Dhcp ? QStringLiteral("The device now obtains its address automatically.")
                          : QStringLiteral("The device now uses the address %1.").arg(Opt.Ip));
        PrintConfig();
    }
    return EXIT_OK;
}

int TQrxCtl::CmdSetMode()
{
    int rc = Connect();
    if (rc != EXIT_OK) {
        return rc;
    }
    // The operating mode page asks for the mode when it is entered.
    Engine->SendGetMode(GET_MODE_WAIT);
    // The reply is awaited before g_Var.DeviceMode is compared with the requested mode.
    WaitForReply(OP_GET_CONFIG);
    if (g_Var.DeviceMode == Opt.Mode) {
        if (Opt.Json) {
            PrintConfig();
        } else {
            PrintOut(QStringLiteral("The device already works as %1; nothing sent.").arg(ModeName(Opt.Mode)));
        }
        return EXIT_OK;
    }
    // SetModeExchange sends g_Var.DeviceMode, so the requested mode must be stored there first.
    g_Var.DeviceMode = Opt.Mode;

    const int result = SetModeExchange();
    if (result != 1) {
        return Fail(msg::ER_CONNECT, msg::ER_CONNECTText);
    }
    // The read-back replaced the mode with what the device reports.
    if (g_Var.DeviceMode != Opt.Mode) {
        PrintError(QStringLiteral("The device accepted the change but reports the mode %1.")
                       .arg(ModeName(g_Var.DeviceMode)));
        return EXIT_DEVICE;
    }
    if (Opt.Json) {
        PrintConfig();
    } else {
        PrintOut(QStringLiteral("The device now works as %1.").arg(ModeName(g_Var.DeviceMode)));
    }
    return EXIT_OK;
}

// Unlike WriteAndReadBack, this uses no --retries: a login or read-back time-out fails at once,
// and only a set-mode time-out earns the single fresh login. The success path pauses for
// PUMPED_PAUSE after the read-back before reporting success.
int TQrxCtl::SetModeExchange()
{
    RetryLogin = true;
    return RunExchange(
        [this] {
            if (Engine->LoggedIn) {
                Engine->SendSetMode(SET_MODE_WAIT, g_Var.DeviceMode);
            } else if (RetryLogin) {
                RetryLogin = false;
                Engine->SendLogin(LOGIN_WAIT);
            } else {
                EndExchange(2);
            }
        },
        [this](UINT msg, WPARAM op, LPARAM value) {
            if (msg == UM_UDP_RECV) {
                if (int(op) == OP_LOGIN) {
                    if (value != 0) {
                        // After the fresh login, set-mode is sent directly, with the mode already
                        // stored in g_Var.DeviceMode.
                        Engine->SendSetMode(SET_MODE_WAIT, g_Var.DeviceMode);
                    } else {
                        EndExchange(2);
                    }
                } else if (int(op) == OP_SET_MODE) {
                    if (value != 0) {
                        Engine->SendGetConfig(GET_CONFIG_WAIT);
                    } else {
                        EndExchange(2);
                    }
                } else if (int(op) == OP_GET_CONFIG) {
                    WaitWithMessages(PUMPED_PAUSE);
                    EndExchange(1);
                }
            } else if (msg == UM_UDP_TIMEOUT) {
                if (int(op) == OP_LOGIN || int(op) == OP_GET_CONFIG) {
                    EndExchange(2);
                } else if (int(op) == OP_SET_MODE) {
                    if (RetryLogin) {
                        RetryLogin = false;
                        Engine->SendLogin(LOGIN_WAIT);
                    } else {
                        EndExchange(2);
                    }
                }
            }
        });
}

int TQrxCtl::CmdSetWireless()
{
    int rc = Connect();
    if (rc != EXIT_OK) {
        return rc;
    }
    const bool apMode = g_Var.DeviceMode == DEVICE_AP;
    // Security 1 is WEP and Auth 2 is "auto" (see the tokens in the output code). A bridge is
    // refused before anything is written.
    if (!apMode && Opt.Security == 1 && Opt.Auth == 2) {
        PrintError(
            QStringLiteral("The authentication \"auto\" is offered in access-point mode only; this device "
                           "works as a bridge."));
        return EXIT_USAGE;
    }
    // The profile is built in g_Var.NewWlConfig, which the engine's wireless write sends.
    PrepareWirelessProfile();
    const int result = WriteWirelessProfile();
    if (result != 1) {
        return Fail(msg::ER_CONNECT, msg::ER_CONNECTText);
    }
    if (Opt.Json) {
        PrintConfig();
    } else {
        PrintOut(apMode ? QStringLiteral("The access-point profile \"%1\" was written.").arg(Opt.Ssid)
                        : QStringLiteral("The station profile \"%1\" was written.").arg(Opt.Ssid));
    }
    return EXIT_OK;
}

void TQrxCtl::PrepareWirelessProfile()
{
    // In access-point mode the wizard starts the profile from the configuration as read; the
    // bridge's way from the site survey keeps the defaults.
    const bool apMode = g_Var.DeviceMode == DEVICE_AP;
    tag_WL_CONFIG& wl = g_Var.NewWlConfig;
    if (apMode) {
        wl = g_Var.DevWlConfig;
    }
    // SSID page: the name, and automatic channel choice. A name that reads as the device's own
    // SSID goes back as the device's bytes, as the page's unchanged edit does.
    const QByteArray deviceSsid
        = FieldBytes(g_Var.DevWlConfig.WL_SSID, int(sizeof(g_Var.DevWlConfig.WL_SSID)));
    CopyWireToField(EditedWire(Opt.Ssid, deviceSsid).Bytes, wl.WL_SSID, int(sizeof(wl.WL_SSID)));
    // Channel 0 means automatic choice; the printed configuration shows it as "automatic".
    wl.WL_STD_CH = 0;
    wl.WL_EXT_CH = 0;
    // Wireless mode page.
    wl.WL_MODE = Opt.WirelessMode;
    // Security page.
    wl.WL_SECURITY_MODE = Opt.Security;
    // With no security, the WEP and PSK fields are cleared and the WPA mode and cipher are set to
    // index 2 (wpa-wpa2 and tkip-aes in the output tokens).
    if (Opt.Security == 0) {
        wl.WL_AUTH_MODE = 0;
        wl.WL_WEPKEY_LEN = 0;
        wl.WepKeyId = 1;
        std::memset(wl.WL_WEPKEY, 0, sizeof(wl.WL_WEPKEY));
        wl.WL_WPA_MODE = 2;
        wl.WL_WPA_CIPHER = 2;
        std::memset(wl.WL_WPA_PSK, 0, sizeof(wl.WL_WPA_PSK));
    } else if (Opt.Security == 1) {
        // WEP page: without --auth, the page's proposal.
        const int limit = WepKeyLimit(Opt.KeyLength);
        // The key's form from CheckKey decides how NormalizedKey encodes it; PreCheck has already
        // refused a key for which CheckKey returns a negative value.
        const int form = CheckKey(Opt.KeyLength, Opt.Key, limit);
        // Opt.Auth below zero means --auth was not given, so the proposal derived from the current
        // auth mode is used.
        const int auth = Opt.Auth >= 0 ? Opt.Auth : ProposedWepAuth(apMode, wl.WL_AUTH_MODE);
        wl.WL_WEPKEY_LEN = Opt.KeyLength;
        CopyWireToField(
            NormalizedKey(TextToWire(Opt.Key), limit, form), wl.WL_WEPKEY, int(sizeof(wl.WL_WEPKEY)));
        wl.WL_AUTH_MODE = auth;
    } else if (Opt.Security == 2) {
        // PSK page: without --wpa-mode, the page's proposal; no network was chosen from a survey
        // here, so a bridge gets the proposal for an unknown one.
        const int mode = Opt.WpaMode >= 0
            ? Opt.WpaMode
            : ProposedWpaMode(apMode, wl.WL_WPA_MODE, g_Var.SelectedAP.Authentication);
        wl.WL_WPA_MODE = mode;
        CopyWireToField(TextToWire(Opt.Key).Bytes, wl.WL_WPA_PSK, int(sizeof(wl.WL_WPA_PSK)));
        // The cipher is not an option: it always follows the chosen WPA mode.
        wl.WL_WPA_CIPHER = CipherForWpaMode(mode);
    }
}

int TQrxCtl::WriteWirelessProfile()
{
    // Confirmation page: write, pause, read back; one re-login after a time-out.
    return WriteAndReadBack(
        [this] {
            if (g_Var.DeviceMode == DEVICE_AP) {
                DebugPrint("DEVICE_AP");
                Engine->SendWlSetting(SETTING_WAIT);
            } else {
                DebugPrint("not DEVICE_AP");
                Engine->SendWlStationSetting(SETTING_WAIT);
            }
        },
        [](int op) { return op == OP_WL_SETTING || op == OP_WL_STATION_SETTING; });
}
