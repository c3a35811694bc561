// qrxctl under the soak's impairments: show, set-wireless and apply, each run under an impairment
// drawn from the same seeded generator as the wizard's walks (QRX_SOAK_SEED; QRX_SOAK_CTL_RUNS runs).
// Every run ends either with exit 0, and then the device holds what it wrote (show: what it
// printed is what the device holds), or with exit 1 and a message; never another exit, a crash, a
// hang, the password in its output, nor a write sent more often than its retries allow.
#include "soak_network.h"
#include "soak_plan.h"

#include "../pages/page_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include <unistd.h>

using namespace soak;

namespace {

#if defined(QRXCTL_EXE) && defined(QRX_APSIM_EXE) && defined(QRX_IMPAIR_EXE)

// This distinct value is both the device's default password in the emulator and the one qrxctl is
// given with -p. Its presence in any output is checked after each run.
const QString kPassword = QStringLiteral("Ctl-Soak-pw9");
// The same count is passed with --retries and used in the write limit. A writing command may reach
// the device kRetries + 1 = 4 times, before adding what the relay repeats.
constexpr int kRetries = 3;

class CtlSoakTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each check runs only if the one before it succeeded, and the first failure supplies the
        // reason. With QRX_REQUIRE_NETNS=1 that reason fails the test instead of skipping it.
        const bool required = qEnvironmentVariableIntValue("QRX_REQUIRE_NETNS") == 1;
        QString why;
        if (geteuid() != 0) {
            why = QStringLiteral("needs root for network namespaces");
        } else if (!pagetest::EnterPrivateNetwork()) {
            why = QStringLiteral("cannot make a network namespace of its own (unshare)");
        } else if (!m_net.Create(why)) {
            why = QStringLiteral("ip netns is not permitted here: ") + why;
        } else {
            why.clear();
        }
        if (!why.isEmpty()) {
            if (required) {
                GTEST_FAIL() << why.toStdString() << " (QRX_REQUIRE_NETNS=1)";
            }
            GTEST_SKIP() << why.toStdString();
        }
        ASSERT_TRUE(m_dir.isValid());
        m_apsim.SetLauncher(m_net.DeviceLauncher());
        // The relay starts here with no impairment arguments. Each run restarts it with its own
        // seed and impairment.
        ASSERT_TRUE(m_net.StartRelay(1, {}, why)) << why.toStdString();
        // The emulator starts with one device whose password is kPassword. It keeps that device's
        // state in the file that Device() reads back.
        ASSERT_TRUE(m_apsim.Start(1, QStringLiteral(R"({"defaults":{"password":"%1"}})").arg(kPassword), 0.05,
            { QStringLiteral("--address-base"), m_net.DeviceAddress(), QStringLiteral("--verbose"),
                QStringLiteral("--state"), State() }))
            << m_apsim.ErrorText().toStdString();
    }

    void TearDown() override
    {
        // The emulator stops before the network is removed, matching the member order.
        m_apsim.Stop();
        m_net.Remove();
    }

    QString State() const { return m_dir.filePath(QStringLiteral("state.json")); }
    // Returns the first device in the state file's "devices" array. If the file cannot be read it
    // returns an empty object, so the value checks then see empty strings.
    QJsonObject Device()
    {
        QFile f(State());
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(f.readAll())
            .object()
            .value(QStringLiteral("devices"))
            .toArray()
            .at(0)
            .toObject();
    }

    struct CRun
    {
        int Code = -1; // -1: crashed or hung
        QString Out, Err;
    };
    CRun Ctl(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QRX_ADAPTERS is removed so the inherited environment cannot affect which adapter is
        // used. The time scale matches the 0.05 given to the emulator.
        env.remove(QStringLiteral("QRX_ADAPTERS"));
        env.insert(QStringLiteral("QRX_TIME_SCALE"), QStringLiteral("0.05"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QRXCTL_EXE),
            QStringList { QStringLiteral("-i"), m_net.Adapter(), QStringLiteral("-p"), kPassword,
                QStringLiteral("--retries"), QString::number(kRetries), QStringLiteral("--wait"),
                QStringLiteral("1000") }
                + args);
        CRun r;
        // A process that fails to start within 10 s or to end within 120 s is killed and reported
        // with Code -1.
        if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
            r.Err = QStringLiteral("(no end within 120 s)");
            return r;
        }
        r.Out = QString::fromUtf8(p.readAllStandardOutput());
        r.Err = QString::fromUtf8(p.readAllStandardError());
        // A crash also gives -1, so only a normal exit carries qrxctl's own exit code.
        r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

    CSoakNetwork m_net; // declared first: removed after the emulator has stopped
    pagetest::CApsim m_apsim;
    QTemporaryDir m_dir;
};

