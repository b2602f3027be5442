// The measurement of a field: the grabber's calls in order, the refusals,
// and the whole road with the capture library's test-pattern camera on a
// real SQLite file, with the screenshots of the form and the WHO statistics.
#include "tests/samples/forms/ResultsTestSupport.h"

#include "capture/FGDShow.h"
#include "capture/Grabbix.h"
#include "capture/TestPatternSource.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/image/DIB.h"
#include "platform/strings/StringTable.h"
#include "tests/common/TestSupport.h"
#include "tests/capture/TestPatternCamera.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackElement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

#include <array>
#include <deque>

namespace {

constexpr UINT kMeasureCommand = 45280, kStatisticsCommand = 45282;
// A bound on waiting for the camera's image lock (it is held for one frame's
// copy), only so that a fault shows as a failure instead of a hang.
constexpr unsigned long kLockWaitMs = 10000;

// A bright blob of the test pattern: its centre and its colour (the
// strongest channel).
struct Disc {
    double x = 0, y = 0;
    int colour = 0;
};

// The discs of a 24-bit frame; the top row, which codes the frame number, is
// left out.
std::vector<Disc> FindDiscs(const CDIB& image)
{
    const int w = int(image.GetWidth()), h = int(image.GetHeight());
    const int stride = int(image.GetStorageWidth());
    const BYTE* bits = image.GetLPDIBBITS();
    const auto pixel = [&](int x, int y) { return bits + std::size_t(stride) * std::size_t(h - 1 - y) + 3 * x; };
    const auto bright = [&](int x, int y) {
        const BYTE* p = pixel(x, y);
        return std::max({p[0], p[1], p[2]}) > 100;
    };
    std::vector<char> seen(std::size_t(w * h), 0);
    std::vector<Disc> discs;
    for (int y = 1; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[std::size_t(y * w + x)] || !bright(x, y))
                continue;
            double sx = 0, sy = 0;
            int n = 0;
            std::array<long, 3> channels{};
            std::deque<std::pair<int, int>> open{{x, y}};
            seen[std::size_t(y * w + x)] = 1;
            while (!open.empty()) {
                const auto [px, py] = open.front();
                open.pop_front();
                sx += px;
                sy += py;
                ++n;
                for (int c = 0; c < 3; ++c)
                    channels[std::size_t(c)] += pixel(px, py)[c];
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < 0 || qy < 1 || qx >= w || qy >= h || seen[std::size_t(qy * w + qx)] || !bright(qx, qy))
                        continue;
                    seen[std::size_t(qy * w + qx)] = 1;
                    open.push_back({qx, qy});
                }
            }
            Disc d;
            d.x = sx / n;
            d.y = sy / n;
            d.colour = int(std::max_element(channels.begin(), channels.end()) - channels.begin());
            discs.push_back(d);
        }
    return discs;
}

} // namespace

class MeasurementTest : public ResultsFormTest {
protected:
    // The counter hands over a measured field: two cells, both followed (a
    // field that finds or follows no cell is not stored).
    void SetUp() override
    {
        ResultsFormTest::SetUp();
        m_nextCount.dwCount = 2;
        m_nextTracks = {{5, 8, 10, 10, 3, 0}, {1, 8, 50, 50, 0, 0}};
    }
    void TearDown() override
    {
        if (m_pCamera) {
            m_pCamera->Exit();
            m_pCamera->SetSourceFactory({});
        }
        ResultsFormTest::TearDown();
    }

    // The library's grabber on the test-pattern camera, initialised.
    bool StartCamera()
    {
        m_pCamera = dynamic_cast<CFGDShow*>(GetFG());
        if (!m_pCamera)
            return false;
        const LiveFormat format{320, 240, 24, 0.0};
        UseTestPatternCamera(*m_pCamera, format);
        m_pCamera->SetVideoSource(FG_SOURCE_WDM);
        m_parent.resize(320, 240);
        return m_pCamera->Init(&m_image, &m_parent, CRect(0, 0, 320, 240), 0);
    }

