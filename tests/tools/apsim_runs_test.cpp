// The emulator over time and at scale: the login port, the idle time-out, broadcast answers, WPS
// runs, a thousand devices, the state file across runs and the command line.
#include "apsim_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

using namespace apsimtest;

namespace {

// ---------------------------------------------------------------------------------------------
// Login port, idle time-out, broadcast answers
// ---------------------------------------------------------------------------------------------

TEST_F(ApsimTest, LoginReplyNamesAPortTheDeviceThenServes)
{
    // The free port goes into the only entry of "devices", which sets device 1's login port, as
    // the LISTEN dev=1 line checked below confirms.
    const std::uint16_t extra = FreeUdpPort();
    StartSim({ QStringLiteral("--devices"), QStringLiteral("2") },
        R"({"devices": [{"login_port": )" + std::to_string(extra) + "}]}");
    // The login goes out with the default empty password, and the reply must name the extra port
    // as the one the device now serves this client on.
    const auto reply = Exchange(client, sim, BuildLoginRequest(client.Mac(), DeviceMac(1).data()));
    ASSERT_TRUE(reply);
    const LoginReply login = DecodeLoginReply(reply->data(), reply->size());
    EXPECT_EQ(login.Result, 1);
    ASSERT_TRUE(login.HasPort);
    EXPECT_EQ(login.Port, extra);
    // Waiting for the LISTEN line means the port is bound before any request is sent to it;
    // sending earlier could lose the datagram.
    ASSERT_TRUE(sim.WaitForLineContaining("LISTEN dev=1 port=" + std::to_string(extra)));

    // Drain drops anything left from the login, so the next Receive can only be the answer to this
    // GetMode request.
    client.Drain();
    client.Send(BuildGetModeRequest(client.Mac()), {}, extra);
    const auto d = client.Receive(2000);
    ASSERT_TRUE(d);
    // The answer comes back from the extra port and from device 1's own address, 127.0.1.1.
    EXPECT_EQ(d->SourcePort, extra);
    EXPECT_EQ(d->SourceIp, FIRST_DEVICE);
    // Its client's requests are taken on that port only: the common port stays silent.
    client.Send(BuildGetModeRequest(client.Mac()), {}, sim.Port());
    // A short 300 ms wait is enough to show silence; a reply here would mean the common port still
    // serves the logged-in client.
    EXPECT_FALSE(client.Receive(300));
    // Device 2 does not listen there: a discovery on that port gets one answer only.
    client.Send(BuildDiscoverRequest(client.Mac()), {}, extra);
    // Collect asks for two replies so that a second one, if sent, would show up within the 500 ms.
    EXPECT_EQ(client.Collect(2, 500).size(), 1u);
}

TEST_F(ApsimTest, IdleTimeoutDropsTheLoginWithAnEvent)
{
    // With a time scale of 0.01, the 30000 ms idle time-out comes to about 300 ms, well inside the
    // 5000 ms wait below.
    StartSim({ QStringLiteral("--time-scale"), QStringLiteral("0.01") },
        R"({"devices": [{"idle_timeout_ms": 30000}]})");
    ASSERT_TRUE(Login(client, sim, 1));
    const auto d = client.Receive(5000);
    ASSERT_TRUE(d) << "no time-out event";
    // The event is deciphered with the same empty password that the login used.
    const Packet p = Plain(*d, {});
    EXPECT_EQ(p[HDR_CMD], CMD_EVENT);
    const auto events = DecodeEvent(p.data(), p.size());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Type, TLVTYPE_OTHER_CONNECTTIMEOUT);
    EXPECT_TRUE(sim.WaitForLineContaining("TIMEOUT dev=1"));
    // Once the time-out event has come, the device treats the client as logged out, so a
    // configuration request gets no answer within 300 ms.
    EXPECT_FALSE(Exchange(client, sim, BuildGetConfigRequest(client.Mac()), {}, 300)) << "the login is gone";
}

