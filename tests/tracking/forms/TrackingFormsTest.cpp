// The two tracking forms, driven offscreen as a user would: the layout
// (screenshot in the test-output folder), Start with and without video, the
// track-file commands, the frame buttons, closing during a run, and the
// device-link run with the simulated link.
#include "tests/tracking/StubGrabber.h"
#include "tests/tracking/TrackFixture.h"

#include "analysis/engine/SegThres.h"
#include "capture/FGDShow.h"
#include "capture/FGParamId.h"
#include "capture/Grabbix.h"
#include "capture/SimulatedDeviceLayer.h"
#include "data/windows/GridView2.h"
#include "image/windows/DIBDocEx.h"
#include "image/windows/DIBVwEx.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOIDoc.h"
#include "platform/devices/simulated/SimulatedDeviceLink.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/GradientStatic.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "tests/common/TestSupport.h"
#include "tests/capture/TestPatternCamera.h"
#include "tracking/tracks/FolParams.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "tracking/windows/RunServices.h"
#include "tracking/forms/TrackingDoc.h"
#include "tracking/forms/TrackingForm.h"
#include "tracking/forms/TrackingForm3.h"
#include "tracking/windows/TrackingHost.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <memory>
#include <type_traits>

namespace {

// Substrings in the order MFC expects for a document template, separated by line feeds. The
// leading line feed leaves the first one, the window title, empty. Both strings name the extension
// .fow.
const QString kFormDocString =
    QStringLiteral("\nTracking\nTorvex Tracking\nTracking Files (*.fow)\n.fow\nTorvex.Document\nTorvex Document");
const QString kTrackDocString =
    QStringLiteral("\nTorvex\nOrvan Document\nTrack Files (*.fow)\n.fow\nOrvan.Document\nOrvan Document");

// A stub grabber that also keeps the parameters it was given.
class FrameGrabber : public CStubGrabber {
public:
    using CStubGrabber::CStubGrabber;
    // Records the call instead of passing it to the base class, so a test can compare the exact
    // sequence of parameters.
    void SetParameter(long id, long value) override { set.emplace_back(id, value); }
    // Counted by the callback that Grab() installs, so it stands still once a test puts in its own
    // callback.
    int snapshots = 0;
    std::vector<std::pair<long, long>> set;
};

// The run's surroundings: the grabber's frames are the clock, Escape after a
// number of frames, the form the application would find.
class FormRunServices : public CRunServices {
public:
    // Not reset by StartClock, so it counts over all runs of one test. A second run in the same
    // test would see Escape at once unless escapeAfterFrames were raised.
    int frames = 0;
    int escapeAfterFrames = 8;
    double clock = 0.0;
    std::function<void(int)> onFrame;

