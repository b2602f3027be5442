// The application's own commands as the user meets them in the menus: the
// Video menu's enabling and what it asks of the grabber, Measure > New with
// scripted dialogs, File > Open Database, System > Options and Help > About.
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/common/TestSupport.h"

#include "analysis/engine/BV.h"
#include "analysis/linedata/windows/LineDataDoc.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/CommandIds.h"
#include "controls/host/DZRChart.h"
#include "image/engine/AOI2.h"
#include "image/windows/DIBDocEx.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/PropertySheet.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/SampleDialogs.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/util/PathUtils.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/core/version.hpp>

#include <optional>

namespace {

// The sample database's dialogs with scripted answers.
class ScriptedSampleDialogs : public ISampleDialogs {
public:
    // Returns the scripted number and counts the request, so a test can also prove that the
    // question was not asked. In the tests below 0 stands for cancelling, 1 for line data, 5 for
    // tracking and 6 for the sequence.
    int SelectMethod(QWidget*) override
    {
        ++m_nMethodAsked;
        return m_nMethod;
    }
    // The values passed in are kept first, so a test can check what the dialog would have shown
    // even when it is cancelled. A cancelled dialog leaves the caller's values untouched.
    bool EditSystemOptions(QWidget*, SystemOptionsValues& values) override
    {
        m_given = values;
        if (!m_answer)
            return false;
        values = *m_answer;
        return true;
    }
    int m_nMethod = 0;
    int m_nMethodAsked = 0;
    // Empty means that the user cancels.
    std::optional<SystemOptionsValues> m_answer;
    SystemOptionsValues m_given;
};

struct CommandState {
    bool enabled;
    bool checked;
};

// The frame refreshes its commands first, since a test changes the grabber or the application
// directly and the action would otherwise still show the earlier state. An action that cannot be
// checked counts as unchecked.
CommandState StateOf(CMainFrame* frame, UINT id)
{
    frame->UpdateCommandUI();
    QAction* action = frame->CommandAction(id);
    return {action->isEnabled(), action->isCheckable() && action->isChecked()};
}

// The application is not started by the set-up: each test calls Start itself, so it can first
// change what the start depends on. The dialogs and the common dialog recorder are replaced before
// that.
class AppCommands : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        SetSampleDialogs(&m_dialogs);
        CommonDialogRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        // The shell is taken down while the scripted dialogs are still in place, and they are
        // unset before this object goes away with them. The sheet hook is static and would
        // otherwise carry over into the next test.
        ShellFixture::TearDown();
        SetSampleDialogs(nullptr);
        CLineDataDoc::SheetHook() = {};
        CommonDialogRecorder::Instance().Clear();
    }
    // Documents of a template (0 when it does not exist).
    static std::size_t DocCount(const CDocTemplate* docTemplate)
    {
        return docTemplate ? docTemplate->GetDocuments().size() : 0;
    }
    // Counts "ORVANDOC_CHANGED" (0, 0) at a window inside the main frame.
    int* CountTrackingChanges()
    {
        // The frame owns this window and deletes it, so the test has nothing to clean up. It also
        // means that the frame must exist, so this is called after Start.
        auto* receiver = new QWidget(Frame());
        BindMessage(receiver, RegisterWindowMessage(LoadStringResource(IDS_ORVANDOC_CHANGED)),
                    [this](WPARAM w, LPARAM l) -> LRESULT {
                        // A message with other parameters adds 100, so a count of exactly 1 proves
                        // one message with both parameters 0.
                        m_nChanges += (w == 0 && l == 0) ? 1 : 100;
                        return 0;
                    });
        return &m_nChanges;
    }
    // Goes through the menu's action, as a user would. Tests that want to reach a command whatever
    // its menu state call the application's handler directly instead.
    void Trigger(UINT id)
    {
        Frame()->UpdateCommandUI();
        Frame()->CommandAction(id)->trigger();
    }

    ScriptedSampleDialogs m_dialogs;
    int m_nChanges = 0;
};

