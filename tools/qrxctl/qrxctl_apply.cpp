#include "inventory.h"
#include "qrxctl.h"
#include "qrxctl_shared.h"

#include "app/globalvar.h"
#include "app/utils.h"
#include "app/validation.h"
#include "protocol/formudp.h"
#include "protocol/iphelp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// qrxctl apply: every device of an inventory brought to its state. The devices are handled one
// after the other through the one engine; each goes through the wizard's own exchanges (login,
// mode, IP, wireless, with their pauses and read-backs), and a device that fails leaves the
// others untouched.

using namespace qrxctl_detail;

struct CApplyRow
{
    QString Mac, Name;
    QString Result; // configured, unchanged, planned, failed, missing
    QStringList Changes;
    QString Message;
};

namespace {

const char* const SECURITY_NAMES[] = { "none", "wep", "wpa-psk" };

QString SecurityName(int code)
{
    return code >= 0 && code < 3 ? QString::fromLatin1(SECURITY_NAMES[code]) : QStringLiteral("unknown");
}

QString IpText(const tag_IP_CONFIG& ip)
{
    if (ip.IP_MODE == 1) {
        return QStringLiteral("dhcp");
    }
    return QStringLiteral("%1/%2 gateway %3")
        .arg(IpToText(ip.LAN_IP), IpToText(ip.LAN_NETMASK), IpToText(ip.LAN_GATEWAY));
}

bool SameIp(const tag_IP_CONFIG& a, const tag_IP_CONFIG& b)
{
    if (a.IP_MODE != b.IP_MODE) {
        return false;
    }
    return a.IP_MODE == 1
        || (a.LAN_IP == b.LAN_IP && a.LAN_NETMASK == b.LAN_NETMASK && a.LAN_GATEWAY == b.LAN_GATEWAY);
}

// The IP configuration the entry asks for, starting from the device's.
tag_IP_CONFIG WantedIp(const CInvEntry& e, const tag_IP_CONFIG& device)
{
    tag_IP_CONFIG ip = device;
    if (!e.Dhcp) {
        return ip;
    }
    if (*e.Dhcp) {
        ip.IP_MODE = 1;
        return ip;
    }
    // The IP settings page: a static address; an empty gateway is stored as 0.
    CIpBoxes address, mask, gateway;
    ParseDottedBoxes(e.Ip, address);
    ParseDottedBoxes(e.Mask, mask);
    ParseDottedBoxes(e.Gateway, gateway);
    ip.IP_MODE = 0;
    ip.LAN_IP = address.Value();
    ip.LAN_NETMASK = mask.Value();
    ip.LAN_GATEWAY = gateway.AllEmpty() ? 0 : gateway.Value();
    return ip;
}

bool IsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

} // namespace

