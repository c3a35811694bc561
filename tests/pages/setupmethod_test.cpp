// The setup method page against the emulator: the current values, the two options and the Next
// caption, the DHCP write with its single re-login, refusal, time-outs, an expired login and
// NonWorking.
#include "page_fixture.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "pages/framedevipcfg.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framewlmodesel.h"
#include "platform/core/clock.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"
#include "shell/wizardmessages.h"

#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace pagetest;

namespace {

// Compared exactly with the shown message texts, so it must equal the program's default text for a
// failed connection.
const QString kConnectFailed = QStringLiteral("Unable to connect to the device.");

// A static device with the given extra members for device 1 ("ip" and "faults" merged in).
QString StaticDevice(const QString& extra = {}, const QString& gateway = QStringLiteral("127.0.0.254"))
{
    return QStringLiteral(R"({"devices":[{"ip":{"dhcp":false,"address":"127.0.1.1","netmask":"255.0.0.0",)"
                          R"("gateway":"%1"}%2}]})")
        .arg(gateway, extra.isEmpty() ? QString() : QStringLiteral(",") + extra);
}

class SetupMethodTest : public CPageFixture
{
protected:
    TFrameSetupMethod* Page() const { return Main()->FrameSetupMethod1; }

    // Logged in on the operating mode page, then on to this page (access-point mode).
    void Reach(const QString& config)
    {
        // ConnectDevice leaves the wizard logged in on the operating mode page with the
        // configuration read; that page's Next then leads here in access-point mode.
        ASSERT_TRUE(StartDevice(1, config));
        ASSERT_TRUE(ConnectDevice());
        Main()->FrameWlModeSel1->BtnNextClick();
        ASSERT_TRUE(WaitForPage(Page()));
        // Marks after the login and its reads, so Keys sees only this page's requests.
        Apsim().MarkLog();
    }
    void Next()
    {
        Page()->BtnNext->click(); // returns when any dialog has closed
        // Handles what was posted while the dialog ran before the test checks the page.
        ProcessEvents();
    }
};

TEST_F(SetupMethodTest, ShowsTheCurrentValuesAndChecksDynamicOnForwardEntry)
{
    Reach(StaticDevice());
    EXPECT_EQ(Page()->LblIP->text(), QStringLiteral("127.0.1.1"));
    EXPECT_EQ(Page()->LblMask->text(), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(Page()->LblGateway->text(), QStringLiteral("127.0.0.254"));
    // A forward entry checks the dynamic option even on a static device, and the Next caption
    // follows the checked option.
    EXPECT_TRUE(Page()->RBtnSetIPDHCP->isChecked());
    EXPECT_EQ(Page()->BtnNext->text(), QStringLiteral("Configure"));
}

TEST_F(SetupMethodTest, GatewayZeroOrAllOnesIsShownEmpty)
{
    for (std::uint32_t gw : { 0u, 0xFFFFFFFFu }) {
        g_Var.DevIPConfig.LAN_IP = 0x0A000005;
        g_Var.DevIPConfig.LAN_NETMASK = 0xFF000000;
        g_Var.DevIPConfig.LAN_GATEWAY = gw;
        ASSERT_TRUE(Navigate(Main()->FrameWlModeSel1, 1));
        ASSERT_TRUE(Navigate(Page()));
        EXPECT_EQ(Page()->LblIP->text(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(Page()->LblGateway->text(), QString()) << gw;
    }
}

TEST_F(SetupMethodTest, TheRadioButtonsSwitchTheNextCaptionAndBackKeepsTheChoice)
{
    ASSERT_TRUE(Navigate(Page()));
    Page()->RBtnSetIP->click();
    EXPECT_EQ(Page()->BtnNext->text(), QStringLiteral("Next"));
    Page()->RBtnSetIPDHCP->click();
    EXPECT_EQ(Page()->BtnNext->text(), QStringLiteral("Configure"));
    Page()->RBtnSetIP->click();

    // Entered going back the choice stays; going forward the dynamic option is checked again.
    ASSERT_TRUE(Navigate(Main()->FrameDevIPCfg1));
    ASSERT_TRUE(Navigate(Page(), 1));
    EXPECT_TRUE(Page()->RBtnSetIP->isChecked());
    EXPECT_EQ(Page()->BtnNext->text(), QStringLiteral("Next"));
    ASSERT_TRUE(Navigate(Main()->FrameWlModeSel1, 1));
    ASSERT_TRUE(Navigate(Page()));
    EXPECT_TRUE(Page()->RBtnSetIPDHCP->isChecked());
}

class SetupMethodTextsTest : public SetupMethodTest
{
protected:
    SetupMethodTextsTest()
    {
        // Set before SetUp so the page reads these caption keys from the settings file.
        IniText = QStringLiteral("[TFrameSetupMethod]\nBtnNext_DHCP=Apply now\nBtnNext_STATIC=Continue\n");
    }
};

TEST_F(SetupMethodTextsTest, TheCaptionsAreLookedUp)
{
    ASSERT_TRUE(Navigate(Page()));
    EXPECT_EQ(Page()->BtnNext->text(), QStringLiteral("Apply now"));
    Page()->RBtnSetIP->click();
    EXPECT_EQ(Page()->BtnNext->text(), QStringLiteral("Continue"));
}

TEST_F(SetupMethodTest, DynamicWritesTheSettingPausesReadsBackAndMovesOn)
{
    Reach(StaticDevice());
    ASSERT_EQ(g_Var.DevIPConfig.IP_MODE, 0u);
    const std::uint32_t start = GetTickCount();
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    EXPECT_GE(GetTickCount() - start, 3000u); // the device restarts its network before the read
    EXPECT_EQ(Apsim().Keys(), QStringList({ QStringLiteral("set_ip"), QStringLiteral("get_config") }));
    const auto reqs = Apsim().Requests();
    ASSERT_FALSE(reqs.empty());
    // The write asks for DHCP, so its items carry IP_MODE=1; on a mismatch the whole REQ line is
    // printed.
    EXPECT_TRUE(reqs.front().Items.contains(QStringLiteral("IP_MODE=1"))) << reqs.front().Line.toStdString();
    // The configuration read back replaces the one read at login.
    EXPECT_EQ(g_Var.DevIPConfig.IP_MODE, 1u);
    // SetupMethod records the choice: 1 for dynamic here, 0 for static in the test below.
    EXPECT_EQ(g_Var.SetupMethod, 1);
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

TEST_F(SetupMethodTest, ADeviceAlreadyOnDhcpMovesOnWithoutAPacket)
{
    // The configuration read at login already shows DHCP, so no write or read-back goes out and
    // the page moves straight on.
    Reach(QStringLiteral(R"({"devices":[{"ip":{"dhcp":true}}]})"));
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    EXPECT_TRUE(Apsim().Keys().isEmpty());
}

TEST_F(SetupMethodTest, TheStaticOptionSendsNothingAndLeadsToTheIPPage)
{
    Reach(StaticDevice());
    Page()->RBtnSetIP->click();
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameDevIPCfg1));
    EXPECT_TRUE(Apsim().Keys().isEmpty());
    EXPECT_EQ(g_Var.SetupMethod, 0);
    // The static choice starts the IP page from the current address: NewIPConfig takes the
    // device's values.
    EXPECT_EQ(g_Var.NewIPConfig.LAN_IP, g_Var.DevIPConfig.LAN_IP);
}

TEST_F(SetupMethodTest, AnUnansweredWriteLogsOutAndInOnceAndRepeatsIt)
{
    // drop:1 drops only the first set_ip answer. That one silence makes the page log out and in
    // once, repeat the write and read back, all without a message.
    Reach(StaticDevice(QStringLiteral(R"("faults":{"set_ip":{"drop":1}})")));
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    EXPECT_EQ(Apsim().Keys(),
        QStringList({ QStringLiteral("set_ip"), QStringLiteral("logout"), QStringLiteral("login"),
            QStringLiteral("set_ip"), QStringLiteral("get_config") }));
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

// Failures: the message once, the page stays, IP_MODE stays 1 in the pending configuration.
struct DhcpFailureCase
{
    // Names the instance. It is used as the generated test name suffix, so it must be unique and
    // made only of letters, digits or underscores.
    const char* name;
    const char* faults;
    // The exact keys device 1 logged on this page, in order.
    QStringList keys;
};

class SetupMethodFailureTest : public SetupMethodTest, public ::testing::WithParamInterface<DhcpFailureCase>
{
};

TEST_P(SetupMethodFailureTest, ShowsTheConnectMessageAndStays)
{
    Reach(StaticDevice(QString::fromUtf8(GetParam().faults)));
    Next();
    EXPECT_EQ(TakeShownTexts(), QStringList({ kConnectFailed }));
    EXPECT_EQ(Main()->CurrentPage, Page());
    EXPECT_EQ(Page()->Progress(), nullptr);
    // The pending configuration keeps the dynamic choice after the failure.
    EXPECT_EQ(g_Var.NewIPConfig.IP_MODE, 1u);
    EXPECT_EQ(Apsim().Keys(), GetParam().keys);
}

// With after:1 the fault skips the first request of its key. So in ReloginRefused the login made
// by ConnectDevice succeeds and only the renewed one is refused, and in ReadBackUnanswered only
// the read after the write goes unanswered.
INSTANTIATE_TEST_SUITE_P(Failures, SetupMethodFailureTest,
    ::testing::Values(
        DhcpFailureCase { "Refused", R"("faults":{"set_ip":{"result":0}})", { QStringLiteral("set_ip") } },
        // Exactly one renewed login, then the second silence ends it.
        DhcpFailureCase { "UnansweredTwice", R"("faults":{"set_ip":{"drop":"all"}})",
            { QStringLiteral("set_ip"), QStringLiteral("logout"), QStringLiteral("login"),
                QStringLiteral("set_ip") } },
        DhcpFailureCase { "ReloginRefused",
            R"("faults":{"set_ip":{"drop":"all"},"login":{"after":1,"result":0}})",
            { QStringLiteral("set_ip"), QStringLiteral("logout"), QStringLiteral("login") } },
        // The login page's read was answered; the read-back after the write is not.
        DhcpFailureCase { "ReadBackUnanswered", R"("faults":{"get_config":{"after":1,"drop":"all"}})",
            { QStringLiteral("set_ip"), QStringLiteral("get_config") } }),
    [](const ::testing::TestParamInfo<DhcpFailureCase>& info) { return std::string(info.param.name); });

TEST_F(SetupMethodTest, AnExpiredLoginLogsInBeforeTheWrite)
{
    // The device drops the login after 5 s (program time) of silence and says so.
    Reach(StaticDevice(QStringLiteral(R"("idle_timeout_ms":5000)")));
    // The emulator reports the expired login on its output. The test then waits until the engine
    // also counts itself as logged out.
    ASSERT_TRUE(Apsim().WaitForLine(QStringLiteral("TIMEOUT dev=1")));
    ASSERT_TRUE(WaitFor([] { return !FormUDP->LoggedIn; }));
    // Marks after the expiry so only the requests of the Next below are compared: a login first,
    // then the write and its read-back.
    Apsim().MarkLog();
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
    EXPECT_EQ(Apsim().Keys(),
        QStringList({ QStringLiteral("login"), QStringLiteral("set_ip"), QStringLiteral("get_config") }));
}

class SetupMethodNonWorkingTest : public SetupMethodTest
{
protected:
    // NonWorking=1 makes a failed write move on to the next page after the message.
    SetupMethodNonWorkingTest() { IniText = QStringLiteral("[Setting]\nNonWorking=1\n"); }
};

TEST_F(SetupMethodNonWorkingTest, AFailedWriteShowsTheMessageThenMovesOn)
{
    Reach(StaticDevice(QStringLiteral(R"("faults":{"set_ip":{"result":0}})")));
    Next();
    EXPECT_EQ(TakeShownTexts(), QStringList({ kConnectFailed }));
    ASSERT_TRUE(WaitForPage(Main()->FrameSetWlMethod1));
}

} // namespace