    // The field count over the camera: the discs of the first frame, then
    // one track per disc colour over the following frames, written to the
    // document's file.
    int CountWithCamera(COrvanDoc& doc, sFieldCount& count)
    {
        constexpr int kFrames = 12;
        std::array<std::vector<std::pair<Disc, long>>, 3> paths;
        long firstFrame = -1;
        for (int f = 0; f < kFrames; ++f) {
            m_pCamera->Snapshot(0);
            // The camera goes on writing frames into the image: it is read
            // under the image lock, as the program draws it, so a frame
            // half-written on a busy machine is never counted.
            long frame = 0;
            std::vector<Disc> discs;
            {
                EXPECT_TRUE(m_pCamera->LockImage(kLockWaitMs));
                const BYTE* top =
                    m_image.GetLPDIBBITS() + std::size_t(m_image.GetStorageWidth()) * (m_image.GetHeight() - 1);
                frame = CTestPatternSource::ReadFrameNumber(top, 24);
                discs = FindDiscs(m_image);
                m_pCamera->UnlockImage();
            }
            if (firstFrame < 0)
                firstFrame = frame;
            if (f == 0) {
                count = sFieldCount{};
                count.dwCount = std::uint32_t(discs.size());
                count.dwFieldValue = count.dwCount;
                count.fConcentration = float(discs.size()) / 2.0f;
                m_nCounted.push_back(int(discs.size()));
            }
            for (const Disc& d : discs)
                paths[std::size_t(d.colour)].push_back({d, frame - firstFrame});
        }
        for (const auto& path : paths) {
            if (path.size() < 2)
                continue;
            CTrack* track = doc.AddNewTrack();
            track->SetSize(int(path.size()), 0);
            for (std::size_t i = 0; i < path.size(); ++i) {
                C3DTrackElement2009 e;
                const DWORD time = i == 0 ? DWORD(path.size()) : DWORD(40 * path[i].second);
                e.Set(time, WORD(path[i].first.x), WORD(path[i].first.y), 0, 100, 40, 0.0f, 0, 0);
                track->AddPoint(e, WORD(path[i].second));
            }
            track->Evaluate(doc.m_nStopReactThres, 1.0f);
        }
        doc.m_nFrameCounter = kFrames;
        doc.OnSaveDocument(doc.GetPathName());
        return 1;
    }

    double ShareSum(long row)
    {
        double sum = 0;
        for (const char* column : {"Immotil", "LokalMotil", "Kreislaeufer", "Traege", "SchnellLinearProg"})
            sum += Stored(row, QLatin1String(column)).toDouble();
        return sum;
    }
    long LastRow()
    {
        QSqlQuery q = Db().Query(QStringLiteral("SELECT MAX(ResultID) FROM RESULTS"));
        q.next();
        return long(q.value(0).toLongLong());
    }

    CFGDShow* m_pCamera = nullptr;
    CDIB m_image;
    QWidget m_parent;
    std::vector<int> m_nCounted;
};

TEST_F(MeasurementTest, RecordingFirstCallsTheGrabberInItsOrder)
{
    AddCurrentPatient();
    OpenForm();
    m_resultsApp.m_nPlayback = 1;
    m_resultsApp.m_nRunTime = 2500;
    m_resultsApp.m_pLog = &m_grabber.m_log;
    m_grabber.m_params[211] = 0;
    m_grabber.m_log.clear();
    m_form->ExecuteCommand(kMeasureCommand);
    EXPECT_EQ(m_grabber.m_log, (std::vector<std::string>{"command 40003", "set 206=2500", "set 210=1", "get 211",
                                                          "set 211=1", "capture", "set 210=0", "set 211=0"}));
    EXPECT_EQ(m_nCounts, 1);

    // A failed recording stops the measurement; the row stays.
    m_grabber.m_nCaptureResult = 0;
    m_form->ExecuteCommand(kMeasureCommand);
    EXPECT_EQ(m_nCounts, 1);
    EXPECT_EQ(RowCount(), 2);
}

