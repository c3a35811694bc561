#pragma once
// The fixture of the qrxctl tests: each test with its own loopback namespace, the emulator and
// qrxctl runs on one time scale.

#include "qrxctl_fixture.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#if defined(QRXCTL_EXE) && defined(QRX_APSIM_EXE)

namespace ctltest {

inline constexpr double kScale = 0.2;

inline QStringList Keys(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names) {
        out.push_back(QString::fromUtf8(n));
    }
    return out;
}

inline QStringList SortedKeys(const QJsonObject& o)
{
    QStringList keys = o.keys();
    keys.sort();
    return keys;
}

// Every test runs in a loopback namespace of its own when the system allows one (root), so that
// no other program's requests or sockets on the shared loopback meet the emulator or qrxctl.
class QrxCtlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoveNamespaces({ QStringLiteral("qrxL_") });
        QString why;
        ns.Create(why);
    }

    // One emulated device unless told otherwise; the emulator runs on the same time scale.
    void StartSim(const QByteArray& config = {}, int devices = 0, const QStringList& extra = {})
    {
        QStringList args { QStringLiteral("--time-scale"), QString::number(kScale) };
        if (devices > 0) {
            args << QStringLiteral("--devices") << QString::number(devices);
        } else if (config.isEmpty()) {
            args << QStringLiteral("--devices") << QStringLiteral("1");
        }
        args += extra;
        ASSERT_TRUE(sim.Start(args, config, ns.Exec())) << sim.ErrorText().toStdString();
    }

    // Without retries of its own: the wizard's rules alone.
    CtlRun Ctl(const QStringList& args)
    {
        return RunCtlLo(
            QStringList { QStringLiteral("--retries"), QStringLiteral("0") } + args, &sim, kScale, ns.Exec());
    }
    // With qrxctl's default retries.
    CtlRun CtlRetrying(const QStringList& args) { return RunCtlLo(args, &sim, kScale, ns.Exec()); }
    CtlRun CtlEnv(const QStringList& args, const QProcessEnvironment& env)
    {
        return RunCtl(args, &sim, kScale, ns.Exec(), &env);
    }
    CtlRun Ctl(std::initializer_list<const char*> args) { return Ctl(Keys(args)); }

    // The requests after the discovery, in order.
    QStringList Exchange()
    {
        QStringList keys = sim.RequestKeys();
        keys.removeAll(QStringLiteral("discover"));
        return keys;
    }

    CLoopbackNamespace ns { QStringLiteral("qrxL_") }; // removed after the emulator stopped
    CApSim sim;
};

} // namespace ctltest

#endif
