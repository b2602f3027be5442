// The line-data document and view: the configuration sheet driven as a user
// would, Start and its runs, closing views, saving and the frame files.

#include "analysis/engine/BV.h"
#include "analysis/linedata/windows/LineDataDoc.h"
#include "analysis/linedata/windows/LineDataView.h"

#include "controls/host/DZRChart.h"
#include "data/windows/DataDlg1.h"
#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "image/engine/AOI2.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/PropertySheet.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// The assertion leaves only this helper. A caller goes on after a missing field, but the test is
// already marked as failed.
void SetEdit(CPropertySheet& sheet, UINT id, const QString& text)
{
    auto* edit = FindControlAs<QLineEdit>(&sheet, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

// Minutes are set to zero as well, so that the interval is exactly the given seconds and
// milliseconds, whatever the sheet proposed.
void SetInterval(CPropertySheet& sheet, int seconds, int ms)
{
    SetEdit(sheet, CDataDlg1::IDC_INTERVAL_MIN, "0");
    SetEdit(sheet, CDataDlg1::IDC_INTERVAL_SEC, QString::number(seconds));
    SetEdit(sheet, CDataDlg1::IDC_INTERVAL_MSEC, QString::number(ms));
}

// Name and interval must match in the same mark; a mark of that name with another interval does
// not count.
bool HasMark(const CTimeCtrlI& t, const QString& name, DWORD interval)
{
    for (int i = 0; i < t.GetCount(); ++i)
        if (t.GetMark(i)->m_strName == name && t.GetMark(i)->m_dwInterval == interval)
            return true;
    return false;
}

} // namespace

struct LineDataDocFixture : ::testing::Test {
    // Declared first and so destroyed last: the folder with the settings and chart files outlives
    // the other members.
    QTemporaryDir dir;
    CWinApp app;
    CMDIFrameWnd mainFrame;
    CBV engine;
    // Owned by the fixture and deleted in TearDown. A test that deletes it earlier has to set it
    // to nullptr.
    CLineDataDoc* doc = nullptr;
    // Owned by the fixture as well. A test that deletes a view must also take it out of this list,
    // or TearDown would delete it a second time.
    std::vector<CLineDataView*> views;

    void SetUp() override
    {
        // Settings go to a file in the temporary folder, so each test starts without stored values
        // and leaves none behind.
        app.m_pszProfileName = dir.filePath("orvan32.ini");
        app.SetMainFrame(&mainFrame);
        engine.m_AOIDoc.SetImageSize(90, 60, TRUE);
        ASSERT_TRUE(engine.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 50, 40))));
        ASSERT_TRUE(engine.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(55, 5, 85, 55))));
        doc = new CLineDataDoc;
        doc->SetPathName(dir.filePath("run.cht"), FALSE);
        AddView();
        doc->SetSource(1, &engine, nullptr, nullptr);
        // The recorder is shared by all tests in the process; messages of an earlier test would
        // otherwise be counted here.
        MessageBoxRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        // Hook and host belong to the class and not to one document. They hold functions that
        // refer to locals of the finished test, so they are reset before the next one.
        CLineDataDoc::SheetHook() = {};
        CLineDataDoc::Host() = CLineDataHost();
        // Views go before the document they are attached to.
        for (CLineDataView* v : views)
            delete v;
        delete doc;
        // The main frame is declared after the application and is destroyed before it, so the
        // application must drop the pointer first.
        app.SetMainFrame(nullptr);
    }
    CLineDataView* AddView()
    {
        auto* view = new CLineDataView;
        view->resize(400, 300);
        doc->AddView(view);
        view->OnInitialUpdate();
        views.push_back(view);
        return view;
    }
    // Valid only while the fixture has a view, since the chart belongs to the first one.
    _DZRChart& Chart() { return views.front()->m_ChartCtrl; }

    // Runs the configuration; act fills the sheet and ends it.
    int Configure(const std::function<void(CPropertySheet&)>& act)
    {
        // The sheet is modal, so the test cannot touch it after ConfigureMeasurement is called.
        // The zero timer fires once the sheet's event loop runs, and act then works on the open
        // sheet. act has to press OK or Cancel, or the call would not return. The inner function
        // copies act because the timer fires after the hook has returned.
        CLineDataDoc::SheetHook() = [act](CPropertySheet& sheet) {
            QTimer::singleShot(0, &sheet, [&sheet, act] { act(sheet); });
        };
        return doc->ConfigureMeasurement();
    }
};


