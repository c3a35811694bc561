// The operating mode page against the emulator: the mode query on entry, SyncModeButtons and its
// log lines, the mode change with login-first and its single re-login, refusal, NonWorking, Back
// and the two pages that are never shown.
#include "page_fixture.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "pages/frameadhocmode.h"
#include "pages/framedevlist.h"
#include "pages/framesetupmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framewlconfig.h"
#include "pages/framewlmodesel.h"
#include "platform/core/clock.h"
#include "protocol/formudp.h"
#include "protocol/udpmessages.h"
#include "shell/formmain.h"
#include "shell/wizardmessages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pagetest;

namespace {

// The message the failing mode changes below expect.
const QString kConnectFailed = QStringLiteral("Unable to connect to the device.");

class WlModeSelTest : public CPageFixture
{
protected:
    TFrameWlModeSel* Page() const { return Main()->FrameWlModeSel1; }

    // Starts emulated device 1 with an optional JSON config of faults and timeouts and connects
    // through the wizard; marking the log afterwards makes Keys list only requests sent after
    // arrival.
    void Reach(const QString& config = {})
    {
        ASSERT_TRUE(StartDevice(1, config));
        ASSERT_TRUE(ConnectDevice());
        Apsim().MarkLog();
    }
    void Next()
    {
        Page()->BtnNext->click(); // returns when any dialog has closed
        // Then delivers the posted navigation, so the next page check sees it.
        ProcessEvents();
    }
};

TEST_F(WlModeSelTest, InitFrameStartsInAccessPointMode)
{
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_AP); // set when the wizard window was created
    // With no device reached yet, the buttons match that AP mode.
    EXPECT_TRUE(Page()->RBtnAPMode->isChecked());
    EXPECT_EQ(Page()->GBoxWlModeSel->title().trimmed(), QStringLiteral("Wireless Modes"));
    EXPECT_EQ(Page()->RBtnWirelessBridge->text(), QStringLiteral("AP Client"));
}

TEST_F(WlModeSelTest, TheModeQueryOnEntryFlipsTheButtonsEvenAfterAClick)
{
    ASSERT_TRUE(StartDevice(1, QStringLiteral(R"({"devices":[{"mode":"bridge"}]})")));
    ASSERT_TRUE(ConnectDevice());
    // The login's read already told the mode; the query answers the same.
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_TRUE(Page()->RBtnWirelessBridge->isChecked());

    // Entering again: the user clicks meanwhile, the answer puts the device's mode back.
    Apsim().MarkLog();
    // Going to the device list and back re-enters the page, which sends the mode query again.
    ASSERT_TRUE(Navigate(Main()->FrameDevList1, 1));
    ASSERT_TRUE(Navigate(Page()));
    // A click before the answer arrives must not win: the answer sets the buttons back to the
    // device's mode.
    Page()->RBtnAPMode->click();
    ASSERT_TRUE(WaitEngineIdle());
    ASSERT_TRUE(WaitFor([this] { return Page()->RBtnWirelessBridge->isChecked(); }));
    EXPECT_FALSE(Page()->RBtnAPMode->isChecked());
    // Only the query went out, so the click itself sent nothing.
    EXPECT_EQ(Apsim().Keys(), QStringList({ QStringLiteral("get_mode") }));
}

TEST_F(WlModeSelTest, SyncModeButtonsWritesItsThreeLogLines)
{
    // Collects the log lines written while it lives.
    CLogCapture log;
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    Page()->SyncModeButtons();
    EXPECT_TRUE(Page()->RBtnWirelessBridge->isChecked());
    g_Var.DeviceMode = DEVICE_AP;
    Page()->SyncModeButtons();
    EXPECT_TRUE(Page()->RBtnAPMode->isChecked());
    // Another value leaves the buttons as they are.
    g_Var.DeviceMode = 3;
    Page()->SyncModeButtons();
    EXPECT_TRUE(Page()->RBtnAPMode->isChecked());
    EXPECT_FALSE(Page()->RBtnWirelessBridge->isChecked());
    // One line per call, the third for a mode that is neither AP nor bridge.
    EXPECT_EQ(log.Entries(),
        QStringList(
            { QStringLiteral("g_Var.DeviceMode DEVICE_WBRIDGE"), QStringLiteral("g_Var.DeviceMode DEVICE_AP"),
                QStringLiteral("g_Var.DeviceMode != DEVICE_AP, DEVICE_WBRIDGE") }));
}

