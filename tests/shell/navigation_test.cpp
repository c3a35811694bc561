// The wizard window: the page switch, both page graphs, the exit question and the engine's
// messages on their way to the page on show.
#include "navigation_fixture.h"

#include "app/globalvar.h"
#include "launcher/framelicense.h"
#include "launcher/frametutorial.h"
#include "launcher/frametutorial2.h"
#include "pages/framesetupmethod.h"
#include "pages/framesetwlmethod.h"
#include "pages/framewpsmethod.h"
#include "platform/ui/dialogs.h"
#include "protocol/udpmessages.h"
#include "shell/formmain.h"
#include "shell/framebase.h"
#include "shell/picturebox.h"
#include "shell/wizardmessages.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace navtest;

namespace {

// A page that writes every operation into a shared log, with whether it was visible at the time.
class TRecordingPage : public TFrameBase
{
public:
    // Pages start hidden by default, so a switch test begins with both pages off screen. The
    // planter passes false so that InitFrame sees the page exactly as it was created.
    TRecordingPage(QWidget* parent, const char* name, std::vector<std::string>& log, bool hidden = true)
        : TFrameBase(parent)
        , m_log(log)
    {
        // Every log entry and every page name inside an entry comes from this object name, as in
        // "PageA.CanLeave(PageB,0,7) shown".
        setObjectName(QString::fromLatin1(name));
        if (hidden) {
            hide();
        }
    }
    // When set, the override returns false before the base is asked, so the base's bookkeeping
    // (such as PrevPage) does not run for a refused step.
    bool refuseEnter = false;
    bool refuseLeave = false;
    // Each message the page's WndProc receives, in arrival order, as (msg, wParam, lParam). The
    // engine-message test compares this list with the tuples it expects.
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;

    void InitFrame() override
    {
        // isVisibleTo(parentWidget()) reports the page's own shown or hidden state even while the
        // form itself has never been shown.
        m_log.push_back(
            objectName().toStdString() + ".InitFrame" + (isVisibleTo(parentWidget()) ? " shown" : " hidden"));
        TFrameBase::InitFrame();
    }
    void DoneFrame() override
    {
        // DoneFrame runs while the form is being destroyed, so the log it writes into must outlive
        // the form.
        m_log.push_back(objectName().toStdString() + ".DoneFrame");
        TFrameBase::DoneFrame();
    }
    bool CanEnter(TFrameBase* from, int direction, LPARAM param) override
    {
        // The attempt is logged before the decision, so a refused entry still appears in the log.
        Log("CanEnter", from, direction, param);
        return !refuseEnter && TFrameBase::CanEnter(from, direction, param);
    }
    void EnterFrame(TFrameBase* from, int direction, LPARAM param) override
    {
        // Unlike the checks, EnterFrame does not call the base. The switch tests expect the new
        // page to be already shown at this point.
        Log("EnterFrame", from, direction, param);
    }
    bool CanLeave(TFrameBase* to, int direction, LPARAM param) override
    {
        Log("CanLeave", to, direction, param);
        return !refuseLeave && TFrameBase::CanLeave(to, direction, param);
    }
    void LeaveFrame(TFrameBase* to, int direction, LPARAM param) override
    {
        // The switch tests expect the old page to be already hidden when LeaveFrame runs.
        Log("LeaveFrame", to, direction, param);
    }
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The message is recorded first and then passed on, so the base's handling is unchanged.
        messages.emplace_back(msg, wParam, lParam);
        return TFrameBase::WndProc(msg, wParam, lParam);
    }

private:
    void Log(const char* op, TFrameBase* other, int direction, LPARAM param)
    {
        // Builds "<name>.<op>(<other>,<direction>,<param>) shown|hidden". A null other page
        // appears as "none" in the expected logs.
        m_log.push_back(objectName().toStdString() + "." + op + "(" + NameOf(other) + ","
            + std::to_string(direction) + "," + std::to_string(param) + ")"
            + (isVisibleTo(parentWidget()) ? " shown" : " hidden"));
    }
    // This is a reference into a vector owned by the test, which must outlive every page that
    // writes to it.
    std::vector<std::string>& m_log;
};

class SwitchToTest : public ::testing::Test
{
protected:
    // The form's posted start makes the licence page current. Processing it here and then clearing
    // CurrentPage means each test starts with no page current and involves only the two recording
    // pages.
    void SetUp() override
    {
        ProcessPosted();
        form.CurrentPage = nullptr;
        // Both pages are children of the form, which deletes them. They are hidden, so neither is
        // on show until a test shows it.
        a = new TRecordingPage(&form, "PageA", log);
        b = new TRecordingPage(&form, "PageB", log);
    }
    std::vector<std::string> log; // outlives the form: its pages log DoneFrame
    TFormMain form;
    TRecordingPage* a = nullptr;
    TRecordingPage* b = nullptr;
};

} // namespace

