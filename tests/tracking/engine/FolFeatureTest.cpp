// The optical-flow point set and the feature-point following engine on
// generated frames: textured blocks moving by known steps.
#include "tracking/engine/FolDocLkPyr.h"
#include "tracking/engine/FolLkPyrFlow.h"
#include "tracking/tracks/FolParams.h"

#include "image/engine/AOI2.h"
#include "tests/tracking/StubGrabber.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kW = 200;
constexpr int kH = 160;
// Frames where a vanished block is far from every other texture, even
// for the coarse levels of the flow's pyramid.
constexpr int kWideW = 640;
constexpr int kWideH = 400;

// A 16 x 16 block of 4 x 4 squares of fixed grey levels: corners to track.
void PaintBlock(CDIB& image, int left, int top, bool storedTopDown = false)
{
    static const BYTE kLevels[16] = {10, 200, 60, 150, 230, 30, 120, 80, 170, 40, 250, 90, 20, 140, 210, 70};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The levels are listed row by row, four to a row: pixel (5, 9) falls into square 2 ·
            // 4 + 1 = 9, level 40.
            const BYTE g = kLevels[(y / 4) * 4 + x / 4];
            // Mirrors the rows for frames stored the other way up: in a frame 160 high, image row
            // 40 is written to row 119.
            const int py = storedTopDown ? int(image.GetHeight()) - 1 - (top + y) : top + y;
            image.SetPixel(left + x, py, RGB(g, g, g));
        }
}

// A smooth spot of three bright bumps (Gaussians, sigma 4) around
// (cx, cy): a few features that the single-level flow follows over
// several pixels.
void PaintSpot(CDIB& image, int cx, int cy)
{
    struct Bump {
        int dx, dy;
        double height;
    };
    // Unequal heights and a triangular layout keep the three bumps distinguishable, so a feature
    // is not mistaken for its neighbour.
    const Bump bumps[] = {{-6, 0, 120}, {6, 0, 90}, {0, 7, 60}};
    // 20 pixels reach far enough for the bumps to fade: at the edge of the square each adds less
    // than one grey level to the background of 128, so the square itself has no visible border
    // that could become a feature.
    for (int y = cy - 20; y <= cy + 20; ++y)
        for (int x = cx - 20; x <= cx + 20; ++x) {
            double g = 128;
            for (const Bump& b : bumps) {
                const double r2 = double((x - cx - b.dx) * (x - cx - b.dx) + (y - cy - b.dy) * (y - cy - b.dy));
                // The divisor 32 is 2 · sigma² for sigma 4.
                g += b.height * std::exp(-r2 / 32.0);
            }
            // The bumps add up where they overlap; the tallest peak comes to about 253. The limit
            // keeps the value within a BYTE if the heights are changed.
            const BYTE v = BYTE(std::min(g, 255.0));
            image.SetPixel(x, y, RGB(v, v, v));
        }
}

CDIB Frame(const std::vector<CPoint>& blocks, bool storedTopDown = false, int width = kW, int height = kH)
{
    CDIB image;
    image.InitDIB(width, height, 24);
    // The even grey has no corners, so a frame without blocks offers no features, and with blocks
    // the features come from the blocks.
    image.SetAllGray(128);
    for (const CPoint& b : blocks)
        PaintBlock(image, b.x, b.y, storedTopDown);
    return image;
}

double Dist(const CPoint& a, const CPoint& b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

} // namespace

