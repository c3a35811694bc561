// WPS in access-point mode (push button, then PIN, with the device's status events), and bridge
// mode: the mode change written and read back, the site survey, a surveyed WPA2 network joined
// with the station profile, and WPS PIN with the WPS survey dialog and the device's own PIN.
#include "e2e_fixture.h"

#include "app/globalvar.h"
#include "controls/imagebuttons.h"
#include "controls/sortlistview.h"
#include "pages/formwpssurvey.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framesitesurvey.h"
#include "pages/framesuccess.h"
#include "pages/framewlmodesel.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofile.h"
#include "pages/framewlprofpsk.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewlprofwlmode.h"
#include "pages/framewpsmethod.h"
#include "pages/framewpssitesurvey.h"
#include "platform/ui/dialogs.h"
#include "protocol/formudp.h"
#include "shell/formmain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace e2e;

namespace {

// Emulator defaults for every device: each WPS run ends with outcome "configured", starts after
// 300 ms and steps every 100 ms, so a run finishes well inside the 30000 ms page waits below.
const QString kWpsFast
    = QStringLiteral(R"({"defaults":{"wps":{"outcome":"configured","start_delay_ms":300,"step_ms":100}}})");

// Shared steps for the WPS and bridge walks; each test starts its own emulated devices, then
// drives the wizard inside RunWizard.
class WalkWpsBridgeTest : public CWalkFixture
{
protected:
    // The profile host frame shows one sub-page at a time, so the tests compare SubPage() against
    // its member frames instead of waiting for a page change.
    TFrameWlProfile* Host() const { return Main()->FrameWlProfile1; }

    // From the setup method page with its choice kept: Next, WPS on the wireless method page, Next,
    // up to the WPS method page.
    bool SetupMethodToWpsMethod()
    {
        TFormMain* m = Main();
        Click(m->FrameSetupMethod1->BtnNext);
        // On failure, the texts of any messages shown are joined by '|' into the report, and false
        // lets the caller's ASSERT stop the walk.
        if (!WaitForPage(m->FrameSetWlMethod1)) {
            ADD_FAILURE() << "no wireless method page: " << TakeShownTexts().join(u'|').toStdString();
            return false;
        }
        ClickRadio(m->FrameSetWlMethod1->RBtnWPS);
        Click(m->FrameSetWlMethod1->BtnNext);
        // The result goes back unchecked, so every caller wraps this step in ASSERT_TRUE.
        return WaitForPage(m->FrameWPSMethod1);
    }

