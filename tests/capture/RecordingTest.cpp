// Recording to AVI files: status line, effective rate, the frame-drop
// stamper, capture sequences and their failures, and the option dialogs.
#include "capture/CapOptDlg.h"
#include "capture/CaptureDialogs.h"
#include "capture/Compressors.h"
#include "capture/DropIPFilter.h"
#include "capture/FGDlg.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/capture/GrabberFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <opencv2/videoio.hpp>

#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Negative counts choose another wording and leave the rate alone; with counts, the rate shrinks
// by the share of frames really written.
TEST(RecordingStatus, TextAndRateWithAndWithoutCounts)
{
    EXPECT_EQ(CPlayCap::FormatStatusText(5432, 75, 2), QStringLiteral("Captured 75 frames (2 dropped) 5.4sec"));
    // The time is cut to tenths of a second, not rounded: 999 ms shows as 0.9sec, not 1.0sec.
    EXPECT_EQ(CPlayCap::FormatStatusText(999, 0, 0), QStringLiteral("Captured 0 frames (0 dropped) 0.9sec"));
    // With -1 for both counts there is nothing to report yet, so the text gives the raw
    // milliseconds instead of seconds.
    EXPECT_EQ(CPlayCap::FormatStatusText(5432, -1, -1),
              QStringLiteral("Capturing video - Runtime: 5432 [ms] - Please wait..."));
    struct Case { double rate; long written, dropped; double expected; };
    // The rate is scaled by written / (written + dropped): 15 * 75 / 100 = 11.25. Nothing written
    // (0) or no counts (-1) returns the rate unchanged, which also keeps a zero or negative
    // quotient out of the result.
    for (const Case& c : {Case{15, 75, 25, 11.25}, Case{15, 0, 3, 15}, Case{15, -1, -1, 15}, Case{30, 10, 0, 30}})
        EXPECT_DOUBLE_EQ(CPlayCap::EffectiveFrameRate(c.rate, c.written, c.dropped), c.expected) << c.written;
}

TEST(DropFilter, PassesOneFramePerIntervalAndRestamps)
{
    // 15 fps for 3 s: interval 1000 passes frames 0, 15, 30; d = 66 ms.
    CDropIPFilter filter;
    filter.SetParams(1000, 15.0);
    std::vector<int> passed;
    std::vector<std::int64_t> starts;
    for (int n = 0; n < 45; ++n) {
        // Times are in units of 100 ns, so frame 15 comes at 15 * 1e7 / 15 = 10,000,000, exactly
        // one second and therefore just on the 1000 ms interval.
        if (filter.Pass(std::int64_t(n * 1e7 / 15.0))) {
            passed.push_back(n);
            starts.push_back(filter.GetLastNewStart());
            // 1000 / 15 is cut to 66 ms, and 66 * 10,000 gives the 660000 units that each passed
            // frame lasts.
            EXPECT_EQ(filter.GetLastNewStop() - filter.GetLastNewStart(), 660000);
        }
    }
    EXPECT_EQ(passed, (std::vector<int>{0, 15, 30}));
    // New times count passed frames and ignore the source time: the first passed frame starts at 1
    // * 660000, not at 0, and frame 30, two seconds in, starts at 3 * 660000.
    EXPECT_EQ(starts, (std::vector<std::int64_t>{660000, 1320000, 1980000}));
    EXPECT_EQ(filter.GetLastMediaStart(), 3);

    // Interval below the frame period: every frame passes, only re-stamped.
    CDropIPFilter every;
    every.SetParams(10, 15.0);
    for (int n = 0; n < 10; ++n)
        EXPECT_TRUE(every.Pass(std::int64_t(n * 1e7 / 15.0)));
    // All ten frames passed, so the last new start is the tenth multiple of 66 ms.
    EXPECT_EQ(every.GetLastNewStart(), 10 * 660000);

    // Without times only the first frame passes; rate 0 means 33 ms.
    CDropIPFilter untimed;
    untimed.SetParams(100, 0.0);
    // A time of -1 means that the frame carries none, so the filter cannot tell when the interval
    // of 100 ms has gone by.
    EXPECT_TRUE(untimed.Pass(-1));
    EXPECT_FALSE(untimed.Pass(-1));
    EXPECT_EQ(untimed.GetLastNewStart(), 330000);
}

