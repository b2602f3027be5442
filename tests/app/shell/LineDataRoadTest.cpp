// Line-data measurements walked as a user walks them, from a fresh start:
// System > Options turns the window mode on, Video > Options chooses the
// source (the disc video, or the test-pattern camera), Video > Init Video,
// Measure > New with the method chosen in Select Method, the "Configuration"
// sheet (or the sequence window) answered, Measure > Start and Stop. What is
// checked is what the user sees (the chart's curves hold points, the menu
// states, the live picture) and what lands on disk (the chart files, read
// back through File > Open). Beside them, the regions drawn on a picture
// stay the user's whatever runs on the video in between (a line-data run,
// the automatic threshold, a tracking run).
//
// The test-pattern camera is there only when TORVEX_TEST_PATTERN_CAMERA is 1
// when the program starts, and the font resolution only when QT_FONT_DPI is
// set then: a CTest entry of its own runs this file so (120 dpi, camera).
#include "tests/app/shell/RoadFixture.h"
#include "tests/app/shell/ThresholdRoad.h"
#include "tests/capture/TestPatternCamera.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestSupport.h"

#include "analysis/imagetools/ImageToolFactory.h"
#include "analysis/linedata/windows/LineDataDoc.h"
#include "analysis/linedata/windows/LineDataView.h"
#include "analysis/linedata/windows/SeqControl.h"
#include "app/shell/CommandIds.h"
#include "capture/FGDShow.h"
#include "capture/FGDlg.h"
#include "capture/FGParamId.h"
#include "controls/host/DZRChart.h"
#include "data/windows/DataDlg1.h"
#include "data/windows/DataDlg2.h"
#include "data/windows/GridView2.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/DIBVwEx.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/PropertySheet.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/dialogs/Select.h"
#include "samples/dialogs/SystemDlg.h"
#include "tracking/windows/OrvanDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include <opencv2/imgproc.hpp>

// Named, not anonymous: the test files of this program build as one unit.
namespace linedataroad {

void Shoot(QWidget* widget, const QString& name)
{
    if (!widget)
        return;
    widget->repaint();
    EXPECT_TRUE(widget->grab().toImage().save(testsupport::OutputFolder() +
                                              QStringLiteral("/linedata-road-%1.png").arg(name)))
        << name.toStdString();
}

// Runs `answer` on the modal dialog titled `title` once it shows; dialogs
// before it pass untouched. A dialog the answer leaves open is closed, so a
// failing step cannot hang the test.
void AnswerDialogTitled(const QString& title, std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, title, answer = std::move(answer)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->windowTitle() != title)
            return;
        poll->stop();
        poll->deleteLater();
        answer(dialog);
        if (QApplication::activeModalWidget() == dialog)
            dialog->close();
    });
    poll->start(5);
}

// Runs the event loop until done() holds; the limit only keeps a broken
// run from hanging the test.
bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs `step` from the event loop once `ready` holds (a run dispatches
// events between its steps, so the step lands inside the run).
void WhenReady(std::function<bool()> ready, std::function<void()> step)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), step = std::move(step)] {
        if (!ready())
            return;
        poll->stop();
        poll->deleteLater();
        step();
    });
    poll->start(5);
}

// Ticks "Create AVI File" on its page of the "Configuration" sheet.
void CheckCreateAvi(CPropertySheet& sheet)
{
    auto* tabs = FindControlAs<QTabBar>(&sheet, CPropertySheet::kTabControlId);
    auto* createAvi = FindControlAs<QCheckBox>(&sheet, CDataDlg2::IDC_CREATE_AVI);
    ASSERT_TRUE(tabs && createAvi);
    for (int i = 0; i < tabs->count() && !createAvi->isVisible(); ++i)
        tabs->setCurrentIndex(i);
    ASSERT_TRUE(createAvi->isVisible()) << "no page with \"Create AVI File\"";
    QTest::mouseClick(createAvi, Qt::LeftButton, {}, QPoint(6, createAvi->height() / 2));
    ASSERT_TRUE(createAvi->isChecked());
}

void TypeField(QWidget* dialog, UINT id, const QString& text)
{
    auto* edit = FindControlAs<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << "field " << id;
    edit->setText(text);
}

// The values of every curve of a chart, as the chart holds them.
std::vector<std::vector<float>> Curves(const _DZRChart& chart)
{
    std::vector<std::vector<float>> curves(std::size_t(std::max<short>(chart.GetDataItemCount(), 0)));
    for (short c = 0; c < short(curves.size()); ++c)
        for (long i = 0; i < chart.GetDataSize(c, FALSE); ++i)
            curves[std::size_t(c)].push_back(chart.GetDataValue(c, short(i), TRUE));
    return curves;
}

std::vector<std::vector<float>> Curves(CLineDataDoc* doc)
{
    _DZRChart* chart = doc ? doc->GetChart(0) : nullptr;
    return chart && chart->GetControl() ? Curves(*chart) : std::vector<std::vector<float>>{};
}

class LineDataRoad : public ProgramRoadFixture {
protected:
    void SetUp() override
    {
        ProgramRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        MessageBoxRecorder::Instance().Clear();
        // System > Options: the window mode, in which Measure > New asks
        // for the method.
        AnswerDialogTitled(QStringLiteral("System Options"), [](QWidget* dlg) {
            Click(dlg, CSystemDlg::IDC_WINDOW_MODE);
            Click(dlg, IDOK);
        });
        Choose(ID_SYSTEM_OPTIONS);
        ASSERT_EQ(m_program->m_nWindowMode, 1);
    }

    bool Enabled(UINT id)
    {
        Main()->UpdateCommandUI();
        return Main()->CommandAction(id)->isEnabled();
    }
    void Choose(UINT id)
    {
        ASSERT_TRUE(Enabled(id)) << "command " << id << " is disabled";
        Main()->CommandAction(id)->trigger();
    }
    // The entry of the menu as the user sees it after opening the menu.
    bool MenuEnabled(const QString& menu, const QString& entry)
    {
        QAction* action = MenuEntry(Main(), menu, entry);
        return action && action->isEnabled();
    }

