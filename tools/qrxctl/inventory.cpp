/*
 * Turns an inventory text into checked CInvEntry records for qrxctl apply. A CSV text is first
 * reshaped by CsvToJson into the JSON shape, so both forms meet in ParseInventory. There each
 * devices entry is overlaid on defaults by Merged. ReadEntry, ReadIp and ReadWireless then turn
 * its members into optional values and run ValidateIP, CheckSsid, CheckKey and CheckPassphrase on
 * them. Problems do not stop the reading: each is appended to one list as "where.field: text"
 * through CProblems, and the result is true only when that list stays empty. ForDevice later picks
 * the entry for a discovered MAC.
 */
#include "inventory.h"

#include "options.h"

#include "app/validation.h"
#include "protocol/codec/records.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

using Choices = std::initializer_list<std::pair<const char*, int>>;

// Collects the problems of one entry, each prefixed with where it is.
struct CProblems
{
    // The caller's error list, held by reference, so it must outlive this CProblems; several
    // CProblems may append to the same list.
    QStringList& Out;
    QString Where;

    void Add(const QString& field, const QString& text)
    {
        // Example: Where "devices[1]", field "ip.mask", text "must be text" gives
        // "devices[1].ip.mask: must be text".
        Out.push_back(QStringLiteral("%1.%2: %3").arg(Where, field, text));
    }
};

// The members of a JSON object must be among names.
void CheckKeys(const QJsonObject& o, std::initializer_list<const char*> names, const QString& prefix,
    CProblems& problems)
{
    // Each key missing from names is reported once, with prefix put before it: prefix "ip." and
    // key "dns" give field "ip.dns".
    for (const QString& key : o.keys()) {
        bool known = false;
        for (const char* n : names) {
            known = known || key == QLatin1String(n);
        }
        if (!known) {
            problems.Add(prefix + key, QStringLiteral("unknown key"));
        }
    }
}

// Three outcomes. An absent key gives nullopt with no message. A present value that is not a
// string (number, bool, null, object) gives nullopt and "must be text". Callers that need the
// member tell these apart with contains().
std::optional<QString> TextOf(const QJsonObject& o, const char* key, const QString& field, CProblems& p)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) {
        return std::nullopt;
    }
    if (!v.isString()) {
        p.Add(field, QStringLiteral("must be text"));
        return std::nullopt;
    }
    return v.toString();
}

// Choice names are compared exactly, so case matters. When the text matches none of them, the
// message lists every name in table order, e.g. "is one of none, wep, wpa-psk", and nullopt comes
// back. A missing or non-text member is handled as in TextOf.
std::optional<int> ChoiceOf(
    const QJsonObject& o, const char* key, const QString& field, Choices choices, CProblems& p)
{
    const std::optional<QString> text = TextOf(o, key, field, p);
    if (!text) {
        return std::nullopt;
    }
    QStringList names;
    for (const auto& [name, code] : choices) {
        if (*text == QLatin1String(name)) {
            return code;
        }
        names.push_back(QString::fromLatin1(name));
    }
    p.Add(field, QStringLiteral("is one of %1").arg(names.join(QStringLiteral(", "))));
    return std::nullopt;
}

