// qrxctl against the access point emulator on loopback: every command, every exit code, the JSON
// shapes, the wizard's request order (log-in first, one re-login after a time-out, read-back), the
// value checks that refuse before anything is sent, and a discovery of a thousand devices.
#include "qrxctl_suite.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

using namespace ctltest;

namespace {

#if defined(QRXCTL_EXE) && defined(QRX_APSIM_EXE)

// ---------------------------------------------------------------------------------------------
// Usage
// ---------------------------------------------------------------------------------------------

TEST(QrxCtlUsage, HelpVersionAndBadUsage)
{
    // No emulator is started: --help must print usage and exit 0 without touching the network.
    const CtlRun help = RunCtl({ QStringLiteral("--help") });
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.OutText().contains(QStringLiteral("Usage: qrxctl")));
    // Where the adapters come from without --interface, in the order the program looks.
    const QString adapters = help.OutText().simplified();
    // simplified() folds line breaks and repeated spaces into single spaces, so phrases that the
    // help text wraps across lines still match.
    const qsizetype env = adapters.indexOf(QStringLiteral("QRX_ADAPTERS"));
    const qsizetype ini = adapters.indexOf(QStringLiteral("[Setting] Adapters of qrxctl.ini"));
    const qsizetype rest
        = adapters.indexOf(QStringLiteral("every adapter with an IPv4 address except loopback"));
    // Checking env >= 0 together with env < ini < rest also proves all three phrases are present:
    // ini is then at least 1, so rest cannot be -1.
    EXPECT_TRUE(env >= 0 && env < ini && ini < rest) << help.OutText().toStdString();
    for (const char* cmd :
        { "discover", "show", "set-ip", "set-mode", "set-wireless", "wps", "survey", "station-pin" }) {
        EXPECT_TRUE(help.OutText().contains(QString::fromUtf8(cmd))) << cmd;
    }
    const CtlRun version = RunCtl({ QStringLiteral("--version") });
    EXPECT_EQ(version.Code, 0);
    EXPECT_TRUE(version.OutText().startsWith(QStringLiteral("qrxctl "))) << version.OutText().toStdString();

    // The same parse errors as the in-process tests, now through the real program, to check how
    // they reach the user: exit code 2 and an empty stdout.
    const std::vector<QStringList> bad = {
        {},
        { QStringLiteral("frobnicate") },
        { QStringLiteral("--bogus"), QStringLiteral("show") },
        { QStringLiteral("show"), QStringLiteral("extra") },
        { QStringLiteral("-i") },
        { QStringLiteral("--wait"), QStringLiteral("soon"), QStringLiteral("discover") },
        { QStringLiteral("--retries"), QStringLiteral("-1"), QStringLiteral("discover") },
        { QStringLiteral("--retries"), QStringLiteral("21"), QStringLiteral("discover") },
        { QStringLiteral("-d"), QStringLiteral("not-a-mac"), QStringLiteral("show") },
        { QStringLiteral("set-ip") },
        { QStringLiteral("set-ip"), QStringLiteral("static"), QStringLiteral("10.0.0.2") },
        { QStringLiteral("set-mode"), QStringLiteral("adhoc") },
        { QStringLiteral("set-wireless") },
        { QStringLiteral("set-wireless"), QStringLiteral("--ssid"), QStringLiteral("x"),
            QStringLiteral("--security"), QStringLiteral("wpa") },
        { QStringLiteral("set-wireless"), QStringLiteral("--ssid"), QStringLiteral("x"),
            QStringLiteral("--key"), QStringLiteral("k") },
        { QStringLiteral("set-wireless"), QStringLiteral("--ssid"), QStringLiteral("x"),
            QStringLiteral("--wireless-mode"), QStringLiteral("ac") },
        { QStringLiteral("wps") },
        { QStringLiteral("wps"), QStringLiteral("pin") },
        { QStringLiteral("wps"), QStringLiteral("pbc"), QStringLiteral("--ssid"), QStringLiteral("x") },
    };
    for (const QStringList& args : bad) {
        // --interface lo is a valid global option, so each failure comes from the words after it.
        // An empty list thus becomes "--interface lo" with no command.
        const CtlRun r = RunCtl(QStringList { QStringLiteral("--interface"), QStringLiteral("lo") } + args);
        EXPECT_EQ(r.Code, 2) << args.join(QLatin1Char(' ')).toStdString();
        // Error text goes to stderr only; stdout must stay empty so that scripts reading it get
        // nothing.
        EXPECT_TRUE(r.Out.isEmpty()) << args.join(QLatin1Char(' ')).toStdString();
    }
}

