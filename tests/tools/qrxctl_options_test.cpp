// qrxctl's command line, read in-process: every option in its long, short and "=" forms, options
// before and after the command word, repeated options, and the message and outcome of each
// malformed line (the program turns Error into exit code 2).
#include "qrxctl/options.h"

#include "protocol/codec/records.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a QStringList from UTF-8 C strings in the order given. An empty string stays an element
// of its own, so { "-p", "" } is two words and a case can hand an option an empty value.
QStringList Args(std::initializer_list<const char*> words)
{
    QStringList out;
    for (const char* w : words) {
        out.push_back(QString::fromUtf8(w));
    }
    return out;
}

// Gathers what ParseCommandLine reports: the outcome it returns, plus the options and the error
// text it fills through its reference parameters.
struct Parsed
{
    ParseOutcome outcome;
    CCtlOptions options;
    QString error;
};

Parsed Parse(const QStringList& args)
{
    // The outcome starts as Error, with default options and an empty message. The call then
    // overwrites the outcome, and the options and message hold whatever the parser wrote into
    // them.
    Parsed p { ParseOutcome::Error, {}, {} };
    p.outcome = ParseCommandLine(args, p.options, p.error);
    return p;
}

// Each line must parse to Run. The case's check then tests only the fields that line is about, so
// one failing field shows up as one false check under that line's trace.
TEST(QrxCtlOptions, GoodLines)
{
    struct Case
    {
        QStringList args;
        // Returns true when every field the case cares about has the expected value. A
        // std::function lets every case carry its own lambda in one array.
        std::function<bool(const CCtlOptions&)> check;
    };
    const Case cases[] = {
        { Args({ "discover" }),
            [](const CCtlOptions& o) {
                // With only the command word, this pins the defaults: 4000 ms wait, 3 retries,
                // code page 0, 32 jobs, and no interfaces, JSON, password or plan.
                return o.Command == CtlCommand::Discover && o.Interfaces.isEmpty() && !o.Json
                    && o.WaitMs == 4000 && o.Retries == 3 && o.CodePage == 0 && !o.Password && o.Jobs == 32
                    && !o.Plan;
            } },
        // Short and long forms, "=" forms, global options on both sides of the command word.
        { Args({ "-i", "lo", "--interface=eth0", "show", "--interface", " veth1 ", "-d", "02-00-5e-00-01-02",
              "--json", "-p", "", "--wait=250", "--retries", "0", "--code-page", "1252" }),
            [](const CCtlOptions& o) {
                // The interfaces add up across repeats in the order given: -i lo, --interface=eth0
                // and --interface " veth1 " give three entries, and " veth1 " loses its spaces.
                // The empty -p value counts as given: Password compares equal to an empty string,
                // where the default case above has none. The MAC is kept as typed, dashes and all.
                // Retries 0 is accepted.
                return o.Command == CtlCommand::Show && o.Interfaces == Args({ "lo", "eth0", "veth1" })
                    && o.Device == QStringLiteral("02-00-5e-00-01-02") && o.Json && o.Password == QString()
                    && o.WaitMs == 250 && o.Retries == 0 && o.CodePage == 1252;
            } },
        // A repeated option: the last value counts.
        { Args({ "--password", "one", "--password-file", "a", "survey", "-p", "two", "--password-file=b",
              "--wait", "1", "--wait", "600000" }),
            [](const CCtlOptions& o) {
                // "one" is replaced by "two" even though the command word stands between them, and
                // 600000 is accepted as the top of the wait range.
                return o.Command == CtlCommand::Survey && o.Password == QStringLiteral("two")
                    && o.PasswordFile == QStringLiteral("b") && o.WaitMs == 600000;
            } },
        // An option's value may start with a dash.
        { Args({ "-p", "-secret", "station-pin" }),
            [](const CCtlOptions& o) {
                // "-secret" follows -p, so it is read as that option's value, not as an unknown
                // option.
                return o.Command == CtlCommand::StationPin && o.Password == QStringLiteral("-secret");
            } },
        { Args({ "set-ip", "dhcp" }),
            [](const CCtlOptions& o) { return o.Command == CtlCommand::SetIp && o.Dhcp; } },
        { Args({ "set-ip", "static", "10.0.0.2", "255.0.0.0" }),
            [](const CCtlOptions& o) {
                // Without the optional fourth word the gateway stays empty.
                return !o.Dhcp && o.Ip == QStringLiteral("10.0.0.2") && o.Mask == QStringLiteral("255.0.0.0")
                    && o.Gateway.isEmpty();
            } },
        { Args({ "set-ip", "static", "10.0.0.2", "--json", "255.0.0.0", "10.0.0.1" }),
            [](const CCtlOptions& o) { return o.Json && o.Gateway == QStringLiteral("10.0.0.1"); } },
        { Args({ "set-mode", "bridge" }), [](const CCtlOptions& o) { return o.Mode == DEVICE_WBRIDGE; } },
        { Args({ "set-mode", "ap" }), [](const CCtlOptions& o) { return o.Mode == DEVICE_AP; } },
        { Args({ "set-wireless", "--ssid", "" }),
            [](const CCtlOptions& o) {
                // HasSsid is set apart from Ssid, so an empty SSID still counts as given here and
                // is only refused later. Options not given leave WirelessMode 9, Security 0, and
                // -1 in KeyLength, Auth and WpaMode.
                return o.Command == CtlCommand::SetWireless && o.HasSsid && o.Ssid.isEmpty() && !o.HasKey
                    && o.WirelessMode == 9 && o.Security == 0 && o.KeyLength == -1 && o.Auth == -1
                    && o.WpaMode == -1;
            } },
        { Args({ "set-wireless", "--ssid=office", "--wireless-mode", "n", "--security", "wep", "--key", "k",
              "--key-length", "128", "--auth=shared" }),
            [](const CCtlOptions& o) {
                // The words map to numbers: "n" gives 6, "wep" 1, "--key-length 128" 1 and
                // "shared" 1. HasKey is set by --key.
                return o.Ssid == QStringLiteral("office") && o.WirelessMode == 6 && o.Security == 1
                    && o.HasKey && o.Key == QStringLiteral("k") && o.KeyLength == 1 && o.Auth == 1;
            } },
        { Args({ "set-wireless", "--ssid", "x", "--security", "wpa-psk", "--wpa-mode", "wpa-wpa2",
              "--wireless-mode", "bg", "--key=a=b" }),
            [](const CCtlOptions& o) {
                // "wpa-psk" gives 2, "wpa-wpa2" 2 and "bg" 0. "--key=a=b" is split at its first
                // "=" only, so the key keeps "a=b".
                return o.Security == 2 && o.WpaMode == 2 && o.WirelessMode == 0
                    && o.Key == QStringLiteral("a=b");
            } },
        { Args({ "wps", "pbc" }),
            [](const CCtlOptions& o) { return o.Command == CtlCommand::Wps && o.WpsPbc; } },
        { Args({ "wps", "pin", "12345670" }),
            [](const CCtlOptions& o) { return !o.WpsPbc && o.WpsPin == QStringLiteral("12345670"); } },
        { Args({ "wps", "pin", "--ssid", "home" }),
            [](const CCtlOptions& o) { return o.WpsBridgePin && o.Ssid == QStringLiteral("home"); } },
        { Args({ "apply", "-", "--plan", "--jobs", "4096" }),
            [](const CCtlOptions& o) {
                // A lone "-" after apply is taken as the inventory, not as an option. --plan and
                // --jobs may follow it, and 4096 is the highest job count accepted.
                return o.Command == CtlCommand::Apply && o.Inventory == QStringLiteral("-") && o.Plan
                    && o.Jobs == 4096;
            } },
        { Args({ "--json", "apply", "--jobs=1", "fleet.csv" }),
            [](const CCtlOptions& o) {
                // --json may come before apply while --jobs comes after it. The inventory may also
                // follow an option, and 1 is the lowest job count.
                return o.Json && o.Inventory == QStringLiteral("fleet.csv") && o.Jobs == 1;
            } },
    };
    for (const Case& c : cases) {
        // Labels every failure with the whole command line, so one table can cover all the lines.
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Parsed p = Parse(c.args);
        // ASSERT rather than EXPECT, so that the check never reads options from a line that
        // failed. The parser's message is printed with the failure.
        ASSERT_EQ(p.outcome, ParseOutcome::Run) << p.error.toStdString();
        EXPECT_TRUE(c.check(p.options));
    }
}

