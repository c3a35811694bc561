/*
 * Prints the tool's results: errors go to stderr and everything else to stdout, each as UTF-8 with
 * a trailing line break. PrintConfig shows the configuration last read from the device
 * (g_Var.DevIPConfig, g_Var.DevWlConfig and the selected device), either as the JSON object built
 * by ConfigJson or as caption/value rows. Coded fields become names through bounded lookups, so an
 * out-of-range code gives empty text or "unknown" instead of reading past a table.
 */
#include "qrxctl.h"
#include "qrxctl_shared.h"

#include "app/debug.h"
#include "app/globalvar.h"
#include "app/utils.h"
#include "app/validation.h"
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
// Output
// ---------------------------------------------------------------------------------------------

void TQrxCtl::PrintError(const QString& text) const
{
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    // Each message is flushed at once so it is visible even if the process exits right after.
    std::fflush(stderr);
}

void TQrxCtl::PrintOut(const QString& text) const
{
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stdout, "%s\n", bytes.constData());
    std::fflush(stdout);
}

// Always returns EXIT_DEVICE, so callers can end with return Fail(...); the text comes from
// MessageText, with def as its default.
int TQrxCtl::Fail(const char* key, const char* def)
{
    PrintError(MessageText(key, def));
    return EXIT_DEVICE;
}

namespace {

QString TableText(const QString* table, int count, int code)
{
    // Out-of-range codes give an empty string: with count 4, code 4 or -1 prints nothing.
    return code >= 0 && code < count ? table[code] : QString();
}

QString ModeToken(int mode)
{
    if (mode == DEVICE_AP) {
        return QStringLiteral("ap");
    }
    if (mode == DEVICE_WBRIDGE) {
        return QStringLiteral("bridge");
    }
    return QStringLiteral("unknown");
}

// For example, Token(2, {"open", "shared", "auto"}) gives "auto", while code 3 gives "unknown".
QString Token(int code, std::initializer_list<const char*> names)
{
    if (code >= 0 && code < int(names.size())) {
        return QString::fromUtf8(names.begin()[code]);
    }
    return QStringLiteral("unknown");
}

QJsonObject ConfigJson()
{
    const tag_IP_CONFIG& ip = g_Var.DevIPConfig;
    const tag_WL_CONFIG& wl = g_Var.DevWlConfig;
    QJsonObject ipObj {
        { QStringLiteral("dhcp"), ip.IP_MODE != 0 },
        { QStringLiteral("address"), IpToText(ip.LAN_IP) },
        { QStringLiteral("netmask"), IpToText(ip.LAN_NETMASK) },
        { QStringLiteral("gateway"), GatewayDisplayText(ip.LAN_GATEWAY) },
    };
    QJsonArray channels;
    // The list ends at the first zero entry or after sizeof(WL_CH_LIST) entries, whichever comes
    // first.
    for (std::size_t i = 0; i < sizeof(wl.WL_CH_LIST) && wl.WL_CH_LIST[i] != 0; ++i) {
        channels.append(int(wl.WL_CH_LIST[i]));
    }
    QJsonObject wlObj {
        { QStringLiteral("ssid"), FieldToText(wl.WL_SSID, sizeof(wl.WL_SSID)) },
        { QStringLiteral("standard_channel"), int(wl.WL_STD_CH) },
        { QStringLiteral("extension_channel"), int(wl.WL_EXT_CH) },
        { QStringLiteral("channels"), channels },
        // The configuration read carries no wireless mode item.
        { QStringLiteral("wireless_mode"), QJsonValue(QJsonValue::Null) },
        { QStringLiteral("security"), Token(wl.WL_SECURITY_MODE, { "none", "wep", "wpa-psk", "wpa" }) },
        { QStringLiteral("auth"), Token(wl.WL_AUTH_MODE, { "open", "shared", "auto" }) },
        { QStringLiteral("wep_key_length"), wl.WL_WEPKEY_LEN == 1 ? 128 : 64 },
        { QStringLiteral("wpa_mode"), Token(wl.WL_WPA_MODE, { "wpa", "wpa2", "wpa-wpa2" }) },
        { QStringLiteral("cipher"), Token(wl.WL_WPA_CIPHER, { "tkip", "aes", "tkip-aes" }) },
        { QStringLiteral("wps_pin"), PinText(wl.WL_WPS_PIN) },
    };
    return QJsonObject {
        { QStringLiteral("mode"), ModeToken(g_Var.DeviceMode) },
        { QStringLiteral("ip"), ipObj },
        { QStringLiteral("wireless"), wlObj },
    };
}

} // namespace

