#include "platform/core/clock.h"
#include "platform/core/messages.h"
#include "platform/core/timer.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <memory>
#include <vector>

namespace {

struct Recorder : QObject, CMessageReceiver
{
    struct Msg
    {
        UINT msg;
        WPARAM w;
        LPARAM l;
    };
    std::vector<Msg> got;
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override
    {
        got.push_back({ msg, w, l });
        return static_cast<LRESULT>(w) + l;
    }
};

TEST(Messages, PostedMessagesArriveInOrderThroughTheLoop)
{
    Recorder r;
    ASSERT_TRUE(PostMessage(&r, WM_APP + 0x64, 2, 0));
    ASSERT_TRUE(PostMessage(&r, WM_APP + 0x66, 4, 1));
    EXPECT_TRUE(r.got.empty()) << "posting must not deliver synchronously";
    QCoreApplication::processEvents();
    ASSERT_EQ(r.got.size(), 2u);
    EXPECT_EQ(r.got[0].msg, 0x8064u);
    EXPECT_EQ(r.got[1].msg, 0x8066u);
    EXPECT_EQ(r.got[1].l, 1);
}

TEST(Messages, SentMessageRunsNowAndReturnsTheResult)
{
    Recorder r;
    EXPECT_EQ(SendMessage(&r, WM_APP + 0x65, 1, 41), 42);
    EXPECT_EQ(r.got.size(), 1u);
    EXPECT_EQ(SendMessage(nullptr, WM_APP, 0, 0), 0);
}

TEST(Messages, PostToDestroyedOrNonReceiverIsDropped)
{
    QObject plain;
    EXPECT_FALSE(PostMessage(&plain, WM_APP, 0, 0));
    EXPECT_FALSE(PostMessage(nullptr, WM_APP, 0, 0));
    auto r = std::make_unique<Recorder>();
    ASSERT_TRUE(PostMessage(r.get(), WM_APP, 0, 0));
    r.reset();
    QCoreApplication::processEvents(); // must not crash
}

TEST(Messages, MainWindowRegistryForgetsADestroyedWindow)
{
    auto r = std::make_unique<Recorder>();
    SetApplicationMainWindow(r.get());
    EXPECT_EQ(ApplicationMainWindow(), r.get());
    r.reset();
    EXPECT_EQ(ApplicationMainWindow(), nullptr);
}

TEST(Clock, WaitZeroReturnsWithoutDispatching)
{
    Recorder r;
    PostMessage(&r, WM_APP, 0, 0);
    EXPECT_TRUE(WaitWithMessages(0));
    EXPECT_TRUE(r.got.empty());
    QCoreApplication::processEvents();
}

TEST(Clock, WaitWhoseEndWrapsReturnsWithoutDispatching)
{
    SetTimeScale(1);
    // The count 10 s before its wrap-around; a wait of 20 s would end past it.
    SetTickOffset(0);
    SetTickOffset(0xFFFFFFFFu - 10000u - GetTickCount());
    ASSERT_GT(GetTickCount(), 0xFFFFFFFFu - 20000u);
    Recorder r;
    PostMessage(&r, WM_APP, 0, 0);
    EXPECT_TRUE(WaitWithMessages(20000));
    EXPECT_TRUE(r.got.empty()) << "a wrapped end must return at once";
    SetTickOffset(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.got.size(), 1u);
}

TEST(Clock, WaitDispatchesPostedMessagesAndLastsItsTime)
{
    SetTimeScale(0.01);
    Recorder r;
    PostMessage(&r, WM_APP, 7, 0);
    const auto t0 = GetTickCount();
    EXPECT_TRUE(WaitWithMessages(3000)); // 30 ms real under the scale
    EXPECT_GE(GetTickCount() - t0, 3000u);
    ASSERT_EQ(r.got.size(), 1u);
    SetTimeScale(1);
}

// Once the application has been asked to quit, event loops return at once; the wait must still
// block until something arrives instead of spinning. Run in a child process, which keeps the quit
// request away from the other tests.
TEST(ClockDeathTest, WaitBlocksEvenWhenTheApplicationIsQuitting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetTimeScale(0.01);
            Recorder r;
            int blocks = 0;
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                [&blocks] { ++blocks; });
            QCoreApplication::exit(0);
            PostMessage(&r, WM_APP, 7, 0);
            const auto t0 = GetTickCount();
            WaitWithMessages(3000);
            const bool lasted = GetTickCount() - t0 >= 3000u;
            std::fprintf(stderr, "blocks=%d lasted=%d dispatched=%zu\n", blocks, int(lasted), r.got.size());
            std::_Exit(blocks > 0 && lasted && r.got.size() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Restarting is seen in the order of expiry against a reference single-shot timer: timers that are
// due together fire in the order of their deadlines, so no test depends on how fast it runs.
TEST(Timer, ChangedIntervalRestartsSameIntervalKeepsRunning)
{
    SetTimeScale(1);
    // The timer counts 300 ms. Once at least 100 ms of it have passed (no events run meanwhile),
    // the reference starts for 250 ms and the interval is set again. A countdown that keeps
    // running ends at most 200 ms after the reference started, before it; a restarted one ends at
    // least 301 ms after, behind it.
    const struct
    {
        const char* what;
        std::uint32_t again;
        char first;
    } cases[] = {
        { "same interval: the countdown keeps running", 300, 't' },
        { "changed interval: the countdown restarts", 301, 'r' },
    };
    for (const auto& c : cases) {
        std::vector<char> order;
        TTimer t;
        t.OnTimer = [&](TTimer* self) {
            order.push_back('t');
            self->SetEnabled(false);
        };
        t.SetInterval(300);
        ASSERT_TRUE(t.IsRunning());
        const QDeadlineTimer passed(100);
        while (!passed.hasExpired()) {
            QThread::msleep(5); // time passes, but no event is processed
        }
        QTimer reference;
        reference.setSingleShot(true);
        reference.setTimerType(Qt::PreciseTimer);
        QObject::connect(&reference, &QTimer::timeout, [&] { order.push_back('r'); });
        reference.start(250);
        t.SetInterval(c.again);
        EXPECT_TRUE(t.IsRunning()) << c.what;
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), std::size_t(2), 10000);
        EXPECT_EQ(order.front(), c.first) << c.what;
    }
}

