// The track record: points and frames from the old layouts, the smoothed
// positions, reading by frame, the table texts, the export and merging.
#include "platform/archive/Archive.h"
#include "platform/object/InvalidArgException.h"
#include "tests/common/Bytes.h"
#include "tests/tracking/TrackFixture.h"

#include <sstream>

// Checks how a track stores its points and gives them back: read from old bytes, added up to a
// capacity, smoothed, interpolated, written as text, predicted, joined and copied. Tracks come
// from MakeTrack with explicit times or, where storage itself is tested, from a bare CTrack.
// Element 0 plays a double part: its time field holds the point count, and the time of the first
// point is derived as that of the second less 40 ms. What an index means depends on the shared
// TrackContext, whose bByFrame turns it from a stored point into a frame.
class TrackRecord : public TrackTest {};

namespace {

// One track of version -1: 10-byte records of u16 time, x, y, area, outline.
QByteArray OldestTrack(const std::vector<int>& times)
{
    Bytes b;
    // Only time and x vary. The constants 20, 30 and 40 differ from each other, so a field read
    // from the wrong place shows up.
    for (std::size_t i = 0; i < times.size(); ++i)
        b.u16(std::uint16_t(times[i])).u16(std::uint16_t(10 * i)).u16(20).u16(30).u16(40);
    return b.data();
}

} // namespace

TEST_F(TrackRecord, OldestLayoutRebuildsFramesAndTimesFromQuarterSteps)
{
    // The first time value, 3, is the number of points. The second, 4, becomes frame 1 at 40 ms,
    // and 6 lies two units later, so it becomes frame 3 at 120 ms.
    QByteArray bytes = OldestTrack({3, 4, 6});
    CArchive ar(&bytes, CArchive::load);
    CTrack track;
    track.SerializePoints(ar, -1);
    ASSERT_EQ(track.GetPointCount(), 3);
    EXPECT_EQ(track.GetFrame(0), 0);
    EXPECT_EQ(track.GetFrame(1), 1);
    EXPECT_EQ(track.GetFrame(2), 3);
    EXPECT_EQ(track.GetTime(1), 40);
    EXPECT_EQ(track.GetTime(2), 120);
    EXPECT_EQ(track.GetTime(0), 0); // 40 - 40
    EXPECT_EQ(track.GetPosX(2), 20.0);
    EXPECT_EQ(track.GetArea(2), 30.0);
}

