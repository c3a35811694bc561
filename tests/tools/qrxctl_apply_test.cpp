// qrxctl apply against the access point emulator: a mixed inventory configured and verified, a
// rerun that writes only what the device cannot report, --plan, devices that fail beside devices
// that succeed, and inventories refused before a single datagram is sent.
#include "qrxctl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace ctltest;

namespace {

#if defined(QRXCTL_EXE) && defined(QRX_APSIM_EXE)

constexpr double kScale = 0.1;

QString Mac(int k)
{
    return QStringLiteral("02:51:52:00:00:%1").arg(k, 2, 10, QLatin1Char('0'));
}

class QrxCtlApplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoveNamespaces({ QStringLiteral("qrxA_") });
        QString why;
        ns.Create(why);
    }

    void StartSim(int devices, const QByteArray& config = {})
    {
        const QStringList args { QStringLiteral("--time-scale"), QString::number(kScale),
            QStringLiteral("--devices"), QString::number(devices) };
        ASSERT_TRUE(sim.Start(args, config, ns.Exec())) << sim.ErrorText().toStdString();
    }

    // Writes the inventory beside the test and runs apply on it.
    CtlRun Apply(const QByteArray& inventory, const QStringList& extra = {},
        const QString& name = QStringLiteral("inventory.json"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(inventory);
        file.close();
        return RunCtlLo(
            QStringList { QStringLiteral("--wait"), QStringLiteral("1000"), QStringLiteral("apply"), path }
                + extra,
            &sim, kScale, ns.Exec());
    }

    // The result rows of a --json run by MAC.
    static QJsonObject Rows(const CtlRun& r)
    {
        QJsonObject out;
        for (const QJsonValue& v : r.Json().object().value(QStringLiteral("devices")).toArray()) {
            out.insert(v.toObject().value(QStringLiteral("mac")).toString(), v.toObject());
        }
        return out;
    }

    static QString Result(const QJsonObject& rows, int k)
    {
        return rows.value(Mac(k)).toObject().value(QStringLiteral("result")).toString();
    }

    // The writes the emulator received since the last call, as "dev=N key".
    QStringList Writes()
    {
        sim.Settle();
        QStringList out;
        for (const QString& line : sim.Lines().mid(seen)) {
            if (!line.startsWith(QStringLiteral("REQ "))) {
                continue;
            }
            const QString dev = line.section(QLatin1Char(' '), 1, 1);
            const qsizetype at = line.indexOf(QStringLiteral(" key="));
            const QString key = line.mid(at + 5).section(QLatin1Char(' '), 0, 0);
            if (key.startsWith(QStringLiteral("set")) || key == u"station_set") {
                out.push_back(dev + QLatin1Char(' ') + key);
            }
        }
        seen = int(sim.Lines().size());
        return out;
    }

    // Devices run side by side: the writes of each device in their order, device after device.
    static QStringList ByDevice(QStringList writes)
    {
        std::stable_sort(writes.begin(), writes.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char(' '), 0, 0).mid(4).toInt()
                < b.section(QLatin1Char(' '), 0, 0).mid(4).toInt();
        });
        return writes;
    }

    // A request names no device: on the common port no device may be logged in while another
    // logs in. The first login the emulator saw while another device was still logged in, or empty.
    QString LoginWhileAnotherIsIn(int from, const QList<int>& refused)
    {
        sim.Settle();
        QList<int> in;
        for (const QString& line : sim.Lines().mid(from)) {
            if (!line.startsWith(QStringLiteral("REQ dev="))) {
                continue;
            }
            const int dev = line.section(QLatin1Char(' '), 1, 1).mid(4).toInt();
            const QString key
                = line.mid(line.indexOf(QStringLiteral(" key=")) + 5).section(QLatin1Char(' '), 0, 0);
            if (key == u"login") {
                in.removeAll(dev);
                if (!in.isEmpty()) {
                    return line;
                }
                if (!refused.contains(dev)) {
                    in.push_back(dev);
                }
            } else if (key == u"logout") {
                in.removeAll(dev);
            }
        }
        return {};
    }

    CLoopbackNamespace ns { QStringLiteral("qrxA_") };
    CApSim sim;
    QTemporaryDir dir;
    int seen = 0;
};

