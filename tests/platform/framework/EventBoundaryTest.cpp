// The event loop's boundary: a failure thrown out of an event handler is
// named in one message box and the next event is handled as usual.
#include "platform/archive/ArchiveException.h"
#include "platform/framework/FrameworkExceptions.h"
#include "platform/framework/GuardedApplication.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <thread>

namespace {

// A window whose handler of the test's own event runs what the test gives
// it. (A mouse press takes the same road through the boundary; Qt's own
// mouse dispatch does not unwind cleanly and leaks its event copy when a
// handler throws, which the sanitizer build would report here.)
class PressWidget : public QWidget {
public:
    // Lies in the range from QEvent::User on, which Qt leaves to applications, so it cannot clash
    // with one of Qt's own events.
    static const QEvent::Type kPress = QEvent::Type(QEvent::User + 74);
    std::function<void()> m_onPress;
    int m_nPresses = 0;

    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // When Press returns the handler has run and a failure in it has already been dealt with.
    void Press()
    {
        QEvent press(kPress);
        QCoreApplication::sendEvent(this, &press);
    }

protected:
    // Counts the press before running the handler, so a press whose handler throws is counted as
    // well. The exception leaves through this method and is caught further out, where the
    // application delivers the event.
    bool event(QEvent* event) override
    {
        if (event->type() != kPress)
            return QWidget::event(event);
        ++m_nPresses;
        if (m_onPress)
            m_onPress();
        return true;
    }
};

// Gives nullptr when the test program runs under another application class. The first test asserts
// that this is not so, and later tests use the result unchecked.
CGuardedApplication* App()
{
    return dynamic_cast<CGuardedApplication*>(QCoreApplication::instance());
}

} // namespace

TEST(EventBoundary, AFailureOutOfAnEventHandlerIsNamedOnceAndTheProgramGoesOn)
{
    ASSERT_NE(App(), nullptr);
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* shown; // nullptr: no box
    };
    // Standard exceptions and even a thrown int must be caught, each with a text of its own.
    // CUserException stands for a failure the user has already been told about: it is counted as
    // caught but shows no box.
    const Case cases[] = {
        {"invalid argument", [] { AfxThrowInvalidArgException("Row outside the ellipse"); }, "Row outside the ellipse"},
        {"archive", [] { throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("x.AOI")); },
         "x.AOI"},
        {"memory", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"anything", [] { throw 42; }, "Unknown error"},
        {"already told", [] { throw CUserException(); }, nullptr},
    };
    for (const Case& c : cases) {
        MessageBoxRecorder::Instance().Clear();
        PressWidget window;
        window.resize(50, 50);
        window.show();
        window.m_onPress = c.fail;
        // The counter keeps running from test to test, so only the difference from this value
        // means anything.
        const int caught = App()->GetCaughtFailures();
        window.Press();
        EXPECT_EQ(App()->GetCaughtFailures(), caught + 1) << c.name;
        if (c.shown) {
            ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1) << c.name;
            EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QLatin1String(c.shown)))
                << c.name << ": " << MessageBoxRecorder::Instance().LastText().toStdString();
        } else {
            EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << c.name;
        }
        // The window still answers the next press.
        window.m_onPress = nullptr;
        window.Press();
        // Two presses: the one that threw and the one that worked. The next check shows that the
        // second added no failure.
        EXPECT_EQ(window.m_nPresses, 2) << c.name;
        EXPECT_EQ(App()->GetCaughtFailures(), caught + 1) << c.name;
    }
}

TEST(EventBoundary, AFailureOutOfATimerInTheEventLoopLeavesTheLoopRunning)
{
    MessageBoxRecorder::Instance().Clear();
    QEventLoop loop;
    int after = 0;
    QTimer::singleShot(0, [] { AfxThrowInvalidArgException("Row outside the polygon"); });
    // Posted after the failing one, so it runs only when the loop went on.
    QTimer::singleShot(0, [&] {
        ++after;
        loop.quit();
    });
    // Returns once the second timer calls quit, which shows that the exception from the first did
    // not end the loop.
    loop.exec();
    EXPECT_EQ(after, 1);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QLatin1String("Row outside the polygon")));
}

namespace {

// A window whose close and paint handlers run what the test gives them.
class FailingWindow : public QWidget {
public:
    std::function<void()> m_onClose;
    std::function<void()> m_onPaint;
    int m_nPaints = 0;

protected:
    // A throwing m_onClose skips the base handler. That alone would not keep the window open,
    // since a close event counts as accepted until someone ignores it; the boundary has to turn
    // the failed close into a refused one.
    void closeEvent(QCloseEvent* event) override
    {
        if (m_onClose)
            m_onClose();
        QWidget::closeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        ++m_nPaints;
        if (m_onPaint)
            m_onPaint();
    }
};

} // namespace

TEST(EventBoundary, ACloseWhoseHandlerFailedKeepsTheWindowOpen)
{
    MessageBoxRecorder::Instance().Clear();
    FailingWindow window;
    window.resize(50, 50);
    window.show();
    window.m_onClose = [] { AfxThrowInvalidArgException("The document could not be saved"); };
    // close() reports whether the event was accepted, so false here means that the failed handler
    // counted as a refusal.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible()) << "the failed close closed the window";
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QLatin1String("could not be saved")));
    // A close that works closes it.
    window.m_onClose = nullptr;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// Failures that come back by themselves, from a timer or a paint, would bury the user in boxes.