TEST_F(WlModeSelTest, NextWithoutAChangeSendsNothingAndMovesOn)
{
    Reach();
    // With the device's mode still checked, Next goes straight to the setup method page without
    // any request.
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSetupMethod1));
    EXPECT_TRUE(Apsim().Keys().isEmpty());
}

TEST_F(WlModeSelTest, ChangingTheModeWritesItReadsBackAndFollowsTheNewMode)
{
    Reach();
    Page()->RBtnWirelessBridge->click();
    // Taken before Next so the whole change, from write through read-back, is timed.
    const std::uint32_t start = GetTickCount();
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSiteSurvey1));
    EXPECT_GE(GetTickCount() - start, 3000u); // the radio restarts in the new mode before the wizard goes on
    // The write comes first and a configuration read confirms it; only the first two requests are
    // checked.
    EXPECT_EQ(
        Apsim().Keys().mid(0, 2), QStringList({ QStringLiteral("set_mode"), QStringLiteral("get_config") }));
    const auto reqs = Apsim().Requests();
    ASSERT_FALSE(reqs.empty());
    // The write carries the chosen mode; the request line is printed when it does not.
    EXPECT_TRUE(reqs.front().Items.contains(QStringLiteral("DEVICE_MODE=2")))
        << reqs.front().Line.toStdString();
    // The global mode and the buttons follow the new mode, and nothing was shown.
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_TRUE(Page()->RBtnWirelessBridge->isChecked());
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

TEST_F(WlModeSelTest, AnUnansweredChangeLogsInOnceAndRepeatsIt)
{
    // drop:1 leaves only the first set_mode unanswered, so one login and a second write recover
    // and the read-back follows.
    Reach(QStringLiteral(R"({"devices":[{"faults":{"set_mode":{"drop":1}}}]})"));
    Page()->RBtnWirelessBridge->click();
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSiteSurvey1));
    EXPECT_EQ(Apsim().Keys().mid(0, 4),
        QStringList({ QStringLiteral("set_mode"), QStringLiteral("login"), QStringLiteral("set_mode"),
            QStringLiteral("get_config") }));
}

TEST_F(WlModeSelTest, AnExpiredLoginLogsInFirstAndAllowsNoSecondLogin)
{
    // The emulated device ends idle sessions after 5000 ms and drops every set_mode.
    Reach(QStringLiteral(R"({"devices":[{"idle_timeout_ms":5000,"faults":{"set_mode":{"drop":"all"}}}]})"));
    // Waits until the emulator ends the session and the wizard has seen it, so the change starts
    // logged out.
    ASSERT_TRUE(Apsim().WaitForLine(QStringLiteral("TIMEOUT dev=1")));
    ASSERT_TRUE(WaitFor([] { return !FormUDP->LoggedIn; }));
    Apsim().MarkLog();
    Page()->RBtnWirelessBridge->click();
    Next();
    EXPECT_EQ(TakeShownTexts(), QStringList({ kConnectFailed }));
    // The change began with the one login it may make: the silence after it ends the change.
    EXPECT_EQ(Apsim().Keys(), QStringList({ QStringLiteral("login"), QStringLiteral("set_mode") }));
}

TEST_F(WlModeSelTest, AnExpiredLoginIsRenewedBeforeTheWrite)
{
    // The session expires but set_mode is answered, so login, write and read-back all succeed in
    // that order.
    Reach(QStringLiteral(R"({"devices":[{"idle_timeout_ms":5000}]})"));
    ASSERT_TRUE(Apsim().WaitForLine(QStringLiteral("TIMEOUT dev=1")));
    ASSERT_TRUE(WaitFor([] { return !FormUDP->LoggedIn; }));
    Apsim().MarkLog();
    Page()->RBtnWirelessBridge->click();
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSiteSurvey1));
    EXPECT_EQ(Apsim().Keys().mid(0, 3),
        QStringList({ QStringLiteral("login"), QStringLiteral("set_mode"), QStringLiteral("get_config") }));
}