    // The WPS statuses the emulator sent since the last mark.
    QStringList Events()
    {
        QStringList out;
        // Lines() is read afresh on each call, so calling Events() several times in one expression
        // sees the same list.
        for (const QString& l : Apsim().Lines()) {
            if (l.startsWith(QLatin1String("EVENT "))) {
                const qsizetype at = l.indexOf(QLatin1String("status="));
                // The 7 skips the characters of "status=", and section() keeps the text up to the
                // next space: "EVENT x status=34 y" gives "34".
                out << l.mid(at + 7).section(u' ', 0, 0);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(WalkWpsBridgeTest, AccessPointWpsPushButtonThenPin)
{
    // The three devices are listed before login.
    ASSERT_TRUE(StartDevices(3, kWpsFast));
    // The capture must exist before RunWizard so it records the page's RecvWPSStatus log entries
    // from both runs.
    pagetest::CLogCapture log;
    const int result = RunWizard([&] {
        TFormMain* m = Main();
        ASSERT_TRUE(WalkToDeviceList(3));
        // Login(1) picks the second list row; the request and state checks below address that
        // device as "2".
        ASSERT_TRUE(Login(1));
        // Access point mode is kept as found on the mode page, so Next leads to the setup method
        // page.
        Click(m->FrameWlModeSel1->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSetupMethod1));
        ASSERT_TRUE(SetupMethodToWpsMethod());
        TFrameWPSMethod* wps = m->FrameWPSMethod1;
        ClickRadio(wps->RBtnPBC);
        Shot(QStringLiteral("FrameWPSMethod1_PBC"));
        // The mark comes before Next so that Keys() and Events() see only this run's requests and
        // status events.
        Apsim().MarkLog();
        Click(wps->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSuccess1, 30000)) << TakeShownTexts().join(u'|').toStdString();
        Shot(QStringLiteral("FrameSuccess1_PBC"));
        EXPECT_EQ(Apsim().Keys(QStringLiteral("2")).value(0), QStringLiteral("wps_pbc"));
        // Events() is empty if no status came; value() then returns an empty string and the check
        // fails instead of reading out of range.
        EXPECT_EQ(Events().value(0), QStringLiteral("3"));
        EXPECT_EQ(Events().value(Events().size() - 1), QStringLiteral("34"));

        // Once more with a PIN: the success page's Next leads round to the setup method page.
        Click(m->FrameSuccess1->BtnNext);
        // The same page objects are reused, so `wps` stays valid for the second run.
        ASSERT_TRUE(WaitForPage(m->FrameSetupMethod1));
        ASSERT_TRUE(SetupMethodToWpsMethod());
        ClickRadio(wps->RBtnPIN);
        // The PIN is set directly on the edit, since only the request's content is under test
        // here.
        wps->EdtPIN->setText(QStringLiteral("12345670"));
        Shot(QStringLiteral("FrameWPSMethod1_PIN"));
        Apsim().MarkLog();
        Click(wps->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSuccess1, 30000)) << TakeShownTexts().join(u'|').toStdString();
        const auto reqs = Apsim().Requests();
        bool pinSeen = false;
        // Every wps_pin request since the mark must carry the typed PIN; pinSeen makes sure there
        // was at least one.
        for (const CApsimRequest& r : reqs) {
            if (r.Key == QStringLiteral("wps_pin")) {
                pinSeen = true;
                EXPECT_TRUE(r.Items.contains(QStringLiteral("12345670"))) << r.Items.toStdString();
            }
        }
        EXPECT_TRUE(pinSeen);
        EXPECT_EQ(Events().value(Events().size() - 1), QStringLiteral("34"));
        // No message was shown during the PIN run.
        EXPECT_TRUE(TakeShownTexts().isEmpty());
        // The queued answer replaces the exit question, so Exit ends the wizard with mrOk.
        DialogSeam::QueueAnswer(mrYes);
        Click(m->FrameSuccess1->BtnExit);
    });
    EXPECT_EQ(result, mrOk);
    // The page followed the status events of both runs, from the start to "Configured".
    const QStringList statuses = log.Entries().filter(QStringLiteral("TFrameWPSMethod::RecvWPSStatus"));
    // One status 3 and one status 34 per run, two runs: each must appear exactly twice.
    EXPECT_EQ(statuses.filter(QStringLiteral("RecvWPSStatus 3=")).size(), 2)
        << statuses.join(u'|').toStdString();
    EXPECT_EQ(statuses.filter(QStringLiteral("RecvWPSStatus 34=")).size(), 2)
        << statuses.join(u'|').toStdString();
    // The emulator counts both runs on the device used.
    EXPECT_EQ(DeviceState(2).value(QStringLiteral("wps_runs")).toInt(), 2);
    EXPECT_EQ(DeviceState(2).value(QStringLiteral("last_wps_status")).toInt(), 34);
}

TEST_F(WalkWpsBridgeTest, BridgeModeSurveyAndStationProfile)
{
    // No WPS override is needed; the survey list and the station profile come from the emulator's
    // own defaults.
    ASSERT_TRUE(StartDevices(3));
    const int result = RunWizard([&] {
        TFormMain* m = Main();
        ASSERT_TRUE(WalkToDeviceList(3));
        ASSERT_TRUE(Login(0));
        ClickRadio(m->FrameWlModeSel1->RBtnWirelessBridge);
        // The mark before Next makes Keys() start at the mode write.
        Apsim().MarkLog();
        Click(m->FrameWlModeSel1->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSiteSurvey1, 30000)) << TakeShownTexts().join(u'|').toStdString();
        const QStringList keys = Apsim().Keys();
        EXPECT_TRUE(keys.contains(QStringLiteral("set_mode"))) << keys.join(u',').toStdString();
        const qsizetype setAt = keys.indexOf(QStringLiteral("set_mode"));
        bool readBack = false;
        // The loop only runs if set_mode was found (setAt >= 0) and looks for any later read; keys
        // "set_mode, get_config" give readBack true, "get_config, set_mode" give false.
        for (qsizetype i = setAt + 1; setAt >= 0 && i < keys.size(); ++i) {
            readBack = readBack || keys[i] == QStringLiteral("get_mode")
                || keys[i] == QStringLiteral("get_config");
        }
        EXPECT_TRUE(readBack) << "no read-back after the mode write: " << keys.join(u',').toStdString();
        TFrameSiteSurvey* survey = m->FrameSiteSurvey1;
        // The survey fills in after the page shows; the emulator reports five networks.
        ASSERT_TRUE(WaitFor([survey] { return survey->SurveyList->RowCount() == 5; }, 20000))
            << survey->SurveyList->RowCount();
        Shot(QStringLiteral("FrameSiteSurvey1"));
        QTreeWidgetItem* home = FindRow(survey->SurveyList, QStringLiteral("HomeNet"));
        ASSERT_NE(home, nullptr);
        SelectRow(survey->SurveyList, home);
        Click(survey->BtnNext);
        ASSERT_TRUE(WaitForPage(Host()));
        // Proposals from the survey: the SSID, then WPA-PSK.
        EXPECT_EQ(Host()->FrameWlProfSSID1->EdtSSID->text(), QStringLiteral("HomeNet"));
        Shot(QStringLiteral("FrameWlProfSSID1"));
        Click(Host()->FrameWlProfSSID1->BtnNext);
        // The wireless mode sub-page may be skipped, so Next is pressed only when it is the one
        // shown.
        if (Host()->SubPage() == Host()->FrameWlProfWlMode1) {
            Click(Host()->FrameWlProfWlMode1->BtnNext);
        }
        ASSERT_EQ(Host()->SubPage(), Host()->FrameWlProfSecurity1);
        // The security choice is checked by its item data, not its caption.
        EXPECT_EQ(Host()->FrameWlProfSecurity1->CmbSecurity->currentData().toInt(), 2);
        Shot(QStringLiteral("FrameWlProfSecurity1"));
        Click(Host()->FrameWlProfSecurity1->BtnNext);
        ASSERT_EQ(Host()->SubPage(), Host()->FrameWlProfPSK1);
        EXPECT_EQ(Host()->FrameWlProfPSK1->CmbWPAMode->currentData().toInt(), 1);
        Host()->FrameWlProfPSK1->EdtPassphrase->setText(QStringLiteral("home-passphrase"));
        Shot(QStringLiteral("FrameWlProfPSK1"));
        Click(Host()->FrameWlProfPSK1->BtnNext);
        ASSERT_EQ(Host()->SubPage(), Host()->FrameWlProfConfirm1);
        Shot(QStringLiteral("FrameWlProfConfirm1"));
        // Marked just before the confirmation so the next check sees only the requests that Next
        // sends.
        Apsim().MarkLog();
        Click(Host()->FrameWlProfConfirm1->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSuccess1)) << TakeShownTexts().join(u'|').toStdString();
        // Exactly these two requests, in this order: the station profile write, then a read-back.
        EXPECT_EQ(Apsim().Keys(), QStringList({ "station_set", "get_config" }));
        Shot(QStringLiteral("FrameSuccess1"));
        DialogSeam::QueueAnswer(mrYes);
        Click(m->FrameSuccess1->BtnExit);
    });
    EXPECT_EQ(result, mrOk);
    // The state is read after the wizard has closed.
    const QJsonObject dev = DeviceState(1);
    EXPECT_EQ(dev.value(QStringLiteral("mode")).toString(), QStringLiteral("bridge"));
    const QJsonObject st = dev.value(QStringLiteral("station")).toObject();
    EXPECT_EQ(st.value(QStringLiteral("ssid")).toString(), QStringLiteral("HomeNet"));
    EXPECT_EQ(st.value(QStringLiteral("security")).toInt(), 2);
    EXPECT_EQ(st.value(QStringLiteral("wpa_psk")).toString(), QStringLiteral("home-passphrase"));
    // The access point's own profile is untouched.
    EXPECT_EQ(dev.value(QStringLiteral("wireless")).toObject().value(QStringLiteral("ssid")).toString(),
        QStringLiteral("wireless"));
}