TEST_F(AppCommands, InitVideoIsEnabledByTheWindowModeTheGrabberAndTheTrackingForm)
{
    Start();
    // The rows cover all eight combinations. An initialised grabber disables the command in each
    // of them; without one it is enabled in window mode 1, and in mode 0 only when a tracking form
    // is open.
    const struct {
        int windowMode;
        bool init;
        bool form;
        bool enabled;
    } cases[] = {
        {0, false, false, false}, {0, false, true, true}, {0, true, false, false}, {0, true, true, false},
        {1, false, false, true},  {1, false, true, true}, {1, true, false, false}, {1, true, true, false},
    };
    for (const auto& c : cases) {
        m_app->m_nWindowMode = c.windowMode;
        m_grabber.m_init = c.init;
        // The form from the row before may still be open, so one is opened or closed only when the
        // present state differs from what the row asks for.
        CDocument* form = m_app->m_pTrackingFormTemplate->GetFirstDocument();
        if (c.form && !form)
            ASSERT_NE(m_app->m_pTrackingFormTemplate->OpenDocumentFile(QString()), nullptr);
        if (!c.form && form)
            form->OnCloseDocument();
        EXPECT_EQ(StateOf(Frame(), ID_INIT_VIDEO).enabled, c.enabled)
            << c.windowMode << " " << c.init << " " << c.form;
    }
}

TEST_F(AppCommands, LiveSnapshotAndRecordFollowTheGrabber)
{
    Start();
    // Without an initialised grabber all three are disabled and the snapshot flag has no effect.
    // With one, live and snapshot are both enabled, and exactly one of them is checked, depending
    // on the flag. For recording just the enabled state is compared.
    const struct {
        bool init, snap;
        CommandState live, snapshot, record;
    } cases[] = {
        {false, true, {false, false}, {false, false}, {false, false}},
        {false, false, {false, false}, {false, false}, {false, false}},
        {true, true, {true, false}, {true, true}, {true, false}},
        {true, false, {true, true}, {true, false}, {true, false}},
    };
    for (const auto& c : cases) {
        m_grabber.m_init = c.init;
        m_grabber.m_snapshotMode = c.snap;
        const CommandState live = StateOf(Frame(), ID_LIVE_VIDEO);
        const CommandState snapshot = StateOf(Frame(), ID_SNAPSHOT);
        const CommandState record = StateOf(Frame(), ID_RECORD_VIDEO);
        EXPECT_EQ(live.enabled, c.live.enabled) << c.init << c.snap;
        EXPECT_EQ(live.checked, c.live.checked) << c.init << c.snap;
        EXPECT_EQ(snapshot.enabled, c.snapshot.enabled) << c.init << c.snap;
        EXPECT_EQ(snapshot.checked, c.snapshot.checked) << c.init << c.snap;
        EXPECT_EQ(record.enabled, c.record.enabled) << c.init << c.snap;
    }
    // Options and Record are the grabber's own.
    m_grabber.m_init = true;
    // Neither command needs a video document here: both go straight to the grabber, and the
    // options also receive the main frame.
    Trigger(ID_VIDEO_OPTIONS);
    Trigger(ID_RECORD_VIDEO);
    EXPECT_EQ(ShellLog(), (QStringList{"grabber:options MainFrame", "grabber:record"}));
}

TEST_F(AppCommands, OpenDatabaseIsEnabledOnlyWhileNoDatabaseDocumentExists)
{
    Start();
    EXPECT_TRUE(StateOf(Frame(), ID_OPEN_DATABASE).enabled);
    // Opening gives the document a title and a visible view without a message box, and from then
    // on the menu entry is disabled.
    Trigger(ID_OPEN_DATABASE);
    auto* db = dynamic_cast<CTestDatabaseDoc*>(m_app->GetDatabaseDocument());
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetTitle(), QStringLiteral("Database"));
    ASSERT_NE(db->GetTotalView(), nullptr);
    EXPECT_TRUE(db->GetTotalView()->isVisible());
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    EXPECT_FALSE(StateOf(Frame(), ID_OPEN_DATABASE).enabled);
    // A second request (by the command itself) opens nothing more.
    m_app->OnOpenDatabase();
    EXPECT_EQ(DocCount(m_app->m_pDatabaseTemplate), 1u);
    // Closing the document must free the command again, or the database could not be reopened in
    // the same session.
    db->OnCloseDocument();
    EXPECT_TRUE(StateOf(Frame(), ID_OPEN_DATABASE).enabled);
}