TEST(FolLkPyrFlow, TrackedPointsMoveWithTheBlocksInTopDownImageCoordinates)
{
    struct Case {
        BOOL flip;
        bool storedTopDown;
        CRect region;
        int dx, dy;
    };
    // The flip flag and the way the frame is stored change together, so the same image coordinates
    // are expected from each case. The third case also shifts the origin, since its region starts
    // at (10, 20).
    const Case cases[] = {
        {TRUE, false, CRect(0, 0, kW, kH), 3, 2},     // bottom-up frames, flipped
        {FALSE, true, CRect(0, 0, kW, kH), -2, 4},    // top-down frame memory
        {TRUE, false, CRect(10, 20, 150, 130), 4, -3}, // inside a region
    };
    for (const Case& c : cases) {
        const std::vector<CPoint> at = {{40, 40}, {100, 70}};
        CDIB f0 = Frame(at, c.storedTopDown);
        CDIB f1 = Frame({{40 + c.dx, 40 + c.dy}, {100 + c.dx, 70 + c.dy}}, c.storedTopDown);
        CFolLkPyrFlow flow;
        flow.Init(&f0, &c.region, c.flip);
        // The flow needs a frame before it can look for features. The next CopyFrame makes this
        // one the earlier of the pair that TrackPoints compares.
        flow.CopyFrame(&f0);
        const int n = flow.FindFeatures(100);
        ASSERT_GT(n, 8) << c.dx;
        std::vector<CPoint> before;
        for (int i = 0; i < n; ++i) {
            before.push_back(flow.GetCurPoint(i));
            // The features lie on the blocks, in image coordinates.
            const CPoint p = before.back();
            // The blocks cover 40 to 55 and 100 to 115 in x; a feature at a corner may lie a few
            // pixels outside, hence the margin.
            const bool onBlock = (p.x >= 38 && p.x <= 58 && p.y >= 38 && p.y <= 58) ||
                                 (p.x >= 98 && p.x <= 118 && p.y >= 68 && p.y <= 88);
            EXPECT_TRUE(onBlock) << p.x << "," << p.y;
        }
        flow.CopyFrame(&f1);
        EXPECT_EQ(flow.TrackPoints(), 0);
        // No point may be lost here: the loop below pairs old and new positions by index.
        ASSERT_EQ(flow.m_nCount, n);
        for (int i = 0; i < n; ++i) {
            const cv::Point2f q = flow.m_CurPts[std::size_t(i)];
            // m_CurPts counts from the region's corner, so its origin is added to get image
            // coordinates. GetCurPoint has that already included.
            const double x = q.x + flow.m_nRoiX;
            const double y = q.y + flow.m_nRoiY;
            // One half for the former position, which is kept in whole pixels, and one half for
            // the flow's own error.
            EXPECT_NEAR(x - before[std::size_t(i)].x, c.dx, 0.5 + 0.5) << i;
            EXPECT_NEAR(y - before[std::size_t(i)].y, c.dy, 0.5 + 0.5) << i;
            EXPECT_LE(Dist(flow.GetCurPoint(i), CPoint(before[std::size_t(i)].x + c.dx, before[std::size_t(i)].y + c.dy)),
                      1.0);
        }
    }
}

TEST(FolLkPyrFlow, LostPointsListTheirFormerIndicesAndTheRestKeepsItsOrder)
{
    CDIB f0 = Frame({{20, 20}, {300, 20}, {580, 20}}, false, kWideW, kWideH);
    CDIB f1 = Frame({{22, 20}, {302, 20}, {582, 20}}, false, kWideW, kWideH);
    CFolLkPyrFlow flow;
    flow.Init(&f0, nullptr, TRUE);
    flow.CopyFrame(&f0);
    // The last argument is the capacity of the list, not a property of the point. The point lies
    // on a corner between the block's squares, where the flow has something to hold on to.
    flow.AddFeature(24, 24, 100);
    // Far outside the frame: the flow cannot follow it.
    flow.AddFeature(-100, 24, 100);
    flow.AddFeature(584, 24, 100);
    flow.CopyFrame(&f1);
    EXPECT_EQ(flow.TrackPoints(), 1);
    // The index is the one from before the removal. The point that was number 2 has moved up to 1,
    // which the checks below rely on.
    EXPECT_EQ(flow.m_Lost, std::vector<int>{1});
    ASSERT_EQ(flow.m_nCount, 2);
    EXPECT_LE(Dist(flow.GetCurPoint(0), CPoint(26, 24)), 1.0);
    EXPECT_LE(Dist(flow.GetCurPoint(1), CPoint(586, 24)), 1.0);
}