TEST_F(ApsimTest, BroadcastAnswerStaysOnLoopback)
{
    ProtocolClient listener(FreeUdpPort(), 0 /* any address: broadcasts reach only such sockets */);
    ASSERT_TRUE(listener.Ok());
    // The listener's port is passed as --reply-port, so the device's broadcast answer goes to that
    // port and not to the port the request came from.
    StartSim({ QStringLiteral("--reply-port"), QString::number(listener.LocalPort()) },
        R"({"devices": [{"reply_broadcast": true}]})");
    client.Send(BuildDiscoverRequest(client.Mac()), {}, sim.Port());
    const auto d = listener.Receive(2000);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->SourceIp, FIRST_DEVICE);
    // The requesting client's own socket must get nothing: the answer was broadcast only, not also
    // sent back directly.
    EXPECT_FALSE(client.Receive(200)) << "nothing to the requester's own port";
}

// Two emulators never share a port: the second cannot bind it and exits with 1, and the first
// goes on serving alone.
TEST_F(ApsimTest, SecondEmulatorOnTheSamePortExitsWithOne)
{
#ifdef QRX_APSIM_EXE
    // This block runs only when the emulator executable is known at build time; otherwise the test
    // body is empty and passes.
    StartSim({ QStringLiteral("--devices"), QStringLiteral("1") });
    QProcess second;
    // The second emulator is given the first one's port on purpose, so its bind must fail.
    second.start(QStringLiteral(QRX_APSIM_EXE),
        { QStringLiteral("--devices"), QStringLiteral("2"), QStringLiteral("--port"),
            QString::number(sim.Port()) });
    // waitForFinished returns false while the process still runs, meaning it somehow got the port.
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second emulator is running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QString error = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(error.contains(QStringLiteral("cannot bind UDP port %1").arg(sim.Port())))
        << error.toStdString();
    // No READY line: the second emulator stopped before it announced readiness.
    EXPECT_FALSE(second.readAllStandardOutput().contains("READY"));

    // The first emulator has a single device, so Collect asks for three replies and must get
    // exactly one, from 127.0.1.1.
    client.Send(BuildDiscoverRequest(client.Mac()), {}, sim.Port());
    const auto replies = client.Collect(3, 1000);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].SourceIp, FIRST_DEVICE);
#endif
}

// ---------------------------------------------------------------------------------------------
// WPS runs
// ---------------------------------------------------------------------------------------------