TEST_F(AppCommands, ShowingTheDatabaseWindowKeepsItVisibleWithItsFormsRegisteredAsViews)
{
    // The database window's forms are views of the database document inside
    // its one frame; showing the window must not hide that frame as another.
    Start();
    Trigger(ID_OPEN_DATABASE);
    auto* db = dynamic_cast<CTestDatabaseDoc*>(m_app->GetDatabaseDocument());
    ASSERT_NE(db, nullptr);
    CView* total = db->GetTotalView();
    auto* form = new CTestView;
    // The form sits inside the main view but is also registered with the document, so the document
    // has two views and still one child frame.
    form->setParent(total);
    db->AddView(form);
    Frame()->ShowDatabaseView();
    EXPECT_TRUE(total->isVisible());
    EXPECT_EQ(Frame()->GetChildFrames().size(), 1);
    // The view is taken out of the document before it is deleted, so the close below does not meet
    // a pointer to a deleted view.
    db->RemoveView(form);
    delete form;
    db->OnCloseDocument();
}

TEST_F(AppCommands, ADatabaseThatCannotBeOpenedIsReportedAndLeavesNothing)
{
    Start();
    // The flag is static because the command creates the document itself, so there is no object to
    // prepare beforehand.
    CTestDatabaseDoc::s_bOpenFails = true;
    Trigger(ID_OPEN_DATABASE);
    // After the failure neither the document nor a child frame may remain.
    EXPECT_EQ(m_app->GetDatabaseDocument(), nullptr);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Cannot open file! "));
    EXPECT_TRUE(Frame()->GetChildFrames().isEmpty());
}

TEST_F(AppCommands, SnapshotWithoutAVideoDocumentStillAnnouncesTheChange)
{
    Start();
    const int* changes = CountTrackingChanges();
    m_grabber.m_init = true;
    Trigger(ID_SNAPSHOT);
    // Windows that follow the tracking state are told of the snapshot even though there is no
    // document to take it.
    EXPECT_EQ(*changes, 1);
    // Live video without a video document does nothing at all.
    m_app->OnLiveVideo();
    // The log was not cleared in between, so this covers the snapshot as well as the live command:
    // neither left an entry.
    EXPECT_TRUE(ShellLog().isEmpty());
}

