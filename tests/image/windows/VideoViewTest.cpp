// Live video in an image window on the program's grabber, fed by the
// test-pattern camera: frames reach the document's image, the view draws them
// only with a frame callback or when snapped, loads and snapshots on a video
// document, the frame rate in the status bar and the grabber's notices.
#include "tests/image/windows/ImageWindowFixture.h"
#include "tests/capture/TestPatternCamera.h"

#include "analysis/engine/SegThres.h"
#include "image/windows/FocusDlg.h"

#include "capture/FGDShow.h"
#include "capture/Grabbix.h"
#include "platform/messages/WindowMessages.h"

#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>

namespace {

int g_frames = 0;
int CountFrame(unsigned, long, long, long)
{
    ++g_frames;
    return 0;
}

class VideoWindow : public ImageWindowFixture {
protected:
    void SetUp() override
    {
        ImageWindowFixture::SetUp();
        m_fg = dynamic_cast<CFGDShow*>(GetFG());
        ASSERT_NE(m_fg, nullptr);
        m_fg->SetVideoSource(FG_SOURCE_WDM);
        m_fg->SetIniFolder(m_dir.path());
        const LiveFormat format{64, 48, 24, 50.0};
        UseTestPatternCamera(*m_fg, format);
        g_frames = 0;
    }
    void TearDown() override
    {
        m_fg->SetCallBack(nullptr, nullptr);
        if (m_fg->IsInit())
            m_fg->Exit();
        ImageWindowFixture::TearDown();
    }
    // What the program's Init Video does: document, frame, video image,
    // grabber on the first view, then the initial update that starts video.
    CDIBDocEx* OpenVideo()
    {
        auto* doc = dynamic_cast<CDIBDocEx*>(m_template->CreateNewDocument());
        CMDIChildWnd* frame = m_template->CreateNewFrame(doc);
        doc->InitVideoImage();
        if (!ViewOf(doc)->InitGrabber())
            return nullptr;
        m_template->InitialUpdateFrame(frame, doc, TRUE);
        QApplication::processEvents();
        return doc;
    }
    // The view's own painting, without the grabber's live window on it.
    static QImage OwnPainting(QWidget* view)
    {
        QImage shot(view->size(), QImage::Format_RGB32);
        shot.fill(Qt::black);
        view->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return shot;
    }