// Values the wizard refuses: the wizard's message, exit 2, and not one datagram sent.
TEST_F(QrxCtlTest, RefusedValuesSendNothing)
{
    StartSim();
    struct Case
    {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        { Keys({ "set-ip", "static", "127.0.0.5", "255.0.0.0" }), "The IP Address entered is invalid." },
        { Keys({ "set-ip", "static", "10.1.2", "255.0.0.0" }), "The IP Address entered is invalid." },
        { Keys({ "set-ip", "static", "192.168.1.0", "255.255.255.0" }),
            "The IP Address entered is invalid." },
        { Keys({ "set-ip", "static", "192.168.1.10", "255.0.255.0" }),
            "The Subnet Mask entered is invalid." },
        { Keys({ "set-ip", "static", "192.168.1.10", "mask" }), "The Subnet Mask entered is invalid." },
        { Keys({ "set-ip", "static", "192.168.1.10", "255.255.255.0", "192.168.2.1" }),
            "The Default Gateway entered is invalid." },
        { Keys({ "set-ip", "static", "192.168.1.10", "255.255.255.0", "192.168.1.255" }),
            "The Default Gateway entered is invalid." },
        { Keys({ "set-wireless", "--ssid", "" }), "No SSID" },
        { Keys({ "set-wireless", "--ssid", "a-name-that-is-far-longer-than-32-chars" }),
            "The SSID can have at most 32 bytes." },
        { Keys({ "set-wireless", "--ssid", "x", "--security", "wep", "--key", "1234567" }),
            "You have entered an incorrect WEP key. Please try again." },
        { Keys({ "set-wireless", "--ssid", "x", "--security", "wep", "--key-length", "128", "--key",
              "0123456789abcdef012345678z" }),
            "You have entered an incorrect WEP key. Please try again." },
        { Keys({ "set-wireless", "--ssid", "x", "--security", "wep" }),
            "You have entered an incorrect WEP key. Please try again." },
        { Keys({ "set-wireless", "--ssid", "x", "--security", "wpa-psk", "--key", "short" }),
            "Passphrase should be between 8 to 63 charachers in ASCII format." },
        { QStringList { QStringLiteral("set-wireless"), QStringLiteral("--ssid"), QStringLiteral("x"),
              QStringLiteral("--security"), QStringLiteral("wpa-psk"), QStringLiteral("--key"),
              QString(63, QLatin1Char('a')) + QLatin1Char('x') },
            "Passphrase should be 64 hex digits." },
        { Keys({ "wps", "pin", "1234" }), "Invaild PIN Code" },
        { Keys({ "wps", "pin", "1234567a" }), "Invaild PIN Code" },
        { Keys({ "wps", "pin", "--ssid", "" }), "Invaild SSID" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CtlRun r = Ctl(c.args);
        // Exit 2 for every refusal, like a malformed command line, rather than exit 1 as for a
        // device failure.
        EXPECT_EQ(r.Code, 2);
        EXPECT_EQ(r.ErrText().trimmed(), QString::fromUtf8(c.message));
        EXPECT_TRUE(r.Out.isEmpty());
    }
    // Checked after all the cases: the emulator saw no request at all, not even a discovery, so
    // every value check runs before the program sends anything.
    EXPECT_TRUE(sim.RequestKeys().isEmpty()) << sim.RequestKeys().join(QLatin1Char(' ')).toStdString();
}

// ---------------------------------------------------------------------------------------------
// discover
// ---------------------------------------------------------------------------------------------

TEST_F(QrxCtlTest, DiscoverListsEveryDevice)
{
    // Three emulated devices. The text output must list each name "QRX-512 #k" and address
    // 127.0.1.k for k from 1 to 3.
    StartSim({}, 3);
    const CtlRun text = Ctl({ "discover" });
    ASSERT_EQ(text.Code, 0) << text.ErrText().toStdString();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(text.OutText().contains(QStringLiteral("QRX-512 #%1").arg(k)));
        EXPECT_TRUE(text.OutText().contains(QStringLiteral("127.0.1.%1").arg(k)));
    }

    const CtlRun json = Ctl({ "--json", "discover" });
    ASSERT_EQ(json.Code, 0);
    const QJsonArray list = json.Json().array();
    ASSERT_EQ(list.size(), 3) << json.OutText().toStdString();
    QSet<QString> macs;
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        // Keys are sorted before comparing, so each object must have exactly these five keys in
        // any order.
        EXPECT_EQ(SortedKeys(o), Keys({ "ip", "local_ip", "local_mask", "mac", "name" }));
        EXPECT_TRUE(o.value(QStringLiteral("name")).toString().startsWith(QStringLiteral("QRX-512 #")));
        EXPECT_EQ(o.value(QStringLiteral("local_ip")).toString(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(o.value(QStringLiteral("local_mask")).toString(), QStringLiteral("255.0.0.0"));
        // 17 characters is six two-digit groups plus five separators.
        EXPECT_EQ(o.value(QStringLiteral("mac")).toString().size(), 17);
        macs.insert(o.value(QStringLiteral("mac")).toString());
    }
    // Three distinct MACs: no device is listed twice.
    EXPECT_EQ(macs.size(), 3);
}

TEST_F(QrxCtlTest, DiscoverNamesTheAdaptersWhenNothingAnswers)
{
    // No emulator is running, so nothing answers. The program exits 1, and the message names each
    // adapter it tried together with its address.
    const CtlRun r = Ctl({ "discover" });
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("No device answered"))) << r.ErrText().toStdString();
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("lo (127.0.0.1)"))) << r.ErrText().toStdString();
    // With --json, silence still prints a valid, empty array, so a script can parse stdout
    // whatever the exit code.
    const CtlRun json = Ctl({ "--json", "discover" });
    EXPECT_EQ(json.Code, 1);
    EXPECT_TRUE(json.Json().isArray());
    EXPECT_TRUE(json.Json().array().isEmpty());
    // An adapter that does not exist: the engine's message, exit 1.
    const CtlRun none = RunCtl(Keys({ "-i", "qrxnone0", "show" }), nullptr, kScale, ns.Exec());
    EXPECT_EQ(none.Code, 1);
    EXPECT_TRUE(none.ErrText().contains(QStringLiteral("Unable to initialize adapter interface.")));
}