TEST(FormMainStart, LicencePageIsCurrentBeforeTheWindowIsShown)
{
    TFormMain form;
    EXPECT_EQ(form.CurrentPage, nullptr);
    for (TFrameBase* page : form.Pages()) {
        EXPECT_FALSE(page->isVisibleTo(&form)) << page->objectName().toStdString();
    }
    ProcessPosted();
    EXPECT_EQ(form.CurrentPage, form.FrameLicense1);
    EXPECT_TRUE(form.FrameLicense1->isVisibleTo(&form));
    EXPECT_FALSE(form.isVisible());
}

TEST(FormMainStart, SixteenPagesInCreationOrderBelowTheBanner)
{
    TFormMain form;
    const std::vector<std::string> expected { "FrameWelcome1", "FrameLicense1", "FrameTutorial1",
        "FrameDevList1", "FramePassword1", "FrameSetupMethod1", "FrameDevIPCfg1", "FrameSetWlMethod1",
        "FrameWPSMethod1", "FrameSuccess1", "FrameWlProfile1", "FrameAdhocMode1", "FrameWlModeSel1",
        "FrameWlConfig1", "FrameSiteSurvey1", "FrameTutorial21" };
    std::vector<std::string> names;
    for (TFrameBase* page : form.Pages()) {
        names.push_back(page->objectName().toStdString());
        // Every page sits just below the 105-pixel banner, so 105 + 324 = 429 fits within the
        // 450-high window checked below.
        EXPECT_EQ(page->pos(), QPoint(0, 105)) << names.back();
        EXPECT_EQ(page->width(), 600) << names.back();
        // The login page and the profile host are one pixel lower.
        const bool lower = names.back() == "FramePassword1" || names.back() == "FrameWlProfile1";
        EXPECT_EQ(page->height(), lower ? 323 : 324) << names.back();
        // The class name is "T" plus the object name without its last character. For example,
        // "FrameTutorial21" gives "TFrameTutorial2".
        EXPECT_EQ(page->metaObject()->className(), "T" + names.back().substr(0, names.back().size() - 1))
            << names.back();
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(form.size(), QSize(600, 450));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(SwitchToTest, SamePageCallsNothing)
{
    form.CurrentPage = a;
    EXPECT_TRUE(form.SwitchTo(a, 0, 0));
    EXPECT_TRUE(log.empty());
    form.CurrentPage = nullptr;
    EXPECT_TRUE(form.SwitchTo(nullptr, 1, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(SwitchToTest, OrderOfCallsAndVisibility)
{
    form.CurrentPage = a;
    a->show();
    ASSERT_TRUE(form.SwitchTo(b, 0, 7));
    const std::vector<std::string> expected {
        "PageA.CanLeave(PageB,0,7) shown",
        "PageB.CanEnter(PageA,0,7) hidden",
        "PageA.LeaveFrame(PageB,0,7) hidden",
        "PageB.EnterFrame(PageA,0,7) shown",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(form.CurrentPage, b);
    EXPECT_EQ(b->PrevPage, a);
}

TEST_F(SwitchToTest, RefusedLeaveChangesNothing)
{
    form.CurrentPage = a;
    a->show();
    a->refuseLeave = true;
    EXPECT_FALSE(form.SwitchTo(b, 0, 0));
    EXPECT_EQ(log, std::vector<std::string> { "PageA.CanLeave(PageB,0,0) shown" });
    EXPECT_EQ(form.CurrentPage, a);
    EXPECT_TRUE(a->isVisibleTo(&form));
    EXPECT_FALSE(b->isVisibleTo(&form));
}

TEST_F(SwitchToTest, RefusedEnterChangesNothing)
{
    form.CurrentPage = a;
    a->show();
    b->refuseEnter = true;
    EXPECT_FALSE(form.SwitchTo(b, 1, 0));
    const std::vector<std::string> expected { "PageA.CanLeave(PageB,1,0) shown",
        "PageB.CanEnter(PageA,1,0) hidden" };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(form.CurrentPage, a);
    EXPECT_TRUE(a->isVisibleTo(&form));
    EXPECT_FALSE(b->isVisibleTo(&form));
}

TEST_F(SwitchToTest, FromNoPageAndToNoPage)
{
    ASSERT_TRUE(form.SwitchTo(a, 0, 0));
    ASSERT_TRUE(form.SwitchTo(nullptr, 1, 0));
    const std::vector<std::string> expected {
        "PageA.CanEnter(none,0,0) hidden",
        "PageA.EnterFrame(none,0,0) shown",
        "PageA.CanLeave(none,1,0) shown",
        "PageA.LeaveFrame(none,1,0) hidden",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(form.CurrentPage, nullptr);
}

namespace {

// Places two recording pages into the next wizard window while it is being built, ahead of its own
// pages (when its constructor first sets the caption), so that they take part in its creation and
// destruction like every page it owns.
class CPagePlanter : public QObject
{
public:
    explicit CPagePlanter(std::vector<std::string>& log)
        : m_log(log)
    {
        // An application-wide filter sees the form's events during its constructor, before the
        // test holds a pointer to the form.
        qApp->installEventFilter(this);
    }
    // Removing the filter on destruction keeps later forms from being planted into.
    ~CPagePlanter() override { qApp->removeEventFilter(this); }
    TRecordingPage* first = nullptr;
    TRecordingPage* second = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The null check limits planting to one form. The caption change marks the point in the
        // constructor before the form's own pages exist.
        if (first == nullptr && event->type() == QEvent::WindowTitleChange) {
            if (auto* form = qobject_cast<TFormMain*>(watched)) {
                // Passing false leaves the pages visible as created, so their InitFrame logs
                // "shown". The form hides every page afterwards.
                first = new TRecordingPage(form, "PageA", m_log, false);
                second = new TRecordingPage(form, "PageB", m_log, false);
            }
        }
        // Returning false lets every event continue to its target unchanged.
        return false;
    }

private:
    std::vector<std::string>& m_log;
};

} // namespace

TEST(FormMainLifecycle, EveryPageIsInitialisedThenHiddenAndDoneInCreationOrder)
{
    std::vector<std::string> log;
    CPagePlanter planter(log);
    auto form = std::make_unique<TFormMain>();
    ASSERT_NE(planter.first, nullptr);
    const QList<TFrameBase*> pages = form->Pages();
    // Eighteen pages means the form's sixteen plus the two planted ones. The planted pages come
    // first because they were created first.
    ASSERT_EQ(pages.size(), 18);
    EXPECT_EQ(pages[0], planter.first);
    EXPECT_EQ(pages[1], planter.second);
    EXPECT_EQ(pages[2]->objectName(), QStringLiteral("FrameWelcome1"));
    // Each page is still as it was made when its InitFrame runs, and hidden afterwards.
    const std::vector<std::string> created { "PageA.InitFrame shown", "PageB.InitFrame shown" };
    // Only the planted pages write to the log, so these are the only InitFrame entries.
    EXPECT_EQ(log, created);
    for (TFrameBase* page : pages) {
        EXPECT_FALSE(page->isVisibleTo(form.get())) << page->objectName().toStdString();
    }
    ProcessPosted();
    EXPECT_EQ(form->CurrentPage, form->FrameLicense1);
    // Clearing the log here means only the destruction entries are compared. DoneFrame runs in
    // creation order: A, then B.
    log.clear();
    form.reset();
    const std::vector<std::string> destroyed { "PageA.DoneFrame", "PageB.DoneFrame" };
    EXPECT_EQ(log, destroyed);
}

TEST(FrameBase, PrevPageIsKeptGoingForwardAndForgottenGoingBack)
{
    TFrameBase page;
    TFrameBase other;
    EXPECT_EQ(page.PrevPage, nullptr);
    // The base CanEnter records the page it came from only when moving forward. CanLeave going
    // back forgets it, while going forward keeps it; every call here returns true.
    EXPECT_TRUE(page.CanEnter(&other, WZ_DIR_BACK, 0));
    EXPECT_EQ(page.PrevPage, nullptr);
    EXPECT_TRUE(page.CanEnter(&other, WZ_DIR_FORWARD, 0));
    EXPECT_EQ(page.PrevPage, &other);
    EXPECT_TRUE(page.CanLeave(nullptr, WZ_DIR_FORWARD, 0));
    EXPECT_EQ(page.PrevPage, &other);
    EXPECT_TRUE(page.CanLeave(nullptr, WZ_DIR_BACK, 0));
    EXPECT_EQ(page.PrevPage, nullptr);
}

TEST(ExitQuestion, YesClosesWithOkNoLeavesEverything)
{
    // The seam answers question dialogs from a queue and records each dialog shown, so no real
    // dialog is opened.
    ScopedDialogSeam seam;
    // The question's caption is taken from this global title, as checked below.
    g_Var.MsgTitle = QStringLiteral("Setup");
    TFormMain form;
    ProcessPosted();

    DialogSeam::QueueAnswer(mrNo);
    form.show();
    // With the answer No, the form stays shown, its result stays 0 and the current page is
    // unchanged.
    SendMessage(&form, UM_WIZARD, WZ_EXIT, 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.CurrentPage, form.FrameLicense1);
    ASSERT_EQ(DialogSeam::Shown().size(), 1);
    EXPECT_EQ(DialogSeam::Shown()[0].kind, DialogSeam::Kind::Question);
    EXPECT_EQ(DialogSeam::Shown()[0].text, QStringLiteral("Do you want to exit the Setup Wizard?"));
    EXPECT_EQ(DialogSeam::Shown()[0].caption, QStringLiteral("Setup"));
    form.hide();

    DialogSeam::QueueAnswer(mrYes);
    // The zero-delay timer fires only once exec's event loop is running, so the exit question is
    // answered Yes while the window runs modally. The window then closes with mrOk.
    QTimer::singleShot(0, &form, [&] { PostMessage(&form, UM_WIZARD, WZ_EXIT, 0); });
    EXPECT_EQ(form.exec(), mrOk);
    EXPECT_EQ(DialogSeam::Shown().size(), 2);
    // Clearing the global title keeps it from reaching later tests.
    g_Var.MsgTitle.clear();
}

TEST(EngineMessages, ReachThePageOnShowOrAreDropped)
{
    std::vector<std::string> log; // outlives the window, whose end the page records
    TFormMain form;
    ProcessPosted();
    // The page is added after the form's start, so it plays no part in it and becomes current only
    // by hand.
    auto* page = new TRecordingPage(&form, "PageA", log);

    form.CurrentPage = nullptr;
    // With no current page, an engine message is dropped rather than delivered.
    SendMessage(&form, UM_UDP_RECV, 1, 1); // dropped, no crash
    EXPECT_TRUE(page->messages.empty());

    form.CurrentPage = page;
    SendMessage(&form, UM_UDP_RECV, 3, 1);
    SendMessage(&form, UM_UDP_TIMEOUT, 4, 0);
    SendMessage(&form, UM_UDP_EVENT, 150, 9);
    SendMessage(&form, WM_APP + 200, 1, 2); // not an engine message
    const std::vector<std::tuple<UINT, WPARAM, LPARAM>> expected { { UM_UDP_RECV, 3, 1 },
        { UM_UDP_TIMEOUT, 4, 0 }, { UM_UDP_EVENT, 150, 9 } };
    // The three engine messages reach the page with their parameters unchanged. The WM_APP + 200
    // message is not forwarded, and no switch operation runs.
    EXPECT_EQ(page->messages, expected);
    EXPECT_TRUE(log.empty());
    form.CurrentPage = nullptr;
}

TEST(EngineMessages, PostedReplyWhileTheLicencePageIsCurrent)
{
    TFormMain form;
    ProcessPosted();
    ASSERT_EQ(form.CurrentPage, form.FrameLicense1);
    // An engine reply posted while the licence page is current is delivered without moving the
    // wizard off that page.
    PostMessage(&form, UM_UDP_RECV, 2, 1);
    ProcessPosted();
    EXPECT_EQ(form.CurrentPage, form.FrameLicense1);
}

TEST(PageButtons, PostTheirWizardMessageToTheMainWindow)
{
    TFormMain form;
    ProcessPosted();
    QObject* before = ApplicationMainWindow();
    // Page buttons post to the application's main window, so the form is made main window for this
    // test and the old one is restored at the end.
    SetApplicationMainWindow(&form);
    // The tutorial page is made current by hand, without running any switch operations.
    form.FrameLicense1->hide();
    form.FrameTutorial1->show();
    form.CurrentPage = form.FrameTutorial1;
    form.FrameTutorial1->findChild<QAbstractButton*>(QStringLiteral("BtnNext"))->click();
    EXPECT_EQ(form.CurrentPage, form.FrameTutorial1); // posted, not yet handled
    ProcessPosted();
    // Next on the first tutorial page leads to the second one, and Back on the second returns to
    // the first.
    EXPECT_EQ(form.CurrentPage, form.FrameTutorial21);
    form.FrameTutorial21->findChild<QAbstractButton*>(QStringLiteral("BtnBack"))->click();
    ProcessPosted();
    EXPECT_EQ(form.CurrentPage, form.FrameTutorial1);
    SetApplicationMainWindow(before);
}

TEST(FormMainDrag, DraggingTheBackgroundMovesTheWindow)
{
    TFormMain form;
    ProcessPosted();
    form.move(100, 80);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();
    // Pressing at (20, 20) and moving to (60, 50) gives an offset of (40, 30), which the window
    // position must follow. QTRY waits because a window move may arrive asynchronously.
    QTest::mousePress(form.ImgBG, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(form.ImgBG, QPoint(60, 50));
    QTRY_COMPARE_WITH_TIMEOUT(form.pos(), start + QPoint(40, 30), 5000);
    QTest::mouseRelease(form.ImgBG, Qt::LeftButton, {}, QPoint(60, 50));
    // Without the button held the background does not drag.
    const QPoint after = form.pos();
    QTest::mouseMove(form.ImgBG, QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.pos(), after);
}