TEST_F(ApsimTest, WpsRunsSendTheirStatusEvents)
{
    // Each row describes one WPS run: the configured outcome, whether the device is a bridge, the
    // statuses that must appear, and the status that ends the run.
    struct Row
    {
        const char* Outcome;
        bool Bridge;
        std::vector<std::int32_t> MustContain;
        std::int32_t Last; // 0: no status event at all
        bool BridgePbc = false; // a bridge's push button instead of its PIN request for "Lab-Mixed"
        const char* Survey = nullptr; // the bridge's survey list (JSON), factory list otherwise
        const char* Joins = nullptr; // the bridge's station SSID after the run
    };
    // The first entry without WPS, then two with it: the push button joins the first of those.
    const char* wpsSurvey = R"([{"ssid": "Plain", "encryption": 3, "authentication": 3, "wps": false},
        {"ssid": "FirstWps", "encryption": 3, "authentication": 3, "wps": true},
        {"ssid": "SecondWps", "encryption": 0, "authentication": 0, "wps": true}])";
    // Rows run in order, each against a fresh emulator; the "none" row checks for silence instead
    // of events.
    const Row rows[] = {
        { "configured", false, { 3 }, 34 },
        { "idle", false, { 3 }, 1 },
        { "wsc_fail", false, { 3 }, 2 },
        { "too_many_ap", false, { 3, 257 }, 2 },
        { "password_mismatch", false, { 3, 262 }, 2 },
        { "no_ap", false, { 3, 258 }, 2 },
        { "none", false, {}, 0 }, // no event at all
        { "configured", true, { 3, 35 }, 34, false, nullptr, "Lab-Mixed" },
        { "wsc_fail", true, { 3, 35 }, 2 },
        { "configured", true, { 3, 35 }, 34, true, wpsSurvey, "FirstWps" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Outcome) + (row.Bridge ? " bridge" : " access point")
            + (row.BridgePbc ? " push button" : ""));
        // A Session gives each row its own emulator, client and state path, so no run inherits the
        // state of the one before.
        Session t;
        // For the first row the configuration reads {"devices": [{"mode": "ap", "wps": {"outcome":
        // "configured"}}]}; the last row also adds "survey" with the three-entry list before
        // "wps".
        ASSERT_TRUE(t.Start({ QStringLiteral("--time-scale"), QStringLiteral("0.01") },
            std::string(R"({"devices": [{"mode": ")") + (row.Bridge ? "bridge" : "ap") + R"(", )"
                + (row.Survey ? std::string(R"("survey": )") + row.Survey + ", " : std::string())
                + R"("wps": {"outcome": ")" + row.Outcome + R"("}}]})"));
        ASSERT_TRUE(Login(t.client, t.sim, 1));
        // The pending profile is used only by the bridge PIN request; its SSID is what the first
        // bridge row expects the station to join.
        tag_WL_CONFIG pending;
        CopyTextField(pending.WL_SSID, "Lab-Mixed");
        // Access point rows press the device's push button; bridge rows use the station PIN
        // request unless BridgePbc asks for the station push button.
        const Packet request = !row.Bridge ? BuildWPSPBCRequest(t.client.Mac())
            : row.BridgePbc                ? BuildStationWPSPBCRequest(t.client.Mac())
                                           : BuildStationWPSPINRequest(t.client.Mac(), pending);
        const auto reply = Exchange(t.client, t.sim, request);
        ASSERT_TRUE(reply);
        // The request itself is accepted with result 1 whatever the outcome; the outcome shows
        // only in the events that follow.
        EXPECT_EQ(Result(reply), 1);
        // When no status is expected, 500 ms of silence is checked and the event checks below are
        // skipped for this row.
        if (row.Last == 0) {
            EXPECT_FALSE(t.client.Receive(500)) << "a run without events";
            continue;
        }
        std::vector<std::int32_t> statuses;
        // Events are read until the last status equals row.Last; the cap of 40 stops a run that
        // never ends, which then fails the check on statuses.back().
        while (statuses.empty() || (statuses.back() != row.Last && statuses.size() < 40)) {
            const auto d = t.client.Receive(3000);
            // Each event must arrive within 3000 ms of the previous one; otherwise the run counts
            // as stalled.
            ASSERT_TRUE(d) << "the run stopped after " << statuses.size() << " events";
            const Packet p = Plain(*d, {});
            ASSERT_EQ(p[HDR_CMD], CMD_EVENT);
            // One event datagram may carry several status items, and all of them are kept in
            // order.
            for (const DeviceEvent& e : DecodeEvent(p.data(), p.size())) {
                ASSERT_EQ(e.Type, TLVTYPE_OTHER_WPS_STATUS);
                statuses.push_back(e.WpsStatus);
            }
        }
        EXPECT_EQ(statuses.front(), 3) << "Start WSC Process first";
        EXPECT_EQ(statuses.back(), row.Last);
        for (std::int32_t s : row.MustContain) {
            EXPECT_NE(std::find(statuses.begin(), statuses.end(), s), statuses.end()) << s;
        }
        // After the final status the run must go quiet; any further event fails here.
        EXPECT_FALSE(t.client.Receive(100)) << "nothing after the last status";
        // The request log must also show the final status.
        EXPECT_TRUE(t.sim.WaitForLineContaining("status=" + std::to_string(row.Last)));
        // Only rows that name a station SSID check the state file; for the push-button row with
        // the survey, FirstWps is the first entry marked wps, so the entry named Plain is passed
        // over.
        if (row.Joins) {
            const QString joins = QString::fromUtf8(row.Joins);
            EXPECT_TRUE(WaitForState(t.statePath, 1,
                [&](const QJsonObject& dev) {
                    return dev.value(u"station").toObject().value(u"ssid").toString() == joins;
                }))
                << "station SSID "
                << ReadState(t.statePath, 1)
                       .value(u"station")
                       .toObject()
                       .value(u"ssid")
                       .toString()
                       .toStdString();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A thousand devices, the state file across runs, the command line
// ---------------------------------------------------------------------------------------------

TEST_F(ApsimTest, AThousandDevicesAllAnswerOneDiscovery)
{
    // A single discovery is sent to the common port, and all 1000 answers must arrive within 10 s.
    StartSim({ QStringLiteral("--devices"), QStringLiteral("1000") });
    client.Send(BuildDiscoverRequest(client.Mac()), {}, sim.Port());
    const auto replies = client.Collect(1000, 10000);
    // The MAC taken from each header and each source address must both be distinct, so duplicated
    // or missing devices show as a set smaller than 1000.
    std::set<MacAddress> macs;
    std::set<std::uint32_t> addresses;
    for (const Datagram& d : replies) {
        macs.insert(MacFromBytes(d.Bytes.data() + HDR_MAC));
        addresses.insert(d.SourceIp);
    }
    EXPECT_EQ(macs.size(), 1000u);
    EXPECT_EQ(addresses.size(), 1000u);
    // The highest address is FIRST_DEVICE + 999, that is 0x7F000101 + 999 = 0x7F0004E8, or
    // 127.0.4.232.
    EXPECT_EQ(*addresses.rbegin(), FIRST_DEVICE + 999);
    ASSERT_TRUE(sim.WaitForLineContaining("DISCOVER replies=1000"));
    // Exactly one summary line is expected, so the reply burst is logged once and not once per
    // device.
    const auto lines = sim.LinesContaining("DISCOVER replies=1000");
    ASSERT_EQ(lines.size(), 1u);
    // The summary line is stored as a test property in the test report and also printed to
    // standard output.
    RecordProperty("apsim_discover_1000", lines[0]);
    std::printf("qrx-apsim: %s\n", lines[0].c_str());
}

TEST_F(ApsimTest, StateFileKeepsSettingsAcrossRuns)
{
    // Both runs use two devices, so device 2 exists in each and device 1 serves as the untouched
    // control.
    StartSim({ QStringLiteral("--devices"), QStringLiteral("2") });
    ASSERT_TRUE(Login(client, sim, 2));
    tag_WL_CONFIG profile;
    CopyTextField(profile.WL_SSID, "kept");
    profile.WL_MODE = 9;
    // Only device 2's wireless profile is changed, to SSID "kept".
    EXPECT_EQ(Result(Exchange(client, sim, BuildWlSettingRequest(client.Mac(), profile))), 1);
    // Stop must succeed so that the first run has finished with the state file before the second
    // run reads it.
    ASSERT_TRUE(sim.Stop());

    ApsimProcess again;
    // The second run is pointed at the fixture's statePath, the file the first run kept its state
    // in.
    ASSERT_TRUE(again.Start(
        { QStringLiteral("--devices"), QStringLiteral("2"), QStringLiteral("--state"), statePath }));
    // A new client is needed: the old one was tied to the stopped emulator, and the login must be
    // made again.
    ProtocolClient c2;
    ASSERT_TRUE(Login(c2, again, 2));
    const auto reply = Exchange(c2, again, BuildGetConfigRequest(c2.Mac()));
    ASSERT_TRUE(reply);
    tag_IP_CONFIG ip;
    tag_WL_CONFIG wl;
    int mode = 0;
    DecodeGetConfigReply(reply->data(), reply->size(), ip, wl, mode);
    EXPECT_STREQ(wl.WL_SSID, "kept");
    // Device 1 keeps its factory SSID, so the kept setting belongs to device 2 alone.
    EXPECT_EQ(ReadState(statePath, 1).value(u"wireless").toObject().value(u"ssid").toString(),
        QStringLiteral("wireless"));
}

TEST_F(ApsimTest, ExampleConfigurationFromTheReadme)
{
    // The example file is read from the source tree, so the test follows whatever that file holds.
    const QString example = QStringLiteral(QRX_SOURCE_DIR "/tests/tools/fixtures/apsim_example.json");
    StartSim({ QStringLiteral("--config"), example });
    client.Send(BuildDiscoverRequest(client.Mac()), {}, sim.Port());
    // Three replies are expected, and their names are compared as a set because the arrival order
    // is not fixed.
    auto replies = client.Collect(3, 2000);
    ASSERT_EQ(replies.size(), 3u);
    std::set<std::string> names;
    for (const Datagram& d : replies) {
        tag_DEV_INFO info;
        DecodeDiscoverReply(d.Bytes.data(), d.Bytes.size(), info);
        names.insert(info.DevName);
    }
    EXPECT_EQ(names, (std::set<std::string> { "Lobby", "Warehouse bridge", "QRX-512 #3" }));
    // The second device is a bridge with its own password and the Lobby device's faults do not
    // touch it.
    ASSERT_TRUE(Login(client, sim, 2, "bridge-pw"));
    // The mode request is enciphered with the bridge's own password, since that device does not
    // use the default empty one.
    const auto mode = Exchange(client, sim, BuildGetModeRequest(client.Mac()), "bridge-pw");
    ASSERT_TRUE(mode);
    tag_IP_CONFIG ip;
    tag_WL_CONFIG wl;
    int m = 0;
    // The mode reply is read with the get-config decoder, which fills m from its DEVICE_MODE item.
    DecodeGetConfigReply(mode->data(), mode->size(), ip, wl, m);
    EXPECT_EQ(m, DEVICE_WBRIDGE);
}

TEST_F(ApsimTest, EntryIndexesNoDeviceCanHaveNameNone)
{
    // Indexes that are fractional, negative or beyond any int name no device: the entry is
    // passed over, the others still count.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("odd.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"devices": [{"index": 2, "name": "Two"}, {"index": 3.44444e+36, "name": "Huge"},
                            {"index": -1, "name": "Negative"}, {"index": 1.5, "name": "Half"}]})");
    f.close();
    StartSim({ QStringLiteral("--config"), config });
    client.Send(BuildDiscoverRequest(client.Mac()), {}, sim.Port());
    // Collect asks for three replies so that a third device, if one existed, would add a third
    // name to the set.
    const auto replies = client.Collect(3, 2000);
    std::set<std::string> names;
    for (const Datagram& d : replies) {
        tag_DEV_INFO info;
        DecodeDiscoverReply(d.Bytes.data(), d.Bytes.size(), info);
        names.insert(info.DevName);
    }
    // Device 1 keeps its factory name, and device 2 takes the only valid entry.
    EXPECT_EQ(names, (std::set<std::string> { "QRX-512 #1", "Two" }));
    // The warnings name each index as written.
    const std::string errors = sim.ErrorText();
    for (const char* named :
        { "entry 2 names device 3.44444e+36,", "entry 3 names device -1,", "entry 4 names device 1.5," }) {
        EXPECT_NE(errors.find(named), std::string::npos) << named << " not in: " << errors;
    }
}

