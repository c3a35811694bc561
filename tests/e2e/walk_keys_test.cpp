// The whole wizard from the keyboard alone, against the emulator: the launcher's menu by arrows and
// Return, the licence's box by Tab and Space, lists by arrows, radio buttons by arrows, typed
// texts, each page's right-hand button by Return, Back by Alt+Left, a button by Alt and its
// caption's letter, Refresh by F5, and the exit question (a real message box) answered by its keys.
// Every key goes where a real keyboard's would: to the focused control of the active window, and
// from there up to the window when the control leaves it alone. No mouse event is sent.
#include "e2e_fixture.h"

#include "controls/imagebuttons.h"
#include "controls/smallcontrols.h"
#include "controls/sortlistview.h"
#include "launcher/formautorun.h"
#include "launcher/framelicense.h"
#include "launcher/frametutorial.h"
#include "launcher/frametutorial2.h"
#include "pages/formwpssurvey.h"
#include "pages/framedevipcfg.h"
#include "pages/framedevlist.h"
#include "pages/frameipeditrect.h"
#include "pages/framepassword.h"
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
#include "platform/core/timer.h"
#include "platform/ui/dialogs.h"
#include "shell/formmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace e2e;

namespace {

// Where a key pressed now would go: the focused control of the active (modal) window, or the
// window itself when none of its controls has the focus. The window on top is made active first,
// as a window manager does when a dialog above it closes (the offscreen platform does not).
QWidget* KeyTarget()
{
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr) {
        // The last shown modal window (the platform may not have made it active yet).
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isModal() && !w->testAttribute(Qt::WA_DontShowOnScreen)) {
                top = w;
            }
        }
    }
    if (top == nullptr) {
        top = QApplication::activeWindow();
    }
    if (top == nullptr) {
        return nullptr;
    }
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    }
    QWidget* focus = top->focusWidget();
    return focus && focus->isVisible() ? focus : top;
}

void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr) << "no window takes keys";
    QTest::keyClick(target, Qt::Key(key), mods);
    ProcessEvents();
}

void Type(const QString& text)
{
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, text);
    ProcessEvents();
}

class WalkKeysTest : public CWalkFixture
{
protected:
    TFrameWlProfile* Host() const { return Main()->FrameWlProfile1; }

    bool Focused(const QWidget* w) const
    {
        KeyTarget();
        return QApplication::focusWidget() == w;
    }

    // Licence (Tab to the box, Space, Return), both tutorials (Return), the device list with its
    // search ended; then Down to row `row` and Return, the password typed and Return: up to the
    // operating mode page.
    bool KeysToModePage(int rows, int row)
    {
        TFormMain* m = Main();
        TFrameLicense* licence = m->FrameLicense1;
        EXPECT_TRUE(WaitFor([m] { return m->isVisible(); }));
        EXPECT_TRUE(Focused(licence->REdtLicense)) << "the licence text is not the first stop";
        Key(Qt::Key_Return); // Next is disabled until the box is ticked
        EXPECT_EQ(m->CurrentPage, licence);
        Key(Qt::Key_Tab);
        EXPECT_TRUE(Focused(licence->ChkAccept));
        Key(Qt::Key_Space);
        EXPECT_TRUE(licence->ChkAccept->isChecked());
        EXPECT_TRUE(licence->BtnNext->isEnabled());
        Shot(QStringLiteral("FrameLicense1_Ticked"));
        Key(Qt::Key_Return);
        if (!WaitForPage(m->FrameTutorial1)) {
            ADD_FAILURE() << "Return on the licence page did not lead on";
            return false;
        }
        Key(Qt::Key_Return);
        EXPECT_TRUE(WaitForPage(m->FrameTutorial21));
        Key(Qt::Key_Return);
        TFrameDevList* list = m->FrameDevList1;
        if (!WaitForPage(list)
            || !WaitFor([list] { return !list->TimerSearch->Enabled() && list->BtnRefresh->isEnabled(); })) {
            ADD_FAILURE() << "no device list";
            return false;
        }
        EXPECT_EQ(list->LvDevList->RowCount(), rows);
        EXPECT_TRUE(Focused(list->LvDevList));
        for (int i = 0; i <= row; ++i) {
            Key(Qt::Key_Down);
        }
        EXPECT_EQ(list->LvDevList->Selected(), list->LvDevList->Row(row));
        Key(Qt::Key_Return);
        if (!WaitForPage(m->FramePassword1)) {
            ADD_FAILURE() << "Return on the device list did not configure";
            return false;
        }
        EXPECT_TRUE(Focused(m->FramePassword1->EdtPassword));
        Type(kPassword);
        Key(Qt::Key_Return);
        if (!WaitForPage(m->FrameWlModeSel1, 30000) || !WaitEngineIdle()) {
            ADD_FAILURE() << "no login: " << TakeShownTexts().join(u'|').toStdString();
            return false;
        }
        return true;
    }