// The members of over replace those of base, null removes one; the members of wireless merge one
// by one, ip is replaced whole.
QJsonObject Merged(const QJsonObject& base, const QJsonObject& over)
{
    // Example: base {"mode":"ap","wireless":{"ssid":"A","security":"none"}} and over
    // {"wireless":{"security":null,"key":"x"}} give
    // {"mode":"ap","wireless":{"ssid":"A","key":"x"}}.
    QJsonObject out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        // The member-by-member merge happens only when both sides hold an object. Otherwise
        // wireless is replaced or removed like any other member.
        if (it.key() == u"wireless" && it.value().isObject() && base.value(it.key()).isObject()) {
            QJsonObject inner = base.value(it.key()).toObject();
            const QJsonObject add = it.value().toObject();
            for (auto jt = add.begin(); jt != add.end(); ++jt) {
                if (jt.value().isNull()) {
                    inner.remove(jt.key());
                } else {
                    inner.insert(jt.key(), jt.value());
                }
            }
            out.insert(it.key(), inner);
        } else if (it.value().isNull()) {
            out.remove(it.key());
        } else {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

// e.Dhcp is set only when mode is valid, and Ip, Mask and Gateway only when a static address
// passes ValidateIP. A failed IP part therefore leaves the entry without IP settings.
void ReadIp(const QJsonObject& ip, CInvEntry& e, CProblems& p)
{
    CheckKeys(ip, { "mode", "address", "mask", "gateway" }, QStringLiteral("ip."), p);
    const std::optional<int> mode
        = ChoiceOf(ip, "mode", QStringLiteral("ip.mode"), { { "dhcp", 1 }, { "static", 0 } }, p);
    if (!mode) {
        // A present but bad mode was already reported by TextOf or ChoiceOf, so only a missing one
        // adds this message.
        if (!ip.contains(QStringLiteral("mode"))) {
            p.Add(QStringLiteral("ip.mode"), QStringLiteral("is needed (dhcp or static)"));
        }
        return;
    }
    e.Dhcp = *mode == 1;
    const std::optional<QString> address = TextOf(ip, "address", QStringLiteral("ip.address"), p);
    const std::optional<QString> mask = TextOf(ip, "mask", QStringLiteral("ip.mask"), p);
    const std::optional<QString> gateway = TextOf(ip, "gateway", QStringLiteral("ip.gateway"), p);
    // With dhcp, any address field is refused, yet Dhcp stays true; the entry still fails through
    // the recorded problem.
    if (*e.Dhcp) {
        if (address || mask || gateway) {
            p.Add(QStringLiteral("ip"), QStringLiteral("address, mask and gateway go with mode static"));
        }
        return;
    }
    // The IP settings page's checks, in its order, as qrxctl set-ip makes them.
    CIpBoxes ipBoxes, maskBoxes, gatewayBoxes;
    // Text that does not parse becomes empty boxes, so ValidateIP reports it in its own wording
    // instead of a separate message here.
    if (!ParseDottedBoxes(address.value_or(QString()), ipBoxes)) {
        ipBoxes = CIpBoxes {};
    }
    QString ipText = ipBoxes.Text();
    // CorrectBroadcastHost may rewrite ipText; when it returns true the boxes are rebuilt from
    // that text, so ValidateIP and e.Ip see the corrected address.
    if (CorrectBroadcastHost(ipText)) {
        ipBoxes = CIpBoxes::FromText(ipText);
    }
    if (!ParseDottedBoxes(mask.value_or(QString()), maskBoxes)) {
        maskBoxes = CIpBoxes {};
    }
    if (!ParseDottedBoxes(gateway.value_or(QString()), gatewayBoxes)) {
        gatewayBoxes = CIpBoxes {};
        gatewayBoxes.Box[0] = QStringLiteral("0"); // partly filled: refused by the gateway checks
    }
    const CCheckResult check = ValidateIP(ipBoxes, maskBoxes, gatewayBoxes, QString());
    if (!check.Ok()) {
        p.Add(QStringLiteral("ip"), check.Text());
        return;
    }
    // Ip and Mask are taken from the boxes as validated. Gateway is kept as written, and empty
    // when the member was left out.
    e.Ip = ipBoxes.Text();
    e.Mask = maskBoxes.Text();
    e.Gateway = gateway.value_or(QString());
}

// Every member is read first, each reporting its own type or choice fault, and only then are they
// checked against one another. HasWireless is set even when problems follow.
void ReadWireless(const QJsonObject& wl, CInvEntry& e, CProblems& p)
{
    CheckKeys(wl, { "ssid", "wireless-mode", "security", "key", "key-length", "auth", "wpa-mode" },
        QStringLiteral("wireless."), p);
    CInvWireless& w = e.Wireless;
    e.HasWireless = true;
    w.Ssid = TextOf(wl, "ssid", QStringLiteral("wireless.ssid"), p);
    w.WirelessMode = ChoiceOf(wl, "wireless-mode", QStringLiteral("wireless.wireless-mode"),
        { { "bgn", 9 }, { "bg", 0 }, { "n", 6 } }, p);
    w.Security = ChoiceOf(wl, "security", QStringLiteral("wireless.security"),
        { { "none", 0 }, { "wep", 1 }, { "wpa-psk", 2 } }, p);
    w.Key = TextOf(wl, "key", QStringLiteral("wireless.key"), p);
    w.KeyLength
        = ChoiceOf(wl, "key-length", QStringLiteral("wireless.key-length"), { { "64", 0 }, { "128", 1 } }, p);
    w.Auth = ChoiceOf(
        wl, "auth", QStringLiteral("wireless.auth"), { { "open", 0 }, { "shared", 1 }, { "auto", 2 } }, p);
    w.WpaMode = ChoiceOf(wl, "wpa-mode", QStringLiteral("wireless.wpa-mode"),
        { { "wpa", 0 }, { "wpa2", 1 }, { "wpa-wpa2", 2 } }, p);

    // The SSID, WEP and PSK pages' checks.
    if (w.Ssid) {
        const CCheckResult ssid = CheckSsid(*w.Ssid);
        if (!ssid.Ok()) {
            p.Add(QStringLiteral("wireless.ssid"), ssid.Text());
        }
    }
    // -1 stands for an absent security, so both an absent security and "none" (0) refuse the key
    // fields. Example: {"ssid":"A","key":"x"} is refused here.
    const int security = w.Security.value_or(-1);
    if ((w.Key || w.KeyLength || w.Auth || w.WpaMode) && security < 1) {
        p.Add(QStringLiteral("wireless"),
            QStringLiteral("key, key-length, auth and wpa-mode need security wep or wpa-psk"));
        // The key checks below assume a security that takes a key, so they are skipped.
        return;
    }
    if (security == 1) {
        if (w.WpaMode) {
            p.Add(QStringLiteral("wireless.wpa-mode"), QStringLiteral("goes with security wpa-psk"));
        }
        const QString key = w.Key.value_or(QString());
        if (!w.KeyLength) {
            // The length is guessed from the key and stored back into w.KeyLength: 13 or 26
            // characters give 1 (128 bit), e.g. "abcdefghijklm"; any other length, e.g. 10, gives
            // 0 (64 bit).
            w.KeyLength = key.size() == 13 || key.size() == 26 ? 1 : 0;
        }
        CCheckResult error;
        // CheckKey signals a refusal with a negative result and fills error with the message.
        if (CheckKey(*w.KeyLength, key, WepKeyLimit(*w.KeyLength), &error) < 0) {
            p.Add(QStringLiteral("wireless.key"), error.Text());
        }
    } else if (security == 2) {
        if (w.KeyLength || w.Auth) {
            p.Add(QStringLiteral("wireless"), QStringLiteral("key-length and auth go with security wep"));
        }
        // A missing key is checked as empty text, so wpa-psk without a key still goes through
        // CheckPassphrase.
        const CCheckResult psk = CheckPassphrase(w.Key.value_or(QString()));
        if (!psk.Ok()) {
            p.Add(QStringLiteral("wireless.key"), psk.Text());
        }
    }
}

// A bad mac does not stop the entry; the remaining members are still read, so every problem of the
// entry is listed at once.
void ReadEntry(const QJsonObject& o, CInvEntry& e, CProblems& p)
{
    CheckKeys(o, { "mac", "password", "mode", "ip", "wireless" }, QString(), p);
    const std::optional<QString> mac = TextOf(o, "mac", QStringLiteral("mac"), p);
    if (!mac) {
        if (!o.contains(QStringLiteral("mac"))) {
            p.Add(QStringLiteral("mac"), QStringLiteral("is needed (a MAC address or \"*\")"));
        }
    } else if (*mac == u"*") {
        // "*" leaves Mac all zero; ForDevice uses this entry only when no entry names the device's
        // MAC.
        e.AnyDevice = true;
    } else if (!ParseMacText(*mac, e.Mac)) {
        p.Add(
            QStringLiteral("mac"), QStringLiteral("needs a MAC address such as 02:00:5E:00:01:02, or \"*\""));
    }
    e.Password = TextOf(o, "password", QStringLiteral("password"), p);
    e.Mode = ChoiceOf(
        o, "mode", QStringLiteral("mode"), { { "ap", DEVICE_AP }, { "bridge", DEVICE_WBRIDGE } }, p);
    // Leaving ip or wireless out is allowed; any other non-object value is refused.
    const QJsonValue ip = o.value(QStringLiteral("ip"));
    if (ip.isObject()) {
        ReadIp(ip.toObject(), e, p);
    } else if (!ip.isUndefined()) {
        p.Add(QStringLiteral("ip"), QStringLiteral("must be an object"));
    }
    const QJsonValue wl = o.value(QStringLiteral("wireless"));
    if (wl.isObject()) {
        ReadWireless(wl.toObject(), e, p);
    } else if (!wl.isUndefined()) {
        p.Add(QStringLiteral("wireless"), QStringLiteral("must be an object"));
    }
}

// One CSV row: fields separated by commas, a field in double quotes may hold commas and "" for a
// quote.
QStringList CsvFields(const QString& line)
{
    // Example: the line a,"b,c","d""e" gives the three fields a, b,c and d"e. A quote met inside
    // an unquoted field also switches quoting on.
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so "a," gives two fields and an empty line gives one empty
    // field.
    out.push_back(field);
    return out;
}

// The CSV form as the JSON one: the header names the members ("mac", "ip.mode",
// "wireless.ssid", ...); an empty cell leaves the member out.
bool CsvToJson(const QByteArray& text, QJsonObject& doc, QStringList& errors)
{
    // Lines are split on \n and a trailing \r is cut, so files with either line ending read the
    // same.
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r'))) {
            l.chop(1);
        }
    }
    if (lines.isEmpty() || lines.front().trimmed().isEmpty()) {
        errors.push_back(QStringLiteral("line 1: the header row is missing"));
        return false;
    }
    const QStringList header = CsvFields(lines.front());
    QJsonArray devices;
    // n + 1 is the line number a person sees. Blank lines are skipped but still counted, so later
    // messages point at the right line.
    for (qsizetype n = 1; n < lines.size(); ++n) {
        if (lines.at(n).trimmed().isEmpty()) {
            continue;
        }
        const QStringList cells = CsvFields(lines.at(n));
        // A row with the wrong field count is reported and skipped. The scan goes on, so every bad
        // row is listed, but the errors make the result false.
        if (cells.size() != header.size()) {
            errors.push_back(QStringLiteral("line %1: %2 fields, the header has %3")
                                 .arg(n + 1)
                                 .arg(cells.size())
                                 .arg(header.size()));
            continue;
        }
        QJsonObject row, ip, wl;
        for (qsizetype c = 0; c < header.size(); ++c) {
            // Header names are trimmed; cells are kept exactly as typed.
            const QString name = header.at(c).trimmed();
            const QString& cell = cells.at(c);
            if (cell.isEmpty()) {
                continue;
            }
            // Header "ip.mode" becomes ip["mode"]; the cuts 3 and 9 are the lengths of "ip." and
            // "wireless.". Every value stays text, which is what TextOf and ChoiceOf expect.
            if (name.startsWith(QStringLiteral("ip."))) {
                ip.insert(name.mid(3), cell);
            } else if (name.startsWith(QStringLiteral("wireless."))) {
                wl.insert(name.mid(9), cell);
            } else {
                row.insert(name, cell);
            }
        }
        if (!ip.isEmpty()) {
            row.insert(QStringLiteral("ip"), ip);
        }
        if (!wl.isEmpty()) {
            row.insert(QStringLiteral("wireless"), wl);
        }
        // ParseInventory takes "__line" back out to name the entry "line N". The CSV form has no
        // defaults member.
        row.insert(QStringLiteral("__line"), int(n + 1));
        devices.append(row);
    }
    doc.insert(QStringLiteral("devices"), devices);
    return errors.isEmpty();
}

} // namespace