TEST_F(MeasurementTest, PlaybackAndStillCamerasRecordNothing)
{
    AddCurrentPatient();
    OpenForm();
    m_resultsApp.m_nPlayback = 1;
    m_resultsApp.m_pLog = &m_grabber.m_log;
    struct Case {
        bool playback;
        int source;
        long position;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        // a played-back recording at its end goes off and is recorded anew
        {true, 1, 100, {"get 202", "get 202", "set 221=0"}},
        // one that still plays is asked for the frames it has left
        {true, 1, 50, {"get 202", "get 200", "get 201", "get 202"}},
        {true, 0, 100, {"get 200", "get 201"}}, // a video file plays on (frames unknown here)
        {false, 3, 0, {}},                      // a still camera records nothing
    };
    for (const Case& c : cases) {
        m_grabber.m_bPlayback = c.playback;
        m_grabber.m_nSource = c.source;
        m_grabber.m_params[202] = c.position;
        m_grabber.m_log.clear();
        const int counts = m_nCounts;
        m_form->ExecuteCommand(kMeasureCommand);
        EXPECT_EQ(m_grabber.m_log, c.log) << c.source << " " << c.position;
        EXPECT_EQ(m_nCounts, counts + 1);
    }
}

TEST_F(MeasurementTest, AVideoAtItsEndStoresNoFieldAndSaysToRewind)
{
    AddCurrentPatient();
    OpenForm();
    m_grabber.m_bPlayback = true;
    m_grabber.m_nSource = 0;
    m_grabber.m_params[200] = 60;
    struct Case {
        long position;
        bool measured;
    };
    // A track needs three points: three frames after the shown one.
    for (const Case& c : {Case{59, false}, Case{57, false}, Case{56, true}, Case{0, true}}) {
        m_grabber.m_params[201] = c.position;
        const int counts = m_nCounts;
        const int rows = RowCount();
        Boxes().Clear();
        m_form->ExecuteCommand(kMeasureCommand);
        EXPECT_EQ(m_nCounts, counts + (c.measured ? 1 : 0)) << "frame " << c.position;
        EXPECT_EQ(RowCount(), rows + (c.measured ? 1 : 0)) << "frame " << c.position;
        if (!c.measured)
            EXPECT_TRUE(Boxes().LastText().contains(QStringLiteral("Rewind it in the Player")))
                << Boxes().LastText().toStdString();
    }
}

TEST_F(MeasurementTest, WithoutVideoNothingIsAdded)
{
    AddCurrentPatient();
    OpenForm();
    m_grabber.m_bInit = false;
    m_form->OnStartMeasurement();
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Video not initialized!"));
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(m_nCounts, 0);
}

TEST_F(MeasurementTest, AnExistingTrackFileIsOverwrittenOnlyAfterAsking)
{
    AddCurrentPatient();
    OpenForm();
    // The first row of a fresh table is ResultID 1.
    WriteTrackFile(QStringLiteral("1.fow"), {{5, 4, 1, 1, 1, 1}}, 4);
    Boxes().QueueAnswer(IDCANCEL);
    m_form->ExecuteCommand(kMeasureCommand);
    EXPECT_EQ(Boxes().LastText(), LoadStringResource(IDS_OVERWRITE_MEASUREMENT));
    EXPECT_EQ(m_nCounts, 0);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(Stored(1, QStringLiteral("SpurDateiname")).toString(), QStringLiteral("1.fow"));
}