TEST(DropFilter, StampTextAndFit)
{
    // The time of day comes from a function handed in, which keeps the expected text the same on
    // each run.
    CDropIPFilter filter([] { return QTime(14, 3, 27); });
    filter.SetText(QStringLiteral("A"));
    // The parts are the time of day, the milliseconds written as seconds (12345 becomes 12.345),
    // the frame number padded to five digits, and the user's text.
    EXPECT_EQ(filter.StampText(12345, 42), QStringLiteral("14:03:27 12.345 00042 A"));

    const QString text = filter.StampText(12345, 42);
    struct Case { int width, height; bool drawn; };
    // The same text fits into 400 x 40, but 40 pixels are too narrow and 8 rows too low; then
    // nothing at all may be drawn, not even a clipped part.
    for (const Case& c : {Case{400, 40, true}, Case{40, 40, false}, Case{400, 8, false}}) {
        // The fill value 77 is neither the box's 255 nor the text's 0, so a changed byte shows up
        // in the comparisons below.
        std::vector<BYTE> frame(std::size_t(c.width * c.height * 3), 77);
        const auto before = frame;
        EXPECT_EQ(CDropIPFilter::StampInto(text, frame.data(), c.width, c.height, 24, std::size_t(c.width * 3), false),
                  c.drawn);
        if (!c.drawn) {
            EXPECT_EQ(frame, before) << c.width << "x" << c.height;
        } else {
            // Only 255 (box) and 0 (text) in the top-left corner; the rest untouched.
            EXPECT_TRUE(frame[0] == 255 || frame[0] == 0);
            EXPECT_EQ(frame.back(), 77);
            // A black byte proves that letters were drawn; a bare white box would pass the two
            // checks above.
            EXPECT_NE(std::count(frame.begin(), frame.end(), BYTE(0)), 0);
        }
    }
}

class RecordingTest : public GrabberFixture {
protected:
    // The base set-up runs first because the lines after it use m_grabber. The message box
    // recorder is shared by the whole process, so texts and answers left by an earlier test are
    // cleared here.
    void SetUp() override
    {
        GrabberFixture::SetUp();
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
        // Recordings end after a span of real time, so they need a clock that runs by itself
        // rather than one that a test moves by hand.
        m_grabber->SetClock(GetSteadyCaptureClock());
        UseSource(LiveFormat{160, 120, 24, 15.0});
        // Interval 0 records without the drop filter and compressor index 0 is "No Compressor";
        // tests that need something else change these after the set-up.
        m_grabber->GetPlayCap().m_nFrameInterval = 0;
        m_grabber->GetPlayCap().m_nCompressorIndex = 0;
        m_grabber->m_strOutputFile = m_dir.filePath(QStringLiteral("clip.avi"));
    }
    // Counts by stepping through the file to its end, so the result is what can really be read. A
    // file that cannot be opened gives -1, distinct from an empty video's 0, and leaves fps
    // untouched.
    static int FrameCount(const QString& path, double* fps = nullptr)
    {
        cv::VideoCapture capture(path.toStdString(), cv::CAP_FFMPEG);
        if (!capture.isOpened())
            return -1;
        if (fps)
            *fps = capture.get(cv::CAP_PROP_FPS);
        int n = 0;
        while (capture.grab())
            ++n;
        return n;
    }
    // Searches the main window's messages from the newest back, since a recording sends several
    // status texts. Messages with another wParam are skipped; with no status text the result is
    // empty.
    QString LastStatus() const
    {
        for (auto it = m_main.received.rbegin(); it != m_main.received.rend(); ++it)
            if (it->message == CFGDShow::m_msgGrabbixToApp && it->wParam == 1)
                return it->text;
        return {};
    }
    // Must stay above m_dir: members are initialised in the order of their declaration, and m_dir
    // takes its path from here. The folder is deleted with the fixture.
    QTemporaryDir m_temp;
    QDir m_dir{m_temp.path()};
};

