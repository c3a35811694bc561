/*
 * Turns qrxctl's arguments into a CCtlOptions and a ParseOutcome. The kOptions table feeds two
 * QCommandLineParser instances: one knows only the global options and reads up to the command
 * word, the other knows every option and reads what follows. ParsedLine joins the two parsers'
 * results. TakeValues checks each value and copies it into the options, and ParseCommandLine then
 * checks the command word, its positional arguments and which options go with it. Messages name
 * the argument as typed. ParseMacText is also used by the inventory reader.
 */
#include "options.h"

#include "protocol/codec/records.h"

#include <QCommandLineParser>

#include <initializer_list>
#include <utility>

namespace {

// qrxctl's options. The global ones go anywhere; the options of set-wireless, wps and apply only
// after the command word. refused: the message when the value is refused or left out, where
// leaving it out is not "option X needs a value".
struct OptionSpec
{
    // Long name, matched by FindOption and added to both parsers.
    const char* name;
    const char* shortName;
    // A non-null name makes the option take a value.
    const char* valueName; // nullptr: a switch
    // True: accepted only after the command word, so the global parser does not know it.
    bool command;
    // Used by ParseStretch when such an option ends the line without its value, and by TakeValues'
    // choose when a value is refused.
    const char* refused = nullptr;
};

// Each name appears once, so FindOption's first match is the only match.
const OptionSpec kOptions[] = {
    { "interface", "i", "NAME", false },
    { "json", nullptr, nullptr, false },
    { "device", "d", "MAC", false },
    { "password", "p", "TEXT", false },
    { "password-file", nullptr, "FILE", false },
    { "wait", nullptr, "MS", false },
    { "retries", nullptr, "N", false },
    { "code-page", nullptr, "CP", false },
    { "help", "h", nullptr, false },
    { "version", nullptr, nullptr, false },
    { "plan", nullptr, nullptr, true },
    { "jobs", nullptr, "N", true, "--jobs needs a number from 1 to 4096" },
    { "ssid", nullptr, "SSID", true },
    { "wireless-mode", nullptr, "MODE", true, "--wireless-mode is one of bgn, bg, n" },
    { "security", nullptr, "SECURITY", true, "--security is one of none, wep, wpa-psk" },
    { "key", nullptr, "KEY", true },
    { "key-length", nullptr, "BITS", true, "--key-length is 64 or 128" },
    { "auth", nullptr, "AUTH", true, "--auth is one of open, shared, auto" },
    { "wpa-mode", nullptr, "MODE", true, "--wpa-mode is one of wpa, wpa2, wpa-wpa2" },
};

// Matches the long or the short name; nullptr for a name not in kOptions.
const OptionSpec* FindOption(const QString& name)
{
    for (const OptionSpec& spec : kOptions) {
        if (name == QLatin1String(spec.name) || (spec.shortName && name == QLatin1String(spec.shortName))) {
            return &spec;
        }
    }
    return nullptr;
}

// The option name in an argument: without its dashes and its "=value".
QString OptionName(const QString& arg)
{
    // Example: "--wait=5" gives "wait" and "-i" gives "i".
    const qsizetype dashes = arg.startsWith(QLatin1String("--")) ? 2 : 1;
    return arg.mid(dashes).section(QLatin1Char('='), 0, 0);
}

void AddOptions(QCommandLineParser& parser, bool withCommandOptions)
{
    // "-i" is the short form of --interface; single-dash words are not bundles of short options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionSpec& spec : kOptions) {
        if (spec.command && !withCommandOptions) {
            continue;
        }
        // The short name goes first in names.
        QStringList names { QLatin1String(spec.name) };
        if (spec.shortName) {
            names.prepend(QLatin1String(spec.shortName));
        }
        // The description is left empty; the help text comes from UsageText.
        parser.addOption(spec.valueName ? QCommandLineOption(names, QString(), QLatin1String(spec.valueName))
                                        : QCommandLineOption(names));
    }
}