TEST(Timer, ZeroIntervalOrDisabledNeverFires)
{
    SetTimeScale(1);
    TTimer t;
    int fired = 0;
    t.OnTimer = [&](TTimer*) { ++fired; };
    t.SetInterval(0);
    EXPECT_FALSE(t.IsRunning());
    t.SetInterval(20);
    QTRY_VERIFY_WITH_TIMEOUT(fired >= 1, 5000);
    t.SetEnabled(false);
    EXPECT_FALSE(t.IsRunning());
    t.SetInterval(30);
    EXPECT_FALSE(t.IsRunning()) << "a new interval does not enable the timer";
    // A reference timer running several intervals sees no further tick.
    const int before = fired;
    bool referenceFired = false;
    QTimer::singleShot(100, Qt::PreciseTimer, [&] { referenceFired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(referenceFired, 10000);
    EXPECT_EQ(fired, before);
    t.SetEnabled(true);
    EXPECT_TRUE(t.IsRunning());
}

TEST(Clock, ScaledIntervalNeverRoundsAPositiveIntervalToZero)
{
    SetTimeScale(0.0001);
    EXPECT_EQ(ScaledInterval(0), 0);
    EXPECT_EQ(ScaledInterval(1), 1);
    EXPECT_EQ(ScaledInterval(32000), 4);
    SetTimeScale(1);
    EXPECT_EQ(ScaledInterval(32000), 32000);
}

} // namespace
