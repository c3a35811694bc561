// Wire texts through qrxctl and the emulator on loopback: a device name and an SSID that are not
// UTF-8 come back unchanged, typed texts go out in the chosen code page, and the password keys
// the cipher with its bytes in that code page.
#include "qrxctl_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

using namespace ctltest;

namespace {

#if defined(QRXCTL_EXE) && defined(QRX_APSIM_EXE)

constexpr double kScale = 0.2;

class QrxCtlWireTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoveNamespaces({ QStringLiteral("qrxW_") });
        QString why;
        ns.Create(why);
        ASSERT_TRUE(state.isValid());
    }

    void StartSim(const QByteArray& config)
    {
        const QStringList args { QStringLiteral("--time-scale"), QString::number(kScale),
            QStringLiteral("--state"), StatePath() };
        ASSERT_TRUE(sim.Start(args, config, ns.Exec())) << sim.ErrorText().toStdString();
    }

    CtlRun Ctl(const QStringList& args) { return RunCtlLo(args, &sim, kScale, ns.Exec()); }

    QString StatePath() const { return state.filePath(QStringLiteral("state.json")); }

    // Device 1 of the emulator's state file (rewritten after every change it announces).
    QJsonObject Device()
    {
        sim.Settle();
        QFile f(StatePath());
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QJsonArray devices
            = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("devices")).toArray();
        return devices.isEmpty() ? QJsonObject() : devices.at(0).toObject();
    }

    QJsonValue ApSsid()
    {
        return Device().value(QStringLiteral("wireless")).toObject().value(QStringLiteral("ssid"));
    }

    static QJsonObject Hex(const char* hex)
    {
        return QJsonObject { { QStringLiteral("hex"), QString::fromLatin1(hex) } };
    }

    CLoopbackNamespace ns { QStringLiteral("qrxW_") };
    CApSim sim;
    QTemporaryDir state;
};

// 32 "N" then "é©" in Windows-1252: 34 bytes that are not UTF-8.
const QByteArray kConfig = R"({"devices":[{"name":{"hex":")" + QByteArray(32, 'N').toHex(' ').toUpper()
    + R"( E9 A9"},"wireless":{"ssid":{"hex":"43 61 66 E9"}}}]})";

TEST_F(QrxCtlWireTextTest, NameAndSsidNotUtf8ComeBackUnchanged)
{
    StartSim(kConfig);
    ASSERT_EQ(ApSsid().toObject(), Hex("43 61 66 E9"));

    // The name keeps 33 of its 34 bytes and reads as Windows-1252.
    const CtlRun found = Ctl({ QStringLiteral("--json"), QStringLiteral("discover") });
    ASSERT_EQ(found.Code, 0) << found.ErrText().toStdString();
    const QJsonArray devices = found.Json().array();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(
        devices.at(0).toObject().value(QStringLiteral("name")).toString(), QString(32, u'N') + QChar(0xE9));

    const CtlRun shown = Ctl({ QStringLiteral("--json"), QStringLiteral("show") });
    ASSERT_EQ(shown.Code, 0) << shown.ErrText().toStdString();
    EXPECT_EQ(
        shown.Json().object().value(QStringLiteral("wireless")).toObject().value(QStringLiteral("ssid")),
        QJsonValue(QStringLiteral("Caf\u00E9")));

    // The SSID as shown goes back as the device's bytes, in either code page.
    for (const char* codePage : { "65001", "1252" }) {
        SCOPED_TRACE(codePage);
        const CtlRun same = Ctl({ QStringLiteral("--code-page"), QString::fromLatin1(codePage),
            QStringLiteral("set-wireless"), QStringLiteral("--ssid"), QStringLiteral("Caf\u00E9") });
        ASSERT_EQ(same.Code, 0) << same.ErrText().toStdString();
        EXPECT_EQ(ApSsid().toObject(), Hex("43 61 66 E9"));
    }

    // An edited SSID goes out in the chosen code page.
    const CtlRun edited1252 = Ctl({ QStringLiteral("--code-page"), QStringLiteral("1252"),
        QStringLiteral("set-wireless"), QStringLiteral("--ssid"), QStringLiteral("Caf\u00E9s") });
    ASSERT_EQ(edited1252.Code, 0) << edited1252.ErrText().toStdString();
    EXPECT_EQ(ApSsid().toObject(), Hex("43 61 66 E9 73"));
    const CtlRun editedUtf8
        = Ctl({ QStringLiteral("set-wireless"), QStringLiteral("--ssid"), QStringLiteral("\u00E9t\u00E9") });
    ASSERT_EQ(editedUtf8.Code, 0) << editedUtf8.ErrText().toStdString();
    EXPECT_EQ(ApSsid(), QJsonValue(QStringLiteral("\u00E9t\u00E9")));
}

TEST_F(QrxCtlWireTextTest, PasswordKeysTheCipherInTheCodePage)
{
    // The device was keyed from a Western Windows computer: "été" as E9 74 E9.
    StartSim(R"({"devices":[{"password":{"hex":"E9 74 E9"}}]})");
    const QString password = QStringLiteral("\u00E9t\u00E9");
    const CtlRun cp1252 = Ctl({ QStringLiteral("--code-page"), QStringLiteral("1252"), QStringLiteral("-p"),
        password, QStringLiteral("show") });
    EXPECT_EQ(cp1252.Code, 0) << cp1252.ErrText().toStdString();
    // The same password in UTF-8 is another key: the device cannot read the login.
    const CtlRun utf8 = Ctl({ QStringLiteral("--code-page"), QStringLiteral("65001"), QStringLiteral("-p"),
        password, QStringLiteral("show") });
    EXPECT_EQ(utf8.Code, 1);
    EXPECT_TRUE(utf8.ErrText().contains(QStringLiteral("Unable to login the deivce.")))
        << utf8.ErrText().toStdString();
    // A password the code page cannot hold is refused before any login is sent.
    const int logins = int(sim.Requests(QStringLiteral("login")).size());
    const CtlRun notHeld = Ctl({ QStringLiteral("--code-page"), QStringLiteral("1252"), QStringLiteral("-p"),
        QStringLiteral("\u0100"), QStringLiteral("show") });
    EXPECT_EQ(notHeld.Code, 1);
    sim.Settle();
    EXPECT_EQ(sim.Requests(QStringLiteral("login")).size(), logins);
}

TEST_F(QrxCtlWireTextTest, CodePageOptionIsChecked)
{
    const CtlRun r
        = RunCtlLo({ QStringLiteral("--code-page"), QStringLiteral("437"), QStringLiteral("discover") });
    EXPECT_EQ(r.Code, 2);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("--code-page is 65001 (UTF-8) or 1252")))
        << r.ErrText().toStdString();
}

#endif

} // namespace