    // Video > Options: the source of that name (a video file: browsed to
    // `file`), then OK.
    void ChooseSource(const QString& source, const QString& file = {})
    {
        auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
        ASSERT_NE(grabber, nullptr);
        Choose(ID_VIDEO_OPTIONS);
        CFGDlg* options = grabber->GetFGDlg();
        ASSERT_NE(options, nullptr) << "no Video Options window";
        auto* sources = FindControlAs<QComboBox>(options, CFGDlg::IDC_SOURCE);
        ASSERT_NE(sources, nullptr);
        ASSERT_GE(sources->findText(source), 0) << source.toStdString();
        sources->setCurrentIndex(sources->findText(source));
        if (!file.isEmpty()) {
            CommonDialogRecorder::Instance().QueueFile(file);
            Click(options, CFGDlg::IDC_BROWSE);
        }
        Click(options, IDOK);
    }

    // The video written into the test folder as the "Video File" source,
    // then Video > Init Video: the video window's document, or null.
    CDIBDoc* PlayInVideoWindow(const sDiscVideo& video)
    {
        const QString videoFile = m_dir.filePath(QStringLiteral("discs.avi"));
        if (!video.Write(videoFile)) {
            ADD_FAILURE() << "the video could not be written";
            return nullptr;
        }
        ChooseSource(QStringLiteral("Video File"), videoFile);
        Choose(ID_INIT_VIDEO);
        EXPECT_TRUE(GetFG()->IsInit());
        EXPECT_TRUE(GetFG()->IsPlayback());
        return m_program->GetVideoDocument();
    }

    // The same with the standard disc video: the video, for what the runs
    // must measure.
    sDiscVideo InitDiscVideo()
    {
        const sDiscVideo video = sDiscVideo::Standard();
        PlayInVideoWindow(video);
        return video;
    }

    // Measure > New, "Video Measurement" in Select Method, the chart file
    // named, the "Configuration" sheet answered by `configure` (which
    // presses OK): the new measurement's document.
    CLineDataDoc* NewVideoMeasurement(const QString& path, std::function<void(CPropertySheet&)> configure)
    {
        AnswerDialogTitled(QStringLiteral("Select Method"), [](QWidget* dlg) { Click(dlg, CSelect::IDC_MEASUREMENT); });
        bool sheetShown = false;
        AnswerDialogTitled(QStringLiteral("Configuration"), [&](QWidget* dlg) {
            auto* sheet = dynamic_cast<CPropertySheet*>(dlg);
            sheetShown = sheet != nullptr;
            if (sheet)
                configure(*sheet);
        });
        CommonDialogRecorder::Instance().QueueFile(path);
        Choose(ID_START_MEASUREMENT);
        EXPECT_TRUE(sheetShown) << "no Configuration sheet";
        auto* doc = dynamic_cast<CLineDataDoc*>(m_program->m_SRC.GetTemplate(3)->GetFirstDocument());
        EXPECT_NE(doc, nullptr) << "no measurement window";
        if (doc)
            EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QFileInfo(path).fileName());
        return doc;
    }

    // File > Close on the active window, then File > Open of the chart
    // file: the document that read it.
    CLineDataDoc* CloseAndOpenAgain(CLineDataDoc* doc)
    {
        const QString path = doc->GetPathName();
        Choose(ID_FILE_CLOSE);
        EXPECT_TRUE(m_program->m_SRC.GetTemplate(3)->GetDocuments().empty()) << "the window did not close";
        CommonDialogRecorder::Instance().QueueFile(path);
        Choose(ID_FILE_OPEN);
        return dynamic_cast<CLineDataDoc*>(m_program->m_SRC.GetTemplate(3)->GetFirstDocument());
    }

    // Measure > Start; once the run has measured five values, `atClose`,
    // then the window closed through its frame with No to saving: the
    // messages the user met, once the window is gone.
    QStringList StartThenCloseDuringTheRun(CLineDataDoc* doc, const std::function<void()>& atClose = {})
    {
        bool closed = false;
        WhenReady([&] { return doc->m_bRunning && !Curves(doc).empty() && Curves(doc)[0].size() >= 5; },
                  [&] {
                      if (atClose)
                          atClose();
                      MessageBoxRecorder::Instance().QueueAnswer(IDNO);
                      doc->GetFirstView()->GetParentFrame()->close();
                      closed = true;
                  });
        EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
        EXPECT_TRUE(closed) << "the run ended before the window could be closed";
        EXPECT_TRUE(WaitUntil([&] { return m_program->m_SRC.GetTemplate(3)->GetDocuments().empty(); }))
            << "the window did not close";
        QStringList asked;
        for (const MessageBoxRequest& request : MessageBoxRecorder::Instance().Requests())
            asked << request.text;
        return asked;
    }

    // No message of the system's own insides ever reaches the user.
    void ExpectNoInternalMessage()
    {
        for (const MessageBoxRequest& request : MessageBoxRecorder::Instance().Requests())
            EXPECT_FALSE(request.text.contains(QLatin1String("::"))) << request.text.toStdString();
    }

    QString DataFolder() const { return DataRoot() + QStringLiteral("Data"); }

    // The grabber's live window, as the screen shows it, changes by itself.
    static bool PictureMoves()
    {
        auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
        QWidget* live = grabber ? grabber->GetWnd() : nullptr;
        if (!live || !live->isVisible())
            return false;
        const QImage first = live->grab().toImage();
        return WaitFor([&] { return live->grab().toImage() != first; });
    }
};

} // namespace linedataroad

using linedataroad::LineDataRoad;
using namespace linedataroad;