TEST_F(LineDataDocFixture, IntervalOfTenSecondsAddsTheSaveMark)
{
    struct Case {
        int seconds, ms;
        bool save;
    } cases[] = {{10, 0, true}, {9, 999, false}};
    // The limit lies at ten seconds: 10 * 1000 + 0 = 10000 ms adds the mark, 9 * 1000 + 999 = 9999
    // ms does not. The save mark itself stands at 1800000 ms, which is 30 minutes.
    for (const Case& c : cases) {
        const int result = Configure([&](CPropertySheet& sheet) {
            SetInterval(sheet, c.seconds, c.ms);
            sheet.PressOK();
        });
        ASSERT_EQ(result, 1);
        const DWORD interval = DWORD(c.seconds * 1000 + c.ms);
        EXPECT_TRUE(HasMark(doc->m_Timing, "Measure", interval));
        EXPECT_TRUE(HasMark(doc->m_Timing, "On1", interval));
        EXPECT_EQ(HasMark(doc->m_Timing, "Save", 1800000), c.save) << c.seconds;
        EXPECT_EQ(doc->m_Timing.m_dwTotalTime, 60000u); // run time 1 minute by default
    }
}

TEST_F(LineDataDocFixture, ShortIntervalCheckKeepsTheSheetOpen)
{
    bool stayedOpen = false;
    const int result = Configure([&](CPropertySheet& sheet) {
        SetInterval(sheet, 0, 50);
        sheet.PressOK();
        // Read between OK and Cancel, because after Cancel the sheet is closed in any case.
        stayedOpen = sheet.isVisible();
        const QString shot = testsupport::OutputFolder() + "/linedata-configuration.png";
        sheet.grab().save(shot);
        sheet.PressCancel();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Select a 20 ms or a 40 ms interval");
    EXPECT_TRUE(QFileInfo::exists(testsupport::OutputFolder() + "/linedata-configuration.png"));
}

TEST_F(LineDataDocFixture, CancelReturnsTwoAndChangesNothing)
{
    // A mark and a limit that the sheet would hardly produce itself, so any write by the cancelled
    // sheet would be noticed.
    doc->m_Timing.AddMark("Measure", 0, 777);
    doc->m_dHighLimit = 3.0;
    const int result = Configure([](CPropertySheet& sheet) { sheet.PressCancel(); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(doc->m_Timing.GetCount(), 1);
    EXPECT_EQ(doc->m_dHighLimit, 3.0);
    EXPECT_EQ(Chart().GetDataItemCount(), 0);
}

TEST_F(LineDataDocFixture, TheChannelsShownSelectedAreTheCurvesRecorded)
{
    // The sheet's first method as it opens, and another one chosen.
    for (const QString method : {QString(), QStringLiteral("MeanColor")}) {
        // Filled from inside the sheet just before OK, because the list of channels is gone once
        // Configure returns.
        QStringList shown;
        const int result = Configure([&](CPropertySheet& sheet) {
            if (!method.isEmpty()) {
                auto* combo = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
                ASSERT_NE(combo, nullptr);
                combo->setCurrentIndex(combo->findText(method));
            }
            auto* list = FindControlAs<QListWidget>(&sheet, CDataDlg1::IDC_CHANNELS);
            ASSERT_NE(list, nullptr);
            for (const QListWidgetItem* item : list->selectedItems())
                shown << item->text();
            sheet.PressOK();
        });
        ASSERT_EQ(result, 1) << method.toStdString();
        QStringList recorded;
        for (short c = 0; c < Chart().GetDataItemCount(); ++c)
            recorded << Chart().GetTitle(c);
        // Without this check two empty lists would compare as equal and the test would pass with
        // nothing selected.
        EXPECT_FALSE(shown.isEmpty()) << method.toStdString();
        EXPECT_EQ(recorded.join(", ").toStdString(), shown.join(", ").toStdString()) << method.toStdString();
    }
}

TEST_F(LineDataDocFixture, CurvatureDoublesTheCurvesAndTheEngineKeepsItsTitle)
{
    const int result = Configure([](CPropertySheet& sheet) {
        auto* method = FindControlAs<QComboBox>(&sheet, CDataDlg1::IDC_METHOD);
        ASSERT_NE(method, nullptr);
        method->setCurrentIndex(method->findText("Curvature"));
        sheet.PressOK();
    });
    ASSERT_EQ(result, 1);
    EXPECT_EQ(doc->m_Group.m_strYTitle, "Curvature");
    EXPECT_EQ(doc->m_Group2.m_strYTitle, "Length");
    // Each item gets two curves, one for the curvature and one for the length. The second group,
    // titled Length, also gives the chart its axis title, while the engine's own group has to stay
    // with Curvature.
    EXPECT_EQ(Chart().GetDataItemCount(), 2 * short(doc->m_Group.m_Items.size()));
    EXPECT_EQ(Chart().GetYTitle(), "Length");
    const auto* engineGroup = static_cast<const CDataGroupAttrib*>(engine.m_arrObjects[6].get());
    EXPECT_EQ(engineGroup->m_strYTitle, "Curvature");
}

TEST_F(LineDataDocFixture, KindTwoIsRefusedAndSettingsLandInTheKindsSection)
{
    doc->m_nSource = 2;
    EXPECT_EQ(doc->ConfigureMeasurement(), 2);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Function not available");
    doc->m_nSource = 1;
    doc->m_bWriteAVI = TRUE;
    doc->m_nDelay2 = 250;
    // The values were only set in the document's members; they are looked for in the profile after
    // the document is gone. Views are deleted first, and list and pointer are cleared so that
    // TearDown finds nothing to delete twice.
    for (CLineDataView* v : views)
        delete v;
    views.clear();
    delete doc;
    doc = nullptr;
    EXPECT_EQ(app.GetProfileInt("BV-Document", "Write AVI", 0), 1);
    EXPECT_EQ(app.GetProfileInt("BV-Document", "LPT Extern Delay2", 0), 250);
    EXPECT_EQ(app.GetProfileInt("BV-Document", "JxScannerInfo", 0), 1);
    // A new document of the kind reads them.
    doc = new CLineDataDoc;
    // The source kind decides which section is used, so the same kind must be set before the
    // stored values can be expected.
    doc->SetSource(1, &engine, nullptr, nullptr);
    EXPECT_TRUE(doc->m_bWriteAVI);
    EXPECT_EQ(doc->m_nDelay2, 250);
}

TEST_F(LineDataDocFixture, TwentyMillisecondsOverOneMinuteIsACountedFieldRun)
{
    doc->SetupSequenceChart(1, FALSE); // a MeanColor group with one item per region
    doc->m_Timing.AddMark("Measure", 0, 20);
    doc->m_Timing.SetTotalTime(60000);
    // Returns only after the whole counted run, so the curves can be checked at once. A frame
    // holds two fields of 20 ms: 60000 / 40 = 1500 frames, and 2 * 1500 + 1 = 3001 values.
    views.front()->OnMeasureStart();
    ASSERT_EQ(Chart().GetDataItemCount(), 2);
    EXPECT_EQ(Chart().GetDataSize(0, FALSE), 3001);
    EXPECT_EQ(Chart().GetDataSize(1, FALSE), 3001);
    EXPECT_FALSE(doc->m_bRunning);
    // The run's end wrote the chart file.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(QFileInfo(dir.filePath("run.cht")).size() > 0);
}

TEST_F(LineDataDocFixture, EnterAtTheOverwriteQuestionKeepsTheEarlierMeasurement)
{
    doc->SetupSequenceChart(1, FALSE);
    doc->m_Timing.AddMark("Measure", 0, 20);
    doc->m_Timing.SetTotalTime(60000);
    views.front()->OnMeasureStart();
    // Written at the run's end, and still asked for.
    ASSERT_FALSE(doc->IsModified());
    // The document is saved and unmodified, yet it still holds curves. The question must therefore
    // depend on the measurement and not on the modified flag.
    ASSERT_TRUE(doc->HoldsMeasurement());
    ASSERT_EQ(Chart().GetDataSize(0, FALSE), 3001);
    // A shorter run would replace the curves; the user presses Enter.
    doc->m_Timing.SetTotalTime(30000);
    MessageBoxRecorder::Instance().Clear();
    views.front()->OnMeasureStart();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Overwrite previous measurement?"));
    // The recorder shows no real box, so the answer to Enter is derived from the flags of the
    // request: Cancel has to be the default button.
    EXPECT_EQ(MessageBoxDefaultAnswer(MessageBoxRecorder::Instance().Requests().front().type), IDCANCEL);
    EXPECT_EQ(Chart().GetDataSize(0, FALSE), 3001);
}

TEST_F(LineDataDocFixture, ClosingTheLastViewStopsTheRun)
{
    doc->SetupSequenceChart(1, FALSE);
    // At a one second interval the run is driven by ticks and not counted through, so
    // OnMeasureStart returns while it is still going.
    doc->m_Timing.AddMark("Measure", 0, 1000);
    doc->m_Timing.SetTotalTime(3600000);
    AddView();
    views.front()->OnMeasureStart();
    ASSERT_TRUE(doc->m_bRunning);
    EXPECT_EQ(Chart().GetDataSize(0, FALSE), 1); // the immediate tick measured once
    // With two views open the first closing must not end the run; only the loss of the last one
    // does.
    delete views.back();
    views.pop_back();
    EXPECT_TRUE(doc->m_bRunning);
    delete views.back();
    views.pop_back();
    EXPECT_FALSE(doc->m_bRunning);
}

TEST_F(LineDataDocFixture, SavedChartFileReopensWithTheSameCurves)
{
    doc->SetupSequenceChart(2, FALSE);
    // A frame run makes count + 1 steps, so 2 gives three values per curve.
    doc->RunCount(2, FALSE);
    ASSERT_EQ(Chart().GetDataSize(0, FALSE), 3);
    const QString path = dir.filePath("saved.cht");
    ASSERT_TRUE(doc->OnSaveDocument(path));

    CLineDataDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_FALSE(reopened.m_bConfigurable);
    auto* view = new CLineDataView;
    reopened.AddView(view);
    // The curves enter the chart here and not in OnOpenDocument, because a document has no chart
    // before it has a view. The remembered path is empty afterwards, so a further view does not
    // load the file again.
    view->OnInitialUpdate();
    EXPECT_TRUE(reopened.m_strOpenedPath.isEmpty()); // loaded once
    EXPECT_EQ(view->m_ChartCtrl.GetDataItemCount(), 2);
    EXPECT_EQ(view->m_ChartCtrl.GetDataSize(1, FALSE), 3);
    EXPECT_EQ(view->m_ChartCtrl.GetTitle(1), "AOI1");
    view->grab().save(testsupport::OutputFolder() + "/linedata-view.png");
    // This view is not in the fixture's list, so it is deleted here, before the document it
    // belongs to goes out of scope.
    delete view;
}

TEST_F(LineDataDocFixture, FailedSaveReportsFailureAndKeepsTheOldFile)
{
    doc->SetupSequenceChart(2, FALSE);
    // A folder that does not exist: no file can be written there.
    EXPECT_FALSE(doc->OnSaveDocument(dir.filePath("missing/run.cht")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing/run.cht")));
    // The superuser may write into a read-only folder, so the rest of the test would prove nothing
    // for it.
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + "/old.cht";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Without write permission on the folder no file can be created or replaced in it, though
    // old.cht itself stays writable. The save is expected to fail and the old content to survive.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    doc->SetupSequenceChart(2, FALSE);
    EXPECT_FALSE(doc->OnSaveDocument(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // The folder must be writable again, or the temporary directory could not remove its content.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(LineDataDocFixture, FrameFilesAreDeletedOnlyAfterTheAviWasWritten)
{
    struct Case {
        QString avi; // empty: the dialog is cancelled
        bool writes;
        bool kept;
    } cases[] = {{dir.filePath("out.avi"), true, false}, {QString(), true, true}, {dir.filePath("x.avi"), false, true}};
    // Only a successful write may delete the frames. After a cancelled dialog writeAvi is not
    // called, so handed stays empty, and after a failed write the files remain. The list is
    // emptied in all three cases.
    for (const Case& c : cases) {
        QStringList handed;
        CLineDataDoc::Host().askAviPath = [&] { return c.avi; };
        CLineDataDoc::Host().writeAvi = [&](const QString&, const QStringList& frames) {
            handed = frames;
            for (const QString& f : frames)
                EXPECT_TRUE(QFileInfo::exists(f)); // still there while the AVI is written
            return c.writes;
        };
        QStringList frames;
        for (int i = 0; i < 2; ++i) {
            const QString name = dir.filePath(QString::asprintf("run~%05d.bmp", i));
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            frames << name;
        }
        doc->m_bWriteAVI = TRUE;
        doc->m_bWriteFile = FALSE;
        doc->m_arrImageFiles = frames;
        // No run takes place; the flag is set by hand so that StopMeasurement finds something to
        // stop and does its work at the end of a run.
        doc->m_bRunning = TRUE;
        doc->StopMeasurement();
        EXPECT_EQ(handed.isEmpty(), c.avi.isEmpty());
        for (const QString& f : frames)
            EXPECT_EQ(QFileInfo::exists(f), c.kept) << qPrintable(c.avi);
        EXPECT_TRUE(doc->m_arrImageFiles.isEmpty());
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Ready");
    }
}

TEST_F(LineDataDocFixture, EscapeDuringACountedRunStopsItBeforeTheNextStep)
{
    doc->SetupSequenceChart(1, FALSE);
    doc->m_Timing.AddMark("Measure", 0, 30);
    doc->m_Timing.SetTotalTime(3000); // RunCount(100, 0): 101 steps without Escape
    CLineDataView* view = views.front();
    // The user presses Escape while the third step dispatches its events.
    int steps = 0;
    QTimer escape;
    // A zero interval fires whenever the run dispatches events, so the count follows the steps of
    // the run.
    escape.setInterval(0);
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (++steps == 3) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers at once, so the view has seen the key press before the run asks
            // for its next step.
            QCoreApplication::sendEvent(view, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &release);
        }
    });
    escape.start();
    view->OnMeasureStart();
    escape.stop();
    const long values = Chart().GetDataSize(0, FALSE);
    // The bounds are loose because the timer need not fire exactly once per step; what matters is
    // that the run ends far below its 101 steps.
    EXPECT_GE(values, 2);
    EXPECT_LT(values, 10);
    EXPECT_FALSE(doc->m_bRunning);
    // What was measured up to Escape is written.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(QFileInfo(dir.filePath("run.cht")).size() > 0);
}

// Time stands still in this clock, so waiting times come out exactly and do not depend on how fast
// the test runs.
struct FixedClock : ITickClock {
    QDateTime now;
    DWORD GetTickCount() const override { return 5000; }
    QDateTime Now() const override { return now; }
};

TEST_F(LineDataDocFixture, ClockSynchronisedStartTwoHoursAheadWaitsTheFullTime)
{
    // Fixes the time zone of the process, so conversions of local time give the same result on
    // every machine. tzset makes the C library take over the new value.
    qputenv("TZ", "UTC");
    tzset();
    FixedClock clock;
    clock.now = QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0));
    doc->m_Timing.SetClock(&clock);
    const int result = Configure([](CPropertySheet& sheet) {
        SetInterval(sheet, 2, 0);
        auto* box = FindControlAs<QAbstractButton>(&sheet, CDataDlg1::IDC_CLOCK_SYNCHRON);
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        SetEdit(sheet, CDataDlg1::IDC_START_HOUR, "11");
        SetEdit(sheet, CDataDlg1::IDC_START_MIN, "30");
        sheet.PressOK();
    });
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(doc->m_bTimingSynchron);
    EXPECT_EQ(Chart().GetMinX(0), 11 * 3600 + 30 * 60); // x axis in seconds of the day
    // Zero means that the start time has not come yet. The call also stores the remaining seconds,
    // 11:30 less 9:30 or 2 * 3600 = 7200, which the status text then shows, so it has to come
    // before the checks below.
    EXPECT_EQ(doc->m_Timing.CheckStart(doc->m_StartTime), 0);
    EXPECT_EQ(doc->m_Timing.m_nWait, 7200);
    EXPECT_EQ(doc->GetStatusText(), "Waiting:7200 Seconds ... ");
    // The clock is a local object and the document lives until TearDown, so the pointer is taken
    // back here.
    doc->m_Timing.SetClock(nullptr);
}

TEST_F(LineDataDocFixture, CopyPutsTheChartOnTheClipboardAsAnImage)
{
    doc->SetupSequenceChart(2, FALSE);
    // Emptied first, so that an image found afterwards can only come from the copy command.
    QGuiApplication::clipboard()->clear();
    views.front()->OnEditCopy();
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
}