    // From the first profile sub-page: SSID typed over the proposal (unless empty), the wireless
    // mode kept, WPA-PSK chosen by arrows, the passphrase typed, the confirmation: up to the
    // success page.
    bool KeysThroughProfile(const QString& ssid, const QString& passphrase)
    {
        TFrameWlProfile* host = Host();
        if (!WaitForPage(host) || host->SubPage() != host->FrameWlProfSSID1) {
            ADD_FAILURE() << "no SSID page";
            return false;
        }
        EXPECT_TRUE(Focused(host->FrameWlProfSSID1->EdtSSID));
        if (!ssid.isEmpty()) {
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(ssid);
        }
        Key(Qt::Key_Return);
        if (host->SubPage() == host->FrameWlProfWlMode1) {
            Key(Qt::Key_Return);
        }
        if (host->SubPage() != host->FrameWlProfSecurity1) {
            ADD_FAILURE() << "no security page";
            return false;
        }
        QComboBox* security = host->FrameWlProfSecurity1->CmbSecurity;
        EXPECT_TRUE(Focused(security));
        for (int i = 0; i < 3 && security->currentData().toInt() != 2; ++i) {
            Key(Qt::Key_Down);
        }
        EXPECT_EQ(security->currentData().toInt(), 2);
        Key(Qt::Key_Return);
        if (host->SubPage() != host->FrameWlProfPSK1) {
            ADD_FAILURE() << "no key page";
            return false;
        }
        // The page puts the focus in the key; Shift+Tab reaches the WPA mode before it.
        EXPECT_TRUE(Focused(host->FrameWlProfPSK1->EdtPassphrase));
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_TRUE(Focused(host->FrameWlProfPSK1->CmbWPAMode));
        Key(Qt::Key_Tab);
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(passphrase);
        Key(Qt::Key_Return);
        if (host->SubPage() != host->FrameWlProfConfirm1) {
            ADD_FAILURE() << "no confirmation page: " << TakeShownTexts().join(u'|').toStdString();
            return false;
        }
        Key(Qt::Key_Return);
        if (!WaitForPage(Main()->FrameSuccess1, 30000)) {
            ADD_FAILURE() << "no success page: " << TakeShownTexts().join(u'|').toStdString();
            return false;
        }
        return true;
    }

    // Escape on the page asks the exit question in a real message box, answered by key; the
    // question's text is returned.
    QString EscapeAndAnswer(int answerKey)
    {
        DialogSeam::Reset(); // the question is shown for real
        QString asked;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                watch.stop();
                asked = box->text();
                Key(answerKey);
            }
        });
        watch.start(5);
        Key(Qt::Key_Escape);
        EXPECT_TRUE(
            WaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr; }));
        watch.stop();
        DialogSeam::Enable(true);
        return asked;
    }
};

} // namespace