// A failing device config and the exact request keys it must produce.
struct ModeFailureCase
{
    const char* name;
    const char* config;
    QStringList keys;
};

class WlModeSelFailureTest : public WlModeSelTest, public ::testing::WithParamInterface<ModeFailureCase>
{
};

TEST_P(WlModeSelFailureTest, ShowsTheConnectMessageStaysAndMovesOnWithTheSameChoice)
{
    Reach(QString::fromUtf8(GetParam().config));
    Page()->RBtnWirelessBridge->click();
    Next();
    EXPECT_EQ(TakeShownTexts(), QStringList({ kConnectFailed }));
    EXPECT_EQ(Main()->CurrentPage, Page());
    // No progress indicator is left open after the failure.
    EXPECT_EQ(Page()->Progress(), nullptr);
    EXPECT_EQ(Apsim().Keys(), GetParam().keys);
    // The chosen mode was written before the device answered and stays: the device may have
    // switched and gone quiet while its radio restarts.
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
    EXPECT_TRUE(Page()->RBtnWirelessBridge->isChecked());
    Apsim().MarkLog();
    // The second Next finds the global mode already equal to the checked button, so it moves on
    // without writing again.
    Next();
    ASSERT_TRUE(WaitForPage(Main()->FrameSiteSurvey1));
    EXPECT_TRUE(TakeShownTexts().isEmpty());
    EXPECT_FALSE(Apsim().Keys().contains(QStringLiteral("set_mode")));
}

// Refused answers set_mode with result 0 and gets no retry; UnansweredTwice drops every write, so
// after one login and one repeat the change ends; ReloginRefused answers the first login and
// refuses the next.
INSTANTIATE_TEST_SUITE_P(Failures, WlModeSelFailureTest,
    ::testing::Values(ModeFailureCase { "Refused", R"({"devices":[{"faults":{"set_mode":{"result":0}}}]})",
                          { QStringLiteral("set_mode") } },
        ModeFailureCase { "UnansweredTwice", R"({"devices":[{"faults":{"set_mode":{"drop":"all"}}}]})",
            { QStringLiteral("set_mode"), QStringLiteral("login"), QStringLiteral("set_mode") } },
        ModeFailureCase { "ReloginRefused",
            R"({"devices":[{"faults":{"set_mode":{"drop":"all"},"login":{"after":1,"result":0}}}]})",
            { QStringLiteral("set_mode"), QStringLiteral("login") } },
        // The login page's read and the mode query of the page were answered; the read-back is not.
        ModeFailureCase { "ReadBackUnanswered",
            R"({"devices":[{"faults":{"get_config":{"after":2,"drop":"all"}}}]})",
            { QStringLiteral("set_mode"), QStringLiteral("get_config") } }),
    [](const ::testing::TestParamInfo<ModeFailureCase>& info) { return std::string(info.param.name); });

class WlModeSelNonWorkingTest : public WlModeSelTest
{
protected:
    // Sets NonWorking=1 in the settings text the fixture loads.
    WlModeSelNonWorkingTest() { IniText = QStringLiteral("[Setting]\nNonWorking=1\n"); }
};

TEST_F(WlModeSelNonWorkingTest, AFailedChangeShowsTheMessageThenGoesOnInTheChosenMode)
{
    Reach(QStringLiteral(R"({"devices":[{"faults":{"set_mode":{"result":0}}}]})"));
    Page()->RBtnWirelessBridge->click();
    // With NonWorking the same refusal still shows the message, but the wizard then moves on to
    // the survey page in the chosen mode.
    Next();
    EXPECT_EQ(TakeShownTexts(), QStringList({ kConnectFailed }));
    ASSERT_TRUE(WaitForPage(Main()->FrameSiteSurvey1));
    EXPECT_EQ(g_Var.DeviceMode, DEVICE_WBRIDGE);
}