TEST(FolLkPyrFlow, NewFeaturesFillTheFreePositionsInOrder)
{
    struct Case {
        std::vector<int> free;
        std::vector<int> newAt;
    };
    // The first list gives the free positions, the second where the new features must appear among
    // the eight points. With 0 and 6 free, the six old points end up at 1 to 5 and 7.
    const Case cases[] = {
        {{3, 4}, {3, 4}},
        {{6, 7}, {6, 7}}, // behind the last old point
        {{0, 6}, {0, 6}},
    };
    for (const Case& c : cases) {
        CDIB f = Frame({{120, 60}});
        CFolLkPyrFlow flow;
        flow.Init(&f, nullptr, TRUE);
        flow.CopyFrame(&f);
        // Six tracked points far from the block's features.
        for (int i = 0; i < 6; ++i)
            flow.AddFeature(10 + 10 * i, 140, 100);
        // Set by hand in place of a TrackPoints call that lost points.
        flow.m_Lost = c.free;
        std::vector<CPoint> out;
        // Two positions are free, so two features are taken although up to 100 points are allowed.
        EXPECT_EQ(flow.FindNewFeatures(100, &out), 2);
        ASSERT_EQ(flow.m_nCount, 8);
        ASSERT_EQ(out.size(), 2u);
        int old = 0;
        for (int i = 0; i < 8; ++i) {
            const CPoint p = flow.GetCurPoint(i);
            if (i == c.newAt[0] || i == c.newAt[1]) {
                EXPECT_EQ(p, out[i == c.newAt[0] ? 0 : 1]);
                // The new points lie on the block that starts at x = 120; the old ones end at x =
                // 60, so the two cannot be confused.
                EXPECT_GE(p.x, 118);
            } else {
                // old advances only at positions that hold an old point, which checks that their
                // order is unchanged.
                EXPECT_EQ(p, CPoint(10 + 10 * old++, 140)) << i;
            }
        }
    }
}

TEST(FolLkPyrFlow, StartPositionFile)
{
    QTemporaryDir dir;
    struct Case {
        QByteArray content;
        std::vector<cv::Point2f> points;
    };
    // 40 characters and the 27 of the phrase make 67, more than the part of the header that is
    // searched.
    const QByteArray longHeader = QByteArray(40, 'x') + "Torvex Tracking Import File\n1\t2\n";
    // The positions are stored relative to the region's corner (10, 20): 100 and 200 become 90 and
    // 180. Text in place of a number reads as 0, so "abc" gives -10. A line with a single number
    // is skipped, and a third column is ignored. Positions outside the region are kept.
    const Case cases[] = {
        {"Torvex Tracking Import File\n100\t200\nabc\t5\n7\n", {{90, 180}, {-10, -15}}},
        {"# Torvex Tracking Import File v2\n30\t40\textra\n", {{20, 20}}},
        {"Tracking Import\n100\t200\n", {}},
        {longHeader, {}}, // the phrase reaches past the 59 characters read
        // A position no frame holds makes the file damaged: nothing is taken.
        {"Torvex Tracking Import File\n1\t2\n-2147483648\t5\n", {}},
        {"Torvex Tracking Import File\n100\t99999999999999999999\n", {}},
        {"Torvex Tracking Import File\n65535\t-65535\n", {{65525, -65555}}},
    };
    int k = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("p%1.txt").arg(k++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        // Closed before it is read, so that the content has reached the disk.
        f.close();
        CDIB image = Frame({});
        CFolLkPyrFlow flow;
        const CRect region(10, 20, 150, 130);
        flow.Init(&image, &region, TRUE);
        EXPECT_EQ(flow.ReadStartPositions(path), int(c.points.size())) << c.content.constData();
        // The second condition keeps the loop inside the list if fewer points were read than
        // expected.
        for (std::size_t i = 0; i < c.points.size() && int(i) < flow.m_nCount; ++i)
            EXPECT_EQ(flow.m_CurPts[i], c.points[i]) << i;
    }
    CFolLkPyrFlow flow;
    // A missing file gives no points, even for a flow that was never initialised.
    EXPECT_EQ(flow.ReadStartPositions(dir.filePath(QStringLiteral("missing.txt"))), 0);
}