TEST_F(QrxCtlTest, ThousandDevicesAnswerOneDiscovery)
{
    StartSim({}, 1000);
    // Runs at time scale 1.0 instead of kScale.
    const CtlRun r = RunCtlLo({ QStringLiteral("--json"), QStringLiteral("discover") }, &sim, 1.0, ns.Exec());
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    const QJsonArray list = r.Json().array();
    EXPECT_EQ(list.size(), 1000);
    QSet<QString> macs, names;
    for (const QJsonValue& v : list) {
        macs.insert(v.toObject().value(QStringLiteral("mac")).toString());
        names.insert(v.toObject().value(QStringLiteral("name")).toString());
    }
    // 1000 distinct MACs, and the name "QRX-512 #1000", show that every device's reply was counted
    // and none was merged with another.
    EXPECT_EQ(macs.size(), 1000);
    EXPECT_TRUE(names.contains(QStringLiteral("QRX-512 #1000")));
}

// ---------------------------------------------------------------------------------------------
// Device choice, login, show
// ---------------------------------------------------------------------------------------------

TEST_F(QrxCtlTest, ShowPrintsTheWholeConfiguration)
{
    StartSim();
    const CtlRun r = Ctl({ "--json", "show" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    const QJsonObject o = r.Json().object();
    EXPECT_EQ(SortedKeys(o), Keys({ "ip", "mode", "wireless" }));
    EXPECT_EQ(o.value(QStringLiteral("mode")).toString(), QStringLiteral("ap"));
    const QJsonObject ip = o.value(QStringLiteral("ip")).toObject();
    EXPECT_EQ(SortedKeys(ip), Keys({ "address", "dhcp", "gateway", "netmask" }));
    EXPECT_FALSE(ip.value(QStringLiteral("dhcp")).toBool());
    EXPECT_EQ(ip.value(QStringLiteral("address")).toString(), QStringLiteral("127.0.1.1"));
    const QJsonObject wl = o.value(QStringLiteral("wireless")).toObject();
    EXPECT_EQ(SortedKeys(wl),
        Keys({ "auth", "channels", "cipher", "extension_channel", "security", "ssid", "standard_channel",
            "wep_key_length", "wireless_mode", "wpa_mode", "wps_pin" }));
    EXPECT_EQ(wl.value(QStringLiteral("ssid")).toString(), QStringLiteral("wireless"));
    EXPECT_EQ(wl.value(QStringLiteral("security")).toString(), QStringLiteral("none"));
    EXPECT_EQ(wl.value(QStringLiteral("channels")).toArray().size(), 11);
    EXPECT_EQ(wl.value(QStringLiteral("wps_pin")).toString().size(), 8);
    EXPECT_TRUE(wl.value(QStringLiteral("wireless_mode")).isNull());
    // Login, then the whole configuration, and a logout when the program ends.
    EXPECT_EQ(Exchange(), Keys({ "login", "get_config", "logout" }));

    // The same configuration in text form. Labels are padded so that values line up, which is why
    // the expected text holds several spaces.
    const CtlRun text = Ctl({ "show" });
    ASSERT_EQ(text.Code, 0);
    EXPECT_TRUE(text.OutText().contains(QStringLiteral("Security mode:    None")))
        << text.OutText().toStdString();
    EXPECT_TRUE(text.OutText().contains(QStringLiteral("QRX-512 #1")));
}

TEST_F(QrxCtlTest, PasswordFromOptionOrEnvironmentAndWrongPassword)
{
    // The emulator wants the password "s3cret". Without -p the login is refused, and the program
    // exits 1 with the engine's message.
    StartSim({}, 1, { QStringLiteral("--password"), QStringLiteral("s3cret") });
    const CtlRun wrong = Ctl({ "show" });
    EXPECT_EQ(wrong.Code, 1);
    EXPECT_EQ(wrong.ErrText().trimmed(), QStringLiteral("Unable to login the deivce."));

    const CtlRun option = Ctl({ "-p", "s3cret", "show" });
    EXPECT_EQ(option.Code, 0) << option.ErrText().toStdString();
    // The password must appear in neither output stream, not even on success.
    EXPECT_FALSE(option.OutText().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(option.ErrText().contains(QStringLiteral("s3cret")));

    // CtlEnv goes through RunCtl with this environment, so the test itself supplies the time scale
    // and "-i lo" that RunCtlLo would add.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QRX_TIME_SCALE"), QString::number(kScale));
    env.insert(QStringLiteral("QRX_PASSWORD"), QStringLiteral("s3cret"));
    const CtlRun fromEnv = CtlEnv(Keys({ "-i", "lo", "show" }), env);
    EXPECT_EQ(fromEnv.Code, 0) << fromEnv.ErrText().toStdString();
    // --password wins over the environment.
    const CtlRun both = CtlEnv(Keys({ "-i", "lo", "--password", "other", "show" }), env);
    EXPECT_EQ(both.Code, 1);
}

TEST_F(QrxCtlTest, DeviceChoiceAmongSeveral)
{
    StartSim({}, 2);
    // With two devices and no --device, the program refuses with exit 2 and a hint naming
    // --device, before any login.
    const CtlRun ambiguous = Ctl({ "show" });
    EXPECT_EQ(ambiguous.Code, 2);
    EXPECT_TRUE(ambiguous.ErrText().contains(QStringLiteral("--device")));
    EXPECT_TRUE(sim.Requests(QStringLiteral("login")).isEmpty());

    const QJsonArray list = Ctl({ "--json", "discover" }).Json().array();
    ASSERT_EQ(list.size(), 2);
    const QString second = list.at(1).toObject().value(QStringLiteral("mac")).toString();
    const CtlRun chosen = Ctl(QStringList {
        QStringLiteral("-d"), second.toLower(), QStringLiteral("--json"), QStringLiteral("show") });
    ASSERT_EQ(chosen.Code, 0) << chosen.ErrText().toStdString();
    // The device chosen is the second one from the discovery: show reports that device's IP
    // address.
    EXPECT_EQ(chosen.Json()
                  .object()
                  .value(QStringLiteral("ip"))
                  .toObject()
                  .value(QStringLiteral("address"))
                  .toString(),
        list.at(1).toObject().value(QStringLiteral("ip")).toString());

    // A MAC that no device has gives exit 1, and the message repeats the MAC.
    const CtlRun absent = Ctl({ "--device", "02:00:00:00:00:99", "show" });
    EXPECT_EQ(absent.Code, 1);
    EXPECT_TRUE(absent.ErrText().contains(QStringLiteral("02:00:00:00:00:99")));
}

// ---------------------------------------------------------------------------------------------
// set-ip
// ---------------------------------------------------------------------------------------------

TEST_F(QrxCtlTest, SetIpStaticWritesReadsBackAndSkipsUnchanged)
{
    StartSim();
    const CtlRun r = Ctl({ "--json", "set-ip", "static", "192.168.5.255", "255.255.255.0", "192.168.5.1" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    // x.y.z.255 is written as x.y.z.254; the read-back shows the device's new settings.
    const QJsonObject ip = r.Json().object().value(QStringLiteral("ip")).toObject();
    EXPECT_EQ(ip.value(QStringLiteral("address")).toString(), QStringLiteral("192.168.5.254"));
    EXPECT_EQ(ip.value(QStringLiteral("netmask")).toString(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(ip.value(QStringLiteral("gateway")).toString(), QStringLiteral("192.168.5.1"));
    // The second get_config is the read-back after the write, and its values are the ones checked
    // above.
    EXPECT_EQ(Exchange(), Keys({ "login", "get_config", "set_ip", "get_config", "logout" }));
}

TEST_F(QrxCtlTest, SetIpUnchangedSendsNoWrite)
{
    // The device starts with exactly the static settings the command asks for.
    StartSim(
        R"({"devices":[{"ip":{"dhcp":false,"address":"10.20.30.40","netmask":"255.255.0.0","gateway":"10.20.0.1"}}]})");
    const CtlRun same = Ctl({ "set-ip", "static", "10.20.30.40", "255.255.0.0", "10.20.0.1" });
    ASSERT_EQ(same.Code, 0) << same.ErrText().toStdString();
    // An unchanged setting is reported on stdout with exit 0, and no set_ip request is sent.
    EXPECT_TRUE(same.OutText().contains(QStringLiteral("nothing sent")));
    EXPECT_TRUE(sim.Requests(QStringLiteral("set_ip")).isEmpty());
}

TEST_F(QrxCtlTest, SetIpDhcpAndAlreadyDhcp)
{
    StartSim();
    const CtlRun r = Ctl({ "--json", "set-ip", "dhcp" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    EXPECT_TRUE(
        r.Json().object().value(QStringLiteral("ip")).toObject().value(QStringLiteral("dhcp")).toBool());
    // The emulator keeps its state between runs, so the second run below sees DHCP already on and
    // the write count stays at 1.
    ASSERT_EQ(sim.Requests(QStringLiteral("set_ip")).size(), 1);

    const CtlRun again = Ctl({ "set-ip", "dhcp" });
    EXPECT_EQ(again.Code, 0);
    EXPECT_TRUE(again.OutText().contains(QStringLiteral("nothing sent")));
    EXPECT_EQ(sim.Requests(QStringLiteral("set_ip")).size(), 1);
}

TEST_F(QrxCtlTest, SetIpRefusedByTheDevice)
{
    // result 0 makes the emulator refuse set_ip. Ctl passes "--retries 0", and a refusal is final,
    // so exactly one set_ip goes out.
    StartSim(R"({"devices":[{"faults":{"set_ip":{"result":0}}}]})");
    const CtlRun r = Ctl({ "set-ip", "static", "192.168.5.20", "255.255.255.0" });
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.ErrText().trimmed(), QStringLiteral("Unable to connect to the device."));
    EXPECT_EQ(sim.Requests(QStringLiteral("set_ip")).size(), 1);
}

// A write that gets no answer: one logout, one login, the write again; a second silence fails.
TEST_F(QrxCtlTest, SetIpTimeOutLogsInAgainOnce)
{
    // drop 1 silences only the first set_ip. The wizard's one re-login then sends the write again
    // and reads the result back.
    StartSim(R"({"devices":[{"faults":{"set_ip":{"drop":1}}}]})");
    const CtlRun r = Ctl({ "set-ip", "static", "192.168.5.20", "255.255.255.0" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    EXPECT_EQ(Exchange(),
        Keys({ "login", "get_config", "set_ip", "logout", "login", "set_ip", "get_config", "logout" }));
}

TEST_F(QrxCtlTest, SetIpSilentTwiceFails)
{
    // Every set_ip is dropped: two writes and two logins, one each before and after the wizard's
    // single re-login, then exit 1.
    StartSim(R"({"devices":[{"faults":{"set_ip":{"drop":"all"}}}]})");
    const CtlRun r = Ctl({ "set-ip", "dhcp" });
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.ErrText().trimmed(), QStringLiteral("Unable to connect to the device."));
    EXPECT_EQ(sim.Requests(QStringLiteral("set_ip")).size(), 2);
    EXPECT_EQ(sim.Requests(QStringLiteral("login")).size(), 2);
}

// qrxctl's own retries (default 3): a discovery, a login, a read or a write that met a time-out,
// or whose reply came damaged, is sent again; a refusal is final, and a WPS run is not started
// again.
TEST_F(QrxCtlTest, DefaultRetriesSendAgainAfterTimeOuts)
{
    struct Case
    {
        const char* name;
        const char* faults;
        QStringList args;
        int code;
        std::vector<const char*> exchange; // after the discovery; empty: not compared
        const char* counted; // with the number of its requests
        int count;
    };
    // Worked counts: a discovery with 2 drops is sent 3 times. A login with 3 drops is sent 4
    // times, the first attempt plus 3 retries. The write with 2 drops traces set_ip (lost),
    // logout, login, set_ip (lost), then a retried set_ip that is answered, so 3 set_ip in all.
    // Refusals stay at 1, and the silent WPS run stops at 2 wps_pbc.
    const std::vector<Case> cases = {
        { "discovery", R"({"discover":{"drop":2}})", Keys({ "show" }), 0, { "login", "get_config", "logout" },
            "discover", 3 },
        { "login", R"({"login":{"drop":3}})", Keys({ "show" }), 0,
            { "login", "login", "login", "login", "get_config", "logout" }, "login", 4 },
        { "login silent", R"({"login":{"drop":"all"}})", Keys({ "show" }), 1, {}, "login", 4 },
        { "read", R"({"get_config":{"drop":2}})", Keys({ "show" }), 0,
            { "login", "get_config", "get_config", "get_config", "logout" }, "get_config", 3 },
        { "write", R"({"set_ip":{"drop":2}})", Keys({ "set-ip", "dhcp" }), 0,
            { "login", "get_config", "set_ip", "logout", "login", "set_ip", "set_ip", "get_config",
                "logout" },
            "set_ip", 3 },
        { "write silent", R"({"set_ip":{"drop":"all"}})", Keys({ "set-ip", "dhcp" }), 1, {}, "set_ip", 4 },
        { "write refused", R"({"set_ip":{"result":0}})", Keys({ "set-ip", "dhcp" }), 1, {}, "set_ip", 1 },
        // A reply damaged on the way (its result item cut off) is not a refusal: sent again.
        { "login damaged", R"({"login":{"truncate_tlv":true}})", Keys({ "show" }), 1, {}, "login", 4 },
        { "login refused", R"({"login":{"result":0}})", Keys({ "show" }), 1, {}, "login", 1 },
        { "write damaged", R"({"set_ip":{"truncate_tlv":true}})", Keys({ "set-ip", "dhcp" }), 1, {}, "set_ip",
            4 },
        { "wps silent", R"({"wps_pbc":{"drop":"all"}})", Keys({ "wps", "pbc" }), 1, {}, "wps_pbc", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh one-device emulator with its faults spliced in. sim.Stop() at the
        // end of the loop makes the next StartSim begin with empty request logs.
        StartSim(QStringLiteral(R"({"devices":[{"faults":%1}]})").arg(QString::fromUtf8(c.faults)).toUtf8());
        // CtlRetrying leaves out "--retries 0", so qrxctl's default retries apply on top of the
        // wizard's re-login.
        const CtlRun r = CtlRetrying(c.args);
        EXPECT_EQ(r.Code, c.code) << r.ErrText().toStdString();
        if (!c.exchange.empty()) {
            QStringList expected;
            for (const char* k : c.exchange) {
                expected.push_back(QString::fromUtf8(k));
            }
            EXPECT_EQ(Exchange(), expected);
        }
        EXPECT_EQ(sim.Requests(QString::fromUtf8(c.counted)).size(), c.count);
        sim.Stop();
    }
}

// ---------------------------------------------------------------------------------------------
// set-mode
// ---------------------------------------------------------------------------------------------

TEST_F(QrxCtlTest, SetModeWritesOnlyAChange)
{
    StartSim();
    const CtlRun r = Ctl({ "set-mode", "bridge" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    // The mode page reads the current mode with get_mode before deciding whether to write.
    EXPECT_EQ(Exchange(), Keys({ "login", "get_config", "get_mode", "set_mode", "get_config", "logout" }));
    const CtlRun show = Ctl({ "--json", "show" });
    EXPECT_EQ(show.Json().object().value(QStringLiteral("mode")).toString(), QStringLiteral("bridge"));

    const CtlRun same = Ctl({ "set-mode", "bridge" });
    EXPECT_EQ(same.Code, 0);
    EXPECT_TRUE(same.OutText().contains(QStringLiteral("nothing sent")));
    // The second run finds bridge already set and sends no set_mode, so the count stays at 1.
    EXPECT_EQ(sim.Requests(QStringLiteral("set_mode")).size(), 1);
}

// The mode page logs in again after a silent mode request without logging out first.
TEST_F(QrxCtlTest, SetModeTimeOutLogsInAgainOnce)
{
    StartSim(R"({"devices":[{"faults":{"set_mode":{"drop":1}}}]})");
    const CtlRun r = Ctl({ "set-mode", "bridge" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    EXPECT_EQ(Exchange(),
        Keys({ "login", "get_config", "get_mode", "set_mode", "login", "set_mode", "get_config", "logout" }));

    // Stopped before a second emulator with other faults starts in the same test.
    sim.Stop();
    StartSim(R"({"devices":[{"faults":{"set_mode":{"result":0}}}]})");
    const CtlRun refused = Ctl({ "set-mode", "bridge" });
    EXPECT_EQ(refused.Code, 1);
    EXPECT_EQ(refused.ErrText().trimmed(), QStringLiteral("Unable to connect to the device."));
}

// A device that dropped the login (its connection time-out event) gets a login before the write.
TEST_F(QrxCtlTest, ExpiredLoginLogsInBeforeTheWrite)
{
    // get_mode is delayed 4000 ms, four times the device's 1000 ms idle time-out, so the login
    // lapses before the write. Both times are scaled alike.
    StartSim(R"({"devices":[{"idle_timeout_ms":1000,"faults":{"get_mode":{"delay_ms":4000}}}]})");
    const CtlRun r = Ctl({ "set-mode", "bridge" });
    ASSERT_EQ(r.Code, 0) << r.ErrText().toStdString();
    const QStringList keys = Exchange();
    const qsizetype setMode = keys.indexOf(QStringLiteral("set_mode"));
    // ASSERT_GE both fails when set_mode is absent (indexOf gives -1) and keeps setMode - 1 a
    // valid index for the next line.
    ASSERT_GE(setMode, 1) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(keys.at(setMode - 1), QStringLiteral("login")) << keys.join(QLatin1Char(' ')).toStdString();
    // The fresh login makes the first set_mode succeed, so it is not sent again.
    EXPECT_EQ(sim.Requests(QStringLiteral("set_mode")).size(), 1);
}

#else

// When either program is not built, the suite shows a single skipped test instead of running none.
TEST(QrxCtl, NeedsTheProgramsBuilt)
{
    GTEST_SKIP() << "qrxctl or qrx-apsim is not built";
}

#endif

} // namespace