TEST(ApsimCommandLine, HelpBadOptionsAndBadConfiguration)
{
#ifndef QRX_APSIM_EXE
    GTEST_SKIP() << "qrx-apsim is not built";
#else
    // One QProcess is started several times in turn; each start follows a finished run.
    QProcess p;
    p.start(QStringLiteral(QRX_APSIM_EXE), { QStringLiteral("--help") });
    ASSERT_TRUE(p.waitForFinished(5000));
    // Help exits with 0 and lists every option checked in the loop below.
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* opt :
        { "--devices", "--password", "--address-base", "--time-scale", "--config", "--state", "--verbose" }) {
        EXPECT_TRUE(help.contains(QLatin1String(opt))) << opt;
    }

    // Zero devices is refused with exit code 2.
    p.start(QStringLiteral(QRX_APSIM_EXE), { QStringLiteral("--devices"), QStringLiteral("0") });
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2);

    // Loopback device addresses must stay inside 127.0.0.0/8.
    p.start(QStringLiteral(QRX_APSIM_EXE),
        { QStringLiteral("--devices"), QStringLiteral("300"), QStringLiteral("--address-base"),
            QStringLiteral("127.255.255.0") });
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2);

    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The unknown member "colour" sits inside a fault entry, and the error text must name it.
    f.write(R"({"devices": [{"faults": {"get_config": {"drop": 1, "colour": "red"}}}]})");
    f.close();
    p.start(QStringLiteral(QRX_APSIM_EXE), { QStringLiteral("--config"), bad });
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("colour")));
#endif
}