TEST(FolLkPyrFlow, AnotherCapacityKeepsTheTrackedPointsAndNothingGoesBeyondIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Torvex Tracking Import File\n10\t10\n20\t20\n30\t30\n");
    f.close();
    CDIB image = Frame({});
    CFolLkPyrFlow flow;
    flow.Init(&image, nullptr, TRUE);
    ASSERT_EQ(flow.ReadStartPositions(path), 3);
    // The list is made just as long as the file needs, so adding a point with capacity 100 has to
    // enlarge it and carry the three points over.
    EXPECT_EQ(flow.m_nAlloc, 3);
    EXPECT_EQ(flow.AddFeature(50, 60, 100), 4);
    EXPECT_EQ(flow.GetCurPoint(0), CPoint(10, 10));
    EXPECT_EQ(flow.GetCurPoint(2), CPoint(30, 30));
    EXPECT_EQ(flow.GetCurPoint(3), CPoint(50, 60));
    // A full list refuses the point.
    CFolLkPyrFlow small;
    small.Init(&image, nullptr, TRUE);
    EXPECT_EQ(small.AddFeature(1, 1, 2), 1);
    EXPECT_EQ(small.AddFeature(2, 2, 2), 2);
    // The return value is the number of points, which stays at 2 when the point is refused.
    EXPECT_EQ(small.AddFeature(3, 3, 2), 2);
    // From (2, 3) the point (2, 2) is 1 pixel away and (1, 1) more than 2, so index 1 is removed
    // and returned.
    EXPECT_EQ(small.RemoveNearestFeature(2, 3), 1);
    EXPECT_EQ(small.m_nCount, 1);
    CFolLkPyrFlow empty;
    EXPECT_EQ(empty.RemoveNearestFeature(0, 0), -1);
}

TEST(FolLkPyrFlow, RegionReachingTheRightOrBottomEdgeIsNotApplied)
{
    CDIB image = Frame({});
    struct Case {
        CRect rect;
        BOOL taken;
    };
    // In the 200 x 160 frame a right edge of 199 and a bottom of 159 are accepted. An edge at 200
    // or 160, or a left of -1, drops the region as a whole instead of trimming it, and the origin
    // stays at (0, 0).
    const Case cases[] = {{CRect(5, 6, kW - 1, kH - 1), TRUE},
                          {CRect(5, 6, kW, 100), FALSE},
                          {CRect(5, 6, 100, kH), FALSE},
                          {CRect(-1, 6, 100, 100), FALSE}};
    for (const Case& c : cases) {
        CFolLkPyrFlow flow;
        flow.Init(&image, &c.rect, TRUE);
        EXPECT_EQ(flow.m_nRoiX, c.taken ? 5 : 0);
        EXPECT_EQ(flow.m_nRoiY, c.taken ? 6 : 0);
    }
}

namespace {

// The engine on a stub grabber whose target image the test paints.
struct LkRig {
    CStubGrabber grabber{kWideW, kWideH, {}};
    sFolLkPyrParams params;
    CFolDocLkPyr engine;

    LkRig()
    {
        params.pGrabber = &grabber;
        engine.SetParams(&params);
        // Shown before InitFlow, so that the grabber already holds a frame of the wide size when
        // the flow is set up.
        Show({});
        engine.InitFlow(TRUE);
    }
    void Show(const std::vector<CPoint>& blocks)
    {
        grabber.m_image = Frame(blocks, false, kWideW, kWideH);
        // Points at the grabber's own copy, which stays valid until the next Show replaces its
        // content.
        grabber.m_pDIB = &grabber.m_image;
    }
    void ShowSpots(const std::vector<CPoint>& spots)
    {
        grabber.m_image = Frame({}, false, kWideW, kWideH);
        for (const CPoint& p : spots)
            PaintSpot(grabber.m_image, p.x, p.y);
        grabber.m_pDIB = &grabber.m_image;
    }
    // Step, AddObjectAt and Refill are used on the frame copied last, so the tests call this after
    // each Show. BeeStep is called without it.
    void Copy() { engine.m_Flow.CopyFrame(grabber.GetDIB()); }
};

} // namespace

TEST(FolDocLkPyr, StepAtTimeZeroDoesNothing)
{
    LkRig rig;
    rig.Show({{40, 40}});
    rig.Copy();
    ASSERT_EQ(rig.engine.AddObjectAt(44, 44), 1);
    // Taken after the copy, so a different count later could only come from Step.
    const int frames = rig.engine.m_Flow.m_nFrames;
    EXPECT_EQ(rig.engine.Step(0, nullptr), 0);
    EXPECT_EQ(rig.engine.m_Flow.m_nFrames, frames);
    EXPECT_EQ(rig.engine.GetObject(0)->GetPointCount(), 1);
}