TEST_F(RecordingTest, TwoSecondsOfTestPatternAtFifteenFps)
{
    ASSERT_TRUE(Init());
    m_grabber->m_nCaptureTime = 2000;
    EXPECT_EQ(m_grabber->CaptureSequence(), 1);
    EXPECT_EQ(m_grabber->GetPlayCap().GetRecorder().GetDropFilter(), nullptr); // interval 0: no stamper
    double fps = 0;
    const int frames = FrameCount(m_grabber->m_strOutputFile, &fps);
    // 2 s at 15 fps make 30 frames; 26 to 34 are accepted because the run follows real time.
    EXPECT_NEAR(frames, 30, 4);
    EXPECT_DOUBLE_EQ(fps, 15.0);
    EXPECT_TRUE(LastStatus().endsWith(QStringLiteral("- Ready -"))) << LastStatus().toStdString();
    EXPECT_TRUE(LastStatus().startsWith(QStringLiteral("Captured "))) << LastStatus().toStdString();
    // The user typed no name: the text says where the video went, and the
    // file is the user's like any other (not private to the program).
    EXPECT_TRUE(LastStatus().contains(QStringLiteral(" - Saved as ") + m_grabber->m_strOutputFile))
        << LastStatus().toStdString();
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(m_grabber->m_strOutputFile).constData(), &written), 0);
    // A newly made ordinary file gets 0666 without the mask's bits, for example 0644 with a mask
    // of 022.
    EXPECT_EQ(written.st_mode & 0777, 0666 & ~mask);
    // After a successful recording the new video is also the input file.
    EXPECT_EQ(m_grabber->m_strInputFile, m_grabber->m_strOutputFile);
    EXPECT_EQ(m_grabber->m_nCaptureRunning, 0);
}

TEST_F(RecordingTest, CaptureTimeZeroRunsUntilStopParameter)
{
    ASSERT_TRUE(Init());
    m_grabber->m_nCaptureTime = 0;
    m_grabber->GetPlayCap().m_nFrameInterval = 200;
    bool sawRunning = false;
    // CaptureSequence does not return until it is stopped, so the stop has to come from a timer
    // that fires while the call handles events. The running flag is read first, as stopping may
    // clear it.
    QTimer::singleShot(700, [&] {
        sawRunning = m_grabber->GetParameter(FGPARAM_CAPTURE_RUNNING) == 1;
        m_grabber->SetParameter(FGPARAM_STOP_CAPTURE, 0);
    });
    EXPECT_EQ(m_grabber->CaptureSequence(), 1);
    EXPECT_TRUE(sawRunning);
    ASSERT_NE(m_grabber->GetPlayCap().GetRecorder().GetDropFilter(), nullptr);
    const int frames = FrameCount(m_grabber->m_strOutputFile);
    EXPECT_GE(frames, 2);
    // Stopping after about 700 ms leaves room for frames at 0, 200, 400 and 600 ms; the limit of 6
    // allows for a late timer.
    EXPECT_LE(frames, 6); // at most one frame per 200 ms
}