// A configuration the emulator refuses: exit 2 before any socket is opened, with the member (or
// the line) at fault. Members are checked in file order, numbers must be whole and in range in
// whatever form they are written, and a text is a string or a {"hex": ...} object of one member.
TEST(ApsimCommandLine, BadConfigurationsNameTheirFault)
{
#ifndef QRX_APSIM_EXE
    GTEST_SKIP() << "qrx-apsim is not built";
#else
    struct Case
    {
        QByteArray config;
        const char* message;
    };
    // The first case puts zeta before alpha, so naming zeta shows the file-order check. 65536 is
    // one past the largest port, 18446744073709551616 is 2^64, and -2147483649 is one below the
    // smallest 32-bit int.
    const Case cases[] = {
        { R"({"devices": [{"zeta": 1, "alpha": 2}]})", "device 1: zeta: unknown member" },
        { R"({"defaults": {"name": "x"}, "colour": 1})", "unknown member colour" },
        { R"({"devices": {}})", "devices: expected an array" },
        { "[]", "expected an object" },
        { R"({"devices": [{}, {"name": 5}]})", "device 2: name: expected a text of at most 255 bytes" },
        { R"({"devices": [{"name": {"hex": "4"}}]})",
            "device 1: name: expected a text of at most 255 bytes" },
        { R"({"devices": [{"name": {"hex": "41", "x": "42"}}]})",
            "device 1: name: expected a text of at most 255 bytes" },
        { R"({"devices": [{"wireless": {"ssid": ["x"]}}]})",
            "device 1: wireless.ssid: expected a text of at most 255 bytes" },
        { R"({"devices": [{"survey_generate": 1.5}]})",
            "device 1: survey_generate: expected an integer in range" },
        { R"({"devices": [{"login_port": 65536}]})", "device 1: login_port: expected an integer in range" },
        { R"({"devices": [{"idle_timeout_ms": 18446744073709551616}]})",
            "device 1: idle_timeout_ms: expected an integer in range" },
        { R"({"devices": [{"wps": {"statuses": [0, -2147483649]}}]})",
            "device 1: wps.statuses: expected an integer in range" },
        { R"({"devices": [{"mode": "adhoc"}]})", "device 1: mode: expected an integer in range" },
        { R"({"devices": [{"ip": {"dhcp": 1}}]})", "device 1: ip.dhcp: expected true or false" },
        { R"({"devices": [{"faults": {"login": {"drop": "some"}}}]})",
            "device 1: faults.login.drop: expected an integer in range" },
        { "{\"devices\": [\n  {\"name\": \"a\",}\n]}", ": line 2, column " },
        { "{\"devices\": []}\n// trailing\nx", ": line 3, column " },
        { "{\"devices\": [\n{\"index\": 1e400}]}", ": line 2: number overflow" },
        { "{\"devices\": [{\"name\": \"Caf\xE9\"}]}", ": line 1, column " },
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config.toStdString());
        QFile f(path);
        // Truncate empties the shared file before each case, so no leftover of a longer earlier
        // case remains.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.config);
        f.close();
        QProcess p;
        p.start(QStringLiteral(QRX_APSIM_EXE), { QStringLiteral("--config"), path });
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        // READY must never appear: a refused configuration stops the emulator before it serves.
        EXPECT_FALSE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("READY")));
    }
#endif
}

} // namespace
