// The contour tracking run on the stub grabber: the track file it writes,
// the status text, the ways it stops, appending, manual picks.
#include "tests/tracking/StubGrabber.h"
#include "tests/tracking/TrackFixture.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/ReadOnlyTarget.h"
#include "tests/common/TestSupport.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/SegThres.h"
#include "data/engine/Calibration.h"
#include "image/engine/AOIDoc.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/tracks/FolDoc.h"
#include "tracking/engine/FolDocI.h"
#include "tracking/engine/FolObj.h"
#include "tracking/windows/FieldCount.h"
#include "tracking/tracks/FolParams.h"
#include "tracking/tracks/Track.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "platform/framework/CmdUI.h"
#include "tracking/windows/RunServices.h"
#include "tracking/windows/TrackRun.h"
#include "tracking/windows/TrackingHost.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The run's surroundings without windows: a clock that the grabber moves
// by one frame per snapshot, Escape and the mouse on demand.
class TestRunServices : public CRunServices {
public:
    // One text per frame. Its size is the tests' frame counter, and IsEscapePressed uses it too,
    // so it must be cleared before a second run that is to last a given number of frames.
    std::vector<QString> statuses;
    // A negative value means that Escape is not pressed at all.
    int escapeAfterFrames = -1;
    bool leftDown = false;
    CPoint cursor;
    double clock = 0.0;
    int draws = 0;
    std::vector<const COrvanDoc*> broadcasts;
    std::vector<std::pair<QString, UINT>> infos;
    QString appData;

    void BroadcastChanged(COrvanDoc& doc) override { broadcasts.push_back(&doc); }
    void ShowInfo(const QString& text, UINT ms) override { infos.emplace_back(text, ms); }
    QString GetAppDataFolder() override { return appData; }
    // The progress texts of the frames; the empty text that ends a run
    // only marks the text as taken away.
    void SetStatusText(const QString& text) override
    {
        // The empty text is kept out of the list; counting it would make a run of 10 frames look
        // like 11.
        statusCleared = text.isEmpty();
        if (!statusCleared)
            statuses.push_back(text);
    }
    bool statusCleared = false;
    void BeginInput() override {}
    // With 10 set, Escape is reported as down once ten progress texts have arrived, and it stays
    // down until the list is cleared.
    bool IsEscapePressed() override { return escapeAfterFrames >= 0 && int(statuses.size()) >= escapeAfterFrames; }
    bool IsLeftButtonDown() override { return leftDown; }
    CPoint GetCursorPos() override { return cursor; }
    void ProcessEvents() override {}
    void StartClock() override { clock = 0.0; }
    double Elapsed() override { return clock; }
    // Jumps to the wanted time instead of sleeping, so runs take no real waiting time. The maximum
    // keeps the clock from going backwards when that time has already passed.
    void WaitUntil(double t) override { clock = std::max(clock, t); }
    bool viewDraws = false; // the document's view draws the live tracks
    void DrawLive(COrvanDoc& doc, CFolDoc* engine, int width, int height) override
    {
        // Counted even if nothing is drawn, so a test can check the calls without having a view.
        ++draws;
        if (viewDraws)
            CRunServices::DrawLive(doc, engine, width, height);
    }
};