TEST_F(RecordingTest, NumberedNameOverwriteQuestionAndOtherSources)
{
    // With this set, the index goes into the name as four digits before the extension: run.avi
    // with index 12 is written as run_0012.avi.
    m_grabber->GetProfiles().CapIndexFilename = 1;
    m_grabber->GetProfiles().CapIndex = 12;
    m_grabber->m_strOutputFile = m_dir.filePath(QStringLiteral("run.avi"));
    {
        QFile earlier(m_dir.filePath(QStringLiteral("run_0012.avi")));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    ASSERT_TRUE(Init());
    m_grabber->m_nCaptureTime = 300;
    // Cancel, and Enter (the default button), keep the earlier file.
    for (const int answer : {int(IDCANCEL), 0}) {
        MessageBoxRecorder::Instance().Clear();
        if (answer != 0)
            MessageBoxRecorder::Instance().QueueAnswer(answer);
        EXPECT_EQ(m_grabber->CaptureSequence(), 0) << answer;
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("already exists - Overwrite?")));
        QFile earlier(m_dir.filePath(QStringLiteral("run_0012.avi")));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier")) << answer;
        // A refused overwrite must not use up the number, or the next attempt would skip it.
        EXPECT_EQ(m_grabber->GetProfiles().CapIndex, 12);
    }

    m_grabber->GetProfiles().CapIndex = 13;
    // run_0013.avi does not exist, so no question stands in the way; success moves the index on to
    // 14.
    EXPECT_EQ(m_grabber->CaptureSequence(), 1);
    EXPECT_GT(FrameCount(m_dir.filePath(QStringLiteral("run_0013.avi"))), 0);
    EXPECT_EQ(m_grabber->GetProfiles().CapIndex, 14);

    m_grabber->Exit();
    m_grabber->SetVideoSource(3);
    EXPECT_EQ(m_grabber->CaptureSequence(), 0);
    // Source 3 makes no recording here and the call returns 0, yet the index still moves from 14
    // to 15, unlike after a refused overwrite.
    EXPECT_EQ(m_grabber->GetProfiles().CapIndex, 15);
}

// Permissions do not hold back root: while it lives, the process acts as
// "nobody" (the effective user, which file access checks); others stay who
// they are.
class WithoutRoot {
public:
    // Remembers whether this object itself changed the user, so that the destructor does not touch
    // a process that never was root.
    WithoutRoot() : m_dropped(geteuid() == 0 && seteuid(kNobody) == 0) {}
    ~WithoutRoot()
    {
        // Going back works because only the effective user was changed; the real one is still
        // root.
        if (m_dropped)
            (void)seteuid(0);
    }
    // Also true when the process was not root to begin with; false means that file permissions
    // would not be enforced.
    bool Ok() const { return geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_dropped;
};

TEST_F(RecordingTest, FailuresLeaveNoFileAndKeepTheEarlierOne)
{
    const CTestCompressorEntry madeUp({QStringLiteral("ZQZQ"), QStringLiteral("Made up")});
    // Others may look into the test folder: the unwritable case runs as "nobody".
    // (It keeps root's groups, hence the group bits.)
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(m_temp.path(), readOnly | QFileDevice::WriteOwner);
    // The compressor is an index into a list whose entry 0 is "No Compressor", hence the + 1 on
    // the made-up entry's own index.
    struct Case { const char* name; bool lockFolder; bool readOnlyVideo; int compressor; const char* message; };
    // A video marked read-only is refused with the reason, though the
    // folder would let it be renamed over.
    for (const Case& c : {Case{"missing encoder", false, false, madeUp.GetIndex() + 1, "Could not add selected compressor"},
                          Case{"unwritable folder", true, false, 0, "Cannot set output file"},
                          Case{"read-only video", false, true, 0, "clip.avi: Permission denied"}}) {
        const QString folder = m_dir.filePath(QString::fromLatin1(c.name).replace(' ', '_'));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/clip.avi");
        {
            QFile earlier(target);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                          (c.readOnlyVideo ? QFileDevice::Permissions() : QFileDevice::WriteOwner));
        m_grabber->m_strOutputFile = target;
        // The target exists in each case, so overwriting is allowed beforehand; the run then gets
        // as far as the failure under test.
        m_grabber->GetProfiles().CapFileOverwrite = 1;
        m_grabber->GetPlayCap().m_nCompressorIndex = c.compressor;
        m_grabber->m_nCaptureTime = 300;
        if (!m_grabber->IsInit())
            ASSERT_TRUE(Init());
        MessageBoxRecorder::Instance().Clear();
        {
            // Optional, because just the locked folder needs another user. Leaving this block
            // brings root back before the permissions are restored below.
            std::optional<WithoutRoot> user;
            if (c.lockFolder) {
                // Has to come before the change of user, since "nobody" does not own the folder
                // and could not alter it.
                QFile::setPermissions(folder, readOnly);
                user.emplace();
                ASSERT_TRUE(user->Ok()) << "cannot leave the root user";
                // Proves that the lock really holds; otherwise a failure of the recording would
                // say nothing about the folder.
                ASSERT_FALSE(QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly));
            }
            EXPECT_EQ(m_grabber->CaptureSequence(), 0) << c.name;
        }
        QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QLatin1String(c.message)))
            << c.name << ": " << MessageBoxRecorder::Instance().LastText().toStdString();
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier")) << c.name;
        // Only clip.avi may remain. Hidden files are counted too, so a temporary file left under a
        // dotted name is noticed.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.name;
    }
}

