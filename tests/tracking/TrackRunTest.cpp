// The contour tracking run on the stub grabber: the track file it writes,
// the status text, the ways it stops, appending, manual picks.
#include "tests/tracking/StubGrabber.h"
#include "tests/tracking/TrackFixture.h"

#include "analysis/SegThres.h"
#include "image/AOIDoc.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/FolDoc.h"
#include "tracking/FolParams.h"
#include "tracking/Track.h"
#include "tracking/OrvanDoc.h"
#include "tracking/RunServices.h"
#include "tracking/TrackRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// The run's surroundings without windows: a clock that the grabber moves
// by one frame per snapshot, Escape and the mouse on demand.
class TestRunServices : public CRunServices {
public:
    std::vector<QString> statuses;
    int escapeAfterFrames = -1;
    bool leftDown = false;
    CPoint cursor;
    double clock = 0.0;
    int draws = 0;

    void SetStatusText(const QString& text) override { statuses.push_back(text); }
    void BeginInput() override {}
    // The recorded status texts serve as the frame counter, so Escape reads as pressed once that
    // many texts have come in. With the default of -1 it is never pressed, and a test that starts
    // a second run has to clear the texts first.
    bool IsEscapePressed() override { return escapeAfterFrames >= 0 && int(statuses.size()) >= escapeAfterFrames; }
    bool IsLeftButtonDown() override { return leftDown; }
    CPoint GetCursorPos() override { return cursor; }
    void ProcessEvents() override {}
    void StartClock() override { clock = 0.0; }
    double Elapsed() override { return clock; }
    // Nothing sleeps here: the clock jumps forward to the awaited time, and a wait for a moment
    // already past leaves it where it is.
    void WaitUntil(double t) override { clock = std::max(clock, t); }
    void DrawLive(COrvanDoc&, CFolDoc*, int, int) override { ++draws; }
};

quint16 U16At(const QByteArray& bytes, int at)
{
    // Low byte first: the bytes 0x02 0x01 give 0x0102 = 258. QByteArray holds plain char, which
    // may be signed, so without the quint8 casts a low byte from 0x80 on could spread its sign
    // into the high byte. Both at and at + 1 must lie inside the array.
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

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
        m_services.m_pFolParams = &m_params;
        m_services.m_pThreshold = &m_thres;
        m_services.m_pAOIDoc = &m_aoiDoc;
        // The services are registered on the class, not on one document, and point into this
        // fixture. TearDown therefore has to take the pointer back before the fixture's members
        // go.
        COrvanDoc::SetRunServices(&m_services);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of use: first the services, then the document while the
        // application object still exists, then the application, and the base class last.
        COrvanDoc::SetRunServices(nullptr);
        m_doc.reset();
        m_app.reset();
        TrackTest::TearDown();
    }
    // A grabber playing discs; its clock moves one frame per snapshot.
    void Grab(std::vector<sDiscPath> discs, int frames = 1000)
    {
        m_grabber = std::make_unique<CStubGrabber>(320, 240, std::move(discs), frames);
        // The clock is set before the test's own hook runs, so the hook already sees the new time;
        // frame 5 is 0.2 s. The hook is looked up at each snapshot, which lets a test assign
        // m_onFrame after calling Grab.
        m_grabber->m_onSnapshot = [this](int frame) {
            m_services.clock = frame / 25.0;
            if (m_onFrame)
                m_onFrame(frame);
        };
        m_services.m_pGrabber = m_grabber.get();
    }
    COrvanDoc& NewDoc(const QString& name = QStringLiteral("run.fow"))
    {
        // A second call destroys the earlier document, so references from before it are no longer
        // valid. An empty name leaves the document without a path.
        m_doc = std::make_unique<COrvanDoc>();
        m_doc->OnNewDocument();
        if (!name.isEmpty())
            m_doc->SetPathName(m_dir.filePath(name), FALSE);
        return *m_doc;
    }
    QByteArray FileBytes() const
    {
        // Read from disk at each call, so during a run it shows what has been written so far. A
        // file that cannot be opened gives an empty array.
        QFile f(m_doc->GetPathName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared first and so destroyed last: the folder with the ini and track files outlives the
    // members that use it.
    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
    TestRunServices m_services;
    sFolParams m_params;
    CSegThres m_thres;
    CAOIDoc m_aoiDoc;
    std::unique_ptr<CStubGrabber> m_grabber;
    std::unique_ptr<COrvanDoc> m_doc;
    std::function<void(int)> m_onFrame;
};

// Start x, start y, then the step per frame in x and y: at frame 10 the first disc is at (70, 60)
// and the second at (80, 150).
const std::vector<sDiscPath> kTwoDiscs = {{40, 60, 3, 0}, {60, 160, 2, -1}};

} // namespace