TEST_F(MeasurementTest, EnterAtTheOverwriteQuestionKeepsTheEarlierTrackFile)
{
    AddCurrentPatient();
    OpenForm();
    WriteTrackFile(QStringLiteral("1.fow"), {{5, 4, 1, 1, 1, 1}}, 4);
    QFile earlier(m_resultsApp.m_strTracks + QStringLiteral("1.fow"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    m_form->ExecuteCommand(kMeasureCommand); // no answer given: the default button
    ASSERT_EQ(Boxes().Count(), 1);
    EXPECT_EQ(Boxes().Requests().front().type & MB_DEFMASK, unsigned(MB_DEFBUTTON2));
    EXPECT_EQ(m_nCounts, 0);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
}

TEST_F(MeasurementTest, AFieldWhoseTrackFileCannotBeWrittenStoresNoRowAndKeepsTheTotals)
{
    AddCurrentPatient();
    OpenForm();
    m_nextCount.dwCount = 7;
    m_nextTracks = {{5, 8, 10, 10, 3, 0}, {1, 8, 50, 50, 0, 0}};
    m_form->ExecuteCommand(kMeasureCommand);
    ASSERT_EQ(RowCount(), 1);
    const UINT totals[] = {2120, 2121, 2124, 2127, 2132, 2308, 2312};
    const auto shownTotals = [&] {
        QStringList shown;
        for (UINT id : totals)
            shown << Shown(id);
        return shown;
    };
    const QStringList before = shownTotals();
    const std::size_t vaps = m_form->m_arVap[0].size();
    const QString goodFolder = m_resultsApp.m_strTracks;

    // The run could not make the field's file (a full disc): it says why,
    // the counter answers 0 and the document keeps the reason.
    const auto failedRun = [this](COrvanDoc& doc, sFieldCount&, CDocument*) {
        ++m_nCounts;
        doc.m_strRunFileError = QStringLiteral("No space left on device");
        return 0;
    };
    const struct {
        const char* what;
        QString folder;
        bool runs;
        const char* named; // what the message must name
    } cases[] = {
        {"a track folder that cannot be made", QStringLiteral("/proc/torvex/fow/"), false, "/proc/torvex/fow"},
        {"a track file that cannot be written", goodFolder, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_resultsApp.m_strTracks = c.folder;
        if (c.runs)
            SetFieldCounter(failedRun);
        Boxes().Clear();
        const int counts = m_nCounts;
        m_form->ExecuteCommand(kMeasureCommand);
        EXPECT_EQ(m_nCounts, counts + (c.runs ? 1 : 0));
        EXPECT_EQ(RowCount(), 1) << "a row was stored for the failed field";
        EXPECT_EQ(shownTotals(), before);
        EXPECT_EQ(m_form->m_arVap[0].size(), vaps);
        if (!c.runs) {
            ASSERT_EQ(Boxes().Count(), 1);
            EXPECT_TRUE(Boxes().LastText().contains(QLatin1String(c.named))) << Boxes().LastText().toStdString();
            EXPECT_TRUE(Boxes().LastText().contains(QLatin1String("could not be written")))
                << Boxes().LastText().toStdString();
            EXPECT_FALSE(QFileInfo::exists(c.folder));
        }
    }
}

// A sample's first Go that finds no cell, or follows none of them, stores
// nothing, and the form shows no field: not the row begun and dropped.
TEST_F(MeasurementTest, AFirstFieldThatMeasuredNothingLeavesTheFormWithoutAField)
{
    AddCurrentPatient();
    OpenForm();
    const struct {
        const char* what;
        std::uint32_t cells;
    } cases[] = {{"no cell found", 0}, {"no cell followed", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_nextCount.dwCount = c.cells;
        m_nextTracks.clear();
        Boxes().Clear();
        m_form->ExecuteCommand(kMeasureCommand);
        EXPECT_EQ(RowCount(), 0) << "a row was stored for a field that measured nothing";
        EXPECT_EQ(Boxes().Count(), 1);
        EXPECT_EQ(Shown(2121), QStringLiteral("0/0")) << "the form shows the dropped field";
    }
}

// A field that stores nothing whose row the database refuses to delete (a
// trigger stands for a lock or an archive rule): the user reads the
// database's refusal and that the field stays, not that nothing was
// stored, and the row keeps its track file. For each road that drops the
// row: nothing measured, a frame the grabber kept, a track file that could
// not be written.
TEST_F(MeasurementTest, AFieldWhoseRowCannotBeDroppedSaysSoAndKeepsTheRowAndItsTrackFile)
{
    AddCurrentPatient();
    OpenForm();
    Db().Execute(QStringLiteral("CREATE TRIGGER keep_results BEFORE DELETE ON RESULTS "
                                "BEGIN SELECT RAISE(ABORT, 'results are archived'); END"));
    const auto writtenThenFailed = [](const QString& frameError, const QString& fileError) {
        return [frameError, fileError](COrvanDoc& doc, sFieldCount&, CDocument*) {
            doc.OnSaveDocument(doc.GetPathName());
            doc.m_strFrameError = frameError;
            doc.m_strRunFileError = fileError;
            return 0;
        };
    };
    const struct {
        const char* what;
        FieldCounter counter; // empty: the fixture's, which follows nothing
    } cases[] = {
        {"nothing measured", {}},
        {"a frame the grabber kept", writtenThenFailed(COrvanDoc::FrameNotReadText(), {})},
        {"a track file that could not be written", writtenThenFailed({}, QStringLiteral("No space left on device"))},
    };
    int rows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.counter)
            SetFieldCounter(c.counter);
        m_nextCount.dwCount = 0;
        m_nextTracks.clear();
        Boxes().Clear();
        m_form->ExecuteCommand(kMeasureCommand);
        ASSERT_EQ(RowCount(), ++rows) << "the row the database kept is gone";
        const long id = LastRow();
        const QString path = m_resultsApp.m_strTracks + Stored(id, QStringLiteral("SpurDateiname")).toString();
        EXPECT_TRUE(QFile::exists(path)) << "the track file of the row that stays was removed";
        ASSERT_GE(Boxes().Count(), 1);
        const QString said = Boxes().LastText();
        EXPECT_TRUE(said.contains(QLatin1String("results are archived"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("could not be removed"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("stays"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("no field is stored"), Qt::CaseInsensitive)) << said.toStdString();
    }
}

TEST_F(MeasurementTest, MeasuringWithTheTestPatternCameraStoresTwoFields)
{
    SetResultsGrabber(nullptr); // the capture library's own grabber
    ASSERT_TRUE(StartCamera());
    SetFieldCounter([this](COrvanDoc& doc, sFieldCount& count, CDocument*) { return CountWithCamera(doc, count); });
    AddCurrentPatient(QStringLiteral("Schmidt"));
    OpenForm();
    m_frame->show();

    m_form->ExecuteCommand(kMeasureCommand);
    ASSERT_EQ(RowCount(), 1);
    const long first = LastRow();
    const QString name = Stored(first, QStringLiteral("SpurDateiname")).toString();
    EXPECT_EQ(name, QStringLiteral("%1.fow").arg(first));
    const QString path = m_resultsApp.m_strTracks + name;
    ASSERT_TRUE(QFile::exists(path));
    COrvanDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(path));
    ASSERT_EQ(m_nCounted.size(), 1u);
    // Discs that touch in the counted frame count as one; each is followed
    // by its colour.
    EXPECT_GE(m_nCounted[0], 1);
    EXPECT_LE(m_nCounted[0], CTestPatternSource::DiscCount);
    EXPECT_EQ(reread.GetObjectCount(), CTestPatternSource::DiscCount);
    EXPECT_EQ(Stored(first, QStringLiteral("AnzahlSpuren")).toInt(), m_nCounted[0]);
    EXPECT_NEAR(ShareSum(first), 100.0, 1e-3);
    ASSERT_EQ(m_form->m_arVap[0].size(), std::size_t(reread.GetObjectCount()));
    for (int i = 0; i < reread.GetObjectCount(); ++i)
        EXPECT_FLOAT_EQ(m_form->m_arVap[0][std::size_t(i)], float(reread.GetTrack(i)->m_dVAP));
    EXPECT_EQ(Shown(2121), QStringLiteral("1/1"));
    EXPECT_EQ(Shown(2124), QString::number(m_nCounted[0]));

    m_form->ExecuteCommand(kMeasureCommand);
    ASSERT_EQ(RowCount(), 2);
    const long second = LastRow();
    EXPECT_GT(second, first);
    EXPECT_EQ(Stored(second, QStringLiteral("SpurDateiname")).toString(), QStringLiteral("%1.fow").arg(second));
    EXPECT_TRUE(QFile::exists(m_resultsApp.m_strTracks + QStringLiteral("%1.fow").arg(second)));
    EXPECT_TRUE(QFile::exists(path)) << "the first field keeps its file";
    EXPECT_EQ(Shown(2121), QStringLiteral("2/2"));
    COrvanDoc secondFile;
    ASSERT_TRUE(secondFile.OnOpenDocument(m_resultsApp.m_strTracks + QStringLiteral("%1.fow").arg(second)));
    EXPECT_EQ(m_form->m_arVap[0].size(), std::size_t(reread.GetObjectCount() + secondFile.GetObjectCount()));
    EXPECT_EQ(Shown(2120), QString::number(m_nCounted[0] + m_nCounted[1]));

    const QString out = testsupport::OutputFolder();
    QDir().mkpath(out);
    EXPECT_TRUE(m_form->grab().save(out + QStringLiteral("/results-form.png")));

    const QString whoA = Shown(2238);
    QString shownA;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("WHO Statistics"));
        shownA = FindControlAs<QLineEdit>(dialog, 2051)->text();
        dialog->grab().save(out + QStringLiteral("/who-statistics.png"));
        dialog->close();
    });
    m_form->ExecuteCommand(kStatisticsCommand);
    EXPECT_EQ(shownA, whoA);
}