// Reads a 16-bit value with the low byte first, as the track file stores it. The casts to quint8
// prevent sign extension: the bytes D7 FF give 0xFFD7, which is -41 when read as qint16. The
// caller must make sure that both bytes exist.
quint16 U16At(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

// Joins a played grabber, a clock driven by its frames and the run's services, so that whole runs
// go through COrvanDoc without hardware or real time. Tests usually call Grab, then NewDoc, set
// the mode and call Start.
class TrackRunTest : public TrackTest {
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        m_app = std::make_unique<CWinApp>(QStringLiteral("test"));
        m_app->m_pszProfileName = m_dir.filePath(QStringLiteral("orvan32.ini"));
        MessageBoxRecorder::Instance().Clear();
        m_thres.m_wMode = 0;
        m_thres.m_crMark = 0x0000FF;
        m_params.FolParamAnzObjects = 10;
        m_params.FolParamRunTime = 2000;
        // The services hold plain pointers to members of the fixture. A test that changes a member
        // therefore changes what the next run sees.
        m_services.m_pFolParams = &m_params;
        m_services.m_pThreshold = &m_thres;
        m_services.m_pAOIDoc = &m_aoiDoc;
        m_services.m_pCalibration = &m_calibration;
        m_services.m_App.pBV = &m_bv;
        m_services.m_App.pFeatureRunTime = &m_featureRunTime;
        m_services.m_App.pPlaybackMode = &m_playbackMode;
        // The slash at the end is needed where a file name is simply appended to the folder.
        m_services.appData = m_dir.path() + QLatin1Char('/');
        COrvanDoc::SetRunServices(&m_services);
    }
    void TearDown() override
    {
        // The services pointer is static and would outlive the fixture. It is cleared first, then
        // the document goes, while the application object still exists.
        COrvanDoc::SetRunServices(nullptr);
        m_doc.reset();
        m_app.reset();
        TrackTest::TearDown();
    }
    // A grabber playing discs; its clock moves one frame per snapshot.
    void Grab(std::vector<sDiscPath> discs, int frames = 1000)
    {
        m_grabber = std::make_unique<CStubGrabber>(320, 240, std::move(discs), frames);
        // Frame n stands for the time n / 25 s, so frame 25 is exactly 1.0 s. All time limits in
        // these tests can therefore be counted in frames.
        m_grabber->m_onSnapshot = [this](int frame) {
            m_services.clock = frame / 25.0;
            // Looked up at each snapshot, so a test may set m_onFrame after calling Grab.
            if (m_onFrame)
                m_onFrame(frame);
        };
        // A plain pointer into m_grabber; calling Grab again replaces the grabber together with
        // this pointer.
        m_services.m_pGrabber = m_grabber.get();
    }
    // Makes a fresh document and destroys the one before, so a reference from an earlier call must
    // not be used any longer. An empty name leaves the document without a path.
    COrvanDoc& NewDoc(const QString& name = QStringLiteral("run.fow"))
    {
        m_doc = std::make_unique<COrvanDoc>();
        m_doc->OnNewDocument();
        if (!name.isEmpty())
            m_doc->SetPathName(m_dir.filePath(name), FALSE);
        return *m_doc;
    }
    // Reads the file from the disk, also in the middle of a run. A file that cannot be opened
    // gives an empty array, so check the size or be sure of the file before taking bytes from it.
    QByteArray FileBytes() const
    {
        QFile f(m_doc->GetPathName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared before the fixture's other members, so the folder is removed after they are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
    TestRunServices m_services;
    sFolParams m_params;
    CSegThres m_thres;
    CAOIDoc m_aoiDoc;
    CBV m_bv;
    CCalibration m_calibration;
    // In milliseconds. At 25 frames per second it gives frames 0 to 25, which is why the feature
    // runs below count 26 progress texts.
    int m_featureRunTime = 1000;
    int m_playbackMode = 0;
    std::unique_ptr<CStubGrabber> m_grabber;
    std::unique_ptr<COrvanDoc> m_doc;
    std::function<void(int)> m_onFrame;
};

// The discs start at (40, 60) and (60, 160). The start file and the checks of the first points use
// the same places, so change them together.
const std::vector<sDiscPath> kTwoDiscs = {{40, 60, 3, 0}, {60, 160, 2, -1}};

} // namespace

// The interval is 1000 / fps in whole milliseconds: 30 gives 33. Zero, negative and non-finite
// rates fall back to 40. The result stays within 1 to 65535, which fits the file's 16-bit field:
// 0.001 fps would be 1000000 and 5000 fps would be 0.2.
TEST(TrackRunRules, FrameIntervalOfFrameRates)
{
    struct Case {
        double fps;
        int interval;
    };
    const Case cases[] = {{25.0, 40}, {30.0, 33}, {0.0, 40},         {-5.0, 40},
                          {NAN, 40},  {INFINITY, 40}, {0.001, 65535}, {5000.0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CTrackRun::FrameIntervalOf(c.fps), c.interval) << c.fps;
}

// Reads the file twice, once in the middle of the run and once after it, to show that finished
// pieces are written as they come and that the count in the head keeps up.
TEST_F(TrackRunTest, NewFileGetsHeadAndGrowingCountAndTheDocumentTheTracks)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    // All discs vanish after frame 21: the sequence ends and its pieces are
    // written; from frame 24 on a new disc comes.
    std::vector<quint16> counts;
    // The callback runs after its snapshot was taken, so a change of the discs shows from the
    // following frame on.
    m_onFrame = [&](int frame) {
        if (frame == 21)
            m_grabber->m_discs.clear();
        if (frame == 23)
            m_grabber->m_discs = {{50, 100, 3, 0}};
        if (frame == 24) // the lost pieces were written after frame 23
            counts.push_back(U16At(FileBytes(), 66));
    };
    doc.Start();

    ASSERT_FALSE(m_services.statuses.empty());
    EXPECT_EQ(m_services.statuses.front(),
              "Calculation running - Frames:    0 - Interval [ms]:    0 - RunTime:[s] 0 - [Frames] 1 - Please wait...");
    const QByteArray bytes = FileBytes();
    // The head is 85 bytes long; anything more is track data.
    ASSERT_GT(bytes.size(), 85);
    // The frame interval fills the last two bytes of the head, 83 and 84: 1000 / 25 = 40.
    EXPECT_EQ(U16At(bytes, 83), 40);
    EXPECT_EQ(qint16(U16At(bytes, 64)), -41);
    ASSERT_EQ(counts.size(), 1u);
    // The two lost discs are in the file while the run is still going; the third piece brings the
    // count to 3 at the end.
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(U16At(bytes, 66), 3);
    // The file was read back: the discs' tracks, evaluated.
    ASSERT_EQ(doc.GetObjectCount(), 3);
    EXPECT_GT(doc.GetTrack(0)->GetPointCount(), 15);
    EXPECT_FALSE(doc.m_bRun);
    // The run must give back its image lock, or the grabber would stay blocked.
    EXPECT_EQ(m_grabber->IsLocked(), 0);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Tracking stopped!");
    // The run time of 2000 ms is about 50 frames at 25 per second, and the live tracks are drawn
    // nearly as often.
    EXPECT_GT(m_services.draws, 40);
}

// Escape is seen once ten frames are done. Each disc then has one point per frame, and the pieces
// still open are written before the run ends.
TEST_F(TrackRunTest, EscapeEndsTheRunAfterTheCurrentFrame)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    m_services.escapeAfterFrames = 10;
    doc.Start();
    EXPECT_EQ(m_services.statuses.size(), 10u);
    EXPECT_TRUE(m_services.statusCleared) << "the run's progress text outlives it";
    EXPECT_EQ(doc.GetObjectCount(), 2);
    EXPECT_EQ(U16At(FileBytes(), 66), 2);
    EXPECT_EQ(doc.GetTrack(0)->GetPointCount(), 10);
}

// Brackets the run between two clock readings, since the exact second of its start is not known.
TEST_F(TrackRunTest, HeadTakesTheRunsDateAndTimeTexts)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    m_services.escapeAfterFrames = 3;
    const QDateTime before = QDateTime::currentDateTime();
    doc.Start();
    const QDateTime after = QDateTime::currentDateTime();
    // Month/day/year and hours:minutes:seconds of the run's start, kept in
    // the file's head and read back.
    const QStringList dates = {before.toString(QStringLiteral("MM/dd/yy")), after.toString(QStringLiteral("MM/dd/yy"))};
    EXPECT_TRUE(dates.contains(doc.m_strDate)) << doc.m_strDate.toStdString();
    const QTime time = QTime::fromString(doc.m_strTime, QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(time.isValid()) << doc.m_strTime.toStdString();
    EXPECT_EQ(doc.m_strTime.size(), 8);
    // QTime knows no date, so a change of day gives a negative difference. From 23:59:59 to
    // 00:00:01 it is -86398 seconds, and adding 86400 makes it the real 2.
    EXPECT_GE(time.secsTo(after.time()) + (before.date() == after.date() ? 0 : 86400), 0);
    EXPECT_LE(before.time().secsTo(time), 1 + (before.date() == after.date() ? 0 : 86400));
    // Both texts lie in the first 64 bytes, ahead of the number fields that begin at byte 64.
    const QByteArray head = FileBytes().left(64);
    EXPECT_TRUE(head.contains(doc.m_strDate.toLatin1()));
    EXPECT_TRUE(head.contains(doc.m_strTime.toLatin1()));
}