// Access point with a static address and WPA2, a bridge with a station profile, DHCP with an
// open profile, WEP; device 5 is in no entry. Then the same inventory again.
const char* const kMixed = R"({
  "defaults": { "mode": "ap" },
  "devices": [
    { "mac": "02:51:52:00:00:01",
      "ip": { "mode": "static", "address": "192.168.5.21", "mask": "255.255.255.0", "gateway": "192.168.5.1" },
      "wireless": { "ssid": "office", "security": "wpa-psk", "key": "psk-SECRET-123", "wpa-mode": "wpa2" } },
    { "mac": "02:51:52:00:00:02", "mode": "bridge", "wireless": { "ssid": "uplink", "security": "none" } },
    { "mac": "02:51:52:00:00:03", "ip": { "mode": "dhcp" }, "wireless": { "ssid": "plain" } },
    { "mac": "02:51:52:00:00:04", "wireless": { "ssid": "lab", "security": "wep", "key": "wepSECRET1234" } }
  ]
})";

TEST_F(QrxCtlApplyTest, MixedInventoryThenRerunWritesOnlyUnreadableProfiles)
{
    StartSim(5);
    const CtlRun first = Apply(kMixed, { QStringLiteral("--json") });
    ASSERT_EQ(first.Code, 0) << first.ErrText().toStdString() << first.OutText().toStdString();
    QJsonObject rows = Rows(first);
    EXPECT_EQ(rows.size(), 4);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(Result(rows, k), QStringLiteral("configured")) << k;
    }
    EXPECT_FALSE(rows.contains(Mac(5)));
    // The wizard's order within each device; nothing for the device without an entry.
    EXPECT_EQ(ByDevice(Writes()),
        QStringList({ QStringLiteral("dev=1 set_ip"), QStringLiteral("dev=1 set_wireless"),
            QStringLiteral("dev=2 set_mode"), QStringLiteral("dev=2 station_set"),
            QStringLiteral("dev=3 set_ip"), QStringLiteral("dev=3 set_wireless"),
            QStringLiteral("dev=4 set_wireless") }));
    EXPECT_FALSE(first.OutText().contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(first.ErrText().contains(QStringLiteral("SECRET")));

    // Everything the devices report is in place; keys and the station profile are written again.
    const CtlRun again = Apply(kMixed, { QStringLiteral("--json") });
    ASSERT_EQ(again.Code, 0) << again.ErrText().toStdString();
    rows = Rows(again);
    EXPECT_EQ(Result(rows, 3), QStringLiteral("unchanged"));
    EXPECT_TRUE(rows.value(Mac(3)).toObject().value(QStringLiteral("changes")).toArray().isEmpty());
    EXPECT_EQ(ByDevice(Writes()),
        QStringList({ QStringLiteral("dev=1 set_wireless"), QStringLiteral("dev=2 station_set"),
            QStringLiteral("dev=4 set_wireless") }));
    const QString why
        = rows.value(Mac(1)).toObject().value(QStringLiteral("changes")).toArray().at(0).toString();
    EXPECT_TRUE(why.contains(QStringLiteral("key not readable: written each run"))) << why.toStdString();
}

TEST_F(QrxCtlApplyTest, PlanWritesNothing)
{
    StartSim(2);
    // The CSV form: one row per device, the members as columns.
    const QByteArray csv = "mac,ip.mode,ip.address,ip.mask,wireless.ssid,wireless.security,wireless.key\n"
                           "02:51:52:00:00:01,static,192.168.7.2,255.255.255.0,,,\n"
                           "02:51:52:00:00:02,,,,guest,wpa-psk,\"a,passphrase\"\n";
    const CtlRun plan
        = Apply(csv, { QStringLiteral("--plan"), QStringLiteral("--json") }, QStringLiteral("inventory.csv"));
    ASSERT_EQ(plan.Code, 0) << plan.ErrText().toStdString();
    const QJsonObject rows = Rows(plan);
    EXPECT_EQ(Result(rows, 1), QStringLiteral("planned"));
    EXPECT_EQ(Result(rows, 2), QStringLiteral("planned"));
    EXPECT_TRUE(rows.value(Mac(1))
                    .toObject()
                    .value(QStringLiteral("changes"))
                    .toArray()
                    .at(0)
                    .toString()
                    .contains(QStringLiteral("192.168.7.2")));
    EXPECT_TRUE(rows.value(Mac(2))
                    .toObject()
                    .value(QStringLiteral("changes"))
                    .toArray()
                    .at(0)
                    .toString()
                    .contains(QStringLiteral("key not readable")));
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_FALSE(plan.OutText().contains(QStringLiteral("passphrase")));
}

