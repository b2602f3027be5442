// The live window: where it is made, what it shows, and overlay drawing
// through the grabber's drawing context.
#include "data/engine/DC.h"
#include "platform/framework/ControlId.h"
#include "tests/capture/GrabberFixture.h"

#include <QCoreApplication>
#include <QImage>

using LiveWindow = GrabberFixture;

TEST_F(LiveWindow, ChildWithIdOrToolWindowOfItsOwn)
{
    ASSERT_TRUE(m_grabber->Init(&m_image, &m_parent, CRect(5, 6, 105, 86), 0));
    QWidget* wnd = m_grabber->GetWnd();
    ASSERT_NE(wnd, nullptr);
    // With a parent the window is a child that can be found under id 100. Its rectangle is given
    // by corners, so 5 to 105 and 6 to 86 make 100 by 80.
    EXPECT_EQ(FindControl(&m_parent, 100), wnd);
    EXPECT_EQ(wnd->geometry(), QRect(5, 6, 100, 80));
    EXPECT_TRUE(wnd->isHidden());
    m_grabber->Exit();
    EXPECT_EQ(m_grabber->GetWnd(), nullptr);

    // With no parent the window is a tool window of its own, and the empty rectangle is replaced
    // by 100 by 100 at (100, 100).
    ASSERT_TRUE(m_grabber->Init(&m_image, nullptr, CRect(), 0));
    wnd = m_grabber->GetWnd();
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("KalvoVideo Live Preview"));
    EXPECT_EQ(wnd->geometry(), QRect(100, 100, 100, 100));
    EXPECT_TRUE(wnd->windowFlags().testFlag(Qt::Tool));
}

TEST_F(LiveWindow, ParentClosingFirstEndsTheFrameThreads)
{
    UseSource({32, 24, 24, 0.0});
    // Made with new because the test deletes it itself, while the grabber is still running.
    auto* parent = new QWidget;
    ASSERT_TRUE(m_grabber->Init(&m_image, parent, CRect(0, 0, 32, 24), 0));
    m_grabber->ContFrGr();
    ASSERT_TRUE(m_grabber->GetPlayCap().IsRunning());
    // Qt deletes the live window along with its parent. The grabber must then stop its frames and
    // forget the window, and TearDown still calls Exit afterwards.
    delete parent; // the view goes before Exit
    EXPECT_EQ(m_grabber->GetWnd(), nullptr);
    EXPECT_FALSE(m_grabber->GetPlayCap().IsRunning());
    EXPECT_FALSE(m_grabber->IsInit());
}

TEST_F(LiveWindow, DrawingContextIsKeptUntilTheLastRelease)
{
    UseSource({64, 48, 24, 0.0});
    ASSERT_TRUE(Init());
    m_grabber->SetWindowPosition(CRect(0, 0, 128, 96));
    CDC* first = m_grabber->GetDC();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMapMode(), MM_ANISOTROPIC);
    // The context takes window coordinates and maps them to image pixels: 128 by 96 onto 64 by 48,
    // so (128, 96) in the window is (64, 48) in the image.
    EXPECT_EQ(first->GetWindowExt(), CSize(128, 96));
    EXPECT_EQ(first->GetViewportExt(), CSize(64, 48));
    CDC* second = m_grabber->GetDC();
    EXPECT_EQ(second, first);
    // The count goes from 2 to 1 here, back to 2 with the next GetDC, and to 0 after the two
    // releases. Each GetDC needs its own ReleaseDC.
    m_grabber->ReleaseDC(second);
    EXPECT_EQ(m_grabber->GetDCUseCount(), 1);
    EXPECT_EQ(m_grabber->GetDC(), first); // still held
    m_grabber->ReleaseDC(first);
    m_grabber->ReleaseDC(first);
    EXPECT_EQ(m_grabber->GetDCUseCount(), 0);
}

TEST_F(LiveWindow, ShowsTheTestPatternWithACrossDrawnThroughTheContext)
{
    UseSource({160, 120, 24, 0.0});
    ASSERT_TRUE(Init());
    m_grabber->Stretch(1);
    // The window is as large as the image, so the coordinates drawn below are also those of the
    // grabbed picture.
    m_grabber->SetWindowPosition(CRect(0, 0, 160, 120));
    m_grabber->Snapshot(1); // mode 1 shows the frame in the live window
    ASSERT_FALSE(m_grabber->GetWnd()->isHidden());
    CDC* dc = m_grabber->GetDC();
    LOGPEN pen{};
    pen.lopnStyle = PS_SOLID;
    pen.lopnWidth = 3;
    pen.lopnColor = RGB(255, 255, 0);
    dc->SelectPen(pen);
    dc->MoveTo(20, 60);
    dc->LineTo(140, 60);
    dc->MoveTo(80, 10);
    dc->LineTo(80, 110);
    // The lines must stay visible after the context is released, as the window is grabbed only
    // afterwards.
    m_grabber->ReleaseDC(dc);

    const QImage shot = m_grabber->GetWnd()->grab().toImage();
    shot.save(testsupport::OutputFolder() + QStringLiteral("/capture-live-window.png"));
    // (100, 60) lies on the horizontal line from x 20 to 140 and (80, 100) on the vertical one
    // from y 10 to 110, both away from the crossing at (80, 60).
    EXPECT_EQ(QColor(shot.pixel(100, 60)), QColor(255, 255, 0)); // the cross
    EXPECT_EQ(QColor(shot.pixel(80, 100)), QColor(255, 255, 0));
    // Black of the overlay is transparent: the pattern shows elsewhere.
    const QRgb background = shot.pixel(6, 110);
    // (6, 110) is off both lines. An opaque black overlay would give a green of 0 here.
    EXPECT_EQ(qGreen(background), 40);
}