TEST_F(AppCommands, TheVideoDocumentIsTheFlaggedOneOfTheImageTemplateElseTheDatabases)
{
    Start();
    auto* db = dynamic_cast<CTestDatabaseDoc*>(m_app->m_pDatabaseTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(db, nullptr);
    // This document belongs to the test. The database just points to it and is not its owner.
    CDIBDocEx live;
    db->m_pVideoDoc = &live;
    EXPECT_EQ(m_app->GetVideoDocument(), nullptr); // not flagged
    live.m_bVideoDoc = TRUE;
    EXPECT_EQ(m_app->GetVideoDocument(), &live);
    // A flagged document of the image template comes first.
    auto* own = new CDIBDocEx;
    // Both documents are flagged from here on, so the result shows which place is searched first.
    own->m_bVideoDoc = TRUE;
    m_app->m_pImageTemplate->AddDocument(own);
    EXPECT_EQ(m_app->GetVideoDocument(), own);
    EXPECT_EQ(COrvanApp::FirstVideoDocument(m_app->m_pImageTemplate), own);
    // The document was added to the template by hand, so the test takes it out and deletes it
    // itself.
    m_app->m_pImageTemplate->RemoveDocument(own);
    delete own;
    // The local document ends with this test while the database stays open until the tear-down, so
    // the pointer is cleared first.
    db->m_pVideoDoc = nullptr;
}

TEST_F(AppCommands, InitVideoGoesToTheDatabaseContainerElseToAnOpenTrackingForm)
{
    Start();
    m_app->m_nWindowMode = 0;
    // In mode 0 the command is enabled only with this form open, so it is needed for the menu
    // trigger to be a real case.
    ASSERT_NE(m_app->m_pTrackingFormTemplate->OpenDocumentFile(QString()), nullptr);
    Trigger(ID_INIT_VIDEO);
    // The entry shows who received the command and the number it was passed on with.
    EXPECT_EQ(ShellLog(), QStringList{"form:40000"});
    ShellLog().clear();
    CDocument* db = m_app->m_pDatabaseTemplate->OpenDocumentFile(QString());
    ASSERT_NE(db, nullptr);
    // The form is still open, but the database view gets the command now, so the database takes
    // precedence.
    m_app->OnInitVideo();
    EXPECT_EQ(ShellLog(), QStringList{"view:40000"});
    // Handing the command on must not create an image document as well.
    EXPECT_EQ(DocCount(m_app->m_pImageTemplate), 0u);
}

// ---- Measure > New ----

TEST_F(AppCommands, NewMeasurementWithoutMethodSelectionAsksForTheTrackFile)
{
    Start();
    // In this mode the method is not asked for: the command goes straight to the file dialog,
    // which the zero count of method requests confirms.
    m_app->m_nWindowMode = 0;
    const QString folder = m_app->GetTrackFolder();

    // The answer must be queued before the command runs, because the dialog is answered while the
    // command is still working.
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    Trigger(ID_START_MEASUREMENT);
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    const FileDialogRequest request = CommonDialogRecorder::Instance().FileRequests().front();
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.fileName, QStringLiteral("Track1.fow"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("fow"));
    // A new name is allowed after a prompt, so this open dialog serves for new files as well as
    // existing ones.
    EXPECT_TRUE(request.flags & OFN_CREATEPROMPT);
    EXPECT_EQ(request.initialDir, folder);
    EXPECT_EQ(FileDialogNameFilters(request.filter), QStringList{"Track File (*.fow)"});
    EXPECT_EQ(DocCount(m_app->m_pTrackingFormTemplate), 0u);
    // A cancelled dialog leaves the track folder as it was.
    EXPECT_EQ(m_app->GetTrackFolder(), folder);
    EXPECT_EQ(m_dialogs.m_nMethodAsked, 0);

    CommonDialogRecorder::Instance().QueueFile(QStringLiteral("/d/x/run.fow"));
    Trigger(ID_START_MEASUREMENT);
    // The folder is the chosen path up to and including its last slash: "/d/x/run.fow" gives
    // "/d/x/".
    EXPECT_EQ(m_app->GetTrackFolder(), QStringLiteral("/d/x/"));
    CDocument* form = m_app->m_pTrackingFormTemplate->GetFirstDocument();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetPathName(), QStringLiteral("/d/x/run.fow"));
    ASSERT_NE(form->GetFirstView(), nullptr);
    EXPECT_TRUE(form->GetFirstView()->isVisible());
    // The form carries the path, but the path is not added to the recent files.
    EXPECT_FALSE(m_app->GetRecentFileList()->Files().contains(form->GetPathName()));
    EXPECT_TRUE(CShellTestDoc::Opened().isEmpty()); // the file is not there, so nothing was read

    // With the form open, the form starts the measurement itself.
    Trigger(ID_START_MEASUREMENT);
    EXPECT_EQ(ShellLog(), QStringList{"form:32831"});
    // The count is still the two from before, so the open form took the command without a third
    // dialog.
    EXPECT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 2u);
}

TEST_F(AppCommands, AnExistingTrackFileIsReadIntoTheNewForm)
{
    Start();
    m_app->m_nWindowMode = 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.fow"));
    // An empty file is enough, since what decides about reading is that the file exists.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CommonDialogRecorder::Instance().QueueFile(path);
    Trigger(ID_START_MEASUREMENT);
    // Compared with the test before, the one difference that matters is the file on disk: there
    // nothing was read, here the document opened it.
    EXPECT_EQ(CShellTestDoc::Opened(), QStringList{"old.fow"});
    EXPECT_EQ(m_app->GetTrackFolder(), dir.path() + QLatin1Char('/'));
}

TEST_F(AppCommands, AnOpenTrackingDocumentTakesNewMeasurementAsStart)
{
    Start();
    m_app->m_nWindowMode = 1;
    // An open tracking document is the first choice: it receives the command, under a number of
    // its own, before the method would be asked for.
    ASSERT_NE(m_app->m_pTrackingTemplate->OpenDocumentFile(QString()), nullptr);
    Trigger(ID_START_MEASUREMENT);
    EXPECT_EQ(ShellLog(), QStringList{"doc:45010"});
    EXPECT_EQ(m_dialogs.m_nMethodAsked, 0);
}