void TQrxCtl::ApplyDevice(const tag_DEV_INFO& device, const CInvEntry& entry, CApplyRow& row)
{
    auto fail = [&row](const QString& message) {
        row.Result = QStringLiteral("failed");
        row.Message = message;
    };
    // "Configure" on the device list, then the login page with the entry's password.
    g_Var.SelectedDevice = device;
    g_Var.DeviceMode = DEVICE_AP;
    g_Var.ResetIPConfig(g_Var.DevIPConfig);
    g_Var.ResetIPConfig(g_Var.NewIPConfig);
    g_Var.ResetWlConfig(g_Var.DevWlConfig);
    g_Var.ResetWlConfig(g_Var.NewWlConfig);
    g_Var.Password = entry.Password.value_or(Password);
    Engine->ForgetPeer();
    if (LoginExchange() != 1) {
        fail(MessageText(msg::ER_LOGIN, msg::ER_LOGINText));
        Engine->SendLogout(0);
        return;
    }

    // The plan, from the configuration as read.
    const int mode = entry.Mode.value_or(g_Var.DeviceMode);
    const bool modeChange = mode != g_Var.DeviceMode;
    const bool apMode = mode == DEVICE_AP;
    tag_IP_CONFIG ip = WantedIp(entry, g_Var.DevIPConfig);
    const bool ipChange = !SameIp(ip, g_Var.DevIPConfig);
    bool wlChange = false;
    QString wlWhy;
    if (entry.HasWireless) {
        const CInvWireless& w = entry.Wireless;
        const QString devSsid = FieldToText(g_Var.DevWlConfig.WL_SSID, sizeof(g_Var.DevWlConfig.WL_SSID));
        const int security = w.Security.value_or(apMode ? g_Var.DevWlConfig.WL_SECURITY_MODE : 0);
        if (!apMode && !w.Ssid) {
            fail(QStringLiteral("the station profile needs wireless.ssid"));
        } else if (security != 0 && !w.Key) {
            fail(QStringLiteral("the device does not report its key: give wireless.key"));
        } else if (!apMode && security == 1 && w.Auth.value_or(-1) == 2) {
            fail(QStringLiteral("The authentication \"auto\" is offered in access-point mode only."));
        }
        if (!row.Message.isEmpty()) {
            Engine->SendLogout(0);
            return;
        }
        Opt.Ssid = w.Ssid.value_or(devSsid);
        Opt.WirelessMode = w.WirelessMode.value_or(g_Var.DevWlConfig.WL_MODE);
        Opt.Security = security;
        Opt.Key = w.Key.value_or(QString());
        Opt.KeyLength = w.KeyLength.value_or(0);
        Opt.Auth = w.Auth.value_or(-1);
        Opt.WpaMode = w.WpaMode.value_or(-1);
        if (!apMode) {
            wlWhy = QStringLiteral("station profile not readable: written each run");
        } else if (security != 0) {
            wlWhy = QStringLiteral("key not readable: written each run");
        } else if (w.WirelessMode) {
            wlWhy = QStringLiteral("wireless mode not readable: written each run");
        }
        wlChange = !wlWhy.isEmpty() || Opt.Ssid != devSsid || security != g_Var.DevWlConfig.WL_SECURITY_MODE;
    }
    if (modeChange) {
        row.Changes.push_back(
            QStringLiteral("mode %1 -> %2").arg(ModeName(g_Var.DeviceMode), ModeName(mode)));
    }
    if (ipChange) {
        row.Changes.push_back(QStringLiteral("ip %1 -> %2").arg(IpText(g_Var.DevIPConfig), IpText(ip)));
    }
    if (wlChange) {
        QString text = QStringLiteral("%1 profile \"%2\" %3")
                           .arg(apMode ? QStringLiteral("access-point") : QStringLiteral("station"), Opt.Ssid,
                               SecurityName(Opt.Security));
        if (!wlWhy.isEmpty()) {
            text += QStringLiteral(" (%1)").arg(wlWhy);
        }
        row.Changes.push_back(text);
    }
    if (Opt.Plan || row.Changes.isEmpty()) {
        row.Result = Opt.Plan ? QStringLiteral("planned") : QStringLiteral("unchanged");
        Engine->SendLogout(0);
        return;
    }

    // The wizard's order: the mode first, then the IP settings, then the wireless profile.
    if (modeChange) {
        g_Var.DeviceMode = mode;
        if (SetModeExchange() != 1) {
            fail(MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
            Engine->SendLogout(0);
            return;
        }
        if (g_Var.DeviceMode != mode) {
            fail(QStringLiteral("The device accepted the change but reports the mode %1.")
                     .arg(ModeName(g_Var.DeviceMode)));
            Engine->SendLogout(0);
            return;
        }
    }
    ip = WantedIp(entry, g_Var.DevIPConfig);
    if (!SameIp(ip, g_Var.DevIPConfig)) {
        if (!*entry.Dhcp) {
            // The IP page refuses the computer's own address, as the engine last saw it.
            CIpBoxes address, mask, gateway;
            ParseDottedBoxes(entry.Ip, address);
            ParseDottedBoxes(entry.Mask, mask);
            ParseDottedBoxes(entry.Gateway, gateway);
            const CCheckResult check = ValidateIP(address, mask, gateway, Engine->LastLocalIP);
            if (!check.Ok()) {
                fail(check.Text());
                Engine->SendLogout(0);
                return;
            }
        }
        g_Var.SetupMethod = 0;
        g_Var.NewIPConfig = ip;
        const int result = WriteAndReadBack(
            [this] { Engine->SendIPSetting(SETTING_WAIT); }, [](int op) { return op == OP_IP_SETTING; });
        if (result != 1) {
            fail(MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
            Engine->SendLogout(0);
            return;
        }
        if (!SameIp(ip, g_Var.DevIPConfig)) {
            fail(QStringLiteral("read-back differs: ip %1").arg(IpText(g_Var.DevIPConfig)));
            Engine->SendLogout(0);
            return;
        }
    }
    if (wlChange) {
        PrepareWirelessProfile();
        if (WriteWirelessProfile() != 1) {
            fail(MessageText(msg::ER_CONNECT, msg::ER_CONNECTText));
            Engine->SendLogout(0);
            return;
        }
        // The device reports the access-point profile's name and security, not the station's.
        const tag_WL_CONFIG& n = g_Var.NewWlConfig;
        const tag_WL_CONFIG& d = g_Var.DevWlConfig;
        if (apMode
            && (std::strncmp(n.WL_SSID, d.WL_SSID, sizeof(n.WL_SSID)) != 0
                || n.WL_SECURITY_MODE != d.WL_SECURITY_MODE)) {
            fail(QStringLiteral("read-back differs: profile \"%1\" %2")
                     .arg(FieldToText(d.WL_SSID, sizeof(d.WL_SSID)), SecurityName(d.WL_SECURITY_MODE)));
            Engine->SendLogout(0);
            return;
        }
    }
    row.Result = QStringLiteral("configured");
    Engine->SendLogout(0);
}

int TQrxCtl::CmdApply()
{
    CInventory inventory;
    QStringList errors;
    if (!ReadInventory(Opt.Inventory, inventory, errors)) {
        for (const QString& e : errors) {
            PrintError(e);
        }
        return EXIT_USAGE;
    }

    // One discovery for the whole run.
    std::vector<tag_DEV_INFO> devices;
    Discover(devices);
    std::vector<CApplyRow> rows;
    std::vector<std::pair<const tag_DEV_INFO*, const CInvEntry*>> work;
    for (const tag_DEV_INFO& dev : devices) {
        if (const CInvEntry* e = inventory.ForDevice(dev.DevMAC)) {
            work.emplace_back(&dev, e);
        }
    }
    for (const CInvEntry& e : inventory.Entries) {
        const bool found = e.AnyDevice
            || std::any_of(devices.begin(), devices.end(),
                [&e](const tag_DEV_INFO& d) { return std::memcmp(d.DevMAC, e.Mac, 6) == 0; });
        if (!found) {
            rows.push_back({ MacToText(e.Mac), QString(), QStringLiteral("missing"), {},
                QStringLiteral("did not answer the discovery") });
        }
    }

    const bool terminal = IsTerminal();
    const int missing = int(rows.size());
    int done = 0, failed = missing;
    auto progress = [&](bool last) {
        const QString text = QStringLiteral("apply: %1 done, %2 failed, %3 left")
                                 .arg(done)
                                 .arg(failed)
                                 .arg(int(work.size()) - done - (failed - missing));
        if (terminal) {
            std::fprintf(stderr, "\r%s%s", text.toUtf8().constData(), last ? "\n" : "");
        } else if (last) {
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        }
        std::fflush(stderr);
    };
    for (const auto& [dev, entry] : work) {
        CApplyRow row;
        row.Mac = MacToText(dev->DevMAC);
        row.Name = FieldToText(dev->DevName, sizeof(dev->DevName));
        ApplyDevice(*dev, *entry, row);
        (row.Result == u"failed" ? failed : done)++;
        rows.push_back(row);
        progress(false);
    }
    progress(true);
    g_Var.Password.clear();
    // Missing devices first in the list above; the report keeps the devices in discovery order.
    std::rotate(rows.begin(), rows.begin() + missing, rows.end());

    if (Opt.Json) {
        QJsonArray list;
        for (const CApplyRow& r : rows) {
            QJsonObject o { { QStringLiteral("mac"), r.Mac }, { QStringLiteral("name"), r.Name },
                { QStringLiteral("result"), r.Result },
                { QStringLiteral("changes"), QJsonArray::fromStringList(r.Changes) } };
            if (!r.Message.isEmpty()) {
                o.insert(QStringLiteral("message"), r.Message);
            }
            list.append(o);
        }
        PrintOut(JsonText(QJsonDocument(
            QJsonObject { { QStringLiteral("plan"), Opt.Plan }, { QStringLiteral("devices"), list },
                { QStringLiteral("done"), done }, { QStringLiteral("failed"), failed } })));
    } else {
        int nameWidth = 4;
        for (const CApplyRow& r : rows) {
            nameWidth = std::max(nameWidth, int(r.Name.size()));
        }
        QStringList lines;
        lines.push_back(Padded(QStringLiteral("MAC"), 19) + Padded(QStringLiteral("NAME"), nameWidth + 2)
            + Padded(QStringLiteral("RESULT"), 12) + QStringLiteral("CHANGES"));
        for (const CApplyRow& r : rows) {
            QString detail = r.Changes.join(QStringLiteral("; "));
            if (!r.Message.isEmpty()) {
                detail = detail.isEmpty() ? r.Message : detail + QStringLiteral("; ") + r.Message;
            }
            lines.push_back(
                Padded(r.Mac, 19) + Padded(r.Name, nameWidth + 2) + Padded(r.Result, 12) + detail);
        }
        PrintOut(lines.join(QLatin1Char('\n')));
    }
    return failed == 0 ? EXIT_OK : EXIT_DEVICE;
}