TEST(TrackRunRules, FrameIntervalOfFrameRates)
{
    struct Case {
        double fps;
        int interval;
    };
    // The interval is 1000 / fps in whole milliseconds: 25 gives 40, and 30 gives 33 from 33.3.
    // Rates that are zero, negative or not finite fall back to 40. The result is held within 1 to
    // 65535: 0.001 fps would be 1000000 ms, 5000 fps only 0.2 ms.
    const Case cases[] = {{25.0, 40}, {30.0, 33}, {0.0, 40},         {-5.0, 40},
                          {NAN, 40},  {INFINITY, 40}, {0.001, 65535}, {5000.0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CTrackRun::FrameIntervalOf(c.fps), c.interval) << c.fps;
}

TEST_F(TrackRunTest, NewFileGetsHeadAndGrowingCountAndTheDocumentTheTracks)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    // All discs vanish after frame 21: the sequence ends and its pieces are
    // written; from frame 24 on a new disc comes.
    std::vector<quint16> counts;
    m_onFrame = [&](int frame) {
        if (frame == 21)
            m_grabber->m_discs.clear();
        if (frame == 23)
            m_grabber->m_discs = {{50, 100, 3, 0}};
        if (frame == 24) // the lost pieces were written after frame 23
            counts.push_back(U16At(FileBytes(), 66));
    };
    // Start returns only when the run is over; the frame hook above fires inside this call.
    doc.Start();

    ASSERT_FALSE(m_services.statuses.empty());
    EXPECT_EQ(m_services.statuses.front(),
              "Calculation running - Frames:    0 - Interval [ms]:    0 - RunTime:[s] 0 - [Frames] 1 - Please wait...");
    const QByteArray bytes = FileBytes();
    // The reads below index the bytes directly, up to byte 84, so a short file has to stop the
    // test here.
    ASSERT_GT(bytes.size(), 85);
    EXPECT_EQ(U16At(bytes, 83), 40);
    // The field is signed: -41 is stored as 65495.
    EXPECT_EQ(qint16(U16At(bytes, 64)), -41);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], 2);
    // The two pieces lost after frame 21 and the one of the disc that came later.
    EXPECT_EQ(U16At(bytes, 66), 3);
    // The file was read back: the discs' tracks, evaluated.
    ASSERT_EQ(doc.GetObjectCount(), 3);
    EXPECT_GT(doc.GetTrack(0)->GetPointCount(), 15);
    EXPECT_FALSE(doc.m_bRun);
    EXPECT_EQ(m_grabber->IsLocked(), 0);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Tracking stopped!");
    EXPECT_GT(m_services.draws, 40);
}

TEST_F(TrackRunTest, EscapeEndsTheRunAfterTheCurrentFrame)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    m_services.escapeAfterFrames = 10;
    doc.Start();
    EXPECT_EQ(m_services.statuses.size(), 10u);
    EXPECT_EQ(doc.GetObjectCount(), 2);
    EXPECT_EQ(U16At(FileBytes(), 66), 2);
    // Ten frames give ten points, so the frame in which Escape was seen still added its point.
    EXPECT_EQ(doc.GetTrack(0)->GetPointCount(), 10);
}

TEST_F(TrackRunTest, DocumentWithoutPathRunsNothing)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc(QString());
    doc.m_nTrackingMode = 0;
    doc.Start();
    const auto& boxes = MessageBoxRecorder::Instance().Requests();
    ASSERT_EQ(boxes.size(), 2u);
    // The empty path leaves the two blanks in the middle of the text.
    EXPECT_EQ(boxes[0].text, "File:  not found");
    EXPECT_EQ(boxes[1].text, "Tracking stopped!");
    EXPECT_TRUE(m_services.statuses.empty());
}