TEST_F(QrxCtlApplyTest, FailingDevicesDoNotStopTheOthers)
{
    // Device 2 has another password, device 3 drops its write, the one after the re-login and the
    // two of qrxctl's default retries; device 9 does not exist. Device 1 logs in with its entry's password.
    StartSim(4, R"({"devices":[{"password":"pw-SECRET-1"},{"password":"other"},
        {"faults":{"set_ip":{"drop":"all"}}},{}]})");
    const CtlRun r = Apply(R"({
      "defaults": { "ip": { "mode": "static", "address": "192.168.6.10", "mask": "255.255.255.0" } },
      "devices": [
        { "mac": "02:51:52:00:00:01", "password": "pw-SECRET-1" },
        { "mac": "02:51:52:00:00:09" },
        { "mac": "*" }
      ]
    })",
        { QStringLiteral("--json") });
    EXPECT_EQ(r.Code, 1) << r.ErrText().toStdString();
    const QJsonObject rows = Rows(r);
    EXPECT_EQ(Result(rows, 1), QStringLiteral("configured"));
    EXPECT_EQ(Result(rows, 2), QStringLiteral("failed"));
    EXPECT_EQ(Result(rows, 3), QStringLiteral("failed"));
    EXPECT_EQ(Result(rows, 4), QStringLiteral("configured"));
    EXPECT_EQ(Result(rows, 9), QStringLiteral("missing"));
    EXPECT_EQ(r.Json().object().value(QStringLiteral("failed")).toInt(), 3);
    EXPECT_FALSE(r.OutText().contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(r.ErrText().contains(QStringLiteral("SECRET")));
    EXPECT_EQ(ByDevice(Writes()),
        QStringList({ QStringLiteral("dev=1 set_ip"), QStringLiteral("dev=3 set_ip"),
            QStringLiteral("dev=3 set_ip"), QStringLiteral("dev=3 set_ip"), QStringLiteral("dev=3 set_ip"),
            QStringLiteral("dev=4 set_ip") }));
}

// Seven devices four at a time: the mixed entries configured beside a device that refuses the
// password, one that drops its writes and one whose read-back differs; one entry names a device
// that is not there. Every row is right and the failures stop nobody.
TEST_F(QrxCtlApplyTest, MixedFleetSideBySideWithFaults)
{
    StartSim(7, R"({"devices":[{},{},{},{},
        {"faults":{"login":{"result":0}}},
        {"faults":{"set_ip":{"drop":"all"},"set_wireless":{"drop":"all"}}},
        {"faults":{"set_wireless":{"ignore":true}}}]})");
    const QByteArray inventory = R"({
      "defaults": { "mode": "ap" },
      "devices": [
        { "mac": "02:51:52:00:00:01",
          "ip": { "mode": "static", "address": "192.168.5.21", "mask": "255.255.255.0", "gateway": "192.168.5.1" },
          "wireless": { "ssid": "office", "security": "wpa-psk", "key": "psk-SECRET-123", "wpa-mode": "wpa2" } },
        { "mac": "02:51:52:00:00:02", "mode": "bridge", "wireless": { "ssid": "uplink", "security": "none" } },
        { "mac": "02:51:52:00:00:03", "ip": { "mode": "dhcp" }, "wireless": { "ssid": "plain" } },
        { "mac": "02:51:52:00:00:04", "wireless": { "ssid": "lab", "security": "wep", "key": "wepSECRET1234" } },
        { "mac": "02:51:52:00:00:05", "wireless": { "ssid": "five" } },
        { "mac": "02:51:52:00:00:06", "ip": { "mode": "dhcp" }, "wireless": { "ssid": "six" } },
        { "mac": "02:51:52:00:00:07", "wireless": { "ssid": "seven" } },
        { "mac": "02:51:52:00:00:09", "ip": { "mode": "dhcp" } }
      ]
    })";
    const CtlRun r = Apply(inventory,
        { QStringLiteral("--json"), QStringLiteral("--jobs"), QStringLiteral("4"),
            QStringLiteral("--retries"), QStringLiteral("1") });
    EXPECT_EQ(r.Code, 1) << r.ErrText().toStdString();
    const QJsonObject rows = Rows(r);
    EXPECT_EQ(rows.size(), 8);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(Result(rows, k), QStringLiteral("configured")) << k;
    }
    struct Failure
    {
        int device;
        const char* result;
        const char* message;
    };
    const Failure failures[] = {
        { 5, "failed", "login" },
        { 6, "failed", "Unable to connect to the device." },
        { 7, "failed", "read-back differs: profile \"wireless\" none" },
        { 9, "missing", "did not answer the discovery" },
    };
    for (const Failure& f : failures) {
        const QJsonObject row = rows.value(Mac(f.device)).toObject();
        EXPECT_EQ(row.value(QStringLiteral("result")).toString(), QString::fromLatin1(f.result)) << f.device;
        EXPECT_TRUE(row.value(QStringLiteral("message")).toString().contains(QString::fromUtf8(f.message)))
            << f.device << " " << row.value(QStringLiteral("message")).toString().toStdString();
    }
    EXPECT_EQ(r.Json().object().value(QStringLiteral("done")).toInt(), 4);
    EXPECT_EQ(r.Json().object().value(QStringLiteral("failed")).toInt(), 4);
    EXPECT_EQ(LoginWhileAnotherIsIn(seen, { 5 }), QString());
    // Device 6 got its IP write, once more after a new login and once for the retry; device 5 none.
    EXPECT_EQ(ByDevice(Writes()),
        QStringList({ QStringLiteral("dev=1 set_ip"), QStringLiteral("dev=1 set_wireless"),
            QStringLiteral("dev=2 set_mode"), QStringLiteral("dev=2 station_set"),
            QStringLiteral("dev=3 set_ip"), QStringLiteral("dev=3 set_wireless"),
            QStringLiteral("dev=4 set_wireless"), QStringLiteral("dev=6 set_ip"),
            QStringLiteral("dev=6 set_ip"), QStringLiteral("dev=7 set_wireless") }));
    EXPECT_FALSE(r.OutText().contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(r.ErrText().contains(QStringLiteral("SECRET")));

    // The plain report: a heading and one row per device, the failures with their message.
    const CtlRun plain = Apply(inventory, { QStringLiteral("--jobs"), QStringLiteral("8") });
    EXPECT_EQ(plain.Code, 1);
    const QStringList lines = plain.OutText().trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 9) << plain.OutText().toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("MAC")));
    for (int k : { 1, 2, 3, 4, 5, 6, 7, 9 }) {
        EXPECT_EQ(lines.filter(Mac(k)).size(), 1) << k;
    }
    EXPECT_TRUE(plain.ErrText().contains(QStringLiteral("apply: 4 done, 4 failed, 0 left")))
        << plain.ErrText().toStdString();
}