TEST_F(LineDataRoad, AVideoMeasurementOfTheVideoFileRecordsEveryFrameAndWritesItsChartFile)
{
    const sDiscVideo video = sDiscVideo::Standard();
    const QString videoFile = m_dir.filePath(QStringLiteral("discs.avi"));
    ASSERT_TRUE(video.Write(videoFile));
    {
        SCOPED_TRACE("Video > Options: the disc video; Init Video");
        ChooseSource(QStringLiteral("Video File"), videoFile);
        Choose(ID_INIT_VIDEO);
        ASSERT_TRUE(GetFG()->IsInit());
        ASSERT_TRUE(GetFG()->IsPlayback());
    }
    CLineDataDoc* doc = nullptr;
    QString seenInterval, seenRunTime;
    {
        SCOPED_TRACE("Measure > New: Video Measurement, vm1.cht, AreaAOI at the sheet's own interval and run time");
        doc = NewVideoMeasurement(m_dir.filePath(QStringLiteral("vm1.cht")), [&](CPropertySheet& sheet) {
            // The whole picture's largest object: one of the equal discs.
            auto* method = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
            ASSERT_NE(method, nullptr);
            method->setCurrentIndex(method->findText(QStringLiteral("AreaAOI")));
            auto* interval = FindControlAs<QLineEdit>(&sheet, CDataDlg1::IDC_INTERVAL_MSEC);
            auto* runTime = FindControlAs<QLineEdit>(&sheet, CDataDlg1::IDC_RUN_SEC);
            ASSERT_TRUE(interval && runTime) << "not the video file's page";
            seenInterval = interval->text();
            seenRunTime = runTime->text();
            // The interval's fields stand one under the other, as the run
            // time's do, whatever the channel list beside them takes.
            auto* minutes = FindControlAs<QLineEdit>(&sheet, CDataDlg1::IDC_INTERVAL_MIN);
            auto* seconds = FindControlAs<QLineEdit>(&sheet, CDataDlg1::IDC_INTERVAL_SEC);
            ASSERT_TRUE(minutes && seconds);
            const QRect upper(minutes->mapTo(&sheet, QPoint()), minutes->size());
            const QRect lower(seconds->mapTo(&sheet, QPoint()), seconds->size());
            EXPECT_LT(lower.top() - upper.bottom(), upper.height() / 2)
                << "Minutes at " << upper.top() << ", Seconds at " << lower.top();
            Shoot(&sheet, QStringLiteral("1-configuration-video"));
            Click(&sheet, IDOK);
        });
        ASSERT_NE(doc, nullptr);
        // The video page: 40 ms per frame, the video's 2.4 s as 2 s.
        EXPECT_EQ(seenInterval, QStringLiteral("40"));
        EXPECT_EQ(seenRunTime, QStringLiteral("2"));
        EXPECT_TRUE(MenuEnabled(QStringLiteral("Measure"), QStringLiteral("Start")));
        EXPECT_FALSE(MenuEnabled(QStringLiteral("Measure"), QStringLiteral("Stop")));
    }
    {
        SCOPED_TRACE("Measure > Start: one value per frame of the video, then the run ends by itself");
        bool startDuringRun = true;
        bool stopDuringRun = false;
        WhenReady([&] { return !Curves(doc).empty() && Curves(doc)[0].size() >= 5; },
                  [&] {
                      startDuringRun = MenuEnabled(QStringLiteral("Measure"), QStringLiteral("Start"));
                      stopDuringRun = MenuEnabled(QStringLiteral("Measure"), QStringLiteral("Stop"));
                  });
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
        EXPECT_FALSE(startDuringRun) << "Start is offered while the run goes on";
        EXPECT_TRUE(stopDuringRun) << "Stop is not offered while the run goes on";
        EXPECT_FALSE(doc->m_bRunning);
        EXPECT_TRUE(MenuEnabled(QStringLiteral("Measure"), QStringLiteral("Start")));
        EXPECT_FALSE(MenuEnabled(QStringLiteral("Measure"), QStringLiteral("Stop")));

        // One curve, the whole picture ("Screen"), once per frame and once
        // more at the end.
        const auto curves = Curves(doc);
        ASSERT_EQ(curves.size(), 1u);
        ASSERT_EQ(curves[0].size(), std::size_t(video.frames + 1));
        const double ring = 2.0 * 3.14159265 * (video.radius + 1);
        for (std::size_t i = 0; i < curves[0].size(); ++i)
            EXPECT_NEAR(curves[0][i], video.DiscArea(), ring) << "value " << i;
        Shoot(doc->GetFirstView()->GetParentFrame(), QStringLiteral("2-chart-video"));
    }
    {
        SCOPED_TRACE("the chart file on disk holds the run");
        ASSERT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("vm1.cht"))));
        const auto recorded = Curves(doc);
        CLineDataDoc* reopened = CloseAndOpenAgain(doc);
        ASSERT_NE(reopened, nullptr) << MessageBoxRecorder::Instance().LastText().toStdString();
        EXPECT_EQ(Curves(reopened), recorded);
    }
    ExpectNoInternalMessage();
}

TEST_F(LineDataRoad, AWindowClosedDuringARunWithoutSavingKeepsTheChartFileOfTheRunBefore)
{
    const sDiscVideo video = InitDiscVideo();
    ASSERT_TRUE(GetFG()->IsInit());
    const QString chartFile = m_dir.filePath(QStringLiteral("vm1.cht"));
    CLineDataDoc* doc = NewVideoMeasurement(chartFile, [](CPropertySheet& sheet) {
        auto* method = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
        ASSERT_NE(method, nullptr);
        method->setCurrentIndex(method->findText(QStringLiteral("AreaAOI")));
        Click(&sheet, IDOK);
    });
    ASSERT_NE(doc, nullptr);
    QByteArray firstRun;
    {
        SCOPED_TRACE("the first run ends by itself and writes vm1.cht");
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
        ASSERT_FALSE(doc->m_bRunning);
        ASSERT_EQ(Curves(doc).size(), 1u);
        ASSERT_EQ(Curves(doc)[0].size(), std::size_t(video.frames + 1));
        QFile file(chartFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        firstRun = file.readAll();
        ASSERT_FALSE(firstRun.isEmpty());
    }
    {
        SCOPED_TRACE("rewound, started again, the window closed through its frame during the run, No to saving");
        ASSERT_TRUE(RewindInThePlayer()) << "no Player";
        MessageBoxRecorder::Instance().Clear();
        MessageBoxRecorder::Instance().QueueAnswer(IDOK);
        const QStringList asked = StartThenCloseDuringTheRun(doc);
        EXPECT_EQ(asked, (QStringList{QStringLiteral("Overwrite previous measurement?"),
                                      QStringLiteral("Save changes to vm1.cht?")}));
    }
    {
        SCOPED_TRACE("vm1.cht is the first run's file, byte for byte");
        QApplication::processEvents();
        QFile file(chartFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == firstRun) << "vm1.cht was written over";
    }
    ExpectNoInternalMessage();
}

// A run with "Create AVI File" whose window is closed during the run with No
// to saving leaves nothing: no AVI is asked for or written, and the frames
// recorded for it are gone.
TEST_F(LineDataRoad, AWindowClosedDuringAnAviRunWithoutSavingAsksForNoAviAndLeavesNoFrames)
{
    InitDiscVideo();
    ASSERT_TRUE(GetFG()->IsInit());
    CLineDataDoc* doc = NewVideoMeasurement(m_dir.filePath(QStringLiteral("avirun.cht")), [](CPropertySheet& sheet) {
        auto* method = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
        ASSERT_NE(method, nullptr);
        method->setCurrentIndex(method->findText(QStringLiteral("AreaAOI")));
        CheckCreateAvi(sheet);
        Click(&sheet, IDOK);
    });
    ASSERT_NE(doc, nullptr);
    MessageBoxRecorder::Instance().Clear();
    const std::size_t dialogsBefore = CommonDialogRecorder::Instance().FileRequests().size();
    const QStringList frames{QStringLiteral("avirun~*.bmp")};
    bool framesDuringRun = false;
    const QStringList asked = StartThenCloseDuringTheRun(
        doc, [&] { framesDuringRun = !QDir(m_dir.path()).entryList(frames, QDir::Files).isEmpty(); });
    QApplication::processEvents();
    EXPECT_TRUE(framesDuringRun) << "the run recorded no frames for the AVI";
    EXPECT_EQ(asked, QStringList{QStringLiteral("Save changes to avirun.cht?")});
    int aviQuestions = 0;
    const auto& requests = CommonDialogRecorder::Instance().FileRequests();
    for (std::size_t r = dialogsBefore; r < requests.size(); ++r)
        aviQuestions += requests[r].filter.startsWith(QLatin1String("AVI File")) ? 1 : 0;
    EXPECT_EQ(aviQuestions, 0);
    EXPECT_EQ(QDir(m_dir.path()).entryList(frames, QDir::Files), QStringList()) << "frames of the run were left";
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.avi")}, QDir::Files), QStringList{QStringLiteral("discs.avi")});
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("avirun.cht")))) << "the run was kept";
    ExpectNoInternalMessage();
}