TEST_F(AppCommands, MethodSelectionCancelledOrSequenceOpensNoFile)
{
    Start();
    m_app->m_nWindowMode = 1;
    int made = 0;
    // Counts how often the sequence window is made. The widget gets the frame as its parent, which
    // then owns it.
    Frame()->SetSequenceControlFactory([&made](CMainFrame* frame) -> QWidget* {
        ++made;
        return new QWidget(frame, Qt::Tool);
    });
    // Cancelling the method selection ends the command, so no window is made and no file is asked
    // for.
    m_dialogs.m_nMethod = 0;
    Trigger(ID_START_MEASUREMENT);
    EXPECT_EQ(m_dialogs.m_nMethodAsked, 1);
    EXPECT_EQ(made, 0);
    // The sequence opens its control window directly and needs neither a file nor a tracking
    // document.
    m_dialogs.m_nMethod = 6;
    Trigger(ID_START_MEASUREMENT);
    EXPECT_EQ(made, 1);
    EXPECT_NE(Frame()->GetSequenceControl(), nullptr);
    EXPECT_TRUE(CommonDialogRecorder::Instance().FileRequests().empty());
    EXPECT_EQ(DocCount(m_app->m_pTrackingTemplate), 0u);
}

TEST_F(AppCommands, TrackingChosenOpensANewTrackingDocumentWithTheChosenPath)
{
    Start();
    m_app->m_nWindowMode = 1;
    m_dialogs.m_nMethod = 5;
    // Cancelling the file dialog after a method was chosen must not leave an empty document
    // behind.
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    Trigger(ID_START_MEASUREMENT);
    EXPECT_EQ(DocCount(m_app->m_pTrackingTemplate), 0u);

    QTemporaryDir dir;
    CommonDialogRecorder::Instance().QueueFile(dir.filePath(QStringLiteral("walk")));
    Trigger(ID_START_MEASUREMENT);
    const auto& requests = CommonDialogRecorder::Instance().FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    // This mode uses a save dialog with a prompt before overwriting and no suggested name, unlike
    // the open dialog of the tracking form.
    EXPECT_FALSE(requests.back().open);
    EXPECT_EQ(requests.back().title, QStringLiteral("Open New File"));
    EXPECT_TRUE(requests.back().fileName.isEmpty());
    EXPECT_TRUE(requests.back().flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(FileDialogNameFilters(requests.back().filter), QStringList{"Track File (*.fow)"});
    CDocument* doc = m_app->m_pTrackingTemplate->GetFirstDocument();
    ASSERT_NE(doc, nullptr);
    // The name was typed as "walk", so the extension of the track files was added to it.
    EXPECT_EQ(doc->GetPathName(), dir.filePath(QStringLiteral("walk.fow")));
}

// Replaces the shell's test classes with the real line-data document and view, fed by an engine
// that has an image size and one area. The window mode and the method are set so that a new
// measurement leads straight to the line-data template.
class NewLineDataMeasurement : public AppCommands {
protected:
    void SetUp() override
    {
        AppCommands::SetUp();
        m_engine2.m_AOIDoc.SetImageSize(90, 60, TRUE);
        // The area is 40 by 30 pixels and lies inside the 90 by 60 image set just before.
        ASSERT_TRUE(m_engine2.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 50, 40))));
        // The line-data template of the real program; the rest stays as the
        // shell's tests have it.
        m_prepare = [this](CTestOrvanApp& app) {
            // Two names lead to the real classes; the rest are resolved by the shell's test
            // classes, so nothing else of the program changes.
            app.SetClassResolver([](const QString& name) -> const CRuntimeClass* {
                if (name == QLatin1String("CLineDataDoc") || name == QLatin1String("CLineDataView"))
                    return CRuntimeClass::FromName(name);
                return CTestOrvanApp::TestClass(name);
            });
            app.SetLineDataEngine(&m_engine2);
        };
        // The preparation above has to be set by now, because the application's templates and
        // engine are set up on the way through Start.
        Start();
        m_app->m_nWindowMode = 1;
        m_dialogs.m_nMethod = 1;
        ASSERT_NE(m_app->m_SRC.GetTemplate(3), nullptr);
    }
    // Answers the configuration sheet without a user. The press is put on a timer of zero, so it
    // happens once the sheet runs its event loop and not while the hook is still being called. The
    // sheet is the timer's context, so the press is dropped if the sheet is gone by then. The
    // answer is captured by value, since this function has returned long before the hook runs.
    void AnswerSheet(bool ok)
    {
        CLineDataDoc::SheetHook() = [ok](CPropertySheet& sheet) {
            QTimer::singleShot(0, &sheet, [&sheet, ok] { ok ? sheet.PressOK() : sheet.PressCancel(); });
        };
    }
    CBV m_engine2;
    QTemporaryDir m_dir;
};