// Devices that name a port of their own are talked to side by side: with every configuration
// read held back by the device, all of them are asked before any of them is written to. One at a
// time, the first device is done before the next is asked.
TEST_F(QrxCtlApplyTest, RequestsToDifferentDevicesOverlap)
{
    constexpr int kDevices = 4;
    QByteArray config = R"({"defaults":{"faults":{"get_config":{"delay_ms":2000}}},"devices":[)";
    for (int k = 1; k <= kDevices; ++k) {
        config += (k > 1 ? "," : "") + QByteArray(R"({"login_port":)") + QByteArray::number(47000 + k) + "}";
    }
    config += "]}";
    StartSim(kDevices, config);
    const QByteArray inventory = R"({"devices":[{"mac":"*","ip":{"mode":"dhcp"}}]})";
    for (const int jobs : { kDevices, 1 }) {
        const CtlRun r = Apply(inventory, { QStringLiteral("--jobs"), QString::number(jobs) });
        EXPECT_EQ(r.Code, 0) << r.ErrText().toStdString();
        // Devices on ports of their own stay logged in side by side. (One at a time, a logout on
        // the device's port and the next login on the common port may reach the emulator in
        // either order.)
        if (jobs > 1) {
            EXPECT_FALSE(LoginWhileAnotherIsIn(seen, {}).isEmpty());
        }
        // The order in which the devices were asked for their configuration and written to.
        QStringList order;
        for (const QString& line : sim.Lines().mid(seen)) {
            if (line.startsWith(QStringLiteral("REQ ")) && !line.contains(QStringLiteral("dev=all"))) {
                const QString key
                    = line.mid(line.indexOf(QStringLiteral(" key=")) + 5).section(QLatin1Char(' '), 0, 0);
                if (key == u"get_config" || key == u"set_ip") {
                    order.push_back(key);
                }
            }
        }
        seen = int(sim.Lines().size());
        const qsizetype firstWrite = order.indexOf(QStringLiteral("set_ip"));
        ASSERT_GE(firstWrite, 0) << jobs;
        if (jobs > 1) {
            EXPECT_EQ(firstWrite, kDevices) << order.join(QLatin1Char(' ')).toStdString();
        } else {
            EXPECT_EQ(firstWrite, 1) << order.join(QLatin1Char(' ')).toStdString();
        }
        // The next run starts from the factory state again.
        if (jobs > 1) {
            sim.Stop();
            StartSim(kDevices, config);
            seen = 0;
        }
    }
}

