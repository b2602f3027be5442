// The input watch: a loop that pumps events stops when Escape is pressed in
// any window, and sees mouse buttons pressed since it began.
#include "platform/framework/InputWatch.h"

#include <QCoreApplication>
#include <QTest>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <gtest/gtest.h>

// The press arrives through the event queue during a known turn of the
// loop, so the outcome follows the loop's own steps, not the machine's speed.
TEST(InputWatch, EscapeStopsARunningLoop)
{
    QWidget window;
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape); // before the loop: forgotten
    CInputWatch watch;
    constexpr int kPressTurn = 3;
    int turns = 0;
    bool stopped = false;
    while (!stopped && turns < 10) {
        ++turns;
        if (turns == kPressTurn) {
            QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
        QCoreApplication::processEvents();
        stopped = GetAsyncKeyState(VK_ESCAPE) != 0;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(turns, kPressTurn) << "the press before the loop began does not count";
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0) << "reported once, and not held";
}

TEST(InputWatch, MouseButtonsHeldAndPressed)
{
    QWidget window;
    window.resize(100, 100);
    window.show();
    CInputWatch watch;
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_NE(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 1) << "pressed and released since the last question";
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
}

// A window whose own key is Escape (the main window's accelerator) takes the
// press as its shortcut: the watch still sees it, since a loop is to stop on
// Escape in every window.
TEST(InputWatch, EscapeThatAWindowTakesAsItsShortcutStillCounts)
{
    QWidget window;
    int taken = 0;
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), &window), &QShortcut::activated, [&] { ++taken; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CInputWatch watch;
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(taken, 1) << "the window's own key still works";
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 1) << "pressed since the loop began, not held";
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}