TEST(FolDocLkPyr, LostPointsEndTheirSlotsAndTheOthersTakeTheRestInOrder)
{
    LkRig rig;
    const std::vector<CPoint> blocks = {{20, 20}, {300, 20}, {580, 20}, {300, 300}, {580, 300}};
    rig.Show(blocks);
    rig.Copy();
    for (const CPoint& b : blocks)
        rig.engine.AddObjectAt(b.x + 4, b.y + 4);
    ASSERT_EQ(rig.engine.GetObjectCount(), 5);
    // The flow loses points 1 and 3 (put far outside the frame); the
    // blocks move by (2, 1).
    rig.engine.m_Flow.m_CurPts[1] = cv::Point2f(-100, 20);
    rig.engine.m_Flow.m_CurPts[3] = cv::Point2f(300, -100);
    rig.Show({{22, 21}, {302, 21}, {582, 21}, {302, 301}, {582, 301}});
    rig.Copy();
    EXPECT_EQ(rig.engine.Step(40, nullptr), 3);
    for (int slot : {1, 3}) {
        EXPECT_FALSE(rig.engine.GetObject(slot)->m_bActive);
        // A piece shorter than 5 points leaves no trace.
        EXPECT_EQ(rig.engine.GetObject(slot)->GetPointCount(), 0);
    }
    // The flow's list has closed up to three points while the slots keep their numbers: its points
    // 0, 1 and 2 now belong to slots 0, 2 and 4. The expected position is the start 4 pixels
    // inside the block plus the step of (2, 1), so 6 and 5.
    for (int slot : {0, 2, 4}) {
        const CFolObjLkPyr* object = rig.engine.GetObject(slot);
        ASSERT_EQ(object->GetPointCount(), 2) << slot;
        const C3DTrackElement2009& p = object->GetElement(1);
        EXPECT_EQ(p.m_Time, 40u);
        EXPECT_NEAR(p.m_X, blocks[std::size_t(slot)].x + 6, 1) << slot;
        EXPECT_NEAR(p.m_Y, blocks[std::size_t(slot)].y + 5, 1) << slot;
        EXPECT_EQ(p.m_Area, 100u);
        EXPECT_EQ(p.m_Outline, 200);
    }
    // Refill gives the free slots new features, in slot order.
    rig.Show({{22, 21}, {582, 21}, {582, 301}, {150, 150}, {400, 150}});
    rig.Copy();
    // The three objects that went on and the two new ones, for which this frame has two new
    // blocks.
    EXPECT_EQ(rig.engine.Refill(), 5);
    EXPECT_TRUE(rig.engine.GetObject(1)->m_bActive);
    EXPECT_TRUE(rig.engine.GetObject(3)->m_bActive);
    EXPECT_EQ(rig.engine.m_Flow.m_nCount, 5);
    for (int k = 0; k < 5; ++k) {
        const CFolObjLkPyr* object = rig.engine.GetObject(k);
        const C3DTrackElement2009& last = object->GetElement(object->GetPointCount() - 1);
        // After the refill, point k of the flow belongs to slot k again; the next step depends on
        // this pairing.
        EXPECT_EQ(rig.engine.m_Flow.GetCurPoint(k), CPoint(last.m_X, last.m_Y)) << k;
    }
}

TEST(FolDocLkPyr, PiecesAreWrittenOnceAcrossRestarts)
{
    // A piece of 6 points in slot 0, then a start over the slots: the
    // piece stays pending until written, and is written only once.
    LkRig rig;
    rig.Show({{40, 40}});
    rig.Copy();
    rig.engine.AddObjectAt(44, 44);
    // The start point and five steps make 6 points, above the minimum of 5, so the piece is kept
    // when it ends.
    for (int i = 1; i <= 5; ++i) {
        rig.Show({{40 + i, 40}});
        rig.Copy();
        rig.engine.Step(DWORD(40 * i), nullptr);
    }
    rig.engine.EndAllSegments();
    EXPECT_TRUE(rig.engine.HasUnwrittenPieces(0));
    rig.Copy();
    EXPECT_GT(rig.engine.StartObjectsFromFeatures(), 0);
    // The slot shows only the start of its new piece, none of the six old points.
    EXPECT_EQ(rig.engine.GetObject(0)->GetPointCount(), 1);
}