// The password of the entries without one comes from --password-file; a file that cannot be read
// is a usage error before anything is sent.
TEST_F(QrxCtlApplyTest, PasswordFile)
{
    StartSim(2, R"({"defaults":{"password":"file-SECRET"}})");
    const QString file = dir.filePath(QStringLiteral("password"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("file-SECRET\n");
    out.close();
    const QByteArray inventory = R"({"devices":[{"mac":"*","ip":{"mode":"dhcp"}}]})";
    const CtlRun r = Apply(inventory, { QStringLiteral("--password-file"), file });
    EXPECT_EQ(r.Code, 0) << r.ErrText().toStdString() << r.OutText().toStdString();
    EXPECT_EQ(r.OutText().count(QStringLiteral("configured")), 2) << r.OutText().toStdString();
    EXPECT_FALSE(r.OutText().contains(QStringLiteral("SECRET")));
    EXPECT_EQ(Writes().size(), 2);

    const CtlRun missing
        = Apply(inventory, { QStringLiteral("--password-file"), dir.filePath(QStringLiteral("none")) });
    EXPECT_EQ(missing.Code, 2);
    EXPECT_TRUE(Writes().isEmpty());
}

// A bad entry anywhere: every problem named by its place, exit 2, not one request sent.
TEST_F(QrxCtlApplyTest, BadInventorySendsNothing)
{
    StartSim(1);
    struct Case
    {
        QByteArray text;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        { R"({"devices":[{"mac":"02:51:52:00:00:01","colour":"red"}]})", "inventory.json",
            "devices[0].colour: unknown key" },
        { R"({"devices":[{"mac":"*"},{"mac":"02:51:52:00:00:01","ip":{"mode":"static","address":"127.0.0.5","mask":"255.0.0.0"}}]})",
            "inventory.json", "devices[1].ip: The IP Address entered is invalid." },
        { R"({"defaults":{"wireless":{"ssid":"x","security":"wpa-psk","key":"short"}},"devices":[{"mac":"*"}]})",
            "inventory.json", "devices[0].wireless.key: " },
        { R"({"devices":[{"mac":"02:51:52:00:00:01","mode":"adhoc"}]})", "inventory.json",
            "devices[0].mode: is one of ap, bridge" },
        { R"({"devices":[{"mac":"nope"}]})", "inventory.json", "devices[0].mac: needs a MAC address" },
        { R"({"devices":[{"mac":"*","__line":7}]})", "inventory.json", "devices[0].__line: unknown key" },
        { R"({"devices":[)", "inventory.json", "line 1: " },
        { "mac,ip.mode,ip.address,ip.mask\n02:51:52:00:00:01,dhcp,,\n*,static,10.0.0.0,255.255.255.0\n",
            "inventory.csv", "line 3.ip: The IP Address entered is invalid." },
    };
    for (const Case& c : cases) {
        const CtlRun r = Apply(c.text, {}, QString::fromLatin1(c.name));
        EXPECT_EQ(r.Code, 2) << c.text.constData();
        EXPECT_TRUE(r.Out.isEmpty()) << c.text.constData();
        EXPECT_TRUE(r.ErrText().contains(QString::fromUtf8(c.message))) << r.ErrText().toStdString();
    }
    // The options of apply with another command, and apply without its one argument.
    for (const QStringList& args : { QStringList { QStringLiteral("show"), QStringLiteral("--plan") },
             QStringList { QStringLiteral("discover"), QStringLiteral("--jobs"), QStringLiteral("4") },
             QStringList { QStringLiteral("apply") },
             QStringList { QStringLiteral("apply"), QStringLiteral("a.json"), QStringLiteral("b.json") },
             QStringList { QStringLiteral("apply"), QStringLiteral("a.json"), QStringLiteral("--jobs"),
                 QStringLiteral("0") } }) {
        const CtlRun r = RunCtlLo(args, &sim, kScale, ns.Exec());
        EXPECT_EQ(r.Code, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.Out.isEmpty()) << args.join(QLatin1Char(' ')).toStdString();
    }
    sim.Settle();
    EXPECT_TRUE(sim.RequestKeys().isEmpty()) << sim.RequestKeys().join(QLatin1Char(' ')).toStdString();
}

#endif

} // namespace