// Reads one stretch of the command line. QCommandLineParser words its faults in its own way and
// without the argument as typed ("--bogus=1" is "bogus" to it); qrxctl's messages name the
// argument, so it is looked up in the stretch again.
bool ParseStretch(QCommandLineParser& parser, const QStringList& args, QString& error)
{
    // QCommandLineParser treats the first element as the program name, so one is put before the
    // stretch.
    if (parser.parse(QStringList { QStringLiteral("qrxctl") } + args)) {
        return true;
    }
    const QStringList unknown = parser.unknownOptionNames();
    // The first argument that is unknown, or a switch given "=value", is reported as typed, e.g.
    // "unknown option --json=1".
    for (const QString& arg : args) {
        if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-'))) {
            continue;
        }
        const OptionSpec* spec = FindOption(OptionName(arg));
        // Unknown, or a switch given a value ("--json=1").
        if (unknown.contains(OptionName(arg))
            || (spec && !spec->valueName && arg.contains(QLatin1Char('=')))) {
            error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
    }
    // Else the last argument is an option whose value is missing.
    const QString last = args.isEmpty() ? QString() : args.last();
    // Example: a line ending in "--wait" gives "option --wait needs a value"; one ending in
    // "--security" gives that option's refused text.
    const OptionSpec* spec = FindOption(OptionName(last));
    error = spec && spec->refused ? QString::fromUtf8(spec->refused)
                                  : QStringLiteral("option %1 needs a value").arg(last);
    return false;
}

// Exact, case-sensitive match; on failure out is left as it was.
bool ParseChoice(const QString& text, std::initializer_list<std::pair<const char*, int>> choices, int& out)
{
    for (const auto& [name, code] : choices) {
        if (text == QString::fromUtf8(name)) {
            out = code;
            return true;
        }
    }
    return false;
}

} // namespace

// Parts may be separated by colons or dashes and may have one or two hex digits: "2-0-5e-0-1-2"
// gives 02:00:5E:00:01:02. Bytes are written as they are read, so a later refusal can leave mac
// partly filled.
bool ParseMacText(const QString& text, std::uint8_t mac[6])
{
    QString t = text.trimmed();
    t.replace(QLatin1Char('-'), QLatin1Char(':'));
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() != 6) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        const QString& p = parts.at(i);
        bool ok = false;
        const uint v = p.toUInt(&ok, 16);
        // An empty part, as in "02::5E:00:01:02", is refused.
        if (!ok || p.isEmpty() || p.size() > 2 || v > 255) {
            return false;
        }
        mac[i] = std::uint8_t(v);
    }
    return true;
}

namespace {

// The values of the options, global ones from before and after the command word.
class ParsedLine
{
public:
    // Only a reference to global is kept, so both parsers must outlive this object. command is
    // null when the line has no command word.
    ParsedLine(const QCommandLineParser& global, const QCommandLineParser* command)
        : m_global(global)
        , m_command(command)
    {
    }

    bool IsSet(const char* name) const
    {
        const QString n = QLatin1String(name);
        // The command parser knows every option, so it can be asked about any name.
        return (IsGlobal(n) && m_global.isSet(n)) || (m_command && m_command->isSet(n));
    }
    // Every value in the order given.
    QStringList Values(const char* name) const
    {
        const QString n = QLatin1String(name);
        // Global values come first: "-i a show -i b" gives a, b, so the value given last is also
        // the last here.
        return (IsGlobal(n) ? m_global.values(n) : QStringList())
            + (m_command ? m_command->values(n) : QStringList());
    }
    // Help or Version, whichever was given first; Run when neither was.
    ParseOutcome HelpOrVersion() const
    {
        // optionNames follows the order on the line and the global stretch is searched first, so
        // "--version show --help" gives Version.
        for (const QCommandLineParser* p : { &m_global, m_command }) {
            for (const QString& name : p ? p->optionNames() : QStringList()) {
                if (name == u"h" || name == u"help") {
                    return ParseOutcome::Help;
                }
                if (name == u"version") {
                    return ParseOutcome::Version;
                }
            }
        }
        return ParseOutcome::Run;
    }

private:
    // The parser warns about a name it was not given.
    static bool IsGlobal(const QString& name) { return !FindOption(name)->command; }

