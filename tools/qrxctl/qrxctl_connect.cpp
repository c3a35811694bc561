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

namespace {

// The first of the address checks that look at the gateway.
constexpr int FIRST_GATEWAY_CHECK = 8;

// The gateway as the address editor holds it; a text it could not hold counts as partly filled,
// which the gateway checks refuse.
CIpBoxes GatewayBoxes(const QString& text)
{
    CIpBoxes gateway;
    if (!ParseDottedBoxes(text, gateway)) {
        gateway = CIpBoxes {};
        gateway.Box[0] = QStringLiteral("0");
    }
    return gateway;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Discovery, device choice, login
// ---------------------------------------------------------------------------------------------

int TQrxCtl::Discover(std::vector<tag_DEV_INFO>& devices)
{
    // A script has no one to press Search again: a search that found nothing (or not the device
    // asked for) is run again, up to the retries.
    std::uint8_t wanted[6] = {};
    const bool haveWanted = !Opt.Device.isEmpty() && ParseMacText(Opt.Device, wanted);
    for (int attempt = 0;; ++attempt) {
        const int rc = DiscoverOnce(devices);
        if (rc != EXIT_OK) {
            return rc;
        }
        const bool found = haveWanted ? std::any_of(devices.begin(), devices.end(),
                               [&](const tag_DEV_INFO& d) { return std::memcmp(d.DevMAC, wanted, 6) == 0; })
                                      : !devices.empty();
        if (found || attempt >= Opt.Retries) {
            break;
        }
    }
    if (devices.empty()) {
        QStringList used;
        for (const CUDPSocket* socket : Engine->Sockets()) {
            used.push_back(QStringLiteral("%1 (%2)").arg(socket->Device, socket->LocalIP));
        }
        PrintError(
            QStringLiteral("No device answered within %1 ms on %2. Check the adapter (--interface) and "
                           "that no firewall drops UDP port 5433.")
                .arg(Opt.WaitMs)
                .arg(used.isEmpty() ? QStringLiteral("no adapter") : used.join(QStringLiteral(", "))));
        return EXIT_DEVICE;
    }
    return EXIT_OK;
}

int TQrxCtl::DiscoverOnce(std::vector<tag_DEV_INFO>& devices)
{
    devices.clear();
    // The device list page: a discovery that re-opens the sockets; its message box (no adapter)
    // is printed by the engine.
    if (!Engine->SendDiscover(Opt.WaitMs, true)) {
        const QStringList only = CIPHelp::AdapterRestriction();
        if (!only.isEmpty()) {
            PrintError(QStringLiteral("No usable adapter among: %1.").arg(only.join(QStringLiteral(", "))));
        }
        return EXIT_DEVICE;
    }
    // The engine's time-out ends the search; the page's fallback timer guards it.
    Awaited = OP_DISCOVER;
    AwaitedOutcome = 0;
    {
        QEventLoop loop;
        Loop = &loop;
        TTimer fallback;
        fallback.SetInterval(std::max<std::uint32_t>(10000, Opt.WaitMs + 6000));
        fallback.OnTimer = [this](TTimer* t) {
            t->SetEnabled(false);
            AwaitedOutcome = 2;
            if (Loop) {
                Loop->quit();
            }
        };
        fallback.SetEnabled(true);
        while (AwaitedOutcome == 0) {
            loop.exec();
        }
        Loop = nullptr;
        Awaited = 0;
    }
    Engine->GetDeviceList(devices);
    return EXIT_OK;
}

int TQrxCtl::SelectDevice(const std::vector<tag_DEV_INFO>& devices)
{
    const tag_DEV_INFO* chosen = nullptr;
    if (!Opt.Device.isEmpty()) {
        std::uint8_t mac[6] = {};
        ParseMacText(Opt.Device, mac);
        for (const tag_DEV_INFO& dev : devices) {
            if (std::memcmp(dev.DevMAC, mac, 6) == 0) {
                chosen = &dev;
                break;
            }
        }
        if (!chosen) {
            PrintError(QStringLiteral("Device %1 did not answer the discovery (%2 other device(s) did).")
                           .arg(MacToText(mac))
                           .arg(devices.size()));
            return EXIT_DEVICE;
        }
    } else if (devices.size() == 1) {
        chosen = &devices.front();
    } else {
        QStringList lines;
        lines.push_back(
            QStringLiteral("%1 devices answered; choose one with --device MAC:").arg(devices.size()));
        for (const tag_DEV_INFO& dev : devices) {
            lines.push_back(QStringLiteral("  %1  %2")
                                .arg(MacToText(dev.DevMAC), FieldToText(dev.DevName, sizeof(dev.DevName))));
        }
        PrintError(lines.join(QLatin1Char('\n')));
        return EXIT_USAGE;
    }
    // "Configure" on the device list: the device is copied and the configurations reset.
    g_Var.SelectedDevice = *chosen;
    g_Var.ResetIPConfig(g_Var.DevIPConfig);
    g_Var.ResetIPConfig(g_Var.NewIPConfig);
    g_Var.ResetWlConfig(g_Var.DevWlConfig);
    g_Var.ResetWlConfig(g_Var.NewWlConfig);
    return EXIT_OK;
}

int TQrxCtl::Login()
{
    // The login page: the password keys the cipher from now on; login, then the whole
    // configuration.
    // A login or a read that timed out is sent again, up to the retries each (a refusal is final).
    g_Var.Password = Password;
    // The password keys the cipher with its bytes in the wire code page: one that the code page
    // cannot hold is refused before anything is sent, as the login page does.
    if (!TextToWire(Password).Encodable || LoginExchange() != 1) {
        return Fail(msg::ER_LOGIN, msg::ER_LOGINText);
    }
    return EXIT_OK;
}

int TQrxCtl::LoginExchange()
{
    int loginRetries = Opt.Retries;
    int readRetries = Opt.Retries;
    return RunExchange([this] { Engine->SendLogin(LOGIN_WAIT); },
        [this, &loginRetries, &readRetries](UINT msg, WPARAM op, LPARAM value) {
            if (msg == UM_UDP_RECV && int(op) == OP_LOGIN) {
                if (value != 0) {
                    Engine->SendGetConfig(GET_CONFIG_WAIT);
                } else {
                    EndExchange(2);
                }
            } else if (msg == UM_UDP_RECV && int(op) == OP_GET_CONFIG) {
                EndExchange(1);
            } else if (msg == UM_UDP_TIMEOUT && int(op) == OP_LOGIN) {
                if (loginRetries-- > 0) {
                    Engine->SendLogin(LOGIN_WAIT);
                } else {
                    EndExchange(2);
                }
            } else if (msg == UM_UDP_TIMEOUT && int(op) == OP_GET_CONFIG) {
                if (readRetries-- > 0) {
                    Engine->SendGetConfig(GET_CONFIG_WAIT);
                } else {
                    EndExchange(2);
                }
            }
        });
}

int TQrxCtl::Connect()
{
    std::vector<tag_DEV_INFO> devices;
    int rc = Discover(devices);
    if (rc != EXIT_OK) {
        return rc;
    }
    rc = SelectDevice(devices);
    if (rc != EXIT_OK) {
        return rc;
    }
    // The IP page refuses the computer's own address, as the engine last saw it.
    if (Opt.Command == CtlCommand::SetIp && !Opt.Dhcp) {
        CIpBoxes ip, mask, gateway;
        ParseDottedBoxes(Opt.Ip, ip);
        QString ipText = ip.Text();
        CorrectBroadcastHost(ipText);
        ip = CIpBoxes::FromText(ipText);
        ParseDottedBoxes(Opt.Mask, mask);
        gateway = GatewayBoxes(Opt.Gateway);
        const CCheckResult check = ValidateIP(ip, mask, gateway, Engine->LastLocalIP);
        if (!check.Ok()) {
            PrintError(check.Text());
            return EXIT_USAGE;
        }
    }
    return Login();
}

// ---------------------------------------------------------------------------------------------
// Checks before anything is sent
// ---------------------------------------------------------------------------------------------

int TQrxCtl::PreCheck()
{
    if (Opt.Command == CtlCommand::SetIp && !Opt.Dhcp) {
        // A text that the address editor could not hold counts as an empty box at its place, so
        // the checks keep their order.
        CIpBoxes ip, mask, gateway;
        if (!ParseDottedBoxes(Opt.Ip, ip)) {
            ip = CIpBoxes {};
        }
        QString ipText = ip.Text();
        if (CorrectBroadcastHost(ipText)) {
            ip = CIpBoxes::FromText(ipText);
            if (!Opt.Json) {
                PrintOut(
                    QStringLiteral("The address %1 ends in 255; using %2.").arg(Opt.Ip.trimmed(), ipText));
            }
        }
        if (!ParseDottedBoxes(Opt.Mask, mask)) {
            mask = CIpBoxes {};
        }
        gateway = GatewayBoxes(Opt.Gateway);
        CCheckResult check = ValidateIP(ip, mask, gateway, QString());
        if (!check.Ok() && check.Check >= FIRST_GATEWAY_CHECK) {
            // The computer's own address is refused before the gateway is looked at. The adapter
            // the device will answer on is not known yet: each adapter in use stands for it.
            CAdapterList adapters;
            CIPHelp().GetAdapters(adapters);
            for (const CAdapterInfo& adapter : adapters) {
                for (const CAdapterAddress& own : adapter.Addresses) {
                    const CCheckResult same = ValidateIP(ip, mask, gateway, own.IpText);
                    if (!same.Ok() && same.Check < check.Check) {
                        check = same;
                    }
                }
            }
        }
        if (!check.Ok()) {
            PrintError(check.Text());
            return EXIT_USAGE;
        }
        // Keep the corrected address for the request.
        Opt.Ip = ip.Text();
    }
    if (Opt.Command == CtlCommand::SetWireless) {
        const CCheckResult ssid = CheckSsid(Opt.Ssid);
        if (!ssid.Ok()) {
            PrintError(ssid.Text());
            return EXIT_USAGE;
        }
        if (Opt.Security == 1) {
            if (Opt.KeyLength < 0) {
                const int bytes = TextToWire(Opt.Key).Size();
                Opt.KeyLength = bytes == 13 || bytes == 26 ? 1 : 0;
            }
            CCheckResult error;
            if (CheckKey(Opt.KeyLength, Opt.Key, WepKeyLimit(Opt.KeyLength), &error) < 0) {
                PrintError(error.Text());
                return EXIT_USAGE;
            }
        } else if (Opt.Security == 2) {
            const CCheckResult psk = CheckPassphrase(Opt.Key);
            if (!psk.Ok()) {
                PrintError(psk.Text());
                return EXIT_USAGE;
            }
        }
    }
    if (Opt.Command == CtlCommand::Wps) {
        if (!Opt.WpsPbc && !Opt.WpsBridgePin) {
            const CCheckResult pin = CheckWpsPin(Opt.WpsPin);
            if (!pin.Ok()) {
                PrintError(pin.Text());
                return EXIT_USAGE;
            }
        }
        if (Opt.WpsBridgePin) {
            if (Opt.Ssid.isEmpty()) {
                PrintError(MessageText(msg::ER_SSID, msg::ER_SSIDText));
                return EXIT_USAGE;
            }
            const CCheckResult ssid = CheckSsid(Opt.Ssid);
            if (!ssid.Ok()) {
                PrintError(ssid.Text());
                return EXIT_USAGE;
            }
        }
    }
    return EXIT_OK;
}