// An entry naming the exact MAC wins over a "*" entry wherever it stands. Among "*" entries the
// first is kept. With neither, the result is nullptr.
const CInvEntry* CInventory::ForDevice(const std::uint8_t mac[6]) const
{
    const CInvEntry* any = nullptr;
    for (const CInvEntry& e : Entries) {
        if (e.AnyDevice) {
            any = any ? any : &e;
        } else if (std::memcmp(e.Mac, mac, 6) == 0) {
            return &e;
        }
    }
    return any;
}

bool ParseInventory(const QByteArray& text, bool csv, CInventory& inventory, QStringList& errors)
{
    // Entries are cleared first, so a failed parse never leaves old entries behind.
    inventory.Entries.clear();
    QJsonObject doc;
    if (csv) {
        if (!CsvToJson(text, doc, errors)) {
            return false;
        }
    } else {
        QJsonParseError error {};
        const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError) {
            const qsizetype line = text.left(error.offset).count('\n') + 1;
            errors.push_back(QStringLiteral("line %1: %2").arg(line).arg(error.errorString()));
            return false;
        }
        if (!parsed.isObject()) {
            errors.push_back(QStringLiteral("the inventory must be a JSON object"));
            return false;
        }
        doc = parsed.object();
    }
    CProblems top { errors, QStringLiteral("inventory") };
    CheckKeys(doc, { "defaults", "devices" }, QString(), top);
    // A missing or non-object defaults member gives an empty object here, so Merged leaves the
    // entries unchanged.
    const QJsonObject defaults = doc.value(QStringLiteral("defaults")).toObject();
    if (doc.contains(QStringLiteral("defaults"))) {
        if (!doc.value(QStringLiteral("defaults")).isObject()) {
            top.Add(QStringLiteral("defaults"), QStringLiteral("must be an object"));
        } else if (defaults.contains(QStringLiteral("mac"))) {
            top.Add(QStringLiteral("defaults.mac"), QStringLiteral("belongs in the entries"));
        }
    }
    const QJsonValue devices = doc.value(QStringLiteral("devices"));
    if (!devices.isArray() || devices.toArray().isEmpty()) {
        top.Add(QStringLiteral("devices"), QStringLiteral("needs a list of at least one entry"));
        // Without entries there is nothing to check, so the result is false at once; problems
        // already found stay in errors.
        return false;
    }
    const QJsonArray list = devices.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        CInvEntry e;
        QJsonObject o = list.at(i).toObject();
        // The CSV reader marks each row with its line; in a JSON inventory the key is unknown.
        e.Where = csv && o.contains(QStringLiteral("__line"))
            ? QStringLiteral("line %1").arg(o.take(QStringLiteral("__line")).toInt())
            : QStringLiteral("devices[%1]").arg(i);
        CProblems p { errors, e.Where };
        // Where is worked out before this check, so even a non-object entry gets its own position
        // in the message. Such an entry is never stored.
        if (!list.at(i).isObject()) {
            p.Add(QStringLiteral("entry"), QStringLiteral("must be an object"));
            continue;
        }
        ReadEntry(Merged(defaults, o), e, p);
        for (const CInvEntry& other : inventory.Entries) {
            // Two "*" entries clash, and so do two MAC entries with equal bytes. Only the first
            // earlier match is named.
            if (other.AnyDevice == e.AnyDevice && (e.AnyDevice || std::memcmp(other.Mac, e.Mac, 6) == 0)) {
                p.Add(QStringLiteral("mac"), QStringLiteral("is named again (first at %1)").arg(other.Where));
                break;
            }
        }
        // The entry is stored even when it had problems, so a later duplicate can point at it; the
        // collected errors still make the result false.
        inventory.Entries.push_back(e);
    }
    return errors.isEmpty();
}

bool ReadInventory(const QString& path, CInventory& inventory, QStringList& errors)
{
    QFile file;
    // "-" reads standard input and, since it does not end in .csv, is always read as JSON.
    const bool ok = path == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                 : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!ok) {
        errors.push_back(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    // The CSV form is chosen by a .csv ending in any letter case.
    return ParseInventory(
        file.readAll(), path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive), inventory, errors);
}
