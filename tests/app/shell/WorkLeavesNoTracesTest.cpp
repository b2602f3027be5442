// What is on screen is what is current: a tracking run's progress text and
// the crosses it drew over the live picture go when the run ends; the
// grabber's last status text and the video window's frame rate go when the
// video is closed; a new live window of another source shows nothing of the
// one before; the message pane then reads "Ready" again.
#include "tests/app/shell/RoadFixture.h"
#include "tests/capture/TestPatternCamera.h"

#include "app/shell/ColoredStatusBarCtrl.h"
#include "app/shell/CommandIds.h"
#include "capture/FGDShow.h"
#include "capture/FGParamId.h"
#include "data/engine/Cross.h"
#include "image/windows/DIBDoc.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/MDIChildWnd.h"
#include "data/engine/DC.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/dialogs/Select.h"
#include "samples/dialogs/SystemDlg.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What the grabber's live window paints: the frame with what was drawn
// over it.
QImage LivePicture(CFGDShow& grabber)
{
    QImage picture(int(grabber.GetWidth()), int(grabber.GetHeight()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    grabber.PaintLive(painter, picture.rect());
    return picture;
}

// The picture's pixels that match.
int Pixels(const QImage& picture, const std::function<bool(const QColor&)>& match)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += match(picture.pixelColor(x, y));
    return n;
}

// Pure red, the colour of the crosses a tracking run draws over the live
// picture (the video's frames are grey); magenta, what the test draws.
bool Red(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
bool Magenta(const QColor& c)
{
    return c.red() > 200 && c.green() < 60 && c.blue() > 200;
}

class WorkLeavesNoTraces : public ProgramRoadFixture {
protected:
    // What the message pane of the status bar shows the user.
    QString StatusShown() const
    {
        QStatusBar* bar = Main()->statusBar();
        if (!bar->currentMessage().isEmpty())
            return bar->currentMessage();
        CColoredStatusBarCtrl* panes = Main()->GetStatusBar();
        return panes->IsPaneOwnerDraw(0) ? Main()->GetLastStatusText() : panes->GetPaneText(0);
    }
    bool Enabled(UINT id)
    {
        Main()->UpdateCommandUI();
        return Main()->CommandAction(id)->isEnabled();
    }
};

} // namespace

TEST_F(WorkLeavesNoTraces, RunAndSourceTextsAndCrossesGoWhenTheirWorkEnds)
{
    EXPECT_EQ(StatusShown(), QStringLiteral("Ready"));
    const sDiscVideo video = sDiscVideo::Standard();
    const QString videoFile = m_dir.filePath(QStringLiteral("traces.avi"));
    ASSERT_TRUE(video.Write(videoFile));
    QStringList messages;
    QObject::connect(Main()->statusBar(), &QStatusBar::messageChanged,
                     [&messages](const QString& text) { messages << text; });

    // The video file in a video window of its own, tracked to its end.
    AnswerNextDialog([](QWidget* dlg) {
        Click(dlg, CSystemDlg::IDC_WINDOW_MODE);
        Click(dlg, IDOK);
    });
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("System"), QStringLiteral("Options...")));
    ASSERT_EQ(m_program->m_nWindowMode, 1);
    auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
    ASSERT_NE(grabber, nullptr);
    grabber->SetVideoSource(FG_SOURCE_VIDEO_FILE);
    grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, videoFile);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Init Video")));
    CDIBDoc* videoDoc = m_program->GetVideoDocument();
    ASSERT_NE(videoDoc, nullptr) << "no video window";
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Snapshot")));
    AnswerNextDialog([](QWidget* dlg) { Click(dlg, CSelect::IDC_TRACKING); });
    CommonDialogRecorder::Instance().QueueFile(m_dir.filePath(QStringLiteral("traces.fow")));
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("New")));
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Tracking stopped!"));
    EXPECT_TRUE(messages.filter(QStringLiteral("Calculation running")).size() > 0)
        << "the run showed no progress";
    EXPECT_FALSE(StatusShown().startsWith(QStringLiteral("Calculation running"))) << StatusShown().toStdString();
    EXPECT_EQ(Pixels(LivePicture(*grabber), Red), 0) << "the run's crosses outlive it";

    // What is drawn over the live picture shows until the source ends.
    CDC* dc = grabber->GetDC();
    ASSERT_NE(dc, nullptr);
    CCross(RGB(255, 0, 255), 2, R2_COPYPEN).Draw(dc, 40, 40, FALSE);
    grabber->ReleaseDC(dc);
    EXPECT_GT(Pixels(LivePicture(*grabber), Magenta), 0) << "the overlay is not part of the live picture";
    // A recording's last count, in the grabber's red pane.
    const QString captured = QStringLiteral("Captured 76 frames (0 dropped) 3.0sec");
    SendMessageToMainWindow(CMainFrame::s_nMsgGrabbixToApp, GRABBIX_STATUS_TEXT, reinterpret_cast<LPARAM>(&captured));
    EXPECT_EQ(StatusShown(), captured);

    // The video window closed: its texts go, the pane is ready again.
    CMDIChildWnd* videoFrame = videoDoc->GetFirstView()->GetParentFrame();
    ASSERT_NE(videoFrame, nullptr);
    videoFrame->close();
    ShellFixture::FlushDeletes();
    ASSERT_FALSE(grabber->IsInit());
    Main()->UpdateCommandUI(); // what the idle update does
    EXPECT_EQ(StatusShown(), QStringLiteral("Ready"));

    // The test-pattern camera in a new live window: nothing of the video.
    UseTestPatternCamera(*grabber, LiveFormat{160, 120, 24, 25.0});
    grabber->SetVideoSource(FG_SOURCE_WDM);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Init Video")));
    CDIBDoc* cameraDoc = m_program->GetVideoDocument();
    ASSERT_NE(cameraDoc, nullptr) << "no live window of the camera";
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Snapshot")));
    EXPECT_EQ(Pixels(LivePicture(*grabber), Magenta), 0) << "the last source's overlay shows";
}