    const QCommandLineParser& m_global;
    const QCommandLineParser* m_command;
};

// Takes the options' values into o; false with error for the first value refused. Where an
// option is given more than once, every value is checked and the last one counts.
bool TakeValues(const ParsedLine& line, CCtlOptions& o, QString& error)
{
    // Returns false so each check can end with return refuse(...).
    auto refuse = [&](const char* message) {
        error = QString::fromUtf8(message);
        return false;
    };
    o.Json = line.IsSet("json");
    for (const QString& value : line.Values("interface")) {
        // A comma is refused because main joins the names with commas into QRX_ADAPTERS.
        if (value.trimmed().isEmpty() || value.contains(QLatin1Char(','))) {
            return refuse("--interface needs one adapter name");
        }
        o.Interfaces.push_back(value.trimmed());
    }
    for (const QString& value : line.Values("device")) {
        std::uint8_t mac[6];
        if (!ParseMacText(value, mac)) {
            return refuse("--device needs a MAC address such as 02:00:5E:00:01:02");
        }
        // Each value is checked, but only the text of the last one is kept.
        o.Device = value;
    }
    if (line.IsSet("password")) {
        o.Password = line.Values("password").constLast();
    }
    if (line.IsSet("password-file")) {
        o.PasswordFile = line.Values("password-file").constLast();
    }
    for (const QString& value : line.Values("wait")) {
        bool ok = false;
        // WaitMs is assigned before the check; any refused value ends the parse with an error.
        o.WaitMs = value.toUInt(&ok);
        if (!ok || o.WaitMs == 0 || o.WaitMs > 600000) {
            return refuse("--wait needs a number of milliseconds from 1 to 600000");
        }
    }
    for (const QString& value : line.Values("retries")) {
        bool ok = false;
        const uint n = value.toUInt(&ok);
        if (!ok || n > 20) {
            return refuse("--retries needs a number from 0 to 20");
        }
        // The value is parsed into an unsigned temporary, so "-1" fails toUInt and is refused.
        o.Retries = static_cast<int>(n);
    }
    for (const QString& value : line.Values("code-page")) {
        // Only the exact texts are accepted, so "01252" is refused.
        if (value != u"65001" && value != u"1252") {
            return refuse("--code-page is 65001 (UTF-8) or 1252");
        }
        o.CodePage = value.toInt();
    }
    o.Plan = line.IsSet("plan");
    for (const QString& value : line.Values("jobs")) {
        bool ok = false;
        o.Jobs = value.toInt(&ok);
        if (!ok || o.Jobs < 1 || o.Jobs > 4096) {
            return refuse("--jobs needs a number from 1 to 4096");
        }
    }
    o.HasSsid = line.IsSet("ssid");
    if (o.HasSsid) {
        o.Ssid = line.Values("ssid").constLast();
    }
    o.HasKey = line.IsSet("key");
    if (o.HasKey) {
        o.Key = line.Values("key").constLast();
    }
    // Every value of the option is checked, and the last accepted one is written to out. An option
    // that was not given leaves out untouched.
    auto choose
        = [&](const char* name, std::initializer_list<std::pair<const char*, int>> choices, int& out) {
              for (const QString& value : line.Values(name)) {
                  if (!ParseChoice(value, choices, out)) {
                      return refuse(FindOption(QLatin1String(name))->refused);
                  }
              }
              return true;
          };
    // The chain stops at the first option with a refused value, and only that message is kept.
    return choose("wireless-mode", { { "bgn", 9 }, { "bg", 0 }, { "n", 6 } }, o.WirelessMode)
        && choose("security", { { "none", 0 }, { "wep", 1 }, { "wpa-psk", 2 } }, o.Security)
        && choose("key-length", { { "64", 0 }, { "128", 1 } }, o.KeyLength)
        && choose("auth", { { "open", 0 }, { "shared", 1 }, { "auto", 2 } }, o.Auth)
        && choose("wpa-mode", { { "wpa", 0 }, { "wpa2", 1 }, { "wpa-wpa2", 2 } }, o.WpaMode);
}

} // namespace