// A measurement per input channel of the video file: the file has no
// channels to switch, so its window goes on naming the file it shows,
// during the run and after it.
TEST_F(LineDataRoad, TheVideoWindowOfAFileKeepsItsTitleThroughAMeasurementPerChannel)
{
    CDIBDoc* videoDoc = PlayInVideoWindow(sDiscVideo::Standard());
    ASSERT_NE(videoDoc, nullptr);
    CMDIChildWnd* videoWindow = videoDoc->GetFirstView()->GetParentFrame();
    ASSERT_NE(videoWindow, nullptr);
    EXPECT_EQ(videoWindow->windowTitle(), QStringLiteral("discs.avi"));

    CLineDataDoc* doc = NewVideoMeasurement(m_dir.filePath(QStringLiteral("channels.cht")), [](CPropertySheet& sheet) {
        auto* method = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
        ASSERT_NE(method, nullptr);
        method->setCurrentIndex(method->findText(QStringLiteral("AreaChannel")));
        auto* channels = FindControlAs<QListWidget>(&sheet, CDataDlg1::IDC_CHANNELS);
        ASSERT_NE(channels, nullptr);
        const QList<QListWidgetItem*> second = channels->findItems(QStringLiteral("Chan2/Screen"), Qt::MatchExactly);
        ASSERT_EQ(second.size(), 1);
        channels->clearSelection();
        second.front()->setSelected(true);
        Click(&sheet, IDOK);
    });
    ASSERT_NE(doc, nullptr);
    QStringList titlesDuringRun;
    WhenReady([&] { return !Curves(doc).empty() && Curves(doc)[0].size() >= 3; },
              [&] { titlesDuringRun << videoWindow->windowTitle(); });
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
    ASSERT_TRUE(WaitUntil([&] { return !doc->m_bRunning; }));
    ASSERT_FALSE(Curves(doc).empty());
    EXPECT_GE(Curves(doc)[0].size(), 3u) << "the run measured nothing";
    EXPECT_EQ(titlesDuringRun.join(QLatin1Char('|')).toStdString(), "discs.avi");
    EXPECT_EQ(videoWindow->windowTitle().toStdString(), "discs.avi");
    ExpectNoInternalMessage();
}