TEST(FolDocLkPyr, BeeFollowsTheMovingClusterAndRefusesAJumpAbove40)
{
    struct Case {
        int jump;
        bool follows;
    };
    for (const Case c : {Case{41, false}, Case{30, true}}) {
        LkRig rig;
        // Spot A moves 7 px a frame for four frames.
        int x = 60;
        DWORD t = 0;
        for (int frame = 0; frame < 4; ++frame, x += 7, t += 40) {
            rig.ShowSpots({{x, 60}});
            // Time 0 is a frame like the others here: unlike Step, BeeStep already finds its
            // object then.
            EXPECT_EQ(rig.engine.BeeStep(t, nullptr), 1);
        }
        ASSERT_EQ(rig.engine.GetObjectCount(), 1);
        const CFolObjLkPyr* bee = rig.engine.GetObject(0);
        ASSERT_GE(bee->GetPointCount(), 2);
        // A copy, since the object receives more points before the comparison.
        const C3DTrackElement2009 previous = bee->GetElement(bee->GetPointCount() - 1);
        // The loop has moved x on to 88 after the last frame it showed, so 7 is taken off to get
        // back to A's last place, 81.
        const int ax = x - 7;
        // A stands still; B appears, then moves to c.jump px below A's spot.
        rig.ShowSpots({{ax, 60}, {ax - 7, 60 + c.jump}});
        rig.engine.BeeStep(t, nullptr);
        const int before = bee->GetPointCount();
        // B moves 7 pixels from 74 to 81 and then lies exactly below A, so its distance from the
        // last position is c.jump alone: 41 is refused, 30 is followed.
        rig.ShowSpots({{ax, 60}, {ax, 60 + c.jump}});
        rig.engine.BeeStep(t + 40, nullptr);
        // A point is added in both cases; a refused jump repeats the former position.
        ASSERT_EQ(bee->GetPointCount(), before + 1);
        const C3DTrackElement2009& last = bee->GetElement(bee->GetPointCount() - 1);
        if (c.follows) {
            EXPECT_NEAR(last.m_Y, previous.m_Y + c.jump, 1);
        } else {
            EXPECT_EQ(last.m_X, previous.m_X);
            EXPECT_EQ(last.m_Y, previous.m_Y);
        }
    }
}

TEST(FolDocLkPyr, ARightClickEndsTheNearestObjectAndTheOthersKeepTheirPoints)
{
    LkRig rig;
    const std::vector<CPoint> blocks = {{20, 20}, {300, 20}, {580, 20}};
    rig.Show(blocks);
    rig.Copy();
    for (const CPoint& b : blocks)
        rig.engine.AddObjectAt(b.x + 4, b.y + 4);
    // The click is 2 pixels off the second point at (304, 24) in x and y and far from the other
    // two.
    rig.engine.RemoveObjectAt(306, 26);
    EXPECT_FALSE(rig.engine.GetObject(1)->m_bActive);
    EXPECT_EQ(rig.engine.m_Flow.m_nCount, 2);
    rig.Show({{22, 20}, {302, 20}, {582, 20}});
    rig.Copy();
    // With point 1 removed, slot 2 has to read the flow's point 1. If the slots kept their old
    // indices, it would miss its block at x = 586.
    EXPECT_EQ(rig.engine.Step(40, nullptr), 2);
    for (int slot : {0, 2}) {
        const C3DTrackElement2009& p = rig.engine.GetObject(slot)->GetElement(1);
        EXPECT_NEAR(p.m_X, blocks[std::size_t(slot)].x + 6, 1) << slot;
    }
}

TEST(FolDocLkPyr, AStartFileWithMorePositionsThanSlotsStartsTheSlots)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Torvex Tracking Import File\n");
    for (int i = 0; i < 1005; ++i)
        f.write(QByteArray::number(10 + i % 600) + '\t' + QByteArray::number(10 + i / 600 * 20) + '\n');
    f.close();
    LkRig rig;
    rig.Copy();
    EXPECT_EQ(rig.engine.StartObjectsFromFile(path), CFolDoc::kMaxObjects);
    EXPECT_EQ(rig.engine.m_Flow.m_nCount, CFolDoc::kMaxObjects);
    // The positions are taken in the order of the file, and those beyond the last slot are left
    // out.
    EXPECT_EQ(rig.engine.GetObject(999)->GetElement(0).m_X, 10 + 999 % 600);
    // A click finds no free slot.
    EXPECT_EQ(rig.engine.AddObjectAt(5, 5), CFolDoc::kMaxObjects);
}