// Without a name the run fails while opening its file, before the first frame. The message keeps
// the empty place of the name, hence its two spaces, and the usual closing message follows.
TEST_F(TrackRunTest, DocumentWithoutPathRunsNothing)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc(QString());
    doc.m_nTrackingMode = 0;
    doc.Start();
    const auto& boxes = MessageBoxRecorder::Instance().Requests();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "File:  could not be written - The track file has no name.");
    EXPECT_EQ(boxes[1].text, "Tracking stopped!");
    EXPECT_TRUE(m_services.statuses.empty());
}

// Runs twice into the same file. Answering No to the overwrite question keeps the two old tracks
// and puts the new one behind them.
TEST_F(TrackRunTest, AppendAfterNoKeepsTracksAndContinuesTheCount)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    m_services.escapeAfterFrames = 12;
    doc.Start();
    ASSERT_EQ(doc.GetObjectCount(), 2);
    const int firstPoints = doc.GetTrack(0)->GetPointCount();

    // Rewinds the grabber, so the second run starts at frame 0 again. Its disc at height 200 can
    // be told from the first two.
    m_grabber->m_nNext = 0;
    m_grabber->m_discs = {{50, 200, 3, 0}};
    // Escape counts these texts; the 12 left from the first run would already exceed the 8 set
    // here and end the second run at once.
    m_services.statuses.clear();
    m_services.escapeAfterFrames = 8;
    MessageBoxRecorder::Instance().Clear();
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    doc.Start();
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().front().text.contains("Overwrite"), true);
    const QByteArray bytes = FileBytes();
    // Two pieces from the first run and one from the second: the count in the head goes on and
    // does not start again.
    EXPECT_EQ(U16At(bytes, 66), 3);
    ASSERT_EQ(doc.GetObjectCount(), 3);
    EXPECT_EQ(doc.GetTrack(0)->GetPointCount(), firstPoints);
    // New tracks are added at the end, so index 2 is the second run's disc.
    EXPECT_EQ(doc.GetTrack(2)->GetElement(0).m_Y, 200);
}

// In manual mode objects come from clicks. The button is held down during the whole run, but the
// cursor lies outside the live picture, so the two discs are not picked up by themselves either.
TEST_F(TrackRunTest, ManualPickOutsideTheLiveWindowAddsNothing)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    doc.m_bManualMode = TRUE;
    m_services.leftDown = true;
    m_services.cursor = CPoint(-500, -500);
    m_services.escapeAfterFrames = 5;
    doc.Start();
    EXPECT_EQ(doc.GetObjectCount(), 0);
    CPoint pt(-500, -500);
    EXPECT_FALSE(doc.ScreenToImage(&pt));
    // When ScreenToImage returns FALSE it leaves the point as it was, so the caller still has the
    // screen position.
    EXPECT_EQ(pt, CPoint(-500, -500));
}

// Asks to close from inside the run, at frame 8, while Start is still on the stack. Both answers
// must be FALSE because the document may not go away under its own run.
TEST_F(TrackRunTest, ClosingTwiceDuringTheRunEndsItCleanly)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    std::vector<BOOL> answers;
    m_onFrame = [&](int frame) {
        if (frame == 8) {
            answers.push_back(doc.CanCloseFrame(nullptr));
            answers.push_back(doc.CanCloseFrame(nullptr));
        }
    };
    doc.Start();
    EXPECT_EQ(answers, (std::vector<BOOL>{FALSE, FALSE}));
    // Frames 0 to 8 make nine texts: the request lets the current frame finish and then ends the
    // run.
    EXPECT_EQ(m_services.statuses.size(), 9u);
    EXPECT_FALSE(doc.IsRunOnStack());
    EXPECT_EQ(doc.GetObjectCount(), 2);
    EXPECT_EQ(U16At(FileBytes(), 66), 2);
}

// Calls WriteBatch directly with prepared engines, since reaching 65535 pieces by tracking would
// take far too long. The limit comes from the 16-bit count at byte 66.
TEST_F(TrackRunTest, TrackFileFullEndsTheRunWithAMessage)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    CTrackRun run(doc, m_services);
    ASSERT_TRUE(run.OpenFile());
    // An engine with finished pieces of 5 points each.
    auto engineWith = [](int pieces, DWORD inFile) {
        auto engine = std::make_unique<CFolDoc>();
        auto* track = new CTrack;
        track->SetSize(5 * pieces, 0);
        for (int i = 0; i < 5 * pieces; ++i) {
            C3DTrackElement2009 p;
            // Points 0, 5, 10 and so on open a piece and carry its length, 5, in m_Time; the
            // others hold their index. Two pieces give 5, 1, 2, 3, 4, 5, 6, 7, 8, 9.
            p.m_Time = i % 5 == 0 ? 5 : DWORD(i);
            track->AddPoint(p, 0);
        }
        engine->m_pObj[0] = track;
        // Pretends that this many pieces are in the file already; WriteBatch adds the new ones to
        // it.
        engine->m_nPieces = inFile;
        return engine;
    };
    struct Case {
        int pieces;
        DWORD inFile;
        quint16 count; // at byte 66 afterwards
    };
    // A batch that would pass 65535 is refused whole; one that reaches it is
    // written and ends the run.
    const Case cases[] = {{2, 65534, 0}, {1, 65534, 65535}};
    for (const Case& c : cases) {
        MessageBoxRecorder::Instance().Clear();
        // Set again for each case, so that the check below shows that WriteBatch itself ended the
        // run.
        doc.m_bRun = TRUE;
        auto engine = engineWith(c.pieces, c.inFile);
        run.WriteBatch(*engine);
        EXPECT_FALSE(doc.m_bRun) << c.pieces;
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains("65535")) << c.pieces;
        EXPECT_EQ(U16At(FileBytes(), 66), c.count) << c.pieces;
    }
}

// Tries both ways of opening a file: a new run with an empty document and an append, which needs a
// document that already has a track.
TEST_F(TrackRunTest, ARunDoesNotWriteIntoATrackFileMarkedReadOnly)
{
    Grab(kTwoDiscs);
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append);
        // Each pass has its own file name, so the second does not meet the read-only file of the
        // first.
        COrvanDoc& doc = NewDoc(QStringLiteral("kept%1.fow").arg(int(append)));
        {
            QFile file(doc.GetPathName());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("tracks of an earlier run");
        }
        ASSERT_TRUE(testsupport::MarkReadOnly(doc.GetPathName()));
        const testsupport::FileState before = testsupport::StateOf(doc.GetPathName());
        if (append)
            doc.AddObject(new CTrack);
        MessageBoxRecorder::Instance().Clear();
        {
            // The run lives in its own block so that it is destroyed before the file is compared;
            // whatever its destructor does to the file would show up too.
            CTrackRun run(doc, m_services);
            EXPECT_FALSE(run.OpenFile());
        }
        EXPECT_EQ(doc.m_strRunFileError, QStringLiteral("Permission denied"));
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("Permission denied")))
            << MessageBoxRecorder::Instance().LastText().toStdString();
        EXPECT_TRUE(testsupport::StateOf(doc.GetPathName()) == before)
            << testsupport::StateOf(doc.GetPathName()).Describe();
    }
}

