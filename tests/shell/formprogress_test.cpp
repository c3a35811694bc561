// The progress dialog: the start step, closing by the page, the time limit, Alt+F4, placement.
#include "platform/core/clock.h"
#include "platform/core/timer.h"
#include "platform/ui/dialogs.h"
#include "shell/formprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// Runs the program's intervals 1000 times faster for one test.
class CFastClock
{
public:
    // Sets the time scale for the object's lifetime and puts it back to 1.0 when the object is
    // destroyed.
    explicit CFastClock(double scale = 0.001) { SetTimeScale(scale); }
    ~CFastClock() { SetTimeScale(1.0); }
};
} // namespace

TEST(FormProgress, LooksAsDesigned)
{
    TFormProgress dlg;
    EXPECT_EQ(dlg.size(), QSize(190, 50));
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg.LbWait->text(), QStringLiteral("Please wait..."));
    EXPECT_EQ(dlg.LbWait->geometry(), QRect(20, 8, 150, 13));
    EXPECT_EQ(dlg.ProgressBar1->geometry(), QRect(20, 25, 150, 17));
    EXPECT_EQ(dlg.ProgressBar1->minimum(), 0);
    EXPECT_EQ(dlg.ProgressBar1->maximum(), 100);
    EXPECT_FALSE(dlg.TimerProc->Enabled());
    // The timer is off before the dialog is shown and ticks every 200 ms at normal scale.
    EXPECT_EQ(dlg.TimerProc->Interval(), 200u);
}

TEST(FormProgress, StartStepRunsOnceOnTheFirstTickWithTheTimerOff)
{
    // At scale 0.05 the 200 ms interval becomes 10 ms.
    CFastClock fast(0.05); // 10 ms ticks
    TFormProgress dlg;
    int runs = 0;
    bool timerOffDuringStep = false;
    int tagDuringStep = -1;
    int ticksAfterStep = 0;
    // Records whether the timer was stopped while the step ran and what Tag held. A Tag of 1 means
    // the first tick has been counted.
    dlg.OnStart = [&] {
        ++runs;
        timerOffDuringStep = !dlg.TimerProc->Enabled();
        tagDuringStep = dlg.TimerProc->Tag;
    };
    // The page closes the dialog later, from its own handling.
    QTimer watcher;
    // Closes the dialog with result 2 only once the step has run and Tag reaches 5. This shows
    // that the timer restarts after the step.
    QObject::connect(&watcher, &QTimer::timeout, &dlg, [&] {
        if (runs > 0 && dlg.TimerProc->Tag >= 5) {
            ticksAfterStep = dlg.TimerProc->Tag;
            dlg.SetModalResult(2);
        }
    });
    watcher.start(5);
    EXPECT_EQ(dlg.ExecuteCentered(nullptr), 2);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(timerOffDuringStep);
    EXPECT_EQ(tagDuringStep, 1);
    EXPECT_GE(ticksAfterStep, 5);
    // The timer is stopped again once the dialog closes.
    EXPECT_FALSE(dlg.TimerProc->Enabled());
}