// Every one is caught and counted, but a run of the same failure shows a single box until the
// source has worked again.
TEST(EventBoundary, AFailureThatRepeatsShowsOneBox)
{
    struct Case {
        const char* what;
        // Makes the failure happen `times` times over, in the event loop.
        std::function<void(FailingWindow&, int times)> repeat;
    };
    const Case cases[] = {
        {"a timer",
         [](FailingWindow&, int times) {
             QEventLoop loop;
             QTimer timer;
             int ticks = 0;
             // With times at 3, ticks 1 to 3 throw and tick 4 quits the loop. The last tick is
             // thus a success, which ends the run of failures.
             QObject::connect(&timer, &QTimer::timeout, [&] {
                 if (++ticks > times)
                     loop.quit();
                 else
                     AfxThrowInvalidArgException("The chart holds no values");
             });
             timer.start(1);
             loop.exec();
         }},
        {"a paint",
         [](FailingWindow& window, int times) {
             window.m_onPaint = [] { AfxThrowInvalidArgException("The chart holds no values"); };
             // repaint paints at once, so each pass is a failure of its own; update could merge
             // several requests into one paint.
             for (int i = 0; i < times; ++i)
                 window.repaint();
             // Taken away again so that the caller's next repaint succeeds.
             window.m_onPaint = nullptr;
         }},
    };
    for (const Case& c : cases) {
        FailingWindow window;
        window.resize(50, 50);
        window.show();
        // Lets the events from showing the window, its first paint among them, pass before the
        // recorder and the counter are read.
        QCoreApplication::processEvents();
        MessageBoxRecorder::Instance().Clear();
        const int caught = App()->GetCaughtFailures();
        c.repeat(window, 3);
        EXPECT_EQ(App()->GetCaughtFailures(), caught + 3) << c.what;
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1) << c.what;
        // Once it worked, a new failure is told again.
        window.repaint();
        // Two more failures after a success add one box, not two: 1 + 1 = 2.
        c.repeat(window, 2);
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 2) << c.what;
    }
}

namespace {

// Registered messages get their number from the name at run time, so three different names give
// three messages that do not collide.
const UINT wm_FrameReady = RegisterWindowMessage("EventBoundaryTest FrameReady");
const UINT wm_SourceReady = RegisterWindowMessage("EventBoundaryTest SourceReady");
const UINT wm_Status = RegisterWindowMessage("EventBoundaryTest Status");

// Queued messages as the program queues them: posted on the user-interface
// thread, or posted and sent by another thread (the grabber's).
using QueueMessage = std::function<void(QWidget* window, UINT message, WPARAM wParam)>;
// A way of queueing with the name that failure reports print, so that each test can run the same
// steps once per way.
struct QueueWay {
    const char* name;
    QueueMessage queue;
};

// Each thread is joined before the function returns, so the message is queued by then and
// consecutive calls keep their order. The join happens on the windows' own thread, so SendMessage
// from another thread must not wait for the handler here: that thread is busy joining and could
// not run it.
const QueueWay kQueueWays[] = {
    {"posted", [](QWidget* window, UINT message, WPARAM wParam) { PostMessage(window, message, wParam); }},
    {"posted by another thread",
     [](QWidget* window, UINT message, WPARAM wParam) {
         std::thread([=] { PostMessage(window, message, wParam); }).join();
     }},
    {"sent by another thread",
     [](QWidget* window, UINT message, WPARAM wParam) {
         std::thread([=] { SendMessage(window, message, wParam); }).join();
     }},
};

// Binds a handler that always throws. The lambda keeps only the pointer to reason, so the text
// must outlive the binding. The return type is written out because the body has no return
// statement to take it from.
void FailWith(QWidget* window, UINT message, const char* reason)
{
    BindMessage(window, message, [reason](WPARAM, LPARAM) -> LRESULT { AfxThrowInvalidArgException(reason); });
}

} // namespace