TEST_F(WalkKeysTest, AccessPointRoadManualProfileThenWps)
{
    ASSERT_TRUE(StartDevices(2,
        QStringLiteral(
            R"({"defaults":{"ip":{"dhcp":true,"address":"192.168.1.10","netmask":"255.255.255.0",)"
            R"("gateway":"192.168.1.1"},"wps":{"outcome":"configured","start_delay_ms":300,"step_ms":100}}})")));
    const int result = RunWizardByKeys([&] {
        TFormMain* m = Main();
        ASSERT_TRUE(KeysToModePage(2, 1));
        EXPECT_TRUE(m->FrameWlModeSel1->RBtnAPMode->isChecked());
        EXPECT_TRUE(Focused(m->FrameWlModeSel1->RBtnAPMode));
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitForPage(m->FrameSetupMethod1, 30000));

        // A fixed address: the arrow moves to the second option, Return goes to its page.
        TFrameSetupMethod* method = m->FrameSetupMethod1;
        EXPECT_TRUE(Focused(method->RBtnSetIPDHCP));
        Key(Qt::Key_Down);
        EXPECT_TRUE(method->RBtnSetIP->isChecked());
        EXPECT_EQ(method->BtnNext->text(), QStringLiteral("Next"));
        Shot(QStringLiteral("FrameSetupMethod1_Static"));
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitForPage(m->FrameDevIPCfg1));
        // The last part of the address typed over: Tab to the fourth box, which selects its text.
        TFrameIPEditRect* ip = m->FrameDevIPCfg1->IPEditIP;
        EXPECT_TRUE(Focused(ip->Boxes().at(0)));
        for (int i = 0; i < 3; ++i) {
            Key(Qt::Key_Tab);
        }
        EXPECT_TRUE(Focused(ip->Boxes().at(3)));
        Type(QStringLiteral("77"));
        EXPECT_EQ(ip->GetText(), QStringLiteral("192.168.1.77"));
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitForPage(m->FrameSetWlMethod1, 30000)) << TakeShownTexts().join(u'|').toStdString();

        // Manual setup (checked on entry): the profile pages.
        EXPECT_TRUE(Focused(m->FrameSetWlMethod1->RBtnManual));
        Apsim().MarkLog();
        Key(Qt::Key_Return);
        ASSERT_TRUE(KeysThroughProfile(QStringLiteral("KeyboardNet"), QStringLiteral("typed-by-keys")));
        EXPECT_TRUE(Apsim().Keys(QStringLiteral("2")).contains(QStringLiteral("set_wireless")))
            << Apsim().Keys(QStringLiteral("2")).join(u',').toStdString();

        // Escape asks; No stays. Alt+Left goes back to the operating mode page.
        EXPECT_EQ(EscapeAndAnswer(Qt::Key_N), QStringLiteral("Do you want to exit the Setup Wizard?"));
        EXPECT_EQ(m->CurrentPage, m->FrameSuccess1);
        Key(Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(WaitForPage(m->FrameWlModeSel1));
        ASSERT_TRUE(WaitEngineIdle());
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitForPage(m->FrameSetupMethod1, 30000));
        Key(Qt::Key_Return); // Configure: the dynamic address, written
        ASSERT_TRUE(WaitForPage(m->FrameSetWlMethod1, 30000)) << TakeShownTexts().join(u'|').toStdString();
        Key(Qt::Key_Down);
        EXPECT_TRUE(m->FrameSetWlMethod1->RBtnWPS->isChecked());
        Key(Qt::Key_Return);
        TFrameWPSMethod* wps = m->FrameWPSMethod1;
        ASSERT_TRUE(WaitForPage(wps));
        EXPECT_TRUE(wps->RBtnPBC->isChecked());
        Apsim().MarkLog();
        Key(Qt::Key_Return); // Connect
        ASSERT_TRUE(WaitForPage(m->FrameSuccess1, 30000)) << TakeShownTexts().join(u'|').toStdString();
        EXPECT_EQ(Apsim().Keys(QStringLiteral("2")).value(0), QStringLiteral("wps_pbc"));
        EXPECT_TRUE(TakeShownTexts().isEmpty());
        EXPECT_FALSE(EscapeAndAnswer(Qt::Key_Y).isEmpty());
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(Launcher()->IsClosed());
    const QJsonObject dev = DeviceState(2);
    EXPECT_EQ(dev.value(QStringLiteral("wireless")).toObject().value(QStringLiteral("ssid")).toString(),
        QStringLiteral("KeyboardNet"));
    EXPECT_EQ(dev.value(QStringLiteral("last_wps_status")).toInt(), 34);
}

