// The video window of a video file as the operator works it: the count's
// marks show on the frame it counted and on no other (a snapshot after
// playing, a step of the player), while its table keeps its rows; and the
// player, closed with Escape, comes back through Video > Options, File >
// Playback.
#include "tests/app/shell/RoadFixture.h"

#include "capture/FGParamId.h"
#include "capture/VideoFileDlg.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// The view's pixels in a colour (the disc video's frames are grey; the
// count draws its contours red and its crosses blue).
int ColouredPixels(QWidget* view)
{
    const QImage picture = view->grab().toImage();
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            n += spread > 100;
        }
    return n;
}

// The shown window titled "Player", or null.
QWidget* ShownPlayer()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Player"))
            return window;
    return nullptr;
}

class VideoWindowRoad : public ProgramRoadFixture {
protected:
    void SetUp() override
    {
        ProgramRoadFixture::SetUp();
        ASSERT_TRUE(m_video.Write(m_dir.filePath(QStringLiteral("road.avi"))));
        m_doc = OpenVideoWindowOnFile(m_dir.filePath(QStringLiteral("road.avi")));
        ASSERT_NE(m_doc, nullptr) << "no video window";
        m_view = m_doc->GetFirstView();
    }
    const sDiscVideo m_video = sDiscVideo::Standard();
    CDIBDoc* m_doc = nullptr;
    QWidget* m_view = nullptr;
};

} // namespace

TEST_F(VideoWindowRoad, CountMarksShowOnlyOnTheFrameTheyCounted)
{
    QWidget* player = ShownPlayer();
    ASSERT_NE(player, nullptr) << "no player for the video file";
    struct Step {
        const char* name;
        std::function<void()> newFrame;
    } steps[] = {
        {"play, then Video > Snapshot",
         [&] {
             Click(player, CVideoFileDlg::IDC_PLAY);
             ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Snapshot")));
         }},
        {"Video > Snapshot", [&] { ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Snapshot"))); }},
        {"the player's next frame", [&] { Click(player, CVideoFileDlg::IDC_NEXT); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The operator clicks the video window, then Measure > Count.
        Main()->MDIActivate(m_doc->GetFirstView()->GetParentFrame());
        CMDIChildWnd* tableWindow = CountTheShownFrame(m_video);
        ASSERT_NE(tableWindow, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_GT(ColouredPixels(m_view), 0) << "the count's marks do not show on its frame";
        CDocument* table = tableWindow->GetActiveDocument();

        step.newFrame();
        ASSERT_FALSE(HasFatalFailure());
        QApplication::processEvents();
        EXPECT_EQ(ColouredPixels(m_view), 0) << "marks of the counted frame show on a new one";
        // The table keeps what it counted.
        ASSERT_NE(TableViewOf(table), nullptr);
        EXPECT_EQ(ShownTable(*TableViewOf(table)->GetList()).Rows(), int(m_video.discs.size()) + 1);
    }
}

TEST_F(VideoWindowRoad, ThePlayerClosedWithEscapeComesBackThroughVideoOptionsPlayback)
{
    QWidget* player = ShownPlayer();
    ASSERT_NE(player, nullptr) << "no player for the video file";
    QTest::keyClick(player, Qt::Key_Escape);
    ShellFixture::FlushDeletes();
    ASSERT_EQ(ShownPlayer(), nullptr) << "Escape left the player open";

    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Options")));
    auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
    CFGDlg* options = grabber->GetFGDlg();
    ASSERT_NE(options, nullptr) << "no Video Options dialog";
    QAction* playback = nullptr;
    for (QAction* menu : options->GetMenuBar()->actions())
        if (menu->text() == QStringLiteral("&File"))
            for (QAction* entry : menu->menu()->actions())
                if (entry->text() == QStringLiteral("&Playback"))
                    playback = entry;
    ASSERT_NE(playback, nullptr) << "Video Options has no File > Playback";
    ASSERT_TRUE(playback->isEnabled());
    playback->trigger();
    player = ShownPlayer();
    ASSERT_NE(player, nullptr) << "File > Playback did not bring the player back";

    // The player it brings back steps the video window's frames.
    const long before = grabber->GetParameter(FGPARAM_FRAME_POSITION);
    Click(player, CVideoFileDlg::IDC_NEXT);
    EXPECT_EQ(grabber->GetParameter(FGPARAM_FRAME_POSITION), before + 1);
    Click(options, IDOK);

    // Closing the video window ends the playback with it: the next Init
    // Video of a camera shows the camera, not the file.
    m_doc->GetFirstView()->GetParentFrame()->close();
    ShellFixture::FlushDeletes();
    ASSERT_FALSE(grabber->IsInit());
    EXPECT_FALSE(grabber->m_bPlayback) << "the closed video's playback outlives it";
}
