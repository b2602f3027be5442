// The event loop's boundary: a failure thrown out of an event handler is
// named in one message box and the next event is handled as usual.
#include "platform/archive/ArchiveException.h"
#include "platform/framework/FrameworkExceptions.h"
#include "platform/framework/GuardedApplication.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

// A window whose handler of the test's own event runs what the test gives
// it. (A mouse press takes the same road through the boundary; Qt's own
// mouse dispatch does not unwind cleanly and leaks its event copy when a
// handler throws, which the sanitizer build would report here.)
class PressWidget : public QWidget {
public:
    static const QEvent::Type kPress = QEvent::Type(QEvent::User + 74);
    std::function<void()> m_onPress;
    int m_nPresses = 0;

    void Press()
    {
        QEvent press(kPress);
        QCoreApplication::sendEvent(this, &press);
    }

protected:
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
    loop.exec();
    EXPECT_EQ(after, 1);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QLatin1String("Row outside the polygon")));
}