TEST_F(RecordingTest, CaptureOptionsDialogStoresOnOkOnly)
{
    ASSERT_TRUE(Init());
    m_grabber->m_nCaptureTime = 5000;
    m_grabber->SetParameter(FGPARAM_CAPTURE_OPTIONS_DIALOG, 1);
    CCapOptDlg* dialog = m_grabber->GetCapOptDlg();
    ASSERT_NE(dialog, nullptr);
    auto* time = qobject_cast<QLineEdit*>(dialog->GetDlgItem(CCapOptDlg::IDC_TIME));
    // The dialog shows seconds while the grabber keeps milliseconds: 5000 appears as 5, and 2.5
    // typed below is stored as 2500.
    EXPECT_EQ(time->text(), QStringLiteral("5"));
    auto* list = qobject_cast<QComboBox*>(dialog->GetDlgItem(CCapOptDlg::IDC_COMPRESSOR));
    EXPECT_EQ(list->itemText(0), QStringLiteral("No Compressor"));
    dialog->grab().save(testsupport::OutputFolder() + QStringLiteral("/capture-options.png"));

    // The close box stores nothing but still says goodbye.
    time->setText(QStringLiteral("9"));
    dialog->close();
    // The closed dialog waits for a deferred delete, and no event loop runs here to carry it out,
    // so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_grabber->GetCapOptDlg(), nullptr);
    EXPECT_EQ(m_grabber->m_nCaptureTime, 5000);

    m_grabber->OpenCapOptDlg();
    dialog = m_grabber->GetCapOptDlg();
    qobject_cast<QLineEdit*>(dialog->GetDlgItem(CCapOptDlg::IDC_TIME))->setText(QStringLiteral("2.5"));
    qobject_cast<QLineEdit*>(dialog->GetDlgItem(CCapOptDlg::IDC_FILE))->setText(m_dir.filePath(QStringLiteral("x.avi")));
    qobject_cast<QCheckBox*>(dialog->GetDlgItem(CCapOptDlg::IDC_INDEX_INC))->setChecked(true);
    // Drops the message from the first closing, so that the one checked below belongs to the OK
    // button.
    m_parent.received.clear();
    qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_grabber->m_nCaptureTime, 2500);
    EXPECT_EQ(m_grabber->m_strOutputFile, m_dir.filePath(QStringLiteral("x.avi")));
    EXPECT_EQ(m_grabber->GetProfiles().CapIndexFilename, 1);
    ASSERT_FALSE(m_parent.received.empty());
    EXPECT_EQ(m_parent.received.back().wParam, 3u);
    EXPECT_EQ(m_grabber->GetCapOptDlg(), nullptr);
}