TEST_F(TrackRunTest, AppendAfterNoKeepsTracksAndContinuesTheCount)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    m_services.escapeAfterFrames = 12;
    doc.Start();
    ASSERT_EQ(doc.GetObjectCount(), 2);
    const int firstPoints = doc.GetTrack(0)->GetPointCount();

    // The grabber plays from its first frame again, so the new disc begins at its start position.
    // The old 12 texts must go too: they would already satisfy the limit of 8, and Escape would
    // read as pressed from the start.
    m_grabber->m_nNext = 0;
    m_grabber->m_discs = {{50, 200, 3, 0}};
    m_services.statuses.clear();
    m_services.escapeAfterFrames = 8;
    MessageBoxRecorder::Instance().Clear();
    // The question comes up inside Start, so its answer has to be queued beforehand. No to
    // overwriting means appending.
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    doc.Start();
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().front().text.contains("Overwrite"), true);
    const QByteArray bytes = FileBytes();
    EXPECT_EQ(U16At(bytes, 66), 3);
    ASSERT_EQ(doc.GetObjectCount(), 3);
    EXPECT_EQ(doc.GetTrack(0)->GetPointCount(), firstPoints);
    EXPECT_EQ(doc.GetTrack(2)->GetElement(0).m_Y, 200);
}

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
    // A point outside the live window is refused and left unchanged, not moved to the nearest
    // edge.
    CPoint pt(-500, -500);
    EXPECT_FALSE(doc.ScreenToImage(&pt));
    EXPECT_EQ(pt, CPoint(-500, -500));
}

TEST_F(TrackRunTest, ClosingTwiceDuringTheRunEndsItCleanly)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    doc.m_nTrackingMode = 0;
    std::vector<BOOL> answers;
    m_onFrame = [&](int frame) {
        if (frame == 8) {
            // Both requests are refused, since the run is still on the stack and uses the
            // document, but they end the run. Frame 8 is still finished: frames 0 to 8 make the 9
            // status texts expected below.
            answers.push_back(doc.CanCloseFrame(nullptr));
            answers.push_back(doc.CanCloseFrame(nullptr));
        }
    };
    doc.Start();
    EXPECT_EQ(answers, (std::vector<BOOL>{FALSE, FALSE}));
    EXPECT_EQ(m_services.statuses.size(), 9u);
    EXPECT_FALSE(doc.IsRunOnStack());
    EXPECT_EQ(doc.GetObjectCount(), 2);
    EXPECT_EQ(U16At(FileBytes(), 66), 2);
}

TEST_F(TrackRunTest, TrackFileFullEndsTheRunWithAMessage)
{
    Grab(kTwoDiscs);
    COrvanDoc& doc = NewDoc();
    // The run is built by hand, without Start, so that WriteBatch can be called with prepared
    // engines.
    CTrackRun run(doc, m_services);
    ASSERT_TRUE(run.OpenFile());
    // An engine with finished pieces of 5 points each.
    auto engineWith = [](int pieces, DWORD inFile) {
        auto engine = std::make_unique<CFolDoc>();
        auto* track = new CTrack;
        track->SetSize(5 * pieces, 0);
        for (int i = 0; i < 5 * pieces; ++i) {
            C3DTrackElement2009 p;
            // Every fifth element opens a piece and holds its count of 5 in the time field; with
            // two pieces these are elements 0 and 5.
            p.m_Time = i % 5 == 0 ? 5 : DWORD(i);
            track->AddPoint(p, 0);
        }
        engine->m_pObj[0] = track;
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
        // Set again for each case, since WriteBatch clears it; otherwise the second check would
        // pass on the first case's result.
        doc.m_bRun = TRUE;
        auto engine = engineWith(c.pieces, c.inFile);
        run.WriteBatch(*engine);
        EXPECT_FALSE(doc.m_bRun) << c.pieces;
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains("65535")) << c.pieces;
        EXPECT_EQ(U16At(FileBytes(), 66), c.count) << c.pieces;
    }
}