TEST(FormProgress, ResultOneSetInsideTheStartStepClosesAfterTheFirstTick)
{
    TFormProgress dlg;
    int runs = 0;
    dlg.OnStart = [&] {
        ++runs;
        dlg.SetModalResult(1);
    };
    EXPECT_EQ(dlg.ExecuteCentered(nullptr), 1);
    EXPECT_EQ(runs, 1);
    // Tag 1 shows that no tick after the first one ran before the dialog closed.
    EXPECT_EQ(dlg.TimerProc->Tag, 1);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(FormProgress, TimeLimitEndsWithCancelAfter1500TicksUnderTheTimeScale)
{
    CFastClock fast(0.001); // 200 ms ticks become 1 ms
    TFormProgress dlg;
    int runs = 0;
    dlg.OnStart = [&] { ++runs; };
    EXPECT_EQ(dlg.ExecuteCentered(nullptr), mrCancel);
    EXPECT_EQ(runs, 1);
    // Tag ends at 1501: the start tick and then 1500 more before the limit ends the dialog with
    // cancel.
    EXPECT_EQ(dlg.TimerProc->Tag, 1501);
}

TEST(FormProgress, WithoutAStartStepTheBarSweepsAndWrapsAround)
{
    CFastClock fast(0.05);
    TFormProgress dlg;
    // Starting at 99 makes the next values 100, then 0 after the wrap, then 1.
    dlg.ProgressBar1->setValue(99);
    std::vector<int> values;
    QTimer watcher;
    // Polls every 2 ms but records only changes, so each 10 ms tick's value is seen once.
    QObject::connect(&watcher, &QTimer::timeout, &dlg, [&] {
        if (values.empty() || values.back() != dlg.ProgressBar1->value()) {
            values.push_back(dlg.ProgressBar1->value());
        }
        if (values.size() >= 4) {
            dlg.SetModalResult(1);
        }
    });
    watcher.start(2);
    EXPECT_EQ(dlg.ExecuteCentered(nullptr), 1);
    ASSERT_GE(values.size(), 4u);
    EXPECT_EQ(values[0], 99);
    EXPECT_EQ(values[1], 100);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 1);
}

TEST(FormProgress, AltF4AndEscapeAndCloseRequestsAreSwallowed)
{
    TFormProgress dlg;
    bool stillShown = false;
    dlg.OnStart = [&] {
        QTest::keyClick(&dlg, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        dlg.close();
        // Lets the key presses and the close request be handled before checking that the dialog is
        // still shown with result 0.
        QCoreApplication::processEvents();
        stillShown = dlg.isVisible() && dlg.result() == 0;
        dlg.SetModalResult(1);
    };
    EXPECT_EQ(dlg.ExecuteCentered(nullptr), 1);
    EXPECT_TRUE(stillShown);
}

TEST(FormProgress, CentredOverTheFormOfTheControlHalvingTowardsZero)
{
    struct Case
    {
        QRect form;
        QPoint expected;
    };
    // For 600×450: (600-190)/2 = 205 and (450-50)/2 = 200. A width of 601 and height of 451 give
    // 411/2 and 401/2, which also come to 205 and 200.
    const Case cases[] = {
        { QRect(100, 100, 600, 450), QPoint(100 + 205, 100 + 200) },
        { QRect(10, 20, 601, 451), QPoint(10 + 205, 20 + 200) },
        // Smaller than the dialog: (101 - 190) / 2 = -44 and (41 - 50) / 2 = -4, towards zero.
        { QRect(300, 300, 101, 41), QPoint(300 - 44, 300 - 4) },
    };
    for (const Case& c : cases) {
        QWidget form(nullptr, Qt::FramelessWindowHint);
        form.setGeometry(c.form);
        // The control is a child of the form, and the dialog is centred over that form, not over
        // the control.
        auto* control = new QWidget(&form);
        control->setGeometry(5, 5, 10, 10);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The form is frameless, so its frame geometry is exactly the rectangle it was given.
        ASSERT_EQ(form.frameGeometry(), c.form);
        TFormProgress dlg;
        QPoint at;
        dlg.OnStart = [&] {
            at = dlg.pos();
            dlg.SetModalResult(1);
        };
        EXPECT_EQ(dlg.ExecuteCentered(control), 1);
        EXPECT_EQ(at, c.expected) << c.form.x() << "," << c.form.y();
    }
}

TEST(FormProgress, AnExceptionIsShownAndEndsTheShowingWithZero)
{
    // The seam records each dialog that is shown, so the error can be checked without a window.
    ScopedDialogSeam seam;
    TFormProgress dlg;
    dlg.OnStart = [] { throw std::runtime_error("start step failed"); };
    EXPECT_EQ(dlg.ExecuteCentered(nullptr), 0);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.TimerProc->Enabled());
    ASSERT_EQ(DialogSeam::Shown().size(), 1);
    EXPECT_EQ(DialogSeam::Shown()[0].kind, DialogSeam::Kind::Error);
    EXPECT_EQ(DialogSeam::Shown()[0].text, QStringLiteral("start step failed"));
}