TEST_F(WorkLeavesNoTraces, APromptAndAFinishedRecordingsCountGoAtTheNextCommand)
{
    // The menu shows an entry's prompt while the pointer is on it; the
    // command it starts (Measure > New asking for a track file, cancelled)
    // leaves the pane ready, not saying "Start Measurement".
    QAction* entry = MenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("New"));
    ASSERT_NE(entry, nullptr);
    entry->showStatusText(Main());
    EXPECT_EQ(StatusShown(), QStringLiteral("Start Measurement"));
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("New")));
    EXPECT_EQ(StatusShown(), QStringLiteral("Ready"));

    // Live video from the test-pattern camera; a recording ended: its count
    // stays while nothing else happens, and goes with the next command.
    AnswerNextDialog([](QWidget* dlg) {
        Click(dlg, CSystemDlg::IDC_WINDOW_MODE);
        Click(dlg, IDOK);
    });
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("System"), QStringLiteral("Options...")));
    auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
    ASSERT_NE(grabber, nullptr);
    UseTestPatternCamera(*grabber, LiveFormat{160, 120, 24, 25.0});
    grabber->SetVideoSource(FG_SOURCE_WDM);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Init Video")));
    ASSERT_TRUE(grabber->IsInit());
    const QString captured = QStringLiteral("Captured 76 frames (0 dropped) 5.0sec - Ready -");
    SendMessageToMainWindow(CMainFrame::s_nMsgGrabbixToApp, GRABBIX_STATUS_TEXT, reinterpret_cast<LPARAM>(&captured));
    Main()->UpdateCommandUI(); // what the idle update does
    EXPECT_EQ(StatusShown(), captured);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Snapshot")));
    EXPECT_FALSE(StatusShown().startsWith(QStringLiteral("Captured"))) << StatusShown().toStdString();
}