TEST(EventBoundary, QueuedMessagesFailingWithOneTextFromDifferentSourcesShowEachTheirBox)
{
    const char* const reason = "The grabber is not ready";
    struct Case {
        const char* what;
        // Queues two failing messages that differ in one thing.
        std::function<void(const QueueMessage&, QWidget& first, QWidget& second)> queueTwo;
    };
    // Each case changes one part of the source and keeps the rest: the message, the window, or the
    // wParam. The text is the same throughout, so a boundary that compared only texts would show
    // one box where two are due.
    const Case cases[] = {
        {"two messages to one window",
         [](const QueueMessage& queue, QWidget& first, QWidget&) {
             queue(&first, wm_FrameReady, 0);
             queue(&first, wm_SourceReady, 0);
         }},
        {"one message to two windows",
         [](const QueueMessage& queue, QWidget& first, QWidget& second) {
             queue(&first, wm_FrameReady, 0);
             queue(&second, wm_FrameReady, 0);
         }},
        {"one message with two commands",
         [](const QueueMessage& queue, QWidget& first, QWidget&) {
             queue(&first, wm_Status, 7);
             queue(&first, wm_Status, 21);
         }},
    };
    for (const QueueWay& way : kQueueWays) {
        for (const Case& c : cases) {
            // New windows for each combination, so that no failure noted for an earlier one can
            // hold back a box here.
            QWidget first;
            QWidget second;
            // Both windows get all three messages bound, whichever of them the case goes on to
            // use.
            for (QWidget* window : {&first, &second}) {
                for (UINT message : {wm_FrameReady, wm_SourceReady, wm_Status})
                    FailWith(window, message, reason);
            }
            MessageBoxRecorder::Instance().Clear();
            const int caught = App()->GetCaughtFailures();
            c.queueTwo(way.queue, first, second);
            // Delivers both queued messages; the handlers run here, on the test's thread.
            QCoreApplication::processEvents();
            EXPECT_EQ(App()->GetCaughtFailures(), caught + 2) << way.name << ", " << c.what;
            EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 2) << way.name << ", " << c.what;
        }
    }
}

TEST(EventBoundary, AQueuedMessageFailingAgainWhileOtherMessagesSucceedShowsOneBox)
{
    for (const QueueWay& way : kQueueWays) {
        QWidget window;
        bool failing = true;
        // Reads failing when the message is delivered, not when it is queued, so the flag must
        // keep its value until processEvents has run.
        BindMessage(&window, wm_FrameReady, [&](WPARAM, LPARAM) -> LRESULT {
            if (failing)
                AfxThrowInvalidArgException("The frame holds no pixels");
            return 0;
        });
        int statuses = 0;
        BindMessage(&window, wm_Status, [&](WPARAM, LPARAM) { return LRESULT(++statuses); });
        MessageBoxRecorder::Instance().Clear();
        const int caught = App()->GetCaughtFailures();
        // Frame notices fail, status texts in between are shown.
        for (int i = 0; i < 3; ++i) {
            // Three rounds put six messages in the queue, failures and successes in turn. A status
            // that succeeds is another source and must not count as recovery of the frame message,
            // or each of the three failures would show a box.
            way.queue(&window, wm_FrameReady, 23);
            way.queue(&window, wm_Status, 1);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(statuses, 3) << way.name;
        EXPECT_EQ(App()->GetCaughtFailures(), caught + 3) << way.name;
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1) << way.name;
        // Once the notice was handled, its next failure is news again.
        failing = false;
        way.queue(&window, wm_FrameReady, 23);
        // Delivers the message while failing is still false. Without this call both messages would
        // run after the flag is set again, and there would be no success between the failures.
        QCoreApplication::processEvents();
        failing = true;
        way.queue(&window, wm_FrameReady, 23);
        QCoreApplication::processEvents();
        // One box for the first three failures and one for the failure after the success.
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 2) << way.name;
    }
}

namespace {

// A window whose handlers of the user's input fail with one text. (Keys and
// mouse buttons take the same road; Qt's own dispatch of them does not unwind
// cleanly when a handler throws, which the sanitizer build would report.)
class FailingInputWindow : public QWidget {
protected:
    // Neither handler calls its base class; each throws the same text, so only the kind of event
    // can make the boundary treat these failures differently from those of timers and paints.
    void wheelEvent(QWheelEvent*) override { Fail(); }
    void contextMenuEvent(QContextMenuEvent*) override { Fail(); }

private:
    static void Fail() { AfxThrowInvalidArgException("No region is selected"); }
};

} // namespace

// Something the user does by hand deserves an answer each time. Here the rule of one box for a
// repeated failure must not apply, even with the same text, window and event.
TEST(EventBoundary, EveryFailureOfTheUsersOwnInputIsShown)
{
    struct Case {
        const char* what;
        std::function<void(QWidget&)> input;
    };
    const Case cases[] = {
        {"the wheel",
         [](QWidget& window) {
             // An angle delta of 120 is one notch of a usual mouse wheel. The position lies inside
             // the 50 by 50 window, and the global position is worked out from the same point.
             QWheelEvent wheel(QPointF(10, 10), window.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(&window, &wheel);
         }},
        {"a right click's context menu",
         [](QWidget& window) {
             QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), window.mapToGlobal(QPoint(10, 10)));
             QCoreApplication::sendEvent(&window, &menu);
         }},
        {"the context menu key",
         [](QWidget& window) {
             // The same event class as for the right click, differing only in its reason, so both
             // ways of asking for the menu are covered.
             QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(10, 10), window.mapToGlobal(QPoint(10, 10)));
             QCoreApplication::sendEvent(&window, &menu);
         }},
    };
    for (const Case& c : cases) {
        FailingInputWindow window;
        window.resize(50, 50);
        window.show();
        MessageBoxRecorder::Instance().Clear();
        // Three identical inputs with no success in between give three boxes, where a timer or a
        // paint would show one.
        for (int i = 0; i < 3; ++i)
            c.input(window);
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 3) << c.what;
    }
}