TEST_F(WalkWpsBridgeTest, BridgeWpsPinWithTheWpsSurveyDialog)
{
    // A single device that already runs in bridge mode, with the fast WPS defaults.
    ASSERT_TRUE(StartDevices(1,
        QStringLiteral(
            R"({"defaults":{"mode":"bridge","wps":{"outcome":"configured","start_delay_ms":300,"step_ms":100}}})")));
    // The device's PIN is read from the emulator before the wizard starts, as the value the page
    // must show.
    const QString stationPin = DeviceState(1).value(QStringLiteral("station_pin")).toString();
    ASSERT_EQ(stationPin.size(), 8);
    bool dialogSeen = false;
    const int result = RunWizard([&] {
        TFormMain* m = Main();
        ASSERT_TRUE(WalkToDeviceList(1));
        ASSERT_TRUE(Login(0));
        // The mode page takes the bridge choice from the device.
        EXPECT_TRUE(m->FrameWlModeSel1->RBtnWirelessBridge->isChecked());
        Click(m->FrameWlModeSel1->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSiteSurvey1, 30000)) << TakeShownTexts().join(u'|').toStdString();
        TFrameSiteSurvey* survey = m->FrameSiteSurvey1;
        ASSERT_TRUE(WaitFor([survey] { return survey->SurveyList->RowCount() == 5; }, 20000));
        QTreeWidgetItem* lab = FindRow(survey->SurveyList, QStringLiteral("Lab-Mixed"));
        ASSERT_NE(lab, nullptr);
        SelectRow(survey->SurveyList, lab);
        // The WPS button is enabled only after the selection takes effect, so the test waits for
        // it.
        ASSERT_TRUE(WaitFor([survey] { return survey->BtnWPS->isEnabled(); }))
            << "WPS stays disabled with a WPS network selected";
        Click(survey->BtnWPS);
        TFrameWPSMethod* wps = m->FrameWPSMethod1;
        ASSERT_TRUE(WaitForPage(wps));
        ClickRadio(wps->RBtnPIN);
        // The device's own PIN comes from the station query.
        ASSERT_TRUE(WaitFor([&] { return wps->LbDevPINCode->text() == stationPin; }, 20000))
            << wps->LbDevPINCode->text().toStdString();
        EXPECT_TRUE(wps->LbDevPINCode->isVisible());
        Shot(QStringLiteral("FrameWPSMethod1_BridgePIN"));
        // The WPS survey dialog: pick the first WPS network.
        QTimer::singleShot(0, [&] {
            // This runs inside the modal dialog's event loop: the singleShot is queued before the
            // click at 251, which blocks until the dialog closes.
            TFormWPSSurvey* dlg = WaitForWpsSurvey();
            if (!dlg) {
                ADD_FAILURE() << "the WPS survey dialog did not open";
                return;
            }
            dialogSeen = true;
            TSortListView* list = dlg->FrameWPSSiteSurvey1->SurveyList;
            if (!WaitFor([list] { return list->RowCount() > 0; }, 20000)) {
                ADD_FAILURE() << "the WPS survey stayed empty";
                // Closing the dialog lets the blocked click at 251 return, so the test can report
                // the failure and go on.
                dlg->done(mrCancel);
                return;
            }
            Shot(QStringLiteral("FormWPSSurvey"), dlg);
            QTreeWidgetItem* home = FindRow(list, QStringLiteral("HomeNet"));
            // Falls back to the first row if HomeNet is missing; the SSID check after the dialog
            // then catches the wrong pick.
            SelectRow(list, home ? home : list->Row(0));
            Click(dlg->BtnSelect);
        });
        Click(wps->BtnSelect);
        // dialogSeen proves the timer's code ran while the dialog was open.
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(wps->EdtSSID->text(), QStringLiteral("HomeNet"));
        Apsim().MarkLog();
        Click(wps->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSuccess1, 30000)) << TakeShownTexts().join(u'|').toStdString();
        EXPECT_TRUE(Apsim().Keys().contains(QStringLiteral("wps_pin")))
            << Apsim().Keys().join(u',').toStdString();
        Shot(QStringLiteral("FrameSuccess1"));
        DialogSeam::QueueAnswer(mrYes);
        Click(m->FrameSuccess1->BtnExit);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(DeviceState(1).value(QStringLiteral("last_wps_status")).toInt(), 34);
    EXPECT_EQ(
        DeviceState(1).value(QStringLiteral("station")).toObject().value(QStringLiteral("ssid")).toString(),
        QStringLiteral("HomeNet"));
}