ParseOutcome ParseCommandLine(const QStringList& args, CCtlOptions& o, QString& error)
{
    // QCommandLineParser knows no commands with options of their own. The line is read in two
    // stretches: up to the command word with the global options only (so that a command option
    // before the command is unknown), then the rest with the command options as well.
    QCommandLineParser global;
    AddOptions(global, false);
    // From the first positional argument on, everything is taken as positional, so the command
    // word and what follows reach the second stretch untouched.
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!ParseStretch(global, args, error)) {
        return ParseOutcome::Error;
    }
    QStringList positional = global.positionalArguments();
    QCommandLineParser command;
    AddOptions(command, true);
    if (!positional.isEmpty()) {
        // mid(1) leaves out the command word itself.
        if (!ParseStretch(command, positional.mid(1), error)) {
            return ParseOutcome::Error;
        }
        // The command word is put back in front of the second stretch's positional arguments.
        positional = positional.mid(0, 1) + command.positionalArguments();
    }
    const ParsedLine line(global, positional.isEmpty() ? nullptr : &command);
    // Help and version win over every later check, so "--help" together with "--wait 0" prints the
    // help.
    if (const ParseOutcome first = line.HelpOrVersion(); first != ParseOutcome::Run) {
        return first;
    }
    if (!TakeValues(line, o, error)) {
        return ParseOutcome::Error;
    }

    if (positional.isEmpty()) {
        error = QStringLiteral("no command given");
        return ParseOutcome::Error;
    }
    const QString cmd = positional.takeFirst();
    // --plan and --jobs are accepted by the command parser for any command, so this rule is kept
    // here.
    if (cmd != u"apply" && (line.IsSet("plan") || line.IsSet("jobs"))) {
        error = QStringLiteral("--plan and --jobs go with apply");
        return ParseOutcome::Error;
    }
    auto noArgs = [&](CtlCommand c) {
        if (!positional.isEmpty()) {
            error = QStringLiteral("%1 takes no arguments").arg(cmd);
            return false;
        }
        o.Command = c;
        return true;
    };
    // Every wireless option except --ssid. wps uses this to allow --ssid alone for the bridge PIN
    // form.
    const bool otherWireless = line.IsSet("key") || line.IsSet("key-length") || line.IsSet("auth")
        || line.IsSet("wpa-mode") || line.IsSet("security") || line.IsSet("wireless-mode");
    const bool hasWirelessOptions = o.HasSsid || otherWireless;

    // These four commands take neither arguments nor wireless options.
    if (cmd == u"discover" || cmd == u"show" || cmd == u"survey" || cmd == u"station-pin") {
        const CtlCommand c = cmd == u"discover" ? CtlCommand::Discover
            : cmd == u"show"                    ? CtlCommand::Show
            : cmd == u"survey"                  ? CtlCommand::Survey
                                                : CtlCommand::StationPin;
        if (hasWirelessOptions) {
            error = QStringLiteral("%1 takes no wireless options").arg(cmd);
            return ParseOutcome::Error;
        }
        return noArgs(c) ? ParseOutcome::Run : ParseOutcome::Error;
    }
    if (cmd == u"apply") {
        o.Command = CtlCommand::Apply;
        // Exactly one argument, the inventory path or "-".
        if (hasWirelessOptions || positional.size() != 1) {
            error = QStringLiteral("usage: apply INVENTORY [--plan] [--jobs N]");
            return ParseOutcome::Error;
        }
        o.Inventory = positional.at(0);
        return ParseOutcome::Run;
    }
    if (cmd == u"set-ip") {
        o.Command = CtlCommand::SetIp;
        if (hasWirelessOptions) {
            error = QStringLiteral("set-ip takes no wireless options");
            return ParseOutcome::Error;
        }
        if (positional.size() == 1 && positional.at(0) == u"dhcp") {
            o.Dhcp = true;
            return ParseOutcome::Run;
        }
        if ((positional.size() == 3 || positional.size() == 4) && positional.at(0) == u"static") {
            o.Ip = positional.at(1);
            o.Mask = positional.at(2);
            o.Gateway = positional.size() == 4 ? positional.at(3) : QString();
            return ParseOutcome::Run;
        }
        error = QStringLiteral("usage: set-ip dhcp | set-ip static IP MASK [GATEWAY]");
        return ParseOutcome::Error;
    }
    if (cmd == u"set-mode") {
        o.Command = CtlCommand::SetMode;
        if (hasWirelessOptions || positional.size() != 1
            || !ParseChoice(
                positional.at(0), { { "ap", DEVICE_AP }, { "bridge", DEVICE_WBRIDGE } }, o.Mode)) {
            error = QStringLiteral("usage: set-mode ap|bridge");
            return ParseOutcome::Error;
        }
        return ParseOutcome::Run;
    }
    if (cmd == u"set-wireless") {
        o.Command = CtlCommand::SetWireless;
        if (!positional.isEmpty()) {
            error = QStringLiteral("set-wireless takes options only");
            return ParseOutcome::Error;
        }
        if (!o.HasSsid) {
            error = QStringLiteral("set-wireless needs --ssid");
            return ParseOutcome::Error;
        }
        // Codes as set by choose: 0 none, 1 wep, 2 wpa-psk. A KeyLength, Auth or WpaMode of 0 or
        // more counts as given.
        if (o.Security == 0 && (o.HasKey || o.KeyLength >= 0 || o.Auth >= 0 || o.WpaMode >= 0)) {
            error
                = QStringLiteral("--key, --key-length, --auth and --wpa-mode need --security wep or wpa-psk");
            return ParseOutcome::Error;
        }
        if (o.Security == 1 && o.WpaMode >= 0) {
            error = QStringLiteral("--wpa-mode goes with --security wpa-psk");
            return ParseOutcome::Error;
        }
        if (o.Security == 2 && (o.KeyLength >= 0 || o.Auth >= 0)) {
            error = QStringLiteral("--key-length and --auth go with --security wep");
            return ParseOutcome::Error;
        }
        return ParseOutcome::Run;
    }
    if (cmd == u"wps") {
        o.Command = CtlCommand::Wps;
        // Example: "wps pin 12345670" sets WpsPin; "wps pin --ssid Home" sets WpsBridgePin. --ssid
        // is a command option, so it may come after "pin".
        if (!otherWireless && positional.size() == 1 && positional.at(0) == u"pbc" && !o.HasSsid) {
            o.WpsPbc = true;
            return ParseOutcome::Run;
        }
        if (!otherWireless && positional.size() == 2 && positional.at(0) == u"pin" && !o.HasSsid) {
            o.WpsPin = positional.at(1);
            return ParseOutcome::Run;
        }
        if (!otherWireless && positional.size() == 1 && positional.at(0) == u"pin" && o.HasSsid) {
            o.WpsBridgePin = true;
            return ParseOutcome::Run;
        }
        error = QStringLiteral("usage: wps pbc | wps pin PIN | wps pin --ssid SSID");
        return ParseOutcome::Error;
    }
    // An unknown word is reported only after the options have been taken, so a refused option
    // value is reported before it.
    error = QStringLiteral("unknown command %1").arg(cmd);
    return ParseOutcome::Error;
}