TEST_F(CtlSoakTest, ShowSetWirelessAndApplyUnderImpairments)
{
    bool ok = false;
    // QRX_SOAK_SEED is used only when it parses as a number. Otherwise a fixed seed applies, so
    // the same impairments are drawn each time.
    const unsigned long long seed = qEnvironmentVariable("QRX_SOAK_SEED").toULongLong(&ok);
    // Nine runs by default, which gives each of the three commands three runs.
    const int runs = qEnvironmentVariableIsSet("QRX_SOAK_CTL_RUNS")
        ? qEnvironmentVariableIntValue("QRX_SOAK_CTL_RUNS")
        : 9;
    CSoakPlan plan(ok ? seed : 20261213ULL);
    int successes = 0, failures = 0, violations = 0;
    for (int k = 1; k <= runs; ++k) {
        const CWalkPlan p = plan.Next();
        QString why;
        ASSERT_TRUE(m_net.StartRelay(p.RelaySeed, p.Impairment.Args, why)) << why.toStdString();
        m_apsim.MarkLog();
        m_net.MarkRelay();
        const QString ssid = QStringLiteral("ctl-soak-%1").arg(k);
        const QString key = QStringLiteral("ctl-passphrase-%1").arg(k);
        QString command;
        CRun r;
        QTemporaryDir inv;
        // The run number picks the command: 1 is show, 2 is set-wireless, 0 is apply. For example,
        // runs 1, 2 and 3 give show, set-wireless and apply.
        switch (k % 3) {
        case 1:
            command = QStringLiteral("show");
            r = Ctl({ QStringLiteral("--json"), QStringLiteral("show") });
            break;
        case 2:
            command = QStringLiteral("set-wireless");
            r = Ctl({ QStringLiteral("set-wireless"), QStringLiteral("--ssid"), ssid,
                QStringLiteral("--security"), QStringLiteral("wpa-psk"), QStringLiteral("--key"), key });
            break;
        default: {
            command = QStringLiteral("apply");
            QFile f(inv.filePath(QStringLiteral("inventory.json")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            // The inventory names one device by MAC, with the same SSID, security and key that
            // set-wireless would write.
            f.write(QStringLiteral(R"({"devices":[{"mac":"02:51:52:00:00:01","wireless":{"ssid":"%1",)"
                                   R"("security":"wpa-psk","key":"%2"}}]})")
                        .arg(ssid, key)
                        .toUtf8());
            f.close();
            r = Ctl({ QStringLiteral("apply"), f.fileName() });
            break;
        }
        }
        m_net.StopRelay(); // its counts are in
        QStringList wrong;
        const QJsonObject wl = Device().value(QStringLiteral("wireless")).toObject();
        // A successful show must print the SSID the device holds.
        if (r.Code == 0 && command == QStringLiteral("show")) {
            const QString shown = QJsonDocument::fromJson(r.Out.toUtf8())
                                      .object()
                                      .value(QStringLiteral("wireless"))
                                      .toObject()
                                      .value(QStringLiteral("ssid"))
                                      .toString();
            if (shown != wl.value(QStringLiteral("ssid")).toString()) {
                wrong << QStringLiteral("show printed SSID %1, the device holds %2")
                             .arg(shown, wl.value(QStringLiteral("ssid")).toString());
            }
        } else if (r.Code == 0) {
            // A successful write must have left both the SSID and the WPA key that were sent.
            if (wl.value(QStringLiteral("ssid")).toString() != ssid
                || wl.value(QStringLiteral("wpa_psk")).toString() != key) {
                wrong << QStringLiteral("exit 0, but the device holds SSID %1")
                             .arg(wl.value(QStringLiteral("ssid")).toString());
            }
        } else if (r.Code != 1 || r.Err.trimmed().isEmpty()) {
            wrong << QStringLiteral("exit %1 with [%2]").arg(r.Code).arg(r.Err.trimmed());
        }
        if (r.Out.contains(kPassword) || r.Err.contains(kPassword)) {
            wrong << QStringLiteral("the password in the output");
        }
        // Writes: at most the first try and its retries, plus what the relay repeated or damaged.
        const CRelayTally tally = m_net.Tally();
        int writes = 0;
        for (const pagetest::CApsimRequest& q : m_apsim.Requests()) {
            writes += q.Cmd == QStringLiteral("CMD_SET_CONFIG") ? 1 : 0;
        }
        // Show may cause no writes. For example, set-wireless under a relay that duplicated two
        // requests and damaged one copy allows 4 + 2 + 1 = 7 writes.
        const int allowed = (command == QStringLiteral("show") ? 0 : kRetries + 1)
            + tally.DuplicatedRequests[4] + tally.DamagedRequestCopies;
        if (writes > allowed) {
            wrong << QStringLiteral("%1 writes reached the device, at most %2").arg(writes).arg(allowed);
        }
        // Only the first line of the outcome is printed per run.
        const QString outcome = !wrong.isEmpty()
            ? QStringLiteral("VIOLATION: ") + wrong.join(QStringLiteral("; "))
            : r.Code == 0 ? QStringLiteral("success")
                          : QStringLiteral("failed with exit 1: ") + r.Err.trimmed();
        std::printf("qrxctl run %d: %s under %s (relay seed %llu): %s\n", k, qPrintable(command),
            qPrintable(p.Impairment.Text()), p.RelaySeed, qPrintable(outcome.section(u'\n', 0, 0)));
        std::fflush(stdout);
        (wrong.isEmpty() ? (r.Code == 0 ? successes : failures) : violations) += 1;
    }
    std::printf("qrxctl soak: runs %d; successes %d; failures with exit 1 %d; violations %d\n", runs,
        successes, failures, violations);
    // Failures with exit 1 are allowed; only violations fail the test.
    EXPECT_EQ(violations, 0);
}

#endif

} // namespace