// Two different reasons can end a run while writing: the count limit and a failed write. The user
// must read the system's reason and the file's name here, not the message for a full track file.
TEST_F(TrackRunTest, AFullDiskDuringTheRunIsToldWithTheDisksReasonNotAsAFullTrackFile)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    CTrackRun run(doc, m_services);
    ASSERT_TRUE(run.OpenFile());
    // OpenFile has already written the head, so its size can be read from the disk and the limit
    // placed just behind it.
    const qint64 head = QFileInfo(doc.GetPathName()).size();
    auto engine = std::make_unique<CFolDoc>();
    // Eight finished pieces of 5 points each.
    auto* track = new CTrack;
    track->SetSize(40, 0);
    // Forty points in groups of five, marked as in the test before: the first point of a group has
    // 5 in m_Time.
    for (int i = 0; i < 40; ++i) {
        C3DTrackElement2009 p;
        p.m_Time = i % 5 == 0 ? 5 : DWORD(i);
        track->AddPoint(p, 0);
    }
    engine->m_pObj[0] = track;
    // The disk is full a few bytes after the head: the batch cannot be written.
    const auto told = testsupport::RunWithFileSizeLimit(rlim_t(head + 8), [&] {
        MessageBoxRecorder::Instance().Clear();
        doc.m_bRun = TRUE;
        run.WriteBatch(*engine);
        const QString said = MessageBoxRecorder::Instance().LastText();
        // The conditions are folded into one result for the helper to pass on. Comparing it with
        // optional(true) fails for false and also when no result came back.
        return !doc.m_bRun && MessageBoxRecorder::Instance().Count() == 1 &&
               said.contains(QStringLiteral("File too large")) && !said.contains(QStringLiteral("Track file full")) &&
               said.contains(doc.GetPathName()) && doc.m_strRunFileError.contains(QStringLiteral("File too large"));
    });
    EXPECT_EQ(told, std::optional<bool>(true));
}

// Mode 2 goes through a played video. The frame limit applies up to half of the video; beyond that
// the whole video is used.
TEST_F(TrackRunTest, ScanRunStopsAtItsFrameLimitOrAtTheEndOfTheVideo)
{
    struct Case {
        DWORD runTime;
        long lastShown; // frame shown when the run ended
    };
    // 8 s at 25 fps: 200 frames of a 1000-frame file; 24 s: 600 frames,
    // more than half of it: the whole file.
    const Case cases[] = {{8000, 200}, {24000, 999}};
    for (const Case& c : cases) {
        Grab(kTwoDiscs, 1000);
        m_grabber->m_bPlayback = TRUE;
        m_grabber->m_nNext = 1; // the first frame is the one shown
        m_params.FolParamRunTime = c.runTime;
        m_services.broadcasts.clear();
        COrvanDoc& doc = NewDoc();
        doc.m_nTrackingMode = 2;
        doc.Start();
        // Parameter 201 is read as the frame shown last: 8 s * 25 = 200 for the first case, and
        // 999, the last of 1000 frames counted from 0, for the second.
        EXPECT_EQ(m_grabber->GetParameter(201), c.lastShown) << c.runTime;
        EXPECT_EQ(m_services.broadcasts, std::vector<const COrvanDoc*>{&doc});
        EXPECT_FALSE(doc.m_bRun);
        // The discs were followed and written.
        ASSERT_GE(doc.GetObjectCount(), 2) << c.runTime;
        EXPECT_EQ(U16At(FileBytes(), 66), doc.GetObjectCount());
    }
}

// Three pairings of mode and source that are refused. The third one plays back and is still turned
// down because of its source number.
TEST_F(TrackRunTest, ScanAndFeatureRunsRefuseSourcesTheyCannotUse)
{
    struct Case {
        int mode;
        int source;
        BOOL playback;
    };
    const Case cases[] = {{2, FG_SOURCE_WDM, FALSE}, {1, 3, FALSE}, {3, 4, TRUE}};
    for (const Case& c : cases) {
        Grab(kTwoDiscs);
        m_grabber->m_nVideoSource = c.source;
        m_grabber->m_bPlayback = c.playback;
        COrvanDoc& doc = NewDoc();
        doc.m_nTrackingMode = c.mode;
        MessageBoxRecorder::Instance().Clear();
        doc.Start();
        const auto& boxes = MessageBoxRecorder::Instance().Requests();
        // The refusal comes first, then the closing message that also ends normal runs.
        ASSERT_EQ(boxes.size(), 2u) << c.mode;
        EXPECT_EQ(boxes[0].text, "This function is available only in playback mode");
        EXPECT_TRUE(m_services.statuses.empty());
        // The source is checked before the file is opened, so a refused start leaves no empty
        // track file behind.
        EXPECT_FALSE(QFile::exists(doc.GetPathName()));
    }
}