TEST_F(LineDataRoad, AVideoMeasurementOfTheTestPatternCameraRunsUntilStopAndTheLiveVideoGoesOn)
{
    if (qEnvironmentVariable("TORVEX_TEST_PATTERN_CAMERA") != QLatin1String("1"))
        GTEST_SKIP() << "the test-pattern camera is listed only with TORVEX_TEST_PATTERN_CAMERA=1 at start";
    CDIBDoc* videoDoc = nullptr;
    {
        SCOPED_TRACE("Video > Options: the camera; Init Video shows the test pattern live");
        ChooseSource(QStringLiteral("Camera (WDM)"));
        Choose(ID_INIT_VIDEO);
        ASSERT_TRUE(GetFG()->IsInit());
        ASSERT_FALSE(GetFG()->IsPlayback());
        auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
        ASSERT_EQ(grabber->GetPlayCap().GetVideoDeviceName(grabber->GetPlayCap().m_nVideoDevice),
                  QStringLiteral("Test pattern"));
        videoDoc = m_program->GetVideoDocument();
        ASSERT_NE(videoDoc, nullptr);
        if (grabber->IsSnap())
            Choose(ID_LIVE_VIDEO);
        ASSERT_TRUE(PictureMoves()) << "no live video";
    }
    CLineDataDoc* doc = nullptr;
    {
        SCOPED_TRACE("Measure > New: Video Measurement, MeanColor every 40 ms for one minute");
        doc = NewVideoMeasurement(m_dir.filePath(QStringLiteral("vm1.cht")), [](CPropertySheet& sheet) {
            auto* method = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
            ASSERT_NE(method, nullptr);
            method->setCurrentIndex(method->findText(QStringLiteral("MeanColor")));
            TypeField(&sheet, CDataDlg1::IDC_INTERVAL_MIN, QStringLiteral("0"));
            TypeField(&sheet, CDataDlg1::IDC_INTERVAL_SEC, QStringLiteral("0"));
            TypeField(&sheet, CDataDlg1::IDC_INTERVAL_MSEC, QStringLiteral("40"));
            TypeField(&sheet, CDataDlg1::IDC_RUN_DAYS, QStringLiteral("0"));
            TypeField(&sheet, CDataDlg1::IDC_RUN_HOURS, QStringLiteral("0"));
            TypeField(&sheet, CDataDlg1::IDC_RUN_MIN, QStringLiteral("1"));
            Shoot(&sheet, QStringLiteral("3-configuration-camera"));
            Click(&sheet, IDOK);
        });
        ASSERT_NE(doc, nullptr);
    }
    {
        SCOPED_TRACE("Measure > Start, then Measure > Stop after ten values");
        bool startDuringRun = true;
        bool stopDuringRun = false;
        bool stopped = false;
        WhenReady([&] { return !Curves(doc).empty() && Curves(doc)[0].size() >= 10; },
                  [&] {
                      startDuringRun = MenuEnabled(QStringLiteral("Measure"), QStringLiteral("Start"));
                      stopDuringRun = MenuEnabled(QStringLiteral("Measure"), QStringLiteral("Stop"));
                      stopped = ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Stop"));
                  });
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
        EXPECT_TRUE(stopped) << "Stop could not be chosen during the run";
        EXPECT_FALSE(startDuringRun);
        EXPECT_TRUE(stopDuringRun);
        EXPECT_FALSE(doc->m_bRunning);
        const auto curves = Curves(doc);
        ASSERT_EQ(curves.size(), 1u);
        // Stopped at once: the step that ran when Stop came is the last.
        EXPECT_GE(curves[0].size(), 10u);
        EXPECT_LE(curves[0].size(), 12u);
        for (float value : curves[0])
            EXPECT_GT(value, 0.0f) << "the test pattern is not black";
        Shoot(doc->GetFirstView()->GetParentFrame(), QStringLiteral("4-chart-camera"));
    }
    {
        SCOPED_TRACE("after the run the picture is live again");
        EXPECT_FALSE(GetFG()->IsSnap());
        Main()->UpdateCommandUI();
        EXPECT_FALSE(Main()->CommandAction(ID_SNAPSHOT)->isChecked()) << "Snapshot shown pressed";
        EXPECT_TRUE(Main()->CommandAction(ID_LIVE_VIDEO)->isChecked());
        EXPECT_TRUE(PictureMoves()) << "the picture is frozen";
    }
    {
        SCOPED_TRACE("the chart file on disk holds the run");
        const auto recorded = Curves(doc);
        CLineDataDoc* reopened = CloseAndOpenAgain(doc);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(Curves(reopened), recorded);
    }
    ExpectNoInternalMessage();
}

TEST_F(LineDataRoad, EveryFieldOfTheConfigurationSheetIsShownWhole)
{
    // Both measurement pages: live video (no video initialised) and a
    // played-back video file.
    const sDiscVideo video = sDiscVideo::Standard();
    const QString videoFile = m_dir.filePath(QStringLiteral("discs.avi"));
    ASSERT_TRUE(video.Write(videoFile));
    for (bool playback : {false, true}) {
        SCOPED_TRACE(playback ? "video file" : "no video");
        if (playback) {
            ChooseSource(QStringLiteral("Video File"), videoFile);
            Choose(ID_INIT_VIDEO);
        }
        QStringList cutOff;
        int fields = 0;
        bool runSeconds = false;
        AnswerDialogTitled(QStringLiteral("Select Method"), [](QWidget* dlg) { Click(dlg, CSelect::IDC_MEASUREMENT); });
        AnswerDialogTitled(QStringLiteral("Configuration"), [&](QWidget* sheet) {
            const QRect inside = sheet->rect();
            for (QWidget* child : sheet->findChildren<QWidget*>()) {
                if (!child->isVisible() || !(qobject_cast<QLineEdit*>(child) || qobject_cast<QLabel*>(child) ||
                                             qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractButton*>(child)))
                    continue;
                ++fields;
                if (GetControlId(child) == CDataDlg1::IDC_RUN_SEC)
                    runSeconds = true;
                const QRect shown(child->mapTo(sheet, QPoint(0, 0)), child->size());
                const QSize needed = child->minimumSizeHint();
                if (!inside.contains(shown) || shown.height() < needed.height() ||
                    (qobject_cast<QLabel*>(child) && shown.width() < needed.width()))
                    cutOff << (qobject_cast<QLabel*>(child) ? qobject_cast<QLabel*>(child)->text()
                                                            : QString::number(GetControlId(child)));
            }
            Shoot(sheet, playback ? QStringLiteral("5-sheet-video") : QStringLiteral("5-sheet-live"));
            Click(sheet, IDCANCEL);
        });
        CommonDialogRecorder::Instance().QueueFile(m_dir.filePath(QStringLiteral("fit.cht")));
        Choose(ID_START_MEASUREMENT);
        EXPECT_GT(fields, 10) << "no Configuration sheet";
        // The video page gives the run time down to the second.
        EXPECT_EQ(runSeconds, playback);
        EXPECT_TRUE(cutOff.isEmpty()) << cutOff.join(QStringLiteral(", ")).toStdString() << " at "
                                      << QGuiApplication::primaryScreen()->logicalDotsPerInch() << " dpi";
    }
}

