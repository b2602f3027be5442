/*
 * Takes splash screens through their whole life: configuration, creation, the slide of the first
 * text, the hold, closing and self-deletion. A test configures the object, calls CreateThread, and
 * then either steps the slide by hand through SteppedSplash or lets real timers run while WaitFor
 * polls. What is drawn is judged by comparing a grab of the window with the bare bitmap.
 * Self-deleting objects are made with new and watched through a QPointer, which turns null once
 * they are gone; stepped ones live on the stack with auto-delete off.
 */
#include "platform/kit/SplashScreen.h"
#include "platform/kit/SplashThreadDemo.h"
#include "tests/platform/kit/KitTestUtil.h"
#include "tests/common/TestSupport.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using kittest::CountColor;
using kittest::WaitFor;

namespace {


// The program's start screen as the main frame configures it.
void ConfigureAsProgram(CSplashThread& splash, const QString& firstText = QStringLiteral("Torvex"))
{
    splash.SetBitmapName(QStringLiteral("SPLASH_KALVO"));
    splash.AddString(1, firstText);
    splash.SetFont(1, 36, 700, true, 4, QStringLiteral("Courier New"));
    splash.SetColor(1, RGB(255, 255, 255));
    // The 22 is where the slide of text 1 ends: the tests expect it from GetTargetX() and as the
    // final x. Changing it means changing those checks and the pixel areas too.
    splash.SetPosition(1, 22, 76);
    splash.AddString(2, QStringLiteral("Tracking"));
    splash.SetFont(2, 26, 400, false, 4, QStringLiteral("Arial"));
    splash.SetColor(2, RGB(255, 255, 255));
    splash.SetPosition(2, 80, 182);
    // Text 3 gets its position before its string exists, and text 4 gets a position and a font but
    // no string here. The first test still expects white pixels at both places, x = 80 and x =
    // 175.
    splash.SetPosition(3, 80, 190);
    splash.SetFont(3, 25, 700, false, 0, QStringLiteral("MS Sans Serif"));
    splash.AddString(3, QStringLiteral("0.1"));
    splash.SetPosition(4, 175, 190);
    splash.SetFont(4, 25, 700, false, 0, QStringLiteral("MS Sans Serif"));
    splash.SetColor(3, RGB(255, 255, 255));
}

// The demo with its ticks driven by the test instead of its timer.
class SteppedSplash : public CSplashThreadDemo {
public:
    explicit SteppedSplash(int holdMs = 1500)
    {
        m_nHoldTime = holdMs;
        // With an interval of 0 no timer moves the text, so the position changes only through
        // Tick() and the number of steps is exact.
        SetSlideInterval(0);
        // The tests create this class on the stack, so it must not delete itself when it closes.
        m_bAutoDelete = false;
    }
    void Tick() { OnSlideTick(); }
};

// Needs a live window, so it can be called only between a successful CreateThread and the closing.
// The fixed RGB32 format matches the one the bitmap is converted to, which makes raw pixel values
// comparable.
QImage Shown(CSplashThread& splash)
{
    return splash.Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the shown window that differ from the bare bitmap.
int ChangedPixels(const QImage& shown, const QImage& bitmap, const QRect& area)
{
    int changed = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=. For
    // QRect(0, 183, width, 7) the rows 183 to 189 are visited. The area must lie within both
    // images.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += shown.pixel(x, y) != bitmap.pixel(x, y) ? 1 : 0;
    return changed;
}

} // namespace

TEST(Splash, ShowsItsTextsAtTheirPlaces)
{
    SteppedSplash splash;
    ConfigureAsProgram(splash);
    ASSERT_TRUE(splash.CreateThread());
    CSplashScreen* window = splash.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage bitmap = splash.GetBitmap().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(window->size(), bitmap.size());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());

    // The picture is taken only once text 1 has arrived; in mid-slide its pixels would be missing
    // from the expected area. No tick follows the arrival, so the hold is not run down either.
    while (splash.GetPosition(1).x > splash.GetTargetX())
        splash.Tick();
    const QImage shown = Shown(splash);
    EXPECT_TRUE(shown.save(testsupport::OutputFolder() + QStringLiteral("/kit_splash.png")));

    const int width = bitmap.width();
    // "Torvex" ends at y = 76, "Tracking" at y = 182 (bottom-anchored); the
    // caption and the version start at y = 190 (top-anchored).
    EXPECT_GT(CountColor(shown, QRect(22, 30, 200, 47), RGB(255, 255, 255)), 50);
    // The areas of the bottom-anchored texts end on their anchor row: 140 + 43 - 1 = 182 here, and
    // 30 + 47 - 1 = 76 for the first text.
    EXPECT_GT(CountColor(shown, QRect(80, 140, 200, 43), RGB(255, 255, 255)), 50);
    EXPECT_GT(CountColor(shown, QRect(80, 190, 90, 40), RGB(255, 255, 255)), 50);  // "Version"
    EXPECT_GT(CountColor(shown, QRect(175, 190, 80, 40), RGB(255, 255, 255)), 30); // "0.1"
    EXPECT_EQ(ChangedPixels(shown, bitmap, QRect(0, 183, width, 7)), 0) << "between the bottom and top anchors";
    EXPECT_EQ(ChangedPixels(shown, bitmap, QRect(0, 0, width, 25)), 0);
    // Columns 0 to 19 stay bare because the leftmost text starts at x = 22.
    EXPECT_EQ(ChangedPixels(shown, bitmap, QRect(0, 0, 20, bitmap.height())), 0) << "left of every text";
    splash.Close();
}