// Mode 1 follows points by optical flow. Without a start file it looks for features itself; with
// one it takes the given positions in the order of the file.
TEST_F(TrackRunTest, FeatureRunStartsFromDetectedFeaturesOrFromTheStartFile)
{
    for (const bool withFile : {false, true}) {
        Grab(kTwoDiscs);
        const QString startFile = m_dir.filePath(QStringLiteral("Torvex-Tracking-Positions.txt"));
        // Removes what an earlier pass may have left, so that the first pass really has to search.
        QFile::remove(startFile);
        if (withFile) {
            QFile f(startFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // A title line, then one point per line as x and y with a tab between them.
            f.write("Torvex Tracking Import File\n40\t60\n60\t160\n");
        }
        m_services.broadcasts.clear();
        m_services.statuses.clear();
        COrvanDoc& doc = NewDoc();
        doc.m_nTrackingMode = 1;
        doc.Start();
        // Live frames at 25 fps until one second has passed.
        EXPECT_EQ(m_services.statuses.size(), 26u) << withFile;
        EXPECT_EQ(m_services.broadcasts.size(), 1u);
        ASSERT_GT(doc.GetObjectCount(), 0) << withFile;
        EXPECT_EQ(U16At(FileBytes(), 66), doc.GetObjectCount());
        if (withFile) {
            ASSERT_EQ(doc.GetObjectCount(), 2);
            // The same places as in the file and in kTwoDiscs, so track i belongs to disc i.
            const int starts[2][2] = {{40, 60}, {60, 160}};
            for (int i = 0; i < 2; ++i) {
                const CTrack* track = doc.GetTrack(i);
                EXPECT_EQ(track->GetElement(0).m_X, starts[i][0]);
                EXPECT_EQ(track->GetElement(0).m_Y, starts[i][1]);
                // One point for each of the frames 0 to 25; the last one therefore has the index
                // 25.
                EXPECT_EQ(track->GetPointCount(), 26);
                // The flow carried the point with its disc.
                const C3DTrackElement2009& last = track->GetElement(25);
                EXPECT_NEAR(last.m_X, kTwoDiscs[std::size_t(i)].X(25), 1.5) << i;
                EXPECT_NEAR(last.m_Y, kTwoDiscs[std::size_t(i)].Y(25), 1.5) << i;
            }
        } else {
            // Features of the discs' edges at the first frame.
            for (int i = 0; i < doc.GetObjectCount(); ++i) {
                const C3DTrackElement2009& first = doc.GetTrack(i)->GetElement(0);
                // Found features lie on the edge of a disc rather than at its centre, so a
                // distance of up to 9 pixels from either start position is accepted.
                const bool nearDisc = std::hypot(first.m_X - 40.0, first.m_Y - 60.0) < 9.0 ||
                                      std::hypot(first.m_X - 60.0, first.m_Y - 160.0) < 9.0;
                EXPECT_TRUE(nearDisc) << first.m_X << "," << first.m_Y;
            }
        }
    }
}

// An error raised inside the image library must not leave the run half finished: the lock is free,
// the file is closed with a usable head and the user is told the reason.
TEST_F(TrackRunTest, FeatureRunRefusedByTheImageLibraryEndsCleanlyAndSaysWhy)
{
    // A quality level of 0 is refused by the feature search.
    const sFolLkPyrParams kept = TrackingHost().GetLkPyrParams();
    sFolLkPyrParams bad = kept;
    bad.dQuality = 0.0;
    TrackingHost().SetLkPyrParams(bad);
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 1;
    doc.Start();
    // The parameters belong to the global host. They are put back right after the run, before the
    // first ASSERT could leave the test and pass the bad value on to others.
    TrackingHost().SetLkPyrParams(kept);
    const auto& boxes = MessageBoxRecorder::Instance().Requests();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.startsWith("Image processing error - Tracking stopped")) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[1].text, "Tracking stopped!");
    EXPECT_EQ(m_services.statuses.size(), 1u);
    EXPECT_FALSE(doc.m_bRun);
    EXPECT_EQ(m_grabber->IsLocked(), 0);
    EXPECT_EQ(m_services.broadcasts.size(), 1u);
    // The file holds a valid head and was read back.
    EXPECT_EQ(FileBytes().size(), 85);
    EXPECT_EQ(doc.GetObjectCount(), 0);
}

namespace {

// A board whose frame memory holds the frame top-down, apart from the
// target image.
class CBoardGrabber : public CStubGrabber {
public:
    using CStubGrabber::CStubGrabber;
    // Takes the frame as usual, moves it into separate memory and then whitens the target image. A
    // run that forgets to copy the memory would find no discs.
    double Snapshot(short mode) override
    {
        const double t = CStubGrabber::Snapshot(mode);
        // The storage width may be larger than the visible width, so whole storage rows are copied
        // and the row distance stays the same.
        const std::size_t stride = m_image.GetStorageWidth();
        m_memory.assign(m_image.GetSize(), 0);
        // Going through the row addresses puts row 0 first in the memory, whatever order the image
        // uses inside.
        for (int y = 0; y < int(m_image.GetHeight()); ++y)
            std::memcpy(m_memory.data() + std::size_t(y) * stride, m_image.GetPixelAddr(0, y), stride);
        // The target image is stale until the run copies the memory over.
        m_image.SetAllGray(255);
        return t;
    }
    BYTE* GetPixelAddr(int x, int y) override
    {
        // Only the address of the first pixel leads to the board's memory, and only after a
        // snapshot; other positions fall back to the image.
        return x == 0 && y == 0 && !m_memory.empty() ? m_memory.data() : CStubGrabber::GetPixelAddr(x, y);
    }
    std::vector<BYTE> m_memory;
};

} // namespace