    // The run's status text serves as the frame counter, so whatever a test hangs on onFrame
    // happens inside the run, between two frames.
    void SetStatusText(const QString& text) override
    {
        // The empty text that ends a run is no frame.
        if (text.isEmpty())
            return;
        // Called before the count goes up, so the first frame reports 0, and with a limit of 8 the
        // last one reports 7.
        if (onFrame)
            onFrame(frames);
        ++frames;
    }
    void BeginInput() override {}
    bool IsEscapePressed() override { return frames >= escapeAfterFrames; }
    bool IsLeftButtonDown() override { return false; }
    // Real event processing, which lets a window be closed while a run is going on.
    void ProcessEvents() override { QApplication::processEvents(); }
    void StartClock() override { clock = 0.0; }
    double Elapsed() override { return clock; }
    // Moves the clock forward instead of sleeping. The maximum keeps it from running back when the
    // time asked for has already passed.
    void WaitUntil(double t) override { clock = std::max(clock, t); }
    void DrawLive(COrvanDoc&, CFolDoc*, int, int) override {}
};

class FormsHost : public ITrackingHost {
public:
    // The folder has to end in a slash, because the file name is joined straight onto it: the load
    // dialog is expected to propose the folder's "/0.fow".
    QString GetTrackFolder() const override { return folder; }
    QString folder;
};

class TrackingFormTest : public TrackTest {
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        m_app = std::make_unique<CWinApp>(QStringLiteral("test"));
        // Must come before the settings are loaded, so that the recent file list is read from the
        // test's temporary folder and not from a real profile.
        m_app->m_pszProfileName = m_dir.filePath(QStringLiteral("orvan32.ini"));
        m_app->LoadStdProfileSettings(4);
        // Only the track template is made known to the application. The form templates stay
        // outside it, so a .fow file opened through the application becomes a tracking window,
        // although the forms use the same extension.
        m_app->AddDocTemplate(m_tracks);
        m_app->SetMainFrame(&m_main);
        m_main.resize(1000, 760);
        m_main.show();
        m_host.folder = m_dir.path() + QLatin1Char('/');
        SetTrackingHost(&m_host);
        // The recorders are shared by the whole process, so messages left by an earlier test would
        // otherwise be taken for this one's.
        MessageBoxRecorder::Instance().Clear();
        CommonDialogRecorder::Instance().Clear();
        m_thres.m_wMode = 0;
        m_thres.m_crMark = 0x0000FF;
        // Three object slots; the device-link test relies on this number for the records of each
        // frame.
        m_params.FolParamAnzObjects = 3;
        m_params.FolParamRunTime = 60000;
        m_services.m_pFolParams = &m_params;
        m_services.m_pThreshold = &m_thres;
        m_services.m_pAOIDoc = &m_aoiDoc;
        // Evaluated at each call, so it follows forms that open and close during the test. The
        // plain form goes before the device-link form, and without a document the result is null.
        m_services.m_getTrackingForm = [this]() -> ITrackingForm* {
            CDocument* doc = m_forms.GetFirstDocument() ? m_forms.GetFirstDocument() : m_forms3.GetFirstDocument();
            return doc ? dynamic_cast<ITrackingForm*>(doc->GetFirstView()) : nullptr;
        };
        COrvanDoc::SetRunServices(&m_services);
    }
    void TearDown() override
    {
        // Documents close first, while the host, the run services and the application they may
        // still use are in place.
        m_forms.CloseAllDocuments(TRUE);
        m_forms3.CloseAllDocuments(TRUE);
        m_tracks->CloseAllDocuments(TRUE);
        // Lets the events posted by the closing run before their surroundings go away.
        QApplication::processEvents();
        COrvanDoc::SetRunServices(nullptr);
        // The path is static and would otherwise carry over into the next test.
        CTrackingForm3::SetLinkLibraryPath({});
        SetTrackingHost(nullptr);
        m_app->SetMainFrame(nullptr);
        m_app.reset();
        TrackTest::TearDown();
    }

    // A grabber playing discs, its clock one frame per snapshot.
    FrameGrabber& Grab(std::vector<sDiscPath> discs, int frames = 1000)
    {
        m_grabber = std::make_unique<FrameGrabber>(320, 240, std::move(discs), frames);
        m_grabber->m_onSnapshot = [this](int frame) {
            ++m_grabber->snapshots;
            // Time follows the pictures at 25 frames a second, so frame 50 is at 2 seconds however
            // fast the test runs.
            m_services.clock = frame / 25.0;
        };
        m_services.m_pGrabber = m_grabber.get();
        return *m_grabber;
    }

    // A form of the kind in its frame, as the application opens it: a new
    // document given the track file's path.
    template <class Form>
    Form* OpenForm(const QString& name = QStringLiteral("form.fow"))
    {
        CMultiDocTemplate& forms = std::is_same_v<Form, CTrackingForm3> ? m_forms3 : m_forms;
        CDocument* doc = forms.OpenDocumentFile(QString(), TRUE);
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return nullptr;
        // An empty name opens a new document, which has no path of its own, so it is given one
        // here. The file need not exist, and FALSE keeps the path out of the recent files.
        doc->SetPathName(m_dir.filePath(name), FALSE);
        QApplication::processEvents();
        return dynamic_cast<Form*>(doc->GetFirstView());
    }

    // The cast is unchecked, so the widget passed in must be a CView.
    static CMDIChildWnd* FrameOf(QWidget* form) { return static_cast<CView*>(form)->GetParentFrame(); }

    // Writes a real track file for the load tests. Each track has 8 points with x from 20 to 55,
    // and the tracks lie 40 pixels apart: three of them at y = 30, 70 and 110.
    QString SaveTracks(const QString& name, int count)
    {
        COrvanDoc doc;
        doc.OnNewDocument();
        for (int i = 0; i < count; ++i) {
            auto track = MakeTrack(Path(8, [=](int k) { return 20 + 5 * k; }, [=](int) { return 30 + 40 * i; }));
            track->Evaluate(2, 1.0f);
            // release() gives up the pointer, so from here on the document has the track and
            // nothing in this function frees it.
            doc.AddObject(track.release());
        }
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
    CMDIFrameWnd m_main;
    FormsHost m_host;
    // A raw pointer, because SetUp hands it to the application. TearDown therefore uses it before
    // m_app is reset.
    CMultiDocTemplate* m_tracks = new CMultiDocTemplate(27, kTrackDocString, RUNTIME_CLASS(COrvanDoc),
                                                        RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(COrvanView));
    CMultiDocTemplate m_forms{30, kFormDocString, RUNTIME_CLASS(CTrackingDoc), RUNTIME_CLASS(CMDIChildWnd),
                              RUNTIME_CLASS(CTrackingForm)};
    CMultiDocTemplate m_forms3{30, kFormDocString, RUNTIME_CLASS(CTrackingDoc), RUNTIME_CLASS(CMDIChildWnd),
                               RUNTIME_CLASS(CTrackingForm3)};
    FormRunServices m_services;
    sFolParams m_params;
    CSegThres m_thres;
    CAOIDoc m_aoiDoc;
    std::unique_ptr<FrameGrabber> m_grabber;
};

} // namespace