TEST_F(LineDataRoad, AMeasurementSequenceWritesEachBurstIntoAChartFileAndStopsAtOnce)
{
    InitDiscVideo();
    ASSERT_TRUE(GetFG()->IsInit());
    CDocTemplate* lineData = m_program->m_SRC.GetTemplate(3);
    {
        SCOPED_TRACE("a video measurement set to \"Create AVI File\" and closed: the bursts take the setting");
        CLineDataDoc* configured =
            NewVideoMeasurement(m_dir.filePath(QStringLiteral("avi.cht")), [](CPropertySheet& sheet) {
                CheckCreateAvi(sheet);
                Click(&sheet, IDOK);
            });
        ASSERT_NE(configured, nullptr);
        Choose(ID_FILE_CLOSE);
        ASSERT_TRUE(lineData->GetDocuments().empty());
    }
    CSeqControl* seq = nullptr;
    {
        SCOPED_TRACE("Measure > New: Measurement sequence opens its window");
        AnswerDialogTitled(QStringLiteral("Select Method"), [](QWidget* dlg) { Click(dlg, CSelect::IDC_SEQUENCE); });
        Choose(ID_START_MEASUREMENT);
        seq = dynamic_cast<CSeqControl*>(Main()->GetSequenceControl());
        ASSERT_NE(seq, nullptr) << "no sequence window";
        EXPECT_EQ(seq->windowTitle(), QStringLiteral("Trigger a sequence measurement"));
        EXPECT_EQ(FindControlAs<QLineEdit>(seq, CSeqControl::IDC_FOR)->text(), QStringLiteral("25"));
        EXPECT_EQ(FindControlAs<QLineEdit>(seq, CSeqControl::IDC_EVERY)->text(), QStringLiteral("100"));
        EXPECT_EQ(FindControlAs<QLineEdit>(seq, CSeqControl::IDC_UNTIL)->text(), QStringLiteral("1"));
        // A burst every 25 frames (one second) keeps the test short.
        auto* every = FindControlAs<QLineEdit>(seq, CSeqControl::IDC_EVERY);
        every->selectAll();
        QTest::keyClicks(every, QStringLiteral("25"));
        ASSERT_EQ(seq->m_nEvery, 25);
    }
    auto documents = [&] {
        std::vector<CLineDataDoc*> docs;
        for (CDocument* doc : lineData->GetDocuments())
            docs.push_back(dynamic_cast<CLineDataDoc*>(doc));
        return docs;
    };
    // Start/Stop, and Escape in the main window (where Escape is also a
    // key of the window's own), end the sequence in the middle of a burst.
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    const std::vector<std::pair<const char*, std::function<void()>>> stops{
        {"Start/Stop", [&] { Click(seq, CSeqControl::IDC_START_STOP); }},
        {"Escape in the main window",
         [&] {
             EXPECT_EQ(QApplication::activeWindow(), Main());
             QTest::keyClick(Main(), Qt::Key_Escape);
         }},
    };
    std::size_t before = 0;
    for (const auto& entry : stops) {
        const std::function<void()>& stop = entry.second;
        SCOPED_TRACE(entry.first);
        MessageBoxRecorder::Instance().Clear();
        const std::size_t dialogsBefore = CommonDialogRecorder::Instance().FileRequests().size();
        Click(seq, CSeqControl::IDC_START_STOP);
        // Two whole bursts, then the stop inside the third.
        CLineDataDoc* stoppedIn = nullptr;
        WhenReady(
            [&] {
                const auto docs = documents();
                return docs.size() == before + 3 && docs.back()->m_bRunning && Curves(docs.back()).size() == 1 &&
                       Curves(docs.back())[0].size() >= 3;
            },
            [&] {
                stoppedIn = documents().back();
                stop();
            });
        ASSERT_TRUE(WaitUntil([&] { return stoppedIn && !stoppedIn->m_bRunning; }))
            << (stoppedIn ? "the burst did not stop" : "the third burst never came");
        EXPECT_EQ(seq->GetStatusText(), QStringLiteral("Status: Stopped"));
        EXPECT_FALSE(seq->IsRunning());
        // Nothing more comes.
        const std::size_t count = documents().size();
        QTest::qWait(1500);
        EXPECT_EQ(documents().size(), count);
        ASSERT_EQ(count, before + 3);
        for (std::size_t i = before; i < count; ++i) {
            CLineDataDoc* doc = documents()[i];
            const auto curves = Curves(doc);
            ASSERT_EQ(curves.size(), 1u) << "burst " << i << ": one region, the screen";
            if (i + 1 < count)
                EXPECT_EQ(curves[0].size(), 26u) << "burst " << i << ": 25 frames and the closing one";
            else
                EXPECT_LT(curves[0].size(), 26u) << "the stopped burst went on";
            for (float value : curves[0])
                EXPECT_GT(value, 100.0f) << "mean colour of the light ground";
            // Written where the sequence writes, under its own name.
            EXPECT_FALSE(doc->IsModified());
            EXPECT_EQ(QFileInfo(doc->GetPathName()).absolutePath(), QDir(DataFolder()).absolutePath());
            EXPECT_TRUE(QFileInfo::exists(doc->GetPathName())) << doc->GetPathName().toStdString();
        }
        // Each burst ends once: one AVI question and one "Ready" each, the
        // stopped one too.
        int aviQuestions = 0;
        const auto& requests = CommonDialogRecorder::Instance().FileRequests();
        for (std::size_t r = dialogsBefore; r < requests.size(); ++r)
            aviQuestions += requests[r].filter.startsWith(QLatin1String("AVI File")) ? 1 : 0;
        int ready = 0;
        for (const MessageBoxRequest& request : MessageBoxRecorder::Instance().Requests())
            ready += request.text == QLatin1String("Ready") ? 1 : 0;
        EXPECT_EQ(aviQuestions, 3);
        EXPECT_EQ(ready, 3);
        before = count;
    }
    Shoot(Main(), QStringLiteral("6-sequence"));
    {
        SCOPED_TRACE("every burst has a file of its own in Data, holding what the window showed");
        const QStringList files = QDir(DataFolder()).entryList({QStringLiteral("*.cht")}, QDir::Files);
        EXPECT_EQ(files.size(), int(before));
        CLineDataDoc* first = documents().front();
        const QString path = first->GetPathName();
        const auto recorded = Curves(first);
        // File > Exit of the sequence window closes them all: no question
        // but "Close all documents?".
        MessageBoxRecorder::Instance().Clear();
        MessageBoxRecorder::Instance().QueueAnswer(IDYES);
        seq->GetMenuAction(CSeqControl::ID_FILE_EXIT)->trigger();
        EXPECT_TRUE(lineData->GetDocuments().empty());
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Close all documents?"));
        CommonDialogRecorder::Instance().QueueFile(path);
        Choose(ID_FILE_OPEN);
        auto* reopened = dynamic_cast<CLineDataDoc*>(lineData->GetFirstDocument());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(Curves(reopened), recorded);
    }
    ExpectNoInternalMessage();
}