// The start positions come from the file, so the result depends on the picture alone. A flipped
// copy of the 240 rows would put row 60 at 239 - 60 = 179, and the flow would find no disc at its
// start points.
TEST_F(TrackRunTest, LiveBoardFramesAreCopiedFromItsMemoryAndFollowedUnflipped)
{
    auto board = std::make_unique<CBoardGrabber>(320, 240, kTwoDiscs);
    board->m_nVideoSource = 2;
    // Grab is not used here because it makes a different grabber, so the clock has to be connected
    // by hand.
    board->m_onSnapshot = [this](int frame) { m_services.clock = frame / 25.0; };
    m_services.m_pGrabber = board.get();
    const QString startFile = m_dir.filePath(QStringLiteral("Torvex-Tracking-Positions.txt"));
    QFile f(startFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Torvex Tracking Import File\n40\t60\n60\t160\n");
    // Closed before the run, so that the positions are on the disk when it reads them.
    f.close();
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 1;
    doc.Start();
    ASSERT_EQ(doc.GetObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CTrack* track = doc.GetTrack(i);
        ASSERT_EQ(track->GetPointCount(), 26);
        const C3DTrackElement2009& last = track->GetElement(25);
        EXPECT_NEAR(last.m_X, kTwoDiscs[std::size_t(i)].X(25), 1.5) << i;
        EXPECT_NEAR(last.m_Y, kTwoDiscs[std::size_t(i)].Y(25), 1.5) << i;
    }
    // The board is local to this test; the services must not keep a pointer to it.
    m_services.m_pGrabber = nullptr;
}

// Mode 3 with a single disc. One track, one piece in the file and one broadcast show that the end
// of the run writes its result once.
TEST_F(TrackRunTest, BeeRunEndsByItsStopTestsAndWritesOnce)
{
    Grab({{40, 60, 8, 0, 8}});
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 3;
    doc.Start();
    EXPECT_EQ(m_services.statuses.size(), 26u);
    EXPECT_EQ(m_services.broadcasts.size(), 1u);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    EXPECT_EQ(U16At(FileBytes(), 66), 1);
    EXPECT_GT(doc.GetTrack(0)->GetPointCount(), 20);
}

// An empty picture is a valid answer, not a failure: the function returns TRUE, shows a short note
// and gives zeros.
TEST_F(TrackRunTest, FieldCountWithoutObjectsStillRunsAndAnswersZero)
{
    Grab({}, 100);
    m_grabber->m_bPlayback = TRUE;
    // The grabber's playback flag and the application's playback mode are separate switches; both
    // are set for the scan run.
    m_playbackMode = 1;
    COrvanDoc& doc = NewDoc();
    sFieldCount result;
    // Starts at -1 so that the 0 checked below must have been written by the count.
    result.fConcentration = -1.0f;
    EXPECT_TRUE(doc.CountFieldObjects(&result, nullptr));
    ASSERT_EQ(m_services.infos.size(), 1u);
    EXPECT_EQ(m_services.infos[0].first, "No Objects found!");
    EXPECT_EQ(m_services.infos[0].second, 1500u);
    EXPECT_EQ(result.dwCount, 0u);
    EXPECT_EQ(result.fConcentration, 0.0f);
    EXPECT_EQ(result.dwFieldValue, 0u);
    // The scan run followed and wrote its file; both announced the change.
    EXPECT_FALSE(m_services.statuses.empty());
    // The run followed nothing, so its file has the 85 bytes of the head and no track.
    EXPECT_EQ(FileBytes().size(), 85);
    EXPECT_EQ(m_services.broadcasts.size(), 2u);
}

// Measures the two discs in the current frame and turns their number into a concentration by means
// of the calibrated volume.
TEST_F(TrackRunTest, FieldCountMeasuresTheFrameAndGivesTheConcentration)
{
    struct Case {
        double volumeSide; // calibrated field extents (micrometres)
        float concentration;
    };
    // 2 objects in 1000 x 1000 x 10 µm = 1e-5 ml: 0.2 million per ml; no
    // volume: 0, not infinity.
    const Case cases[] = {{1000.0, 0.2f}, {0.0, 0.0f}};
    for (const Case& c : cases) {
        Grab(kTwoDiscs, 100);
        m_grabber->m_bPlayback = TRUE;
        m_playbackMode = 1;
        // A side of 0 makes the volume 0, which would otherwise lead to a division by zero.
        m_calibration.xSize = c.volumeSide;
        m_calibration.ySize = c.volumeSide;
        m_calibration.zSize = 10.0;
        m_calibration.Unit = 0;
        m_services.infos.clear();
        // The application's threshold is its engine's.
        m_bv.Settings().m_SegThres = m_thres;
        // The threshold is read through this pointer, so it is turned to the copy inside the
        // engine. Changes the count makes to it are then seen by the segmentation as well.
        m_services.m_pThreshold = &m_bv.Settings().m_SegThres;
        m_bv.Settings().m_FormThres.m_dwType |= 0x700; // measure the mean colours
        COrvanDoc& doc = NewDoc();
        sFieldCount result;
        EXPECT_TRUE(doc.CountFieldObjects(&result, nullptr));
        EXPECT_TRUE(m_services.infos.empty());
        EXPECT_EQ(result.dwCount, 2u);
        // A second count made by another way; both must agree on the two discs.
        EXPECT_EQ(result.dwFieldValue, 2u); // the segmentation's own count
        EXPECT_NEAR(result.fConcentration, c.concentration, 1e-6);
        EXPECT_GT(result.fMeanArea, 0.0f);
        EXPECT_GT(result.fMeanForm, 0.0f);
        EXPECT_EQ(result.byMeanGreen, 0x20); // the discs' colour
        EXPECT_GE(doc.GetObjectCount(), 2);
    }
}

TEST_F(TrackRunTest, FieldCountReadsTheFrameOnlyUnderTheGrabbersImageLock)
{
    // A grabber that does not give up its frame (busy writing the next one)
    // leaves both counts and the automatic threshold unread: the count says
    // that the frame could not be read, not that it holds no objects, and
    // no run follows into the track file. With the automatic threshold on
    // and off.
    for (const int automatic : {0, 1}) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(testing::Message() << "automatic " << automatic << ", refused " << refused);
            Grab(kTwoDiscs, 100);
            m_grabber->m_bPlayback = TRUE;
            m_playbackMode = 1;
            m_grabber->m_bRefuseLock = refused;
            // The services keep the address of the loop variable, so the pointer is taken back
            // after the loops.
            m_services.m_pAutoThreshold = &automatic;
            m_services.infos.clear();
            m_bv.Settings().m_SegThres = m_thres;
            m_services.m_pThreshold = &m_bv.Settings().m_SegThres;
            // A copy of the band before the count. The automatic threshold may replace it while
            // working, and the original must be back afterwards.
            const CSegThres operatorBand = m_bv.Settings().m_SegThres;
            // Each of the four passes gets its own name, from field00 to field11, so that the
            // check for an existing file cannot find one from an earlier pass.
            COrvanDoc& doc = NewDoc(QStringLiteral("field%1%2.fow").arg(automatic).arg(refused));
            sFieldCount result;
            EXPECT_EQ(doc.CountFieldObjects(&result, nullptr), refused ? FALSE : TRUE);
            if (refused) {
                EXPECT_TRUE(doc.m_strFrameError.contains(QLatin1String("The frame could not be read")))
                    << doc.m_strFrameError.toStdString();
                EXPECT_TRUE(m_services.infos.empty()) << "the frame was blamed on its objects";
                EXPECT_EQ(doc.GetObjectCount(), 0);
                EXPECT_FALSE(QFile::exists(doc.GetPathName())) << "a run followed a frame that was not read";
            } else {
                EXPECT_TRUE(doc.m_strFrameError.isEmpty());
                EXPECT_EQ(result.dwCount, 2u);
                EXPECT_EQ(result.dwFieldValue, 2u);
                EXPECT_TRUE(m_services.infos.empty());
            }
            EXPECT_EQ(m_bv.Settings().m_SegThres.m_crLower, operatorBand.m_crLower);
            // Every lock taken is given back: the grabber writes its next frames.
            EXPECT_EQ(m_grabber->m_nLockDepth, 0);
        }
    }
    m_services.m_pAutoThreshold = nullptr;
}