TEST_F(NewLineDataMeasurement, ConfigurationCancelledLeavesNoDocumentAndNoWindow)
{
    CommonDialogRecorder::Instance().QueueFile(m_dir.filePath(QStringLiteral("run.cht")));
    AnswerSheet(false);
    Trigger(ID_START_MEASUREMENT);
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    // The file was chosen before the sheet was cancelled, so the document made in between has to
    // be removed again.
    EXPECT_EQ(DocCount(m_app->m_SRC.GetTemplate(3)), 0u);
    // Windows deleted by a deferred delete are still listed until it has run, so the pending ones
    // are carried out before the frames are counted.
    FlushDeletes();
    EXPECT_TRUE(Frame()->GetChildFrames().isEmpty());
}

TEST_F(NewLineDataMeasurement, ConfirmedMeasurementShowsItsChartAndANameWithoutExtensionBecomesAChartFile)
{
    // Typed without an extension: the measurement's own extension is added.
    CommonDialogRecorder::Instance().QueueFile(m_dir.filePath(QStringLiteral("run")));
    AnswerSheet(true);
    Trigger(ID_START_MEASUREMENT);
    const FileDialogRequest request = CommonDialogRecorder::Instance().FileRequests().front();
    EXPECT_EQ(request.defaultExt, QStringLiteral("cht"));
    EXPECT_EQ(FileDialogNameFilters(request.filter), QStringList{"Video Measurement File (*.cht)"});
    auto* doc = dynamic_cast<CLineDataDoc*>(m_app->m_SRC.GetTemplate(3)->GetFirstDocument());
    ASSERT_NE(doc, nullptr);
    // The name was typed as "run"; the chart extension comes from the request checked above.
    EXPECT_EQ(doc->GetPathName(), m_dir.filePath(QStringLiteral("run.cht")));
    // The document works on the engine given to the application in the set-up, not on one of its
    // own.
    EXPECT_EQ(doc->m_pBV, &m_engine2);
    EXPECT_EQ(doc->m_pImageTemplate, m_app->m_pImageTemplate);
    ASSERT_NE(doc->GetFirstView(), nullptr);
    EXPECT_TRUE(doc->GetFirstView()->isVisible());
    _DZRChart* chart = doc->GetChart(0);
    ASSERT_NE(chart, nullptr);
    // The chart must already hold data items when the measurement appears, not just an empty
    // frame.
    EXPECT_GT(chart->GetDataItemCount(), 0);
}

// ---- System > Options ----