TEST_F(WalkKeysTest, BridgeRoadSurveyThenWpsPinWithTheSurveyDialog)
{
    ASSERT_TRUE(StartDevices(1,
        QStringLiteral(
            R"({"defaults":{"mode":"bridge","wps":{"outcome":"configured","start_delay_ms":300,"step_ms":100}}})")));
    bool dialogSeen = false;
    const int result = RunWizardByKeys([&] {
        TFormMain* m = Main();
        ASSERT_TRUE(KeysToModePage(1, 0));
        EXPECT_TRUE(m->FrameWlModeSel1->RBtnWirelessBridge->isChecked());
        Key(Qt::Key_Return);
        TFrameSiteSurvey* survey = m->FrameSiteSurvey1;
        ASSERT_TRUE(WaitForPage(survey, 30000));
        TSortListView* list = survey->SurveyList;
        ASSERT_TRUE(WaitFor([list] { return list->RowCount() == 5; }, 20000));
        EXPECT_TRUE(Focused(list));
        // F5 searches again.
        Apsim().MarkLog();
        Key(Qt::Key_F5);
        ASSERT_TRUE(WaitFor(
            [&] {
                return Apsim().Keys().contains(QStringLiteral("survey")) && list->RowCount() == 5
                    && survey->BtnRefresh->isEnabled();
            },
            20000))
            << Apsim().Keys().join(u',').toStdString();

        // The arrows to the HomeNet row, Return connects.
        auto selectRow = [&](TSortListView* l, const QString& ssid) {
            for (int i = 0; i <= l->RowCount() && !(l->Selected() && l->Selected()->text(1) == ssid); ++i) {
                Key(Qt::Key_Down);
            }
            return l->Selected() && l->Selected()->text(1) == ssid;
        };
        ASSERT_TRUE(selectRow(list, QStringLiteral("HomeNet")));
        Key(Qt::Key_Return);
        ASSERT_TRUE(KeysThroughProfile(QString(), QStringLiteral("home-passphrase")));
        EXPECT_EQ(DeviceState(1)
                      .value(QStringLiteral("station"))
                      .toObject()
                      .value(QStringLiteral("ssid"))
                      .toString(),
            QStringLiteral("HomeNet"));

        // Round again to the survey, and WPS by Alt+W.
        Key(Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(WaitForPage(m->FrameWlModeSel1));
        ASSERT_TRUE(WaitEngineIdle());
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitForPage(survey, 30000));
        ASSERT_TRUE(WaitFor([list] { return list->RowCount() == 5; }, 20000));
        ASSERT_TRUE(selectRow(list, QStringLiteral("Lab-Mixed")));
        ASSERT_TRUE(WaitFor([survey] { return survey->BtnWPS->isEnabled(); }));
        Key(Qt::Key_W, Qt::AltModifier);
        TFrameWPSMethod* wps = m->FrameWPSMethod1;
        ASSERT_TRUE(WaitForPage(wps));
        EXPECT_TRUE(Focused(wps->RBtnPIN) || Focused(wps->RBtnPBC));
        if (Focused(wps->RBtnPBC)) {
            Key(Qt::Key_Down);
        } else {
            Key(Qt::Key_Space);
        }
        EXPECT_TRUE(wps->RBtnPIN->isChecked());

        // The WPS survey dialog, by keys: the arrows to HomeNet, Return selects.
        QTimer::singleShot(0, [&] {
            TFormWPSSurvey* dlg = WaitForWpsSurvey();
            if (!dlg) {
                ADD_FAILURE() << "the WPS survey dialog did not open";
                return;
            }
            dialogSeen = true;
            TSortListView* wpsList = dlg->FrameWPSSiteSurvey1->SurveyList;
            if (!WaitFor([wpsList] { return wpsList->RowCount() > 0 && wpsList->hasFocus(); }, 20000)) {
                ADD_FAILURE() << "the WPS survey stayed empty or unfocused";
                Key(Qt::Key_Escape);
                return;
            }
            EXPECT_TRUE(selectRow(wpsList, QStringLiteral("HomeNet")));
            Key(Qt::Key_Return);
        });
        Key(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(wps->EdtSSID->text(), QStringLiteral("HomeNet"));
        ASSERT_TRUE(WaitFor([wps] { return wps->BtnNext->isEnabled(); }));
        Apsim().MarkLog();
        Key(Qt::Key_Return);
        ASSERT_TRUE(WaitForPage(m->FrameSuccess1, 30000)) << TakeShownTexts().join(u'|').toStdString();
        EXPECT_TRUE(Apsim().Keys().contains(QStringLiteral("wps_pin")))
            << Apsim().Keys().join(u',').toStdString();
        EXPECT_FALSE(EscapeAndAnswer(Qt::Key_Y).isEmpty());
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(Launcher()->IsClosed());
    EXPECT_EQ(DeviceState(1).value(QStringLiteral("last_wps_status")).toInt(), 34);
}