// Start with the automatic threshold on while the grabber keeps its frame:
// no band can be found, so the run does not start with the stored band in
// its place; the user reads that the frame could not be read, and the
// document's tracks and file stay as they were.
TEST_F(TrackRunTest, StartWithTheAutomaticThresholdOnAFrameTheGrabberKeepsSaysSoAndFollowsNothing)
{
    Grab({{60, 60, 3, 1}, {250, 80, -2, 2}, {150, 200, 2, -2}}, 60);
    m_grabber->m_bPlayback = TRUE;
    const int automatic = 1;
    m_services.m_pAutoThreshold = &automatic;
    m_grabber->m_bRefuseLock = true;
    COrvanDoc& doc = NewDoc(QStringLiteral("busy.fow"));
    doc.m_nTrackingMode = 0;
    MessageBoxRecorder::Instance().Clear();
    // TRUE says that the command was handled, not that a run took place; the message and the
    // missing file show that it did not.
    EXPECT_TRUE(doc.ExecuteCommand(COrvanDoc::ID_TRACK_START));
    const QString said = MessageBoxRecorder::Instance().LastText();
    EXPECT_TRUE(said.contains(QLatin1String("The frame could not be read"))) << said.toStdString();
    EXPECT_EQ(doc.GetObjectCount(), 0);
    EXPECT_FALSE(QFile::exists(doc.GetPathName())) << "the run followed with the stored band";
    EXPECT_EQ(m_grabber->m_nLockDepth, 0);
    // The flag is a local variable, so its address must not stay in the services.
    m_services.m_pAutoThreshold = nullptr;
}

TEST_F(TrackRunTest, FieldCountWhoseFileCannotBeWrittenSaysWhyAndCountsNothing)
{
    // Both runs of the field count, live (contour) and played back (scan).
    for (const int playback : {0, 1}) {
        SCOPED_TRACE(playback);
        Grab(kTwoDiscs, 100);
        // Both switches follow the loop: 0 leads to the contour run, 1 to the scan run.
        m_grabber->m_bPlayback = playback == 1 ? TRUE : FALSE;
        m_playbackMode = playback;
        // A folder stands where the track file must go.
        const QString name = QStringLiteral("blocked%1.fow").arg(playback);
        // A folder cannot be opened for writing even with full rights, while a file marked
        // read-only could still be written by an administrator.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(name));
        COrvanDoc& doc = NewDoc(name);
        MessageBoxRecorder::Instance().Clear();
        m_services.broadcasts.clear();
        sFieldCount result;
        EXPECT_FALSE(doc.CountFieldObjects(&result, nullptr));
        EXPECT_FALSE(doc.m_strRunFileError.isEmpty());
        ASSERT_GE(MessageBoxRecorder::Instance().Count(), 1);
        // The last box is taken because others may come before it.
        const QString said = MessageBoxRecorder::Instance().Requests().back().text;
        EXPECT_TRUE(said.contains(m_dir.filePath(name))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("could not be written"))) << said.toStdString();
        // The box and the document must give the same reason; the text of m_strRunFileError is
        // part of the message.
        EXPECT_TRUE(said.contains(doc.m_strRunFileError)) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("not found"))) << said.toStdString();
        EXPECT_TRUE(m_services.broadcasts.empty());
    }
}

// No answers are queued here, so the recorder replies with the default button, as Enter would. For
// both questions that has to be the choice that loses nothing.
TEST_F(TrackRunTest, EnterAtAnOverwriteQuestionKeepsTheTracksAndTheFile)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    m_services.escapeAfterFrames = 8;
    doc.Start();
    ASSERT_EQ(doc.GetObjectCount(), 2);
    const QByteArray before = FileBytes();

    // The field count's question: Enter is Cancel.
    MessageBoxRecorder::Instance().Clear();
    sFieldCount result;
    EXPECT_FALSE(doc.CountFieldObjects(&result, nullptr));
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    // The mask picks out the bits for the default button: it is the second one, Cancel.
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().front().type & MB_DEFMASK, unsigned(MB_DEFBUTTON2));
    EXPECT_EQ(doc.GetObjectCount(), 2);
    EXPECT_EQ(FileBytes(), before);

    // Start's question names the file; Enter is No, which keeps the tracks
    // and adds the new run's behind them.
    MessageBoxRecorder::Instance().Clear();
    m_grabber->m_nNext = 0;
    // The 8 texts of the first run are still in the list, so Escape counts as pressed from the
    // start and the second run ends almost at once. That is why at least two tracks are expected,
    // not exactly three.
    m_services.escapeAfterFrames = 8;
    doc.Start();
    ASSERT_GE(MessageBoxRecorder::Instance().Count(), 1);
    const MessageBoxRequest& question = MessageBoxRecorder::Instance().Requests().front();
    EXPECT_TRUE(question.text.contains(doc.GetPathName())) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QLatin1String("Overwrite previous measurement?")));
    // Works out from the box's type which button Enter would press.
    EXPECT_EQ(MessageBoxDefaultAnswer(question.type), IDNO);
    ASSERT_GE(doc.GetObjectCount(), 2);
    // Bytes 68 to 84 are the part of the head behind the count. The count itself, at 66 and 67,
    // may grow when tracks are added.
    EXPECT_EQ(FileBytes().mid(68, 17), before.mid(68, 17)) << "the file lost its head";
    EXPECT_GE(U16At(FileBytes(), 66), 2);
}

// The same question as above, this time with Cancel chosen explicitly: the count stops before it
// touches the tracks.
TEST_F(TrackRunTest, FieldCountDeclinedLeavesTheDocument)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    m_services.escapeAfterFrames = 8;
    doc.Start();
    ASSERT_EQ(doc.GetObjectCount(), 2);
    MessageBoxRecorder::Instance().Clear();
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    sFieldCount result;
    EXPECT_FALSE(doc.CountFieldObjects(&result, nullptr));
    EXPECT_EQ(doc.GetObjectCount(), 2);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains("Overwrite"));
}