QString UsageText()
{
    // main prints this text for --help.
    return QStringLiteral(
        "Usage: qrxctl [-i|--interface NAME]... [--json] [-d|--device MAC] [-p|--password TEXT]\n"
        "              [--wait MS] [--retries N] [--code-page 65001|1252] COMMAND\n"
        "\n"
        "Configures QRX-512 access points on the local network with the setup wizard's protocol.\n"
        "\n"
        "Commands:\n"
        "  discover                        list the devices that answer (name, MAC, device IP,\n"
        "                                  local IP, local mask)\n"
        "  show                            log in, read and print the whole configuration\n"
        "  set-ip dhcp | set-ip static IP MASK [GATEWAY]\n"
        "  set-mode ap|bridge\n"
        "  set-wireless --ssid S [--wireless-mode bgn|bg|n] [--security none|wep|wpa-psk] [--key K]\n"
        "               [--key-length 64|128] [--auth open|shared|auto] [--wpa-mode wpa|wpa2|wpa-wpa2]\n"
        "                                  writes the access-point profile in access-point mode and\n"
        "                                  the station profile in bridge mode (automatic channel)\n"
        "  wps pbc | wps pin PIN | wps pin --ssid SSID   (the last in bridge mode)\n"
        "  survey                          list the access points the device hears\n"
        "  station-pin                     print the bridge's own WPS PIN\n"
        "  apply INVENTORY [--plan] [--jobs N]\n"
        "                                  configures every device of a JSON or CSV inventory\n"
        "                                  (\"-\": JSON from standard input) and verifies it;\n"
        "                                  --plan prints what would change and writes nothing\n"
        "\n"
        "Options:\n"
        "  -i, --interface NAME   use only this network adapter (repeatable; loopback allowed);\n"
        "                         without it QRX_ADAPTERS (comma-separated), else [Setting]\n"
        "                         Adapters of qrxctl.ini beside the program, else every adapter\n"
        "                         with an IPv4 address except loopback\n"
        "  --json                 print one JSON document on standard output\n"
        "  -d, --device MAC       the device to configure, when more than one answers\n"
        "  -p, --password TEXT    administrator password; else the first line of\n"
        "  --password-file FILE   this file; else QRX_PASSWORD; else blank\n"
        "  --wait MS              how long a discovery collects answers (default 4000)\n"
        "  --retries N            send a discovery, login, read or write again up to N times\n"
        "                         after its time-out (default 3; settings writes are safe to\n"
        "                         repeat; a WPS run is never started twice)\n"
        "  --code-page CP         the bytes typed texts (SSID, key, password) go to the device\n"
        "                         in: 65001 UTF-8, 1252 Windows-1252; else [Setting] CodePage\n"
        "                         of qrxctl.ini, else 65001. Lengths count these bytes; a text\n"
        "                         that reads as the device's own SSID goes back as its bytes\n"
        "  -h, --help             show this text\n"
        "  --version              show the version\n"
        "\n"
        "Without --key-length a WEP key of 13 or 26 bytes is taken as a 128-bit key.\n"
        "Exit status: 0 success; 1 the device refused, did not answer, or the login failed;\n"
        "2 bad usage or a value the setup wizard would refuse.\n"
        "apply exits 1 when any device failed or did not answer, 2 for a bad inventory (nothing sent).\n");
}