TEST_F(TrackRecord, SmoothedPositionsAverageFiveClampedPoints)
{
    auto track = MakeTrack({{0, 0, 0}, {3, 0, 40}, {6, 0, 80}, {9, 0, 120}});
    // The ends keep their own position. Index 1 averages 0, 0, 3, 6, 9 to 3.6, its missing left
    // neighbour replaced by the first point; index 2 averages 0, 3, 6, 9, 9 to 5.4.
    const double expected[] = {0.0, 3.6, 5.4, 9.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(track->GetAvgPosX(i), expected[i], 1e-12) << i;
}

TEST_F(TrackRecord, AddPointRefusesAFullTrackAndKeepsOnlyAdvancedPoints)
{
    CTrack track;
    track.SetSize(2, 0);
    C3DTrackElement2009 p;
    // With 0 as third argument the point is accepted but the count stays, so two more points still
    // fit into the capacity of 2.
    EXPECT_EQ(track.AddPoint(p, 0, 0), 1);
    EXPECT_EQ(track.GetPointCount(), 0);
    EXPECT_EQ(track.AddPoint(p, 0), 1);
    EXPECT_EQ(track.AddPoint(p, 1), 1);
    EXPECT_EQ(track.AddPoint(p, 2), 0);
    EXPECT_EQ(track.GetPointCount(), 2);
    EXPECT_THROW(track.SetSize(-1, 0), CInvalidArgException);
}

TEST_F(TrackRecord, EveryRecordOfTheCapacityIsThereAndUnwrittenOnesReadZero)
{
    // The records grow with the points; the capacity is the bound of every
    // index whatever has been written yet.
    CTrack track;
    track.SetSize(5000, 0);
    EXPECT_EQ(track.GetCapacity(), 5000);
    C3DTrackElement2009 p;
    p.m_X = 7;
    // One record short of the capacity, so that index 4999 is valid but not yet written when it is
    // read below.
    for (int i = 0; i < 4999; ++i)
        ASSERT_EQ(track.AddPoint(p, WORD(i)), 1) << i;
    // Reads through a const reference use the const accessor, apart from the writable one that the
    // loop further down stores through.
    const CTrack& view = track;
    EXPECT_EQ(view.GetElement(4999).m_X, 0);
    EXPECT_EQ(track.GetFrame(4999), 0);
    EXPECT_EQ(track.AddPoint(p, 4999), 1);
    EXPECT_EQ(track.AddPoint(p, 5000), 0);
    EXPECT_EQ(view.GetElement(4999).m_X, 7);
    EXPECT_EQ(track.GetFrame(4998), 4998);
    EXPECT_THROW(view.GetElement(5000), CInvalidArgException);
    EXPECT_THROW(track.GetFrame(5000), CInvalidArgException);

    struct Case {
        int capacity;
        int written;
        int read;
        int x;
    };
    // A smaller capacity keeps the records below it; growing again reads
    // zero beyond what was kept, as a freshly sized buffer would.
    const Case cases[] = {{100, 3, 2, 7}, {100, 3, 50, 0}, {2, 3, 1, 7}, {4000, 0, 3999, 0}};
    for (const Case& c : cases) {
        CTrack t;
        t.SetSize(100, 0);
        for (int i = 0; i < c.written; ++i)
            t.AddPoint(p, 0);
        t.SetSize(c.capacity, 0);
        // Only the shrunken track grows again. Its third point was cut off, and index 1 must still
        // hold 7.
        if (c.capacity == 2)
            t.SetSize(100, 0);
        EXPECT_EQ(static_cast<const CTrack&>(t).GetElement(c.read).m_X, c.x) << c.capacity << " " << c.read;
        // A record written through the index is there for the next reader.
        t.GetElement(c.read).m_Y = 9;
        EXPECT_EQ(static_cast<const CTrack&>(t).GetElement(c.read).m_Y, 9);
    }
}

TEST_F(TrackRecord, ByFrameReadingInterpolatesBetweenStoredPoints)
{
    auto track = MakeTrack({{0, 0, 0}, {10, 0, 40}, {40, 30, 160}}); // frames 0, 1, 4
    // The switch is set after the track is built; the stored points stay as they are and only
    // their reading changes. Frame 2 lies a third of the way from frame 1 to 4, so x is 10 + 30 /
    // 3 = 20, and y at frame 3 is 30 * 2 / 3 = 20.
    TrackContext().bByFrame = TRUE;
    EXPECT_EQ(track->GetSeriesLength(), 5);
    EXPECT_DOUBLE_EQ(track->GetPosX(1), 10.0);
    EXPECT_DOUBLE_EQ(track->GetPosX(2), 20.0);
    EXPECT_DOUBLE_EQ(track->GetPosY(3), 20.0);
    EXPECT_DOUBLE_EQ(track->GetPosX(4), 40.0);
    EXPECT_EQ(track->GetTime(3), 120);
    EXPECT_EQ(track->GetFrame(3), 3);
}

TEST_F(TrackRecord, PointAndTrackTexts)
{
    auto track = MakeTrack({{0, 0, 0}, {3, 4, 1040}, {6, 8, 1080}, {9, 12, 1120}});
    track->Evaluate(2, 1.0f);
    struct Cell {
        int col;
        int point;
        const char* text;
    };
    // Point 0 shows 1000, which is 1040 less 40, and has no step before it, hence 0.00. Index 4 is
    // one past the last point and gives a text instead of an exception.
    for (const Cell& c : {Cell{0, 2, "0"}, Cell{1, 3, "3"}, Cell{2, 2, "1080"}, Cell{2, 0, "1000"}, Cell{3, 3, "9"},
                          Cell{8, 1, "5.00"}, Cell{8, 0, "0.00"}, Cell{3, 4, "overflow"}, Cell{0, 4, "overflow"}})
        EXPECT_EQ(track->GetPointText(c.col, c.point), QString::fromLatin1(c.text)) << c.col << "," << c.point;

    for (const auto& [col, text] : std::vector<std::pair<int, const char*>>{
             {0, "0"}, {1, "3"}, {2, "15.00"}, {3, "187.50"}, {6, "100.0%"}, {8, "d"}, {9, "0"}, {13, "0"}, {15, ""}})
        EXPECT_EQ(track->GetTrackText(col), QString::fromLatin1(text)) << col;
    track->m_nHyper = 2;
    EXPECT_EQ(track->GetTrackText(9), QStringLiteral("Transitional"));

    QStringList titles;
    track->GetColumnTitles(titles, 0);
    // Valid columns are 0 to 14, which is why column 15 gave an empty text above.
    EXPECT_EQ(titles.size(), 15);
    EXPECT_EQ(titles[12], QStringLiteral("ALH   "));
    EXPECT_EQ(track->GetChannelName(14), QStringLiteral("Undef"));
    EXPECT_EQ(track->GetChannelValue(1, 14), -1.0);
    // GetChannelValue takes the point first and the channel second, the reverse of GetPointText.
    EXPECT_DOUBLE_EQ(track->GetChannelValue(2, 8), 5.0);
}

TEST_F(TrackRecord, ExportWritesZeroForTheFirstTimeAndStoredTimesAfter)
{
    auto track = MakeTrack({{0, 0, 0}, {3, 4, 1040}, {6, 8, 1080}});
    std::ostringstream out;
    track->ExportPoints(out, QStringLiteral(";"));
    std::istringstream lines(out.str());
    std::string header, first, second;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    // The separator passed in applies to the rows; the header keeps its commas.
    EXPECT_EQ(header, "[TIME],[X],[Y],[Z],[DISTANCE],[AREA],[OUTLINE],[HA],[TANGENT]");
    // The comparison covers the fields before the first 0.00. If that mark is absent, find returns
    // npos, substr yields the whole line and the test fails.
    EXPECT_EQ(first.substr(0, first.find(";0.00;")), "0;0;0;0");
    EXPECT_EQ(second.substr(0, second.find(";100;")), "1040;3;4;0;5.00");
}

TEST_F(TrackRecord, PredictionContinuesTheStepFromTheFifthLastPoint)
{
    auto shortTrack = MakeTrack({{1, 2, 0}, {3, 4, 40}});
    EXPECT_EQ(shortTrack->PredictPosition(), CPoint(3, 4));
    // The y values grow as squares so that the choice of step matters: repeating the last step of
    // (10, 9) would give (60, 34) instead.
    auto track = MakeTrack(Path(6, [](int i) { return 10 * i; }, [](int i) { return i * i; }));
    // Last (50, 25) plus point 2 - point 1 = (10, 3).
    EXPECT_EQ(track->PredictPosition(), CPoint(60, 28));
    CTrack empty;
    EXPECT_EQ(empty.PredictPosition(), CPoint(0, 0));
}

TEST_F(TrackRecord, MergeDistanceAndAppend)
{
    auto first = MakeTrack(Path(4, [](int i) { return 5 * i; }, [](int) { return 0; }));
    auto next = MakeTrack({{20, 0, 0}, {25, 0, 200}, {30, 0, 240}, {35, 0, 280}});
    first->Evaluate(2, 1.0f);
    next->Evaluate(2, 1.0f);
    // Gap: next starts at 200 - 40 = 160 ms, first ends at 120 ms.
    EXPECT_DOUBLE_EQ(first->GetMergeDistance(*next), 5.0);
    // A piece of a single point is refused with the same -1 as one that starts too early.
    EXPECT_EQ(next->GetMergeDistance(*first), -1.0); // runs backwards in time
    auto single = MakeTrack({{20, 0, 0}});
    EXPECT_EQ(first->GetMergeDistance(*single), -1.0);

    first->Append(*next);
    ASSERT_EQ(first->GetPointCount(), 8);
    EXPECT_EQ(first->GetElement(0).m_Time, 8u);
    // Element 0 of the second track held a count. Once it is a point in the middle it needs a real
    // time, 200 - 40 = 160, which keeps the frames consecutive.
    EXPECT_EQ(first->GetElement(4).m_Time, 160u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(first->GetFrame(i), i) << i;
}

TEST_F(TrackRecord, AssignmentCopiesPointsAndMeasuresButNotTheBaseFields)
{
    auto source = MakeTrack({{0, 0, 0}, {5, 0, 40}, {5, 0, 80}, {5, 0, 120}, {10, 0, 160}});
    source->Evaluate(1, 1.0f);
    source->m_nWhoClass = 4;
    // A value other than the default, so that a copied base field would be noticed.
    source->m_dClass = 9;
    CTrack copy;
    copy = *source;
    EXPECT_EQ(copy.GetPointCount(), 5);
    EXPECT_EQ(copy.GetFrame(4), 4);
    EXPECT_EQ(copy.m_dVCL, source->m_dVCL);
    EXPECT_EQ(copy.m_nWhoClass, 4);
    EXPECT_EQ(copy.GetStopReactions().size(), 1u);
    EXPECT_EQ(copy.m_dClass, 0);
    EXPECT_EQ(copy.m_ID, CTrack::kObjectKind);
}