TEST_F(TrackingFormTest, FormFillsTheMainWindowWithItsControlsInProportion)
{
    auto* form = OpenForm<CTrackingForm>();
    ASSERT_NE(form, nullptr);
    CMDIChildWnd* frame = FrameOf(form);
    ASSERT_NE(frame, nullptr);
    // For the main window of 1000 x 760 this is 996 x 705.
    EXPECT_EQ(frame->size(), QSize(m_main.width() - 4, m_main.height() - 55));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes fix the frame, so its size changes only when the form's code
    // sets new limits along with it.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "no sizing border";

    // Every control sits where the designed form puts it, scaled to the form.
    const QSize design = form->GetDesignSize();
    const double sx = double(form->width()) / design.width();
    const double sy = double(form->height()) / design.height();
    for (UINT id : {2379u, 2298u, 2331u, 2380u, 2382u, 2383u, 2385u, 2384u}) {
        const QRect d = form->GetDesignedRect(id);
        const QWidget* control = form->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        // Position and size are each scaled and then cut to whole pixels. Scaling the right edge
        // and subtracting could differ by a pixel, so the expected rectangle has to be computed in
        // the same way.
        EXPECT_EQ(control->geometry(),
                  QRect(int(d.left() * sx), int(d.top() * sy), int(d.width() * sx), int(d.height() * sy)))
            << id;
    }
    // The count field is moved, its size kept.
    const QRect count = form->GetDesignedRect(2408);
    EXPECT_EQ(form->GetDlgItem(2408)->geometry(),
              QRect(int(count.left() * sx), int(count.top() * sy), count.width(), count.height()));

    // The views inside their frames, named as the finders expect.
    auto* tracks = form->findChild<COrvanView*>(QStringLiteral("Tracks"));
    auto* table = form->findChild<CGridView2*>(QStringLiteral("Table"));
    ASSERT_NE(tracks, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tracks, form->GetTrackingView());
    EXPECT_EQ(tracks->GetDocument(), form->GetTrackingDocument());
    EXPECT_EQ(table->GetDocument(), form->GetTrackingDocument());
    // The views lie 2 pixels inside their frame controls on every side, so the frames' borders
    // stay visible.
    EXPECT_EQ(tracks->geometry(), form->GetDlgItem(2298)->geometry().adjusted(2, 2, -2, -2));
    EXPECT_EQ(table->geometry(), form->GetDlgItem(2379)->geometry().adjusted(2, 2, -2, -2));
    EXPECT_TRUE(table->m_bEmbedded);
    EXPECT_TRUE(form->GetTrackingDocument()->m_bFormMode);

    CGradientStatic* title = form->GetTitle();
    EXPECT_EQ(title->GetCaption(), "- Torvex Tracking System -");
    EXPECT_EQ(title->m_clrStart, RGB(255, 0, 0));
    EXPECT_EQ(title->m_clrEnd, RGB(0, 0, 0));
    EXPECT_EQ(title->m_clrText, RGB(255, 255, 255));
    ASSERT_TRUE(title->m_font.has_value());
    // The font follows the title's height at 0.3 of it: a title 40 pixels high gets 12 points.
    EXPECT_NEAR(title->m_font->pointSizeF(), 0.3 * title->height(), 0.5);
    EXPECT_EQ(form->GetDlgItem(2383)->toolTip(), "MoveTo First Frame");
    EXPECT_EQ(form->GetDlgItem(2385)->toolTip(), "MoveTo Last Frame");
    EXPECT_EQ(form->GetDlgItem(2383)->toolTipDuration(), 2000);
    EXPECT_EQ(form->GetDlgItem(2383)->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
    EXPECT_EQ(static_cast<QPushButton*>(form->GetDlgItem(2384))->text(), "Load Video");
    EXPECT_FALSE(static_cast<QPushButton*>(form->GetDlgItem(2383))->icon().isNull());

    const QImage shot = frame->grab().toImage();
    EXPECT_TRUE(shot.save(testsupport::OutputFolder() + QStringLiteral("/tracking_form.png")));
    // The title runs from red on the left to black on the right.
    const QImage caption = title->grab().toImage();
    // Sampled one pixel in from the side edges, because the gradient is closest to its end colours
    // there. The limits leave room for the steps of the gradient.
    const QColor left = caption.pixelColor(1, caption.height() - 2);
    const QColor right = caption.pixelColor(caption.width() - 2, caption.height() - 2);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(right.red(), 40);

    // The main window grows: the form follows.
    m_main.resize(1200, 900);
    // The resize reaches the frame through events, so they must run before the new size is read.
    // It follows the same margins: 1200 - 4 and 900 - 55.
    QApplication::processEvents();
    EXPECT_EQ(frame->size(), QSize(1196, 845));
}

TEST_F(TrackingFormTest, StartNeedsVideoThenRunsOnTheFormsTrackFileWithoutRecentFiles)
{
    auto* form = OpenForm<CTrackingForm>();
    ASSERT_NE(form, nullptr);
    form->ExecuteCommand(CTrackingFormBase::ID_START_MEASUREMENT);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Video not initialized!");
    // The refused start has not yet given the track document a path; the form's file name is taken
    // over when a run really begins.
    EXPECT_TRUE(form->GetTrackingDocument()->GetPathName().isEmpty());

    // Cleared so that the last message checked below can come only from the second start.
    MessageBoxRecorder::Instance().Clear();
    Grab({{40, 60, 3, 0}, {60, 160, 2, -1}});
    COrvanDoc* tracks = form->GetTrackingDocument();
    tracks->m_nTrackingMode = 0;
    form->ExecuteCommand(CTrackingFormBase::ID_START_MEASUREMENT);
    const QString path = m_dir.filePath(QStringLiteral("form.fow"));
    EXPECT_EQ(tracks->GetPathName(), path);
    // The run writes the form's track file without listing it as recent, unlike a file opened in a
    // tracking window.
    EXPECT_FALSE(m_app->GetRecentFileList()->Files().contains(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(tracks->GetObjectCount(), 2) << "the run's tracks were read back";
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Tracking stopped!");
}

// A close that arrives while the run is on the stack must wait, because the run still works with
// the form's document. The test asks twice from inside the run, through the frame and through the
// document.
TEST_F(TrackingFormTest, ClosingDuringARunIsRefusedAndWorksAfterIt)
{
    auto* form = OpenForm<CTrackingForm>();
    ASSERT_NE(form, nullptr);
    Grab({{40, 60, 3, 0}});
    form->GetTrackingDocument()->m_nTrackingMode = 0;
    // Becomes null when the frame is deleted, so the checks below can ask about a frame that may
    // already be gone.
    QPointer<CMDIChildWnd> frame = FrameOf(form);
    int refused = 0;
    m_services.onFrame = [&](int n) {
        // Acts in the fourth frame, as the numbers start at 0. The run is then well under way and
        // the limit of 8 still far off.
        if (n != 3)
            return;
        frame->close();
        QApplication::processEvents();
        // Counts a refusal when the frame still exists and isn't being destroyed, so two refused
        // closes give 2.
        refused += frame && !frame->IsBeingDestroyed();
        // The document's own close (as at program exit) waits as well.
        m_forms.GetFirstDocument()->OnCloseDocument();
        QApplication::processEvents();
        refused += frame && !frame->IsBeingDestroyed();
    };
    form->ExecuteCommand(CTrackingFormBase::ID_START_MEASUREMENT);
    EXPECT_EQ(refused, 2);
    // Escape would have ended the run at 8 frames; fewer show that the waiting close ended it.
    EXPECT_LT(m_services.frames, 8) << "the waiting close stopped the run";
    // Once the run has returned the waiting close goes through.
    for (int i = 0; i < 20 && frame; ++i) {
        QTest::qWait(20);
        QApplication::processEvents();
    }
    EXPECT_TRUE(!frame || frame->IsBeingDestroyed());
}

TEST_F(TrackingFormTest, TrackFileCommandsUseTheirDialogsAndTheTrackFolder)
{
    auto* form = OpenForm<CTrackingForm>();
    ASSERT_NE(form, nullptr);
    COrvanDoc* tracks = form->GetTrackingDocument();
    const QString stored = SaveTracks(QStringLiteral("stored.fow"), 3);

    // Load: the file's tracks in the track view and the table.
    CommonDialogRecorder::Instance().QueueFile(stored);
    form->ExecuteCommand(CTrackingForm::ID_LOAD_TRACK_FILE);
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    const FileDialogRequest& open = CommonDialogRecorder::Instance().FileRequests()[0];
    EXPECT_TRUE(open.open);
    EXPECT_EQ(open.title, "Open File");
    EXPECT_EQ(open.fileName, m_dir.path() + QStringLiteral("/0.fow"));
    EXPECT_EQ(open.filter, "Track File(*.fow) |*.fow||");
    EXPECT_EQ(tracks->GetObjectCount(), 3);
    auto* table = form->findChild<CGridView2*>(QStringLiteral("Table"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->GetTable()->model(), nullptr);
    // A lower limit, so the table may hold more rows than tracks.
    EXPECT_GE(table->GetTable()->model()->rowCount(), 3);

    // A file that is no track file: named with the reason, tracks kept.
    const QString bad = m_dir.filePath(QStringLiteral("bad.fow"));
    QFile junk(bad);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a track file");
    // Closed before loading, so that the bytes are in the file when the command reads it.
    junk.close();
    CommonDialogRecorder::Instance().QueueFile(bad);
    form->ExecuteCommand(CTrackingForm::ID_LOAD_TRACK_FILE);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(bad));
    EXPECT_EQ(tracks->GetObjectCount(), 3);

    // New: saved first when asked (No here), then an empty document on the
    // chosen path, the form's document too.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.fow"));
    // The modified flag is what brings up the save question. No goes on without saving, and the
    // file dialog follows.
    tracks->SetModifiedFlag(TRUE);
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    CommonDialogRecorder::Instance().QueueFile(fresh);
    form->ExecuteCommand(CTrackingForm::ID_NEW_TRACK_FILE);
    const FileDialogRequest& create = CommonDialogRecorder::Instance().FileRequests().back();
    EXPECT_FALSE(create.open);
    EXPECT_EQ(create.title, "Create New File");
    EXPECT_EQ(create.defaultExt, "fow");
    EXPECT_TRUE(create.flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(tracks->GetPathName(), fresh);
    EXPECT_EQ(form->GetDocument()->GetPathName(), fresh);
    EXPECT_EQ(tracks->GetObjectCount(), 0);

    // Cancel in the save question keeps everything.
    tracks->SetModifiedFlag(TRUE);
    // The track is added to the emptied document, so a count of 1 afterwards shows that nothing
    // was thrown away.
    tracks->AddNewTrack();
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    // Offered but not used: Cancel ends the command before it takes a new file, so the path stays
    // at fresh.fow.
    CommonDialogRecorder::Instance().QueueFile(m_dir.filePath(QStringLiteral("other.fow")));
    form->ExecuteCommand(CTrackingForm::ID_NEW_TRACK_FILE);
    EXPECT_EQ(tracks->GetPathName(), fresh);
    EXPECT_EQ(tracks->GetObjectCount(), 1);
}

// Each case lists the exact parameter calls a button has to make; an empty list means that the
// button is refused.
TEST_F(TrackingFormTest, FrameButtonsActThroughTheGrabberParameters)
{
    auto* form = OpenForm<CTrackingForm>();
    ASSERT_NE(form, nullptr);
    struct Case {
        UINT button;
        int frames;
        bool playing;
        std::vector<std::pair<long, long>> set;
    };
    // Frames are numbered from 0, so the last of 10 is 9, and with a single frame the last is also
    // the first, 0.
    const std::vector<Case> cases = {
        {CTrackingForm::IDC_FIRST_FRAME, 10, false, {{FGPARAM_JUMP_TO_FRAME, 0}}},
        {CTrackingForm::IDC_LAST_FRAME, 10, false, {{FGPARAM_JUMP_TO_FRAME, 9}}},
        {CTrackingForm::IDC_LAST_FRAME, 1, false, {{FGPARAM_JUMP_TO_FRAME, 0}}},
        {CTrackingForm::IDC_LOAD_VIDEO, 10, false, {{FGPARAM_LOAD_VIDEO_FILE, 0}}},
        // Nothing while a video file plays.
        {CTrackingForm::IDC_FIRST_FRAME, 10, true, {}},
        {CTrackingForm::IDC_LAST_FRAME, 10, true, {}},
        {CTrackingForm::IDC_LOAD_VIDEO, 10, true, {}},
    };
    for (const Case& c : cases) {
        // A new grabber for each case, so that the recorded calls and the snapshot count start
        // from nothing.
        FrameGrabber& grabber = Grab({}, c.frames);
        grabber.m_bPlayback = c.playing;
        static_cast<QPushButton*>(form->GetDlgItem(c.button))->click();
        EXPECT_EQ(grabber.set, c.set) << c.button << " " << c.frames << " " << c.playing;
        // A jump or a load is followed by exactly one snapshot, which brings the new picture in; a
        // refused button takes none.
        EXPECT_EQ(grabber.snapshots, c.set.empty() ? 0 : 1) << c.button;
    }
    // Without video the buttons do nothing.
    FrameGrabber& idle = Grab({}, 10);
    idle.m_bInit = FALSE;
    static_cast<QPushButton*>(form->GetDlgItem(CTrackingForm::IDC_LAST_FRAME))->click();
    EXPECT_TRUE(idle.set.empty());
}

TEST_F(TrackingFormTest, OpenTrackWndOpensTheTrackFileAsATrackingWindowInTheRecentFiles)
{
    auto* form = OpenForm<CTrackingForm>();
    ASSERT_NE(form, nullptr);
    const QString stored = SaveTracks(QStringLiteral("stored.fow"), 2);
    CommonDialogRecorder::Instance().QueueFile(stored);
    form->ExecuteCommand(CTrackingForm::ID_LOAD_TRACK_FILE);
    // The message number is registered from a string resource, so sender and form must use the
    // same string. SendMessage returns after the message has been handled, and the window can be
    // looked for at once.
    SendMessage(form, RegisterWindowMessage(LoadStringResource(IDS_OPEN_TRACK_WND)), 0, 0);
    auto* opened = dynamic_cast<COrvanDoc*>(m_tracks->GetFirstDocument());
    ASSERT_NE(opened, nullptr);
    // The file is open twice now, in two separate documents: the form's own and that of the
    // tracking window.
    EXPECT_NE(opened, form->GetTrackingDocument());
    EXPECT_EQ(opened->GetPathName(), stored);
    EXPECT_EQ(opened->GetObjectCount(), 2);
    EXPECT_TRUE(m_app->GetRecentFileList()->Files().contains(stored));
}

// Init Video on the program's grabber: the test-pattern camera, or none.
TEST_F(TrackingFormTest, InitVideoPutsTheLiveViewIntoTheVideoFrameOrClosesItAgain)
{
    auto* fg = dynamic_cast<CFGDShow*>(GetFG());
    ASSERT_NE(fg, nullptr);
    fg->SetVideoSource(FG_SOURCE_WDM);
    fg->SetIniFolder(m_dir.path());
    const LiveFormat format{64, 48, 24, 50.0};
    UseTestPatternCamera(*fg, format);
    auto* form = OpenForm<CTrackingForm>();
    ASSERT_NE(form, nullptr);

    // No camera: the document and the view are closed again.
    fg->GetPlayCap().SetDeviceLayer(std::make_shared<CSimulatedDeviceLayer>());
    form->ExecuteCommand(CTrackingFormBase::ID_INIT_VIDEO);
    EXPECT_EQ(form->GetImageDocument(), nullptr);
    // The qualified call asks the base class directly; further down the form's own GetImageView
    // has to agree with it.
    EXPECT_EQ(form->CBVFormView::GetImageView(), nullptr);

    fg->GetPlayCap().SetDeviceLayer(std::make_shared<CSimulatedDeviceLayer>(
        std::vector<SimulatedDevice>{CSimulatedDeviceLayer::TestPatternCamera()}));
    form->ExecuteCommand(CTrackingFormBase::ID_INIT_VIDEO);
    CDIBVwEx* live = form->CBVFormView::GetImageView();
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(fg->IsInit());
    EXPECT_EQ(live->objectName(), "Video");
    EXPECT_EQ(live->parentWidget(), form);
    EXPECT_EQ(form->GetImageView(), live);
    EXPECT_TRUE(live->m_bEmbedded);
    EXPECT_EQ(form->GetImageDocument()->m_pLiveView, live);
    const QRect frame = form->GetDlgItem(2331)->geometry();
    // One pixel in at the left and top and 5 less in size, which leaves 4 pixels free at the right
    // and bottom.
    EXPECT_EQ(live->geometry(), QRect(frame.left() + 1, frame.top() + 1, frame.width() - 5, frame.height() - 5));
    m_forms.CloseAllDocuments(TRUE);
    QApplication::processEvents();
    EXPECT_FALSE(fg->IsInit()) << "closing the live view stops video";
}

// ---- the device-link form ----

class TrackingForm3Test : public TrackingFormTest {
protected:
    static QString LinkPath() { return TrackingHost().GetLibraryFolder() + QStringLiteral("libtorvex_devicelink.so"); }
    // The simulated device's log while its library is held by the test.
    sSimulatedLinkLog* Log()
    {
        if (!m_hold)
            m_hold = dlopen(QFile::encodeName(LinkPath()).constData(), RTLD_NOW | RTLD_LOCAL);
        auto log = m_hold ? reinterpret_cast<sSimulatedLinkLog* (*)()>(dlsym(m_hold, kSimulatedLinkLogExport))
                          : nullptr;
        return log ? log() : nullptr;
    }
    void TearDown() override
    {
        // The base class closes the forms first, so their link is done before the test gives up
        // its own hold. Log pointers must not be used after that.
        TrackingFormTest::TearDown();
        if (m_hold)
            dlclose(m_hold);
    }
    void* m_hold = nullptr;
};

TEST_F(TrackingForm3Test, WithoutTheLinkLibraryTheRunStillCountsInTheForm)
{
    // Must be set before the form opens, because the link is loaded while it opens, as the message
    // checked right after shows.
    CTrackingForm3::SetLinkLibraryPath(m_dir.filePath(QStringLiteral("missing-link.so")));
    auto* form = OpenForm<CTrackingForm3>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Can not load dSPACELink.dll");
    EXPECT_EQ(form->GetTitle()->GetCaption(), QString::fromUtf8("- Torvex Tracking System für Velmark -"));
    COrvanDoc* tracks = form->GetTrackingDocument();
    // The mode is set by the form itself, so these tests don't choose one as the plain form's
    // tests do.
    EXPECT_EQ(tracks->m_nTrackingMode, 0) << "contour following";
    EXPECT_EQ(tracks->m_pDeviceLink, nullptr);
    EXPECT_EQ(form->findChild<CGridView2*>(), nullptr) << "no table";
    EXPECT_TRUE(form->GetDlgItem(2383) == nullptr);

    Grab({{40, 60, 3, 0}, {60, 160, 2, -1}});
    // The same size as the grabber's picture, so the region's coordinates are picture coordinates.
    m_aoiDoc.SetImageSize(320, 240, TRUE);
    ASSERT_TRUE(m_aoiDoc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 300, 220))));
    m_services.escapeAfterFrames = 6;
    QStringList counts;
    // Reads the count field from inside the run, once a frame, so an update made only at the end
    // would show up as a wrong entry.
    m_services.onFrame = [&](int) { counts << static_cast<QLineEdit*>(form->GetDlgItem(2408))->text(); };
    form->ExecuteCommand(CTrackingFormBase::ID_START_MEASUREMENT);
    EXPECT_EQ(tracks->GetPathName(), m_dir.filePath(QStringLiteral("form.fow")));
    EXPECT_EQ(static_cast<QLineEdit*>(form->GetDlgItem(2408))->text(), "Count:2");
    ASSERT_GE(counts.size(), 2);
    EXPECT_EQ(counts[1], "Count:2") << "written during the run";
    EXPECT_EQ(tracks->GetObjectCount(), 2);
    // The region's outline was burnt into the last picture with 255, one
    // pixel outside the region.
    EXPECT_EQ(m_grabber->GetPixel(9, 100), 255u);
    EXPECT_EQ(m_grabber->GetPixel(150, 9), 255u);
    EXPECT_EQ(m_grabber->GetPixel(150, 100), 0xFFFFFFu);
}

// Follows the slots through a run in which discs come and go. A record's place is its slot number,
// so an empty slot has to send zeros and must not be left out.
TEST_F(TrackingForm3Test, EveryFrameSendsOneRecordPerSlotAndTheLinkIsReleasedOnce)
{
    sSimulatedLinkLog* log = Log();
    ASSERT_NE(log, nullptr) << qPrintable(LinkPath());
    // Held and reset before the form opens, so that the counts of created and released links
    // belong to this form alone.
    log->Reset();
    auto* form = OpenForm<CTrackingForm3>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    COrvanDoc* tracks = form->GetTrackingDocument();
    ASSERT_NE(tracks->m_pDeviceLink, nullptr);
    EXPECT_EQ(log->created, 1);

    // Disc A alone takes slot 0; disc B comes at frame 3 into slot 1; A
    // leaves at frame 6, so from then on only slot 1 runs.
    const sDiscPath a{40, 60, 2, 0};
    const sDiscPath b{80, 160, 2, -1};
    Grab({a});
    // Replaces the callback from Grab(), so it has to set the clock itself; without that the run's
    // time would stand still.
    m_grabber->m_onSnapshot = [this, a, b](int frame) {
        m_services.clock = frame / 25.0;
        if (frame == 3)
            m_grabber->m_discs = {a, b};
        if (frame == 6)
            m_grabber->m_discs = {b};
    };
    m_services.escapeAfterFrames = 12;
    form->ExecuteCommand(CTrackingFormBase::ID_START_MEASUREMENT);

    // One entry for each status text, so every frame of the run has sent its records.
    ASSERT_EQ(int(log->frames.size()), m_services.frames);
    for (const auto& records : log->frames)
        ASSERT_EQ(records.size(), 3u) << "FolParamAnzObjects records, every frame";
    const auto zero = [](const sLinkRecord& r) { return r.x == 0 && r.y == 0 && r.area == 0; };
    // The first frames: slot 0 only.
    EXPECT_FALSE(zero(log->frames[1][0]));
    EXPECT_TRUE(zero(log->frames[1][1]));
    // The last frame: zeros, slot 1's last point, zeros.
    const std::vector<sLinkRecord>& last = log->frames.back();
    const int frame = m_grabber->m_nShown;
    // Slot 0 has been empty since disc A left. Disc B keeps slot 1 and doesn't move up.
    EXPECT_TRUE(zero(last[0]));
    EXPECT_NEAR(last[1].x, b.X(frame), 1.5);
    EXPECT_NEAR(last[1].y, b.Y(frame), 1.5);
    EXPECT_GT(last[1].area, 5.0);
    // The record carries the area as a double, but its value has no fraction.
    EXPECT_EQ(last[1].area, double(int(last[1].area))) << "whole pixels";
    EXPECT_TRUE(zero(last[2]));
    // Counts the objects still running, so disc A, which has left, is not in it.
    EXPECT_EQ(static_cast<QLineEdit*>(form->GetDlgItem(2408))->text(), "Count:1");

    // Closing the form releases the link once, not the destructor again.
    CMDIChildWnd* frameWnd = FrameOf(form);
    frameWnd->close();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(log->released, 1);
    // Closes through the template once more, after the frame has gone, to show that neither this
    // nor the destructor releases a second time.
    m_forms3.CloseAllDocuments(TRUE);
    QApplication::processEvents();
    EXPECT_EQ(log->released, 1);
}

TEST_F(TrackingForm3Test, ALinkThatIsNotReadyIsNotUsedButStillReleased)
{
    sSimulatedLinkLog* log = Log();
    ASSERT_NE(log, nullptr);
    // With 0 the simulated link reports that it is not ready, whereas the plain Reset() of the
    // test above leaves it usable.
    log->Reset(0);
    auto* form = OpenForm<CTrackingForm3>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTrackingDocument()->m_pDeviceLink, nullptr);
    // Unlike a missing library, a link that is not ready brings no message.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    m_forms3.CloseAllDocuments(TRUE);
    QApplication::processEvents();
    // The link was made before it was found not ready, so it has to be released like any other:
    // one created, one released.
    EXPECT_EQ(log->created, 1);
    EXPECT_EQ(log->released, 1);
}