// Tests the way in which the grabber reports a frame to the document, without Start. The engine
// therefore has to be set up here by hand.
TEST_F(TrackRunTest, FrameNotificationStepsAnAttachedEngineOnly)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.OnGrabberFrame(); // nothing attached: inert
    EXPECT_TRUE(m_services.statuses.empty());

    m_aoiDoc.SetImageSize(320, 240, TRUE);
    CFolDocI engine;
    CKonturParam contour;
    sFolParams params = m_params;
    // The parameters hold plain pointers to objects of this test and of the fixture; these must
    // stay alive as long as the engine is used.
    params.pGrabber = m_grabber.get();
    params.pAOI = m_aoiDoc.GetActiveAOI(TRUE);
    params.pContour = &contour;
    params.pThreshold = &m_thres;
    // The order matters: the objects take the parameters first, then the search pattern and the
    // net over the region are made, and BeginSequence comes last, before the first frame is handed
    // over.
    engine.StartObjects(params);
    engine.InitSearchNet(params.FolParamSearchRadius, params.FolParamSearchStep, FALSE);
    const CRect rect = params.pAOI->GetRect();
    engine.m_Net.Create(&rect, 1000, 2);
    engine.m_Net.Shuffle(100);
    engine.BeginSequence();
    doc.m_pFrameEngine = &engine;
    // One minute, so that the few milliseconds of this test stay well inside the run time.
    doc.m_FolParams.FolParamRunTime = 60000;
    doc.m_FrameClock.start();
    doc.m_dFrameStart = doc.m_dFramePrevious = 0.0;
    // Lets some time pass since the previous frame, so that the frame rate is worked out from a
    // difference above zero.
    QThread::msleep(5);
    doc.OnGrabberFrame();
    ASSERT_EQ(m_services.statuses.size(), 1u);
    EXPECT_TRUE(m_services.statuses[0].startsWith("Framerate:"));
    // One notification is enough to find both discs: two objects are active.
    EXPECT_EQ(engine.GetObject(0)->m_bActive + engine.GetObject(1)->m_bActive, 2);
    // Past the run time nothing happens.
    doc.m_FolParams.FolParamRunTime = 0;
    doc.OnGrabberFrame();
    EXPECT_EQ(m_services.statuses.size(), 1u);
    // The engine is a local variable; the document must let go of it before it is destroyed.
    doc.m_pFrameEngine = nullptr;
}

// The whole way a user takes: menu command, live drawing, end of the video, file read back and
// shown in the view.
TEST_F(TrackRunTest, StartFromTheMenuOnAPlayedVideoShowsTheTracksInTheView)
{
    // A played-back video of three discs, a new track file with its view.
    Grab({{60, 60, 3, 1}, {250, 80, -2, 2}, {150, 200, 2, -2}}, 60);
    m_grabber->m_bPlayback = TRUE;
    m_services.viewDraws = true;
    COrvanDoc& doc = NewDoc(QStringLiteral("played.fow"));
    doc.m_nTrackingMode = 0;
    auto* view = new COrvanView;
    doc.AddView(view);
    view->resize(480, 360);
    view->show();
    view->OnInitialUpdate();

    // Asks the document for the state of a command as a menu does before it opens. A command whose
    // state nobody sets counts as enabled.
    auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        doc.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui.Enabled().value_or(true);
    };
    EXPECT_TRUE(enabled(COrvanDoc::ID_TRACK_START));
    EXPECT_FALSE(enabled(COrvanDoc::ID_TRACK_STOP));
    bool stopEnabledDuringRun = false;
    // The question is put in the middle of the run, where Start must be greyed and Stop available;
    // before and after it is the other way round for Start.
    m_onFrame = [&](int frame) {
        if (frame == 10)
            stopEnabledDuringRun = enabled(COrvanDoc::ID_TRACK_STOP) && !enabled(COrvanDoc::ID_TRACK_START);
    };
    EXPECT_TRUE(doc.ExecuteCommand(COrvanDoc::ID_TRACK_START));
    EXPECT_TRUE(stopEnabledDuringRun);
    EXPECT_TRUE(enabled(COrvanDoc::ID_TRACK_START));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Tracking stopped!");
    // The end of the video ended the run; the file came back evaluated.
    ASSERT_EQ(doc.GetObjectCount(), 3);
    EXPECT_GT(doc.GetTrack(0)->GetPointCount(), 50);
    // The speed is worked out when the file is evaluated, so a value above zero shows that this
    // was done and not just the points loaded.
    EXPECT_GT(doc.GetTrack(0)->m_dVCL, 0.0);

    // Lets waiting events such as resizing and repainting take place before the picture is taken.
    QCoreApplication::processEvents();
    const QImage shot = view->grab().toImage();
    EXPECT_TRUE(shot.save(testsupport::OutputFolder() + QStringLiteral("/track_run_view.png")));
    // The tracks are drawn: pixels other than the background's colour.
    const QRgb background = shot.pixel(2, 2);
    int drawn = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            drawn += shot.pixel(x, y) != background;
    EXPECT_GT(drawn, 100);
    // The document must forget the view before it is deleted, or it would keep a pointer to freed
    // memory.
    doc.RemoveView(view);
    delete view;
}

// The automatic band has to be found from the 320 x 240 video and not from the larger region.
// Three followed discs show that it fits; afterwards both the region and the operator's band must
// be as before.
TEST_F(TrackRunTest, StartWithTheAutomaticThresholdTakesItsBandFromTheGrabbersWholeFrame)
{
    // The region frame as a larger image window left it: past the video's
    // frame it would read black.
    m_aoiDoc.SetImageSize(640, 480, TRUE);
    Grab({{60, 60, 3, 1}, {250, 80, -2, 2}, {150, 200, 2, -2}}, 60);
    m_grabber->m_bPlayback = TRUE;
    const int automatic = 1;
    m_services.m_pAutoThreshold = &automatic;
    // Kept as a copy, since the run works on m_thres itself through the services' pointer.
    const CSegThres operatorBand = m_thres;
    COrvanDoc& doc = NewDoc(QStringLiteral("auto.fow"));
    doc.m_nTrackingMode = 0;
    EXPECT_TRUE(doc.ExecuteCommand(COrvanDoc::ID_TRACK_START));
    EXPECT_EQ(doc.GetObjectCount(), 3) << "the run does not follow the three discs";
    EXPECT_EQ(m_aoiDoc.GetImageFrame().GetRect(), CRect(0, 0, 640, 480)) << "the run resized the user's frame";
    EXPECT_EQ(m_thres.m_crLower, operatorBand.m_crLower) << "the operator's band is not back";
}