namespace qrxctl_detail {

QString ModeName(int mode)
{
    if (mode == DEVICE_AP) {
        return QStringLiteral("Access Point");
    }
    if (mode == DEVICE_WBRIDGE) {
        return QStringLiteral("AP Client (wireless bridge)");
    }
    return QStringLiteral("unknown (%1)").arg(mode);
}

QString PinText(std::uint32_t pin)
{
    // Zero-padded to eight digits: 1234567 prints as "01234567".
    return QString::asprintf("%08u", pin);
}

QString Padded(const QString& text, int width)
{
    // leftJustified does not truncate, so longer text is kept whole and pushes the next column to
    // the right.
    return text.leftJustified(width, QLatin1Char(' '));
}

QString JsonText(const QJsonDocument& doc)
{
    // Indented JSON ends with a line break; it is trimmed because PrintOut adds its own.
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).trimmed();
}

} // namespace qrxctl_detail

void TQrxCtl::PrintConfig() const
{
    if (Opt.Json) {
        PrintOut(JsonText(QJsonDocument(ConfigJson())));
        return;
    }
    const tag_DEV_INFO& dev = g_Var.SelectedDevice;
    const tag_IP_CONFIG& ip = g_Var.DevIPConfig;
    const tag_WL_CONFIG& wl = g_Var.DevWlConfig;
    QStringList lines;
    auto row = [&](const char* caption, const QString& value) {
        // Captions are padded to 18 characters; the longest caption, "Channels offered:", has 17,
        // so a space always remains.
        lines.push_back(Padded(QString::fromUtf8(caption), 18) + value);
    };
    row("Device:",
        FieldToText(dev.DevName, sizeof(dev.DevName)) + QStringLiteral("  ") + MacToText(dev.DevMAC));
    row("Operating mode:", ModeName(g_Var.DeviceMode));
    row("IP mode:", ip.IP_MODE != 0 ? QStringLiteral("dynamic (DHCP)") : QStringLiteral("static"));
    row("IP address:", IpToText(ip.LAN_IP));
    row("Subnet mask:", IpToText(ip.LAN_NETMASK));
    row("Gateway:", GatewayDisplayText(ip.LAN_GATEWAY));
    row("SSID:", FieldToText(wl.WL_SSID, sizeof(wl.WL_SSID)));
    QStringList channels;
    for (std::size_t i = 0; i < sizeof(wl.WL_CH_LIST) && wl.WL_CH_LIST[i] != 0; ++i) {
        channels.push_back(QString::number(wl.WL_CH_LIST[i]));
    }
    row("Channel:",
        (wl.WL_STD_CH == 0 ? QStringLiteral("automatic")
                           : QStringLiteral("%1 (extension %2)").arg(wl.WL_STD_CH).arg(wl.WL_EXT_CH)));
    row("Channels offered:", channels.join(QLatin1Char(' ')));
    row("Wireless mode:", QStringLiteral("(not reported by the device)"));
    // The details in brackets are added only for WEP (1) and WPA-PSK (2); the other security modes
    // show the bare name.
    QString security = TableText(g_Var.SecurityText, 4, wl.WL_SECURITY_MODE);
    if (wl.WL_SECURITY_MODE == 1) {
        security += QStringLiteral(" (%1, %2)")
                        .arg(TableText(g_Var.WepLenText, 2, wl.WL_WEPKEY_LEN),
                            TableText(g_Var.AuthText, 3, wl.WL_AUTH_MODE));
    } else if (wl.WL_SECURITY_MODE == 2) {
        security += QStringLiteral(" (%1, %2)")
                        .arg(TableText(g_Var.WpaModeText, 3, wl.WL_WPA_MODE),
                            TableText(g_Var.CipherText, 3, wl.WL_WPA_CIPHER));
    }
    row("Security mode:", security);
    row("WPS PIN:", PinText(wl.WL_WPS_PIN));
    PrintOut(lines.join(QLatin1Char('\n')));
}