namespace linedataroad {

// A grey picture larger than the disc video (384 x 303): dark discs all
// over it, several beyond the video's 320 x 240 and one across its right
// edge.
bool WriteWideDiscPicture(const QString& path)
{
    return WriteDiscPicture(path, QSize(384, 303),
                            {{40, 40}, {150, 60}, {100, 180}, {320, 150}, {360, 40}, {60, 275}, {200, 280}, {360, 280}},
                            9.0);
}

// The picture's dark objects (grey at most 0x50, as the count's default
// band), labelled 8-connected without the program; only the pixels inside
// `box` (right and bottom edge excluded) when one is given.
int LabelledDarkObjects(const QString& path, QRect box = {})
{
    const QImage picture = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    if (box.isNull())
        box = picture.rect();
    cv::Mat mask = cv::Mat::zeros(picture.height(), picture.width(), CV_8UC1);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (box.contains(x, y) && qGray(picture.pixel(x, y)) <= 0x50)
                mask.at<uchar>(y, x) = 255;
    cv::Mat labels;
    return cv::connectedComponents(mask, labels, 8, CV_32S) - 1;
}

} // namespace linedataroad

TEST_F(LineDataRoad, ACountAfterALineDataRunOnTheVideoCoversTheWholeImage)
{
    const QString picture = m_dir.filePath(QStringLiteral("wide_discs.png"));
    ASSERT_TRUE(WriteWideDiscPicture(picture));
    const int discs = LabelledDarkObjects(picture);
    ASSERT_EQ(discs, 8);
    CMDIChildWnd* imageWindow = nullptr;
    {
        SCOPED_TRACE("File > Open: the picture");
        CommonDialogRecorder::Instance().QueueFile(picture);
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open...")));
        imageWindow = Main()->MDIGetActive();
        ASSERT_NE(imageWindow, nullptr);
        ASSERT_NE(dynamic_cast<CDIBDoc*>(imageWindow->GetActiveDocument()), nullptr) << "no image window";
    }
    {
        SCOPED_TRACE("Video > Options: the disc video; Init Video; Measure > New, Start and Stop");
        InitDiscVideo();
        ASSERT_TRUE(GetFG()->IsInit());
        CLineDataDoc* doc = NewVideoMeasurement(m_dir.filePath(QStringLiteral("vm1.cht")), [](CPropertySheet& sheet) {
            auto* method = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
            ASSERT_NE(method, nullptr);
            method->setCurrentIndex(method->findText(QStringLiteral("AreaAOI")));
            Click(&sheet, IDOK);
        });
        ASSERT_NE(doc, nullptr);
        bool stopped = false;
        WhenReady([&] { return !Curves(doc).empty() && Curves(doc)[0].size() >= 5; },
                  [&] { stopped = ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Stop")); });
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
        EXPECT_TRUE(stopped) << "Stop could not be chosen during the run";
        EXPECT_FALSE(doc->m_bRunning);
    }
    {
        SCOPED_TRACE("back in the image window, Measure > Count, twice");
        for (int round = 0; round < 2; ++round) {
            Main()->MDIActivate(imageWindow);
            ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Count")));
            CMDIChildWnd* tableWindow = Main()->MDIGetActive();
            ASSERT_NE(tableWindow, nullptr);
            CGridView2* grid = TableViewOf(tableWindow->GetActiveDocument());
            ASSERT_NE(grid, nullptr) << "no count table";
            EXPECT_EQ(tableWindow->GetActiveDocument()->GetTitle(), QStringLiteral("Count Result: %1").arg(discs));
            const ShownTable table(*grid->GetList());
            EXPECT_EQ(table.Rows(), discs + 1) << "one row per disc and the sum";
            // Every disc is counted whole: none is cut at the video's size.
            for (int r = 0; r + 1 < table.Rows(); ++r)
                EXPECT_NEAR(table.Number(r, QStringLiteral("Area")), 3.14159265 * 81.0, 2.0 * 3.14159265 * 10.0)
                    << "row " << r;
        }
    }
    ExpectNoInternalMessage();
}

// File > Save of a measurement on a full disk (a file-size limit in a child
// process) says that the save failed and why, and the chart file stays as
// the run wrote it, with nothing left beside it.
TEST_F(LineDataRoad, SavingTheChartOnAFullDiskNamesTheReasonAndKeepsTheFile)
{
    InitDiscVideo();
    ASSERT_TRUE(GetFG()->IsInit());
    const QString path = m_dir.filePath(QStringLiteral("full.cht"));
    CLineDataDoc* doc = NewVideoMeasurement(path, [](CPropertySheet& sheet) { Click(&sheet, IDOK); });
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
    ASSERT_TRUE(WaitUntil([&] { return !doc->m_bRunning; }));
    auto bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray written = bytes();
    ASSERT_GT(written.size(), 64) << "the run wrote no chart file";

    const auto told = testsupport::RunWithFileSizeLimit(64, [&] {
        MessageBoxRecorder::Instance().Clear();
        Main()->CommandAction(ID_FILE_SAVE)->trigger();
        const QString text = MessageBoxRecorder::Instance().LastText();
        return MessageBoxRecorder::Instance().Count() == 1 &&
               text.startsWith(QStringLiteral("Failed to save document: ") + path) &&
               text.contains(QStringLiteral("File too large"));
    });
    EXPECT_EQ(told, std::optional<bool>(true)) << "the failed save is not told with its reason";
    EXPECT_EQ(bytes(), written);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*full*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("full.cht")});
    ExpectNoInternalMessage();
}