    CFGDShow* m_fg = nullptr;
};

TEST_F(VideoWindow, LiveFramesReachTheImageAndTheViewDrawsThemOnlyWithACallbackOrSnapped)
{
    CDIBDocEx* doc = OpenVideo();
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    EXPECT_TRUE(doc->IsVideoDocument());
    EXPECT_EQ(doc->GetTitle(), m_fg->GetInfo());
    EXPECT_EQ(doc->GetImageSize(), CSize(64, 48));
    // Without a callback the grabber's own window shows the picture.
    ASSERT_NE(m_fg->GetWnd(), nullptr);
    EXPECT_EQ(m_fg->GetWnd()->parentWidget(), view);
    EXPECT_TRUE(m_fg->GetWnd()->isVisible());
    // 1:1 without rulers, so every image pixel lies inside the window.
    view->SetDrawRulers(FALSE);
    view->SetShrinkToFit(FALSE);
    const CRect r = view->GetImageRect();
    const QColor background = OwnPainting(view).pixelColor(r.left + 32, r.top + 24);

    m_fg->SetCallBack(CountFrame, nullptr);
    doc->ContinuousGrab();
    ASSERT_TRUE(WaitFor([] { return g_frames >= 2; }));
    const long first = TopRowNumber(*doc->GetCurrentImage());
    ASSERT_TRUE(WaitFor([&] { return TopRowNumber(*doc->GetCurrentImage()) > first; }));

    // Snapped: the view draws the image itself, under the image lock.
    m_fg->SetCallBack(nullptr, nullptr);
    ASSERT_TRUE(doc->Snapshot(1));
    EXPECT_TRUE(m_fg->IsSnap());
    const QImage shot = OwnPainting(view);
    int same = 0;
    for (int y = 0; y < 48; y += 4)
        for (int x = 0; x < 64; x += 4) {
            const COLORREF c = doc->GetCurrentImage()->GetPixel(x, y);
            same += shot.pixelColor(r.left + x, r.top + y) == QColor(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    EXPECT_EQ(same, 16 * 12);
    // Live again without a callback: the view leaves the picture alone.
    doc->ContinuousGrab();
    EXPECT_FALSE(m_fg->IsSnap());
    EXPECT_EQ(OwnPainting(view).pixelColor(r.left + 32, r.top + 24), background);
}

TEST_F(VideoWindow, ALoadGoesIntoTheLastImageAndASnapshotKeepsOnlyTheFirst)
{
    CDIBDocEx* doc = OpenVideo();
    ASSERT_NE(doc, nullptr);
    auto second = std::make_unique<CDIB>();
    second->InitDIB(8, 8, 24);
    doc->AddImage(std::move(second));
    const QString path = WriteImage(QStringLiteral("v.bmp"), 20, 10, RGB(1, 2, 3), RGB(4, 5, 6));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_EQ(doc->GetImageCount(), 2);
    EXPECT_EQ(doc->GetImage(1)->GetWidth(), 20u);
    EXPECT_EQ(doc->GetImage(0)->GetWidth(), 64u);
    EXPECT_NE(doc->GetPathName(), path); // a video document keeps no path

    doc->SaveUndo(TRUE);
    ASSERT_TRUE(doc->Snapshot(1));
    EXPECT_EQ(doc->GetImageCount(), 1);
    EXPECT_EQ(doc->GetUndoCount(), 0);
    EXPECT_EQ(doc->GetCurrentImage()->GetWidth(), 64u);
    EXPECT_GE(TopRowNumber(*doc->GetCurrentImage()), 0);
}

TEST_F(VideoWindow, FrameRateShowsInTheStatusBarWhileLive)
{
    CDIBDocEx* doc = OpenVideo();
    ASSERT_NE(doc, nullptr);
    m_frame->SetMessageText(QString());
    ASSERT_TRUE(WaitFor([this] { return m_frame->statusBar()->currentMessage().startsWith(QLatin1String("Frame Rate:")); }))
        << m_frame->statusBar()->currentMessage().toStdString();
    // A rate as a person reads it: "Frame Rate: 15.0 f/sec", not "15.000000".
    static const QRegularExpression shown(QStringLiteral("^Frame Rate: [0-9]+\\.[0-9] f/sec$"));
    EXPECT_TRUE(shown.match(m_frame->statusBar()->currentMessage()).hasMatch())
        << m_frame->statusBar()->currentMessage().toStdString();
    // Snapped, the grabber measures no rate and the text stays as it was.
    doc->Snapshot(0);
    m_frame->SetMessageText(QStringLiteral("idle"));
    ViewOf(doc)->OnTimer(CDIBView::kFrameRateTimer);
    EXPECT_EQ(m_frame->statusBar()->currentMessage(), QStringLiteral("idle"));
}

TEST_F(VideoWindow, ClosingTheVideoWindowStopsVideoAndKeepsItsPlacement)
{
    CDIBDocEx* doc = OpenVideo();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(m_fg->IsInit());
    CMDIChildWnd* frame = ViewOf(doc)->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    doc->OnCloseDocument();
    QApplication::processEvents();
    EXPECT_FALSE(m_fg->IsInit());
    EXPECT_FALSE(m_app->GetProfileString(QStringLiteral("VideoView"), QStringLiteral("Rect")).isEmpty());
}

TEST_F(VideoWindow, NoticesOfTheGrabber)
{
    CDIBDocEx* doc = OpenVideo();
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    auto second = std::make_unique<CDIB>();
    second->InitDIB(8, 8, 24);
    doc->AddImage(std::move(second));
    doc->SetTitle(QStringLiteral("old"));
    const UINT toApp = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    SendMessage(view, toApp, 6, 0); // image refreshed: a snapshot
    EXPECT_EQ(doc->GetImageCount(), 1);
    EXPECT_EQ(doc->GetTitle(), m_fg->GetInfo());
    SendMessage(view, toApp, 5, 0); // format changed: snapshot, then live again
    EXPECT_FALSE(m_fg->IsSnap());
}

TEST_F(VideoWindow, FocusSnapshotsAreSilentAndTheThresholdHostReachesTheGrabber)
{
    CDIBDocEx* doc = OpenVideo();
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    view->ExecuteCommand(ID_DIBVWEX_FOCUS);
    CFocusDlg* focus = view->GetFocusDialog();
    ASSERT_NE(focus, nullptr);
    focus->OnStartStop();
    EXPECT_EQ(m_fg->m_nSnapshotSound, 0);
    focus->OnStartStop();
    EXPECT_EQ(m_fg->m_nSnapshotSound, 1);

    EXPECT_TRUE(view->HasLiveLink());
    EXPECT_EQ(view->GetInputChannel(), int(m_fg->GetInpChannel()));
    view->SetSnapshotSound(false);
    EXPECT_EQ(m_fg->m_nSnapshotSound, 0);
    // A preview frame from the worker's side: every pixel passes the band.
    CSegThres band;
    band.m_wMode = 2;
    band.m_crLower = 0;
    band.m_crUpper = 0xFFFFFF;
    QImage mask;
    // Only from snap mode: live, the grabber's window would change from
    // the worker's thread.
    ASSERT_FALSE(m_fg->IsSnap());
    EXPECT_FALSE(view->SnapshotPreview(band, mask));
    ASSERT_TRUE(doc->Snapshot(1));
    ASSERT_TRUE(view->SnapshotPreview(band, mask));
    EXPECT_EQ(mask.size(), QSize(64, 48));
    EXPECT_EQ(qGray(mask.pixel(10, 10)), 0);
    view->ShowPreviewMask(mask);
    EXPECT_EQ(doc->GetWorkImage(), nullptr); // the preview has ended
    view->CreateWorkImage();
    view->ShowPreviewMask(mask);
    ASSERT_NE(doc->GetWorkImage(), nullptr);
    EXPECT_EQ(doc->GetWorkImage()->GetPixel(10, 10), 0u);
}

TEST_F(VideoWindow, GrabberWindowFollowsDirectViewAndRulers)
{
    CDIBDocEx* doc = OpenVideo();
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    // The default frame: at the screen's right edge, image and rulers.
    const int screenWidth = view->screen()->geometry().width();
    EXPECT_EQ(view->m_rcWindow, CRect(screenWidth - 64 - 50, 0, screenWidth, 48 + 40));
    view->resize(300, 200);
    const BOOL shrunk = view->m_bShrinkToFit;
    view->ExecuteCommand(ID_DIBVWEX_DIRECT_VIEW);
    ASSERT_NE(view->m_bShrinkToFit, shrunk);
    for (UINT command : {ID_DIBVWEX_RULERS, ID_DIBVWEX_DIRECT_VIEW, ID_DIBVWEX_RULERS}) {
        SCOPED_TRACE(command);
        view->ExecuteCommand(command);
        EXPECT_EQ(m_fg->m_nStretchMode, int(view->m_bShrinkToFit));
        EXPECT_EQ(m_fg->GetWnd()->geometry(), view->GetImageRect().ToQRect());
    }
}

} // namespace