TEST_F(RecordingTest, VideoOptionsDialogEnableRulesAndFailedSwitch)
{
    ASSERT_TRUE(Init());
    EXPECT_EQ(m_grabber->StartDlg(nullptr), 301u);
    CFGDlg* dialog = m_grabber->GetFGDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetDlgItem(CFGDlg::IDC_START_CAPTURE)->isEnabled());
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog->GetDlgItem(CFGDlg::IDC_DEVICE_OPTIONS))->text(),
              QStringLiteral("Video Filter"));
    ASSERT_NE(dialog->GetDevicesMenu(), nullptr);
    EXPECT_EQ(dialog->GetDevicesMenu()->actions().size(), 1);
    dialog->grab().save(testsupport::OutputFolder() + QStringLiteral("/video-options.png"));

    // Source 0 with a missing input file fails: the combo box goes back.
    m_grabber->m_strInputFile = m_dir.filePath(QStringLiteral("missing.avi"));
    auto* combo = qobject_cast<QComboBox*>(dialog->GetDlgItem(CFGDlg::IDC_SOURCE));
    // The switch is tried inside this call, so the combo box is already back at source 1 when it
    // returns.
    combo->setCurrentIndex(0);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(m_grabber->GetVideoSource(), 1);
}

// The grabber closes its dialogs with a deferred delete (one of them may be
// the dialog whose button asked for it); a dialog deleted after the grabber
// is gone does not reach it, and one whose window goes with the grabber's is
// forgotten by the grabber. The sanitizer build stops here otherwise.
TEST_F(RecordingTest, DialogsLeftBehindByTheGrabberNeverReachIt)
{
    ASSERT_TRUE(Init());
    m_grabber->OpenCapOptDlg();
    // A QPointer turns null when its dialog is destroyed, so the checks below never touch a
    // deleted object.
    QPointer<CCapOptDlg> capture = m_grabber->GetCapOptDlg();
    ASSERT_FALSE(capture.isNull());
    // Initialising again replaces the grabber's window, and the capture
    // options dialog it owns goes with it.
    ASSERT_TRUE(Init());
    EXPECT_TRUE(capture.isNull());
    EXPECT_EQ(m_grabber->GetCapOptDlg(), nullptr);
    m_grabber->OpenCapOptDlg();
    capture = m_grabber->GetCapOptDlg();
    ASSERT_FALSE(capture.isNull());
    QTest::mouseClick(capture->GetDlgItem(IDOK), Qt::LeftButton); // its deletion waits for the loop

    EXPECT_EQ(m_grabber->StartDlg(nullptr), 301u);
    QPointer<CFGDlg> options = m_grabber->GetFGDlg();
    ASSERT_FALSE(options.isNull());
    m_grabber->Exit();
    // The order is the point of the test: the grabber goes first, and only then are the waiting
    // deletions delivered, so both dialogs are destroyed without it.
    m_grabber.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(options.isNull());
    EXPECT_TRUE(capture.isNull());
    m_grabber = std::make_unique<CFGDShow>(); // for the fixture's end
}

TEST_F(RecordingTest, SmallDialogsExchangeTheirFields)
{
    CFrameRateDlg rate;
    // The fields are set before show(), which copies them into the controls; OnOK copies the typed
    // text back.
    rate.m_bUseFrameRate = 1;
    rate.m_dFrameRate = 12.5;
    rate.show();
    EXPECT_EQ(qobject_cast<QLineEdit*>(rate.GetDlgItem(CFrameRateDlg::IDC_FRAME_RATE))->text(), QStringLiteral("12.5"));
    qobject_cast<QLineEdit*>(rate.GetDlgItem(CFrameRateDlg::IDC_FRAME_RATE))->setText(QStringLiteral("7.5"));
    rate.OnOK();
    EXPECT_DOUBLE_EQ(rate.m_dFrameRate, 7.5);

    // The file does not exist, and its size is then shown as 0 rather than as an error.
    CCapFileSpaceDlg space(m_dir.filePath(QStringLiteral("none.avi")));
    space.show();
    EXPECT_EQ(qobject_cast<QLineEdit*>(space.GetDlgItem(CCapFileSpaceDlg::IDC_FILE_SIZE))->text(), QStringLiteral("0"));
    // The free space depends on the machine, so it is only required to show something.
    EXPECT_FALSE(qobject_cast<QLabel*>(space.GetDlgItem(CCapFileSpaceDlg::IDC_FREE_SPACE))->text().isEmpty());
    space.grab().save(testsupport::OutputFolder() + QStringLiteral("/capture-file-size.png"));
}

} // namespace