namespace linedataroad {

// What the user runs on the disc video between two counts of the picture.
enum class VideoWork { LineDataRun, AutomaticThreshold, TrackingStart };

std::string VideoWorkName(const ::testing::TestParamInfo<VideoWork>& info)
{
    switch (info.param) {
    case VideoWork::LineDataRun: return "LineDataRun";
    case VideoWork::AutomaticThreshold: return "AutomaticThreshold";
    case VideoWork::TrackingStart: return "TrackingStart";
    }
    return "Unknown";
}

class RegionKeptRoad : public LineDataRoad, public ::testing::WithParamInterface<VideoWork> {
protected:
    // Options > Regions > Rectangle, then the box dragged with the mouse
    // over the view (image pixels).
    void DrawRectangle(CDIBVwEx* view, CPoint from, CPoint to)
    {
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options > Regions"), QStringLiteral("Rectangle")))
            << "Options > Regions > Rectangle is not there or disabled";
        const CPoint a = view->ImageToClient(from);
        const CPoint b = view->ImageToClient(to);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(a.x, a.y));
        QTest::mouseMove(view, QPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
        QTest::mouseMove(view, QPoint(b.x, b.y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(b.x, b.y));
        QApplication::processEvents();
    }
    // Measure > Count in the image window: the number of objects the table
    // shows (its rows less the sum), -1 without a table.
    int CountInWindow(CMDIChildWnd* imageWindow)
    {
        Main()->MDIActivate(imageWindow);
        if (!ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Count")))
            return -1;
        CMDIChildWnd* tableWindow = Main()->MDIGetActive();
        CGridView2* grid = tableWindow ? TableViewOf(tableWindow->GetActiveDocument()) : nullptr;
        return grid ? ShownTable(*grid->GetList()).Rows() - 1 : -1;
    }
    void RunOnTheVideo(VideoWork work)
    {
        switch (work) {
        case VideoWork::LineDataRun: {
            // Measure > New: the largest area in each region, run to the end.
            const auto areaInEachRegion = [](CPropertySheet& sheet) {
                auto* method = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
                ASSERT_NE(method, nullptr);
                method->setCurrentIndex(method->findText(QStringLiteral("AreaAOI")));
                Click(&sheet, IDOK);
            };
            CLineDataDoc* doc = NewVideoMeasurement(m_dir.filePath(QStringLiteral("vm1.cht")), areaInEachRegion);
            ASSERT_NE(doc, nullptr);
            ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Start")));
            ASSERT_TRUE(WaitUntil([&] { return !doc->m_bRunning; }));
            ASSERT_FALSE(Curves(doc).empty());
            break;
        }
        case VideoWork::AutomaticThreshold: {
            // Options > Thresholds on the video window, Automatic, Cancel.
            // The image windows' tool windows, as the program's start
            // installs them.
            CImageToolFactory tools(m_bv);
            tools.m_pAutoThreshold = &m_program->m_bAutoThreshold;
            SetImageToolWindows(&tools);
            const auto uninstall = qScopeGuard([] { SetImageToolWindows(nullptr); });
            ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options"), QStringLiteral("Thresholds")));
            auto* thresholds = ShownTopLevel<CThresDlg>();
            ASSERT_NE(thresholds, nullptr) << "no threshold window";
            QTest::mouseClick(FindControlAs<QAbstractButton>(thresholds, CThresDlg::IDC_AUTOMATIC), Qt::LeftButton);
            QTest::mouseClick(FindControlAs<QAbstractButton>(thresholds->window(), IDCANCEL), Qt::LeftButton);
            QApplication::processEvents();
            break;
        }
        case VideoWork::TrackingStart: {
            // A new track file, Tracking > Start to the end of the video.
            auto* doc = dynamic_cast<COrvanDoc*>(m_program->m_pTrackingTemplate->OpenDocumentFile(QString()));
            ASSERT_NE(doc, nullptr);
            ASSERT_TRUE(doc->DoSave(m_dir.filePath(QStringLiteral("discs.fow"))));
            Main()->UpdateCommandUI();
            QAction* start = Main()->CommandAction(ID_TRACKING_START);
            ASSERT_TRUE(start->isEnabled());
            start->trigger();
            ASSERT_TRUE(WaitUntil([&] { return !doc->m_bRun; }));
            EXPECT_GT(doc->GetObjectCount(), 0) << "the run followed nothing";
            break;
        }
        }
    }
};

} // namespace linedataroad

// Two regions drawn with the mouse on a picture larger than the video (a
// small one, then a large one reaching past the video's size: the large one
// is active, as the last drawn is). Whatever the user then runs on the disc
// video, Count on the picture counts in the large region again, as many
// objects as an independent labelling finds there, and the large region is
// still the active one, shown on the picture.
TEST_P(RegionKeptRoad, ACountOnThePictureStaysInTheRegionTheUserMadeActive)
{
    const QString picture = m_dir.filePath(QStringLiteral("wide_discs.png"));
    ASSERT_TRUE(WriteWideDiscPicture(picture));
    CommonDialogRecorder::Instance().QueueFile(picture);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open...")));
    CMDIChildWnd* imageWindow = Main()->MDIGetActive();
    ASSERT_NE(imageWindow, nullptr);
    auto* view = dynamic_cast<CDIBVwEx*>(imageWindow->GetActiveView());
    ASSERT_NE(view, nullptr) << "no image window";

    CAOIDoc& regions = m_bv.m_AOIDoc;
    DrawRectangle(view, {25, 25}, {60, 60});
    DrawRectangle(view, {20, 20}, {345, 295});
    ASSERT_EQ(regions.GetAOICount(), 2);
    const CRect small = regions.GetAOI(0)->GetRect();
    const CRect large = regions.GetAOI(1)->GetRect();
    // The view maps the mouse to image pixels: within a pixel of the drag.
    for (const int edge : {large.left - 20, large.top - 20, large.right - 345, large.bottom - 295})
        ASSERT_LE(std::abs(edge), 1) << "the drag drew another box";
    ASSERT_EQ(regions.GetActiveIndex(), 1) << "the last drawn region is not active";
    const int inLarge = LabelledDarkObjects(picture, QRect(large.left, large.top, large.Width(), large.Height()));
    const int inSmall = LabelledDarkObjects(picture, QRect(small.left, small.top, small.Width(), small.Height()));
    ASSERT_EQ(inLarge, 6);
    ASSERT_EQ(inSmall, 1);
    EXPECT_EQ(CountInWindow(imageWindow), inLarge) << "the first count";

    InitDiscVideo();
    ASSERT_TRUE(GetFG()->IsInit());
    RunOnTheVideo(GetParam());
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(CountInWindow(imageWindow), inLarge) << "the count after the work on the video";
    EXPECT_EQ(regions.GetActiveIndex(), 1) << "another region was made active";
    EXPECT_EQ(regions.GetActiveAOI(FALSE), regions.GetAOI(1));
    EXPECT_FALSE(regions.GetAOI(1)->m_bDeactivated) << "the large region is not shown on the picture";
    EXPECT_EQ(regions.GetAOI(1)->GetRect(), large);
    ExpectNoInternalMessage();
}

INSTANTIATE_TEST_SUITE_P(WorkOnTheVideo, RegionKeptRoad,
                         ::testing::Values(linedataroad::VideoWork::LineDataRun,
                                           linedataroad::VideoWork::AutomaticThreshold,
                                           linedataroad::VideoWork::TrackingStart),
                         linedataroad::VideoWorkName);
