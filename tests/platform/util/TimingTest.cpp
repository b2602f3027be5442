// The stopwatch, the wait cursor and waiting with event dispatch.
#include "platform/util/CaptureCursor.h"
#include "platform/util/PerformanceCounter.h"
#include "platform/util/WaitUtils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(PerformanceCounter, ElapsedWithoutStartCountsFromZero)
{
    CPerformanceCounter unstarted;
    // Read before the other counter starts, so this value cannot be larger than the one Start
    // returns below.
    const double sinceZero = unstarted.GetElapsed();
    CPerformanceCounter started;
    // Start returns the clock reading in seconds that it takes as its new origin, which makes it
    // comparable with the elapsed time from zero.
    const double startSeconds = started.Start();
    // Measured from a start count of 0: the clock's reading itself.
    EXPECT_GT(sinceZero, 0.0);
    EXPECT_LE(sinceZero, startSeconds);
    EXPECT_LT(startSeconds - sinceZero, 1.0);
}

TEST(PerformanceCounter, ElapsedSinceStartAndRestart)
{
    CPerformanceCounter counter;
    counter.Start();
    std::this_thread::sleep_for(20ms);
    const double first = counter.GetElapsed();
    EXPECT_GE(first, 0.020);
    // A second Start replaces the origin instead of adding up. The next reading is therefore
    // expected to be far below the 20 ms or more measured before.
    counter.Start();
    EXPECT_LT(counter.GetElapsed(), first);
}

TEST(CaptureCursor, ShowsWaitCursorAndRestoresThePreviousOne)
{
    // Override cursors form a stack, and the checks below rely on it being empty at the start.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CCaptureCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // With a cursor already on the stack, the end of the scope must take off just its own entry
    // and bring the cross back.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        CCaptureCursor wait;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Takes off the test's own cross, so that later tests find an empty stack.
    QApplication::restoreOverrideCursor();
}

TEST(CaptureCursor, CapturesTheMouseForItsLifetime)
{
    QWidget window;
    // Qt lets only a visible widget grab the mouse, so the window is shown first.
    window.show();
    {
        CCaptureCursor capture(&window);
        EXPECT_EQ(QWidget::mouseGrabber(), &window);
    }
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The window may be closed while the scope is still open.
    auto* shortLived = new QWidget;
    shortLived->show();
    {
        CCaptureCursor capture(shortLived);
        // The scope outlives its window here. Its end must not touch the deleted widget, yet still
        // has to restore the cursor.
        delete shortLived;
    }
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WaitForObjectWithMessages, FailsWithoutEventAndReturnsAtOnceWhenSet)
{
    // Without an event the call returns -1 at once and does not sit out the 10 ms.
    EXPECT_EQ(WaitForObjectWithMessages(nullptr, 10), -1);
    CWaitEvent set(true);
    // A timeout of 0 just asks for the state. The event stays set after a successful wait, so the
    // next wait succeeds as well, and Reset is needed before the last one can time out.
    EXPECT_EQ(WaitForObjectWithMessages(&set, 0), 0);
    EXPECT_EQ(WaitForObjectWithMessages(&set, INFINITE), 0);
    set.Reset();
    EXPECT_EQ(WaitForObjectWithMessages(&set, 0), WAIT_TIMEOUT);
}

TEST(WaitForObjectWithMessages, SetByATimerThatOnlyRunsWhileEventsAreDispatched)
{
    CWaitEvent event;
    // The timer fires on the waiting thread itself. If the wait blocked without dispatching
    // events, Set would never run and the test would hang.
    QTimer::singleShot(20, [&] { event.Set(); });
    EXPECT_EQ(WaitForObjectWithMessages(&event, INFINITE), 0);
}

TEST(WaitForObjectWithMessages, SetFromAnotherThreadWhileEventsGoOn)
{
    CWaitEvent event;
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    std::thread setter([&] {
        std::this_thread::sleep_for(50ms);
        event.Set();
    });
    const int result = WaitForObjectWithMessages(&event, 10000);
    // Joined before the checks, because the thread uses the local event, and destroying a joinable
    // std::thread ends the program.
    setter.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(timerRan);
}

TEST(WaitForObjectWithMessages, TimesOutEvenUnderAStreamOfEvents)
{
    CWaitEvent event;
    int ticks = 0;
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] { ++ticks; });
    // An event about every millisecond wakes the wait again and again. The 80 ms must count from
    // the beginning of the call; starting afresh after each event would never time out.
    busy.start(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(WaitForObjectWithMessages(&event, 80), WAIT_TIMEOUT);
    EXPECT_GE(clock.elapsed(), 80);
    EXPECT_GT(ticks, 0);
}

TEST(WaitForObjectWithMessages, WorksOnAThreadWithoutEventLoop)
{
    CWaitEvent never;
    CWaitEvent later;
    int timedOut = 0;
    // Starts at -2, which is neither success, nor the -1 for a missing event, so an unset result
    // shows.
    int signalled = -2;
    std::thread waiter([&] {
        timedOut = WaitForObjectWithMessages(&never, 30);
        signalled = WaitForObjectWithMessages(&later, INFINITE);
    });
    // Gives the first wait its 30 ms to run out. The exact timing does not matter for the second:
    // a Set that comes early is still seen, since the event stays set.
    std::this_thread::sleep_for(60ms);
    later.Set();
    // After the join the results written by the other thread can be read without a lock.
    waiter.join();
    EXPECT_EQ(timedOut, WAIT_TIMEOUT);
    EXPECT_EQ(signalled, 0);
}