TEST_F(WalkWpsBridgeTest, AccessPointWpsFailureShowsTheMessageAndStays)
{
    // The emulator ends every WPS run with outcome "wsc_fail".
    ASSERT_TRUE(StartDevices(1,
        QStringLiteral(R"({"defaults":{"wps":{"outcome":"wsc_fail","start_delay_ms":300,"step_ms":100}}})")));
    // The wizard's result is not checked here; this test stays on the WPS page and never exits.
    RunWizard([&] {
        TFormMain* m = Main();
        ASSERT_TRUE(WalkToDeviceList(1));
        ASSERT_TRUE(Login(0));
        Click(m->FrameWlModeSel1->BtnNext);
        ASSERT_TRUE(WaitForPage(m->FrameSetupMethod1));
        ASSERT_TRUE(SetupMethodToWpsMethod());
        TFrameWPSMethod* wps = m->FrameWPSMethod1;
        ClickRadio(wps->RBtnPBC);
        Apsim().MarkLog();
        Click(wps->BtnNext);
        // No page change is expected, so the test waits for the engine to go idle instead of
        // waiting for a page.
        ASSERT_TRUE(WaitEngineIdle(30000));
        // Exactly one message, with this text.
        EXPECT_EQ(TakeShownTexts(), QStringList({ QStringLiteral("Unable to connect to the device.") }));
        Shot(QStringLiteral("WpsFailed"));
        EXPECT_EQ(m->CurrentPage, wps);
        // The last status event of the failed run must be 2.
        EXPECT_EQ(Events().value(Events().size() - 1), QStringLiteral("2"));
        // The failed run leaves nothing running: a second try starts a new run.
        Apsim().MarkLog();
        Click(wps->BtnNext);
        ASSERT_TRUE(WaitEngineIdle(30000));
        // Since the mark, exactly one wps_pbc request: a new run starts, not a leftover from the
        // first.
        EXPECT_EQ(Apsim().Count(QStringLiteral("wps_pbc")), 1);
        // The second failure shows one more message.
        EXPECT_EQ(TakeShownTexts().size(), 1);
    });
    // Both tries reached the device as separate runs.
    EXPECT_EQ(DeviceState(1).value(QStringLiteral("wps_runs")).toInt(), 2);
}