// Without an open form the run shows no count and does not fail.
TEST_F(TrackingForm3Test, TheRunWithoutAnOpenFormShowsNoCount)
{
    Grab({{40, 60, 3, 0}});
    // Replaces the finder from SetUp, so the run asks for a form and gets null.
    m_services.m_getTrackingForm = [] { return nullptr; };
    m_services.escapeAfterFrames = 8;
    COrvanDoc doc;
    doc.OnNewDocument();
    // Given by hand, since there is no form here whose path the run could take over.
    doc.SetPathName(m_dir.filePath(QStringLiteral("bare.fow")), FALSE);
    doc.RunContourLink();
    // The eighth status text lets Escape through, so the run went its full length without a form.
    EXPECT_EQ(m_services.frames, 8);
    EXPECT_EQ(doc.GetObjectCount(), 1);
}

TEST_F(TrackingFormTest, FileSaveOfTheFormWritesItsTracksToTheFormsTrackFile)
{
    auto* form = OpenForm<CTrackingForm>(QStringLiteral("kept.fow"));
    ASSERT_NE(form, nullptr);
    // Puts a file with two tracks at the form's path first. The three tracks read back at the end
    // can then only come from the save, which has to overwrite it.
    const QString path = SaveTracks(QStringLiteral("kept.fow"), 2);
    COrvanDoc* tracks = form->GetTrackingDocument();
    for (int i = 0; i < 3; ++i) {
        auto track = MakeTrack(Path(8, [=](int k) { return 10 + 4 * k; }, [=](int) { return 20 + 30 * i; }));
        track->Evaluate(2, 1.0f);
        tracks->AddObject(track.release());
    }
    CMDIChildWnd* frame = FrameOf(form);
    CCmdUI ui(ID_FILE_SAVE);
    ui.DoUpdate(frame, true);
    // Enabled() holds no value until a handler has answered, so comparing with true also fails
    // when nothing handles the command.
    ASSERT_EQ(ui.Enabled(), std::optional<bool>(true));
    // Sent to the frame, as from the menu, so the test also covers the way from the frame to the
    // form's tracks.
    frame->ExecuteCommand(ID_FILE_SAVE);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    // A fresh document, so the count comes from the file and not from tracks still in memory.
    COrvanDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(path));
    EXPECT_EQ(reread.GetObjectCount(), 3);
    EXPECT_EQ(tracks->GetPathName(), path);
}