TEST(Splash, FirstTextSlidesInFromTheRightEdgeEvenWhenWiderThanTheBitmap)
{
    // The second text, 60 wide letters, shows that the start position is the bitmap's width and
    // does not depend on how wide the text is.
    for (const QString& first : {QStringLiteral("Torvex"), QString(60, QLatin1Char('W'))}) {
        SteppedSplash splash(0);
        ConfigureAsProgram(splash, first);
        ASSERT_TRUE(splash.CreateThread());
        const int width = splash.GetBitmapSize().width();
        EXPECT_EQ(splash.GetPosition(1).x, width) << first.size();
        EXPECT_EQ(splash.GetTargetX(), 22);
        int ticks = 0;
        // The limit on ticks turns a slide that never arrives into a failed check instead of an
        // endless loop.
        while (splash.GetPosition(1).x > 22 && ticks < 10000) {
            splash.Tick();
            ++ticks;
        }
        EXPECT_EQ(splash.GetPosition(1).x, 22);
        // The division rounds up, because an odd distance needs a last step of one pixel. A width
        // of 101 leaves 79 pixels and takes (79 + 1) / 2 = 40 ticks; a width of 100 leaves 78 and
        // takes 39.
        EXPECT_EQ(ticks, (width - 22 + 1) / 2) << "two pixels a tick";
        EXPECT_NE(splash.Window(), nullptr) << "held after arriving";
        splash.Tick(); // a hold of 0 ms is over at the next tick
        EXPECT_TRUE(WaitFor([&] { return splash.Window() == nullptr; }));
    }
}

namespace {
// The demo with a short hold and a fast slide, run by its own timers.
class QuickSplash : public CSplashThreadDemo {
public:
    // Auto-delete is left as it is, so objects of this class must come from new.
    QuickSplash()
    {
        m_nHoldTime = 100;
        SetSlideInterval(1);
    }
};
} // namespace

TEST(Splash, RunsByItsTimersClosesAfterTheHoldAndDeletesItself)
{
    QPointer<QuickSplash> splash = new QuickSplash;
    ConfigureAsProgram(*splash);
    int exitCode = -1;
    int xAtEnd = -1;
    // The position is read inside the Finished handler, since the object may already be deleted by
    // the time the wait below returns.
    QObject::connect(splash.data(), &CSplashThread::Finished, [&](int code) {
        exitCode = code;
        xAtEnd = splash->GetPosition(1).x;
    });
    ASSERT_TRUE(splash->CreateThread());
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }, 20000));
    // A screen that ran and closed by itself reports 1; one that could not be created reports 0,
    // as the missing-bitmap test shows.
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(xAtEnd, 22) << "closed only after the text arrived";
}

TEST(Splash, DisplayTimeClosesAPlainScreen)
{
    QPointer<CSplashThread> splash = new CSplashThread;
    splash->SetBitmapName(QStringLiteral("SPLASH_KALVO"));
    // No text is configured here, so the display time alone has to end the screen.
    splash->SetDisplayTime(50);
    int exitCode = -1;
    QObject::connect(splash.data(), &CSplashThread::Finished, [&](int code) { exitCode = code; });
    ASSERT_TRUE(splash->CreateThread());
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }));
    EXPECT_EQ(exitCode, 1);
}

TEST(Splash, WithoutTimersItStaysUntilClosed)
{
    QPointer<CSplashThread> splash = new CSplashThread;
    splash->SetBitmapName(QStringLiteral("SPLASH_KALVO"));
    splash->SetDisplayTime(0);
    splash->SetSlideInterval(0);
    ASSERT_TRUE(splash->CreateThread());
    // Events are dispatched for a while so that a timer left running would get its chance to close
    // the screen.
    kittest::Pump(300);
    ASSERT_FALSE(splash.isNull());
    ASSERT_NE(splash->Window(), nullptr);
    EXPECT_TRUE(splash->Window()->isVisible());
    splash->Close();
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }));
}

TEST(Splash, MissingBitmapEndsAtOnce)
{
    QPointer<CSplashThreadDemo> splash = new CSplashThreadDemo;
    ConfigureAsProgram(*splash);
    // Replaces the valid name that ConfigureAsProgram has just set, so the bitmap is the only
    // thing that differs from a working setup.
    splash->SetBitmapName(QStringLiteral("NO_SUCH_BITMAP"));
    int exitCode = -1;
    // Must be connected before CreateThread: the exit code is checked straight after that call,
    // with no events dispatched in between.
    QObject::connect(splash.data(), &CSplashThread::Finished, [&](int code) { exitCode = code; });
    EXPECT_FALSE(splash->CreateThread());
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(splash->Window(), nullptr);
    // The object outlives the failed call, as the Window() check above relies on, and deletes
    // itself later while events are dispatched.
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                             [](QWidget* w) { return qobject_cast<CSplashScreen*>(w) != nullptr; }));
}