TEST_F(AppCommands, SystemOptionsOnOkMakeTheFoldersAndEndThemWithASlash)
{
    Start();
    QTemporaryDir dir;
    // None of the three levels exists yet, so the whole chain of folders has to be made.
    const QString track = dir.filePath(QStringLiteral("a/b/tracks"));
    m_app->m_nWindowMode = 0;
    m_app->m_bAutoThreshold = 1;
    const QString oldTrack = m_app->GetTrackFolder();
    const QString oldImage = m_app->GetImageFolder();

    // Cancel changes nothing.
    Trigger(ID_SYSTEM_OPTIONS);
    // Without an answer the dialog counts as cancelled, but it still recorded what it was given:
    // the current folders, with mode 0 as false and threshold 1 as true.
    EXPECT_EQ(m_dialogs.m_given.trackFolder, oldTrack);
    EXPECT_EQ(m_dialogs.m_given.imageFolder, oldImage);
    EXPECT_FALSE(m_dialogs.m_given.windowMode);
    EXPECT_TRUE(m_dialogs.m_given.automaticThreshold);
    EXPECT_EQ(m_app->GetTrackFolder(), oldTrack);

    SystemOptionsValues answer;
    answer.trackFolder = track;
    answer.imageFolder = QString(); // an empty folder stays empty
    answer.windowMode = true;
    answer.automaticThreshold = false;
    // With an answer set, the same command now ends as if OK had been pressed.
    m_dialogs.m_answer = answer;
    Trigger(ID_SYSTEM_OPTIONS);
    EXPECT_TRUE(QFileInfo(track).isDir());
    // The folder was entered without a slash and is stored with one, because file names are
    // appended to it directly.
    EXPECT_EQ(m_app->m_strTrackFolder, track + QLatin1Char('/'));
    EXPECT_EQ(m_app->m_strImageFolder, QString());
    EXPECT_EQ(m_app->m_nWindowMode, 1);
    EXPECT_EQ(m_app->m_bAutoThreshold, 0);

    // Given with its slash, it keeps one.
    answer.imageFolder = dir.filePath(QStringLiteral("pics/"));
    m_dialogs.m_answer = answer;
    Trigger(ID_SYSTEM_OPTIONS);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("pics"))).isDir());
    // A slash that is already there is not doubled.
    EXPECT_EQ(m_app->m_strImageFolder, dir.filePath(QStringLiteral("pics/")));
}

// ---- Help > About ----

long long MemAvailableKB()
{
    // Reads the system's own figure to compare the box with. The result is -1 when the file cannot
    // be opened or has no such line.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    // The multiline option lets the anchor match at the start of any line, as the wanted line is
    // not the first in the text.
    const QRegularExpression line(QStringLiteral("^MemAvailable:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(meminfo.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

TEST_F(AppCommands, AboutShowsTheProgramTheLibraryAndTheFreeMemoryCentred)
{
    // The version belongs to the whole process, so the old one is kept here and put back once the
    // box has closed.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4"));
    Start();
    QMap<UINT, QString> texts;
    QPoint centre;
    QPoint frameCentre;
    // The timer is set before the command, because the box is modal and the trigger returns only
    // after it has closed. The function runs inside the box's event loop, collects what the checks
    // need and then closes it.
    QTimer::singleShot(0, [&] {
        auto* about = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        for (const UINT id : {2211u, 2000u, 2002u, 2354u, 2299u})
            if (auto* label = qobject_cast<QLabel*>(about->GetDlgItem(id)))
                texts[id] = label->text();
        // Where the box was placed (the offscreen platform's window frame
        // margins shift the client area, which grew with the dialog font).
        centre = about->pos() + QPoint(about->width() / 2, about->height() / 2);
        frameCentre = Frame()->frameGeometry().center();
        EXPECT_TRUE(about->grab().save(testsupport::OutputFolder() + QStringLiteral("/about-box.png")));
        about->OnOK();
    });
    Trigger(ID_APP_ABOUT);
    QCoreApplication::setApplicationVersion(version);

    EXPECT_EQ(texts.value(2354), QStringLiteral("Tracking System"));
    // The version is shown with four parts, so "3.1.4" gets a zero added at the end.
    EXPECT_EQ(texts.value(2299), QStringLiteral("3.1.4.0"));
    EXPECT_TRUE(texts.value(2211).contains(QStringLiteral("OpenCV " CV_VERSION)));
    EXPECT_TRUE(texts.value(2211).contains(QStringLiteral("Apache License")));
    const QRegularExpressionMatch kb =
        QRegularExpression(QStringLiteral("^(\\d+) KB Free$")).match(texts.value(2000));
    ASSERT_TRUE(kb.hasMatch()) << texts.value(2000).toStdString();
    const double expected = double(MemAvailableKB());
    // The free memory changes between the moment the box reads it and this second reading, so a
    // difference of 5 percent is allowed: with 8000000 KB, that is 400000 KB either way.
    EXPECT_NEAR(kb.captured(1).toDouble(), expected, expected * 0.05);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ MB Free$")).match(texts.value(2002)).hasMatch());
    // The length is the sum of the horizontal and the vertical offset. Two pixels are allowed,
    // since halving an odd width or height rounds.
    EXPECT_LE((centre - frameCentre).manhattanLength(), 2);
    EXPECT_TRUE(QFileInfo::exists(testsupport::OutputFolder() + QStringLiteral("/about-box.png")));
}

} // namespace