// --help and --version win over the command and its checks. When both are given, the first one on
// the line decides: "show --version --help" gives Version, and "--help show --version" gives Help.
TEST(QrxCtlOptions, HelpAndVersionWhereverTheyStand)
{
    EXPECT_EQ(Parse(Args({ "--help" })).outcome, ParseOutcome::Help);
    EXPECT_EQ(Parse(Args({ "-h" })).outcome, ParseOutcome::Help);
    EXPECT_EQ(Parse(Args({ "set-wireless", "--help" })).outcome, ParseOutcome::Help);
    // An unknown command word does not stop -h from giving Help.
    EXPECT_EQ(Parse(Args({ "frobnicate", "-h" })).outcome, ParseOutcome::Help);
    EXPECT_EQ(Parse(Args({ "--version" })).outcome, ParseOutcome::Version);
    EXPECT_EQ(Parse(Args({ "show", "--version", "--help" })).outcome, ParseOutcome::Version);
    EXPECT_EQ(Parse(Args({ "--help", "show", "--version" })).outcome, ParseOutcome::Help);
}

// Each line must give Error with exactly this message. The table also fixes which check comes
// first when a line breaks several rules.
TEST(QrxCtlOptions, BadLinesAndTheirMessages)
{
    struct Case
    {
        QStringList args;
        const char* message;
    };
    // "-" before the command is taken as the command word. Flags such as --json and --plan take no
    // "=" value. "apply a.json --ssid x" gets the apply usage text, not the wireless message that
    // discover and survey give.
    const Case cases[] = {
        { {}, "no command given" },
        { Args({ "--json" }), "no command given" },
        { Args({ "frobnicate" }), "unknown command frobnicate" },
        { Args({ "-", "show" }), "unknown command -" },
        { Args({ "--bogus", "show" }), "unknown option --bogus" },
        { Args({ "show", "-x" }), "unknown option -x" },
        { Args({ "show", "--bogus=1" }), "unknown option --bogus=1" },
        { Args({ "--json=1", "show" }), "unknown option --json=1" },
        { Args({ "show", "--plan=yes" }), "unknown option --plan=yes" },
        // The options of a command only after the command word.
        { Args({ "--ssid", "x", "set-wireless" }), "unknown option --ssid" },
        { Args({ "--plan", "apply", "a.json" }), "unknown option --plan" },
        { Args({ "-i" }), "option -i needs a value" },
        { Args({ "show", "--device" }), "option --device needs a value" },
        { Args({ "set-wireless", "--ssid" }), "option --ssid needs a value" },
        { Args({ "apply", "a.json", "--jobs" }), "--jobs needs a number from 1 to 4096" },
        { Args({ "set-wireless", "--ssid", "x", "--security" }), "--security is one of none, wep, wpa-psk" },
        { Args({ "-i", "", "show" }), "--interface needs one adapter name" },
        { Args({ "-i", "eth0,eth1", "show" }), "--interface needs one adapter name" },
        { Args({ "-d", "not-a-mac", "show" }), "--device needs a MAC address such as 02:00:5E:00:01:02" },
        { Args({ "-d", "02:00:5E:00:01:102", "show" }),
            "--device needs a MAC address such as 02:00:5E:00:01:02" },
        { Args({ "--wait", "soon", "discover" }), "--wait needs a number of milliseconds from 1 to 600000" },
        { Args({ "--wait", "0", "discover" }), "--wait needs a number of milliseconds from 1 to 600000" },
        { Args({ "--wait", "600001", "discover" }),
            "--wait needs a number of milliseconds from 1 to 600000" },
        // Every value of a repeated option is checked.
        { Args({ "--wait", "soon", "--wait", "100", "discover" }),
            "--wait needs a number of milliseconds from 1 to 600000" },
        { Args({ "--retries", "-1", "discover" }), "--retries needs a number from 0 to 20" },
        { Args({ "--retries", "21", "discover" }), "--retries needs a number from 0 to 20" },
        { Args({ "--code-page", "1250", "show" }), "--code-page is 65001 (UTF-8) or 1252" },
        { Args({ "show", "extra" }), "show takes no arguments" },
        { Args({ "discover", "--ssid", "x" }), "discover takes no wireless options" },
        { Args({ "survey", "--security", "none" }), "survey takes no wireless options" },
        { Args({ "show", "--plan" }), "--plan and --jobs go with apply" },
        { Args({ "discover", "--jobs", "32" }), "--plan and --jobs go with apply" },
        { Args({ "apply", "a.json", "--jobs", "0" }), "--jobs needs a number from 1 to 4096" },
        { Args({ "apply", "a.json", "--jobs", "4097" }), "--jobs needs a number from 1 to 4096" },
        { Args({ "apply" }), "usage: apply INVENTORY [--plan] [--jobs N]" },
        { Args({ "apply", "a.json", "b.json" }), "usage: apply INVENTORY [--plan] [--jobs N]" },
        { Args({ "apply", "a.json", "--ssid", "x" }), "usage: apply INVENTORY [--plan] [--jobs N]" },
        { Args({ "set-ip" }), "usage: set-ip dhcp | set-ip static IP MASK [GATEWAY]" },
        { Args({ "set-ip", "static", "10.0.0.2" }), "usage: set-ip dhcp | set-ip static IP MASK [GATEWAY]" },
        { Args({ "set-ip", "dhcp", "--key", "k" }), "set-ip takes no wireless options" },
        { Args({ "set-mode", "adhoc" }), "usage: set-mode ap|bridge" },
        { Args({ "set-mode" }), "usage: set-mode ap|bridge" },
        { Args({ "set-wireless" }), "set-wireless needs --ssid" },
        { Args({ "set-wireless", "office" }), "set-wireless takes options only" },
        { Args({ "set-wireless", "--ssid", "x", "--security", "wpa" }),
            "--security is one of none, wep, wpa-psk" },
        { Args({ "set-wireless", "--ssid", "x", "--wireless-mode", "ac" }),
            "--wireless-mode is one of bgn, bg, n" },
        { Args({ "set-wireless", "--ssid", "x", "--key-length", "256" }), "--key-length is 64 or 128" },
        { Args({ "set-wireless", "--ssid", "x", "--auth", "none" }), "--auth is one of open, shared, auto" },
        { Args({ "set-wireless", "--ssid", "x", "--wpa-mode", "wpa3" }),
            "--wpa-mode is one of wpa, wpa2, wpa-wpa2" },
        { Args({ "set-wireless", "--ssid", "x", "--key", "k" }),
            "--key, --key-length, --auth and --wpa-mode need --security wep or wpa-psk" },
        { Args({ "set-wireless", "--ssid", "x", "--security", "wep", "--wpa-mode", "wpa2" }),
            "--wpa-mode goes with --security wpa-psk" },
        { Args({ "set-wireless", "--ssid", "x", "--security", "wpa-psk", "--auth", "open" }),
            "--key-length and --auth go with --security wep" },
        { Args({ "wps" }), "usage: wps pbc | wps pin PIN | wps pin --ssid SSID" },
        { Args({ "wps", "pin" }), "usage: wps pbc | wps pin PIN | wps pin --ssid SSID" },
        { Args({ "wps", "pbc", "--ssid", "x" }), "usage: wps pbc | wps pin PIN | wps pin --ssid SSID" },
        { Args({ "wps", "pin", "--ssid", "x", "--key", "k" }),
            "usage: wps pbc | wps pin PIN | wps pin --ssid SSID" },
        { Args({ "wps", "pin", "1234", "5678" }), "usage: wps pbc | wps pin PIN | wps pin --ssid SSID" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Parsed p = Parse(c.args);
        // EXPECT here, unlike the good lines, so that one wrong outcome still shows the message
        // compared on the next line.
        EXPECT_EQ(p.outcome, ParseOutcome::Error);
        // Compared as std::string so gtest prints both texts when they differ.
        EXPECT_EQ(p.error.toStdString(), c.message);
    }
}

// ParseMacText accepts surrounding spaces, lowercase hex, dashes as separators and one-digit
// groups ("2-0-5E-0-1-2"). It refuses empty text, five or seven groups, an empty group and a
// non-hex digit.
TEST(QrxCtlOptions, MacTexts)
{
    // Zeroed six-byte buffer that each call fills. It is reused across calls, so only the return
    // values of the later calls are tested.
    std::uint8_t mac[6] {};
    ASSERT_TRUE(ParseMacText(QStringLiteral(" 02:00:5e:00:01:0A "), mac));
    // Bytes come in text order: the third group "5e" lands in mac[2] as 0x5E, and the last group
    // "0A" lands in mac[5].
    EXPECT_EQ(mac[2], 0x5E);
    EXPECT_EQ(mac[5], 0x0A);
    EXPECT_TRUE(ParseMacText(QStringLiteral("2-0-5E-0-1-2"), mac));
    for (const char* bad :
        { "", "02:00:5E:00:01", "02:00:5E:00:01:02:03", "02:00:5E:00::02", "02:00:5E:00:01:0G" }) {
        EXPECT_FALSE(ParseMacText(QString::fromUtf8(bad), mac)) << bad;
    }
}

} // namespace