TEST_F(WlModeSelTest, BackLogsOutWithoutWaitingAndReturnsToTheList)
{
    Reach();
    ASSERT_TRUE(FormUDP->LoggedIn);
    Page()->BtnBack->click();
    EXPECT_FALSE(FormUDP->LoggedIn); // at once, before any answer
    // No operation is left waiting for the logout's answer.
    EXPECT_EQ(FormUDP->PendingOp, OP_NONE);
    ASSERT_TRUE(WaitForPage(Main()->FrameDevList1));
    // Waiting for the emulator's request line makes sure the logout arrived before the keys are
    // read.
    ASSERT_TRUE(Apsim().WaitForLine(QStringLiteral("REQ dev=1")));
    EXPECT_EQ(Apsim().Keys(), QStringList({ QStringLiteral("logout") }));
    EXPECT_FALSE(Main()->FrameDevList1->TimerSearch->Enabled()); // no new search going back
}

TEST_F(WlModeSelTest, EngineMessagesWithoutADialogAreDroppedExceptTheModeAnswer)
{
    // Reached without starting a device, so no operation is pending.
    ASSERT_TRUE(Navigate(Page()));
    ASSERT_TRUE(WaitEngineIdle());
    // The global mode differs from the checked AP button, so only a handler that syncs the buttons
    // changes them.
    g_Var.DeviceMode = DEVICE_WBRIDGE;
    SendMessage(Page(), UM_UDP_RECV, OP_SET_MODE, 1);
    SendMessage(Page(), UM_UDP_TIMEOUT, OP_SET_MODE, 0);
    SendMessage(Page(), UM_UDP_RECV, OP_LOGIN, 1);
    // Answers and a timeout for operations no dialog waits for leave nothing pending and the
    // buttons alone.
    EXPECT_EQ(FormUDP->PendingOp, OP_NONE);
    EXPECT_TRUE(Page()->RBtnAPMode->isChecked());
    // The configuration answer is the one that is not dropped: it syncs the buttons to bridge.
    SendMessage(Page(), UM_UDP_RECV, OP_GET_CONFIG, 1);
    EXPECT_TRUE(Page()->RBtnWirelessBridge->isChecked());
    // Any posted navigation would run here; the page must stay and show nothing.
    ProcessEvents();
    EXPECT_EQ(Main()->CurrentPage, Page());
    EXPECT_TRUE(TakeShownTexts().isEmpty());
}

TEST_F(WlModeSelTest, TheTwoUnusedPagesCarryTheirTextsAndDoNothing)
{
    // Both pages exist in the main form but the wizard never shows them.
    TFrameWlConfig* config = Main()->FrameWlConfig1;
    TFrameAdhocMode* adhoc = Main()->FrameAdhocMode1;
    EXPECT_EQ(config->GBoxWlConfig->title().trimmed(), QStringLiteral("Wireless Configuration"));
    EXPECT_EQ(config->RBtnAdhoc->text(), QStringLiteral("Adhoc"));
    EXPECT_EQ(config->RBtnInfrastructure->text(), QStringLiteral("Infrastructure"));
    EXPECT_EQ(adhoc->GBoxAdhocMode->title().trimmed(), QStringLiteral("Adhoc Mode"));
    EXPECT_EQ(adhoc->LbTitle->text(), QStringLiteral("Add your SSID and select your Channel:"));
    EXPECT_EQ(adhoc->EdtSSID->text(), QString());
    EXPECT_EQ(adhoc->CmbChannel->count(), 0);
    // Counts the wizard messages relayed so far; clicking all six buttons must add none.
    const size_t before = Relay().Wizard.size();
    for (TTrifaceBtn* b : { config->BtnExit, config->BtnBack, config->BtnNext, adhoc->BtnExit, adhoc->BtnBack,
             adhoc->BtnNext }) {
        b->click();
    }
    ProcessEvents();
    EXPECT_EQ(Relay().Wizard.size(), before);
}

} // namespace
