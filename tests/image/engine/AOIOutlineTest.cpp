// Region outlines painted through the chart library's DC and burnt into
// images, labels, corner brackets, and the sample net and clicked points.
#include "data/engine/ChartLabel.h"
#include "data/engine/DC.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/AOIRing.h"
#include "image/engine/Net.h"
#include "image/engine/Points.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/DIB.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Collects every pixel that is not pure white, as (x, y) pairs. White is the background PaintWith
// fills in, so anything a shape draws in white would go unnoticed here.
PixelSet Painted(const QImage& image)
{
    PixelSet set;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                set.emplace(x, y);
    return set;
}

// Runs draw on a white square image and returns the result. Drawing beyond size is cut off by the
// image, so a shape must fit within 40 by 40 pixels unless the caller passes a larger size.
template <typename Draw>
QImage PaintWith(Draw draw, int size = 40)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        // The inner scope destroys the DC while the painter is still active; the painter in turn
        // has to end before the image is handed back.
        CDC dc(&painter);
        draw(dc);
    }
    painter.end();
    return image;
}

// Builds the one-pixel frame of a box from its top left pixel and its size, which must be at least
// 1 by 1. BoxBorder(5, 6, 12, 8) covers columns 5 to 16 and rows 6 to 13; the corners are added
// twice and the set keeps one of each.
PixelSet BoxBorder(int x, int y, int w, int h)
{
    PixelSet set;
    for (int i = x; i < x + w; ++i) {
        set.emplace(i, y);
        set.emplace(i, y + h - 1);
    }
    for (int j = y; j < y + h; ++j) {
        set.emplace(x, j);
        set.emplace(x + w - 1, j);
    }
    return set;
}

TEST(AOIOutline, RectangleOutlineIsTheBoxBorder)
{
    // Right and bottom are exclusive, so this box is 17 - 5 = 12 wide and 14 - 6 = 8 high, the
    // size expected of the border below.
    const CAOI2 rect(CRect(5, 6, 17, 14));
    const QImage image = PaintWith([&](CDC& dc) { rect.DrawOutline(&dc); });
    // The chart DC's lines include their start and leave out their end, which
    // the next line starts from: the outline is closed.
    EXPECT_EQ(Painted(image), BoxBorder(5, 6, 12, 8));
    // Only the colour of one corner is checked here; the full pixel set is compared for
    // DrawOutline alone.
    const QImage coloured = PaintWith([&](CDC& dc) { rect.DrawOutlineColor(&dc, RGB(255, 0, 0)); });
    EXPECT_EQ(coloured.pixel(5, 6), qRgb(255, 0, 0));
}

TEST(AOIOutline, EllipseOutlinePassesEveryRowEnd)
{
    CAOIEllipse e;
    e.SetFromCorners(4, 4, 24, 16);
    const PixelSet painted = Painted(PaintWith([&](CDC& dc) { e.DrawOutline(&dc); }));
    // Row ends are counted instead of asserted one by one, because a single miss is allowed and
    // which row it falls on is left open.
    int missingEnds = 0;
    for (int y = e.m_y; y < e.m_y + e.m_nHeight; ++y) {
        EXPECT_TRUE(painted.count({e.GetRowStart(y), y})) << y;
        missingEnds += painted.count({e.GetRowEnd(y), y}) ? 0 : 1;
    }
    // The last line ends on the first row's end, which it leaves out.
    EXPECT_LE(missingEnds, 1);
    // PtInRect leaves out the right and bottom edges, so this also catches an outline that strays
    // one pixel past the last column or row.
    for (const auto& [x, y] : painted)
        EXPECT_TRUE(e.GetRect().PtInRect(CPoint(x, y))) << x << "," << y;
}

TEST(AOIOutline, BurntRectangleIsOnePixelOutsideAndNeedsAMargin)
{
    CDIB image;
    image.InitDIB(30, 20, 8);
    // The box is 10 by 6. An outline one pixel outside it starts at (4, 3) and measures 12 by 8.
    // The test relies on a new DIB being all 0, since every other value counts as burnt.
    CAOI2(CRect(5, 4, 15, 10)).BurnOutline(&image, 0xFFFFFF);
    PixelSet burnt;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            if (image.GetPixel(x, y) != 0)
                burnt.emplace(x, y);
    // One pixel outside the box, closed: every line includes its start and
    // leaves out its end, which the next line starts from.
    EXPECT_EQ(burnt, BoxBorder(4, 3, 12, 8));

    // Each box touches one image border: left, top, right, then bottom. Its outline would need
    // column -1, row -1, column 30 or row 20, and then nothing at all may be drawn, not even the
    // sides that would fit.
    for (const CRect& box : {CRect(0, 4, 10, 10), CRect(5, 0, 10, 10), CRect(5, 4, 30, 10), CRect(5, 4, 10, 20)}) {
        CDIB clean;
        clean.InitDIB(30, 20, 8);
        CAOI2(box).BurnOutline(&clean, 0xFFFFFF);
        bool any = false;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                any = any || clean.GetPixel(x, y) != 0;
        EXPECT_FALSE(any) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    }
}

TEST(AOIOutline, BurntEllipseMarksItsInnerRowEnds)
{
    CDIB image;
    image.InitDIB(40, 30, 24);
    CAOIRing ring;
    ring.SetFromCorners(5, 5, 35, 25);
    ring.BurnOutline(&image, RGB(255, 255, 255));
    const CAOIEllipse& outer = ring.GetOuter();
    int missingEnds = 0;
    // The first and last rows of the outer ellipse are left out; only the rows between them must
    // have both ends marked.
    for (int y = outer.m_y + 1; y < outer.m_y + outer.m_nHeight - 1; ++y) {
        EXPECT_EQ(image.GetPixel(outer.GetRowStart(y), y), RGB(255, 255, 255)) << y;
        missingEnds += image.GetPixel(outer.GetRowEnd(y), y) == RGB(255, 255, 255) ? 0 : 1;
    }
    // Every line of the image library includes its start and leaves out its
    // end, which the next line starts from.
    EXPECT_EQ(missingEnds, 0);
    const CAOIEllipse& inner = ring.GetInner();
    // Near half height the inner ellipse is at its widest, so its two ends are well apart and each
    // check tests its own side of the hole.
    const int middle = inner.m_y + inner.m_nHeight / 2;
    EXPECT_EQ(image.GetPixel(inner.GetRowStart(middle), middle), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixel(inner.GetRowEnd(middle), middle), RGB(255, 255, 255));
    // (20, 15) is the middle of the 5..35 by 5..25 box. It must stay 0: burning draws the two
    // outlines and does not fill the ring or its hole.
    EXPECT_EQ(image.GetPixel(20, 15), 0u);
}

TEST(AOIOutline, LabelUsesDevicePixelsAndRestoresTheMapping)
{
    const CAOI2 rect(CRect(40, 40, 60, 60));
    CChartLabel label(nullptr, RGB(0, 0, 0), TRANSPARENT);
    label.m_strText = QStringLiteral("1");
    CSize windowExt, viewportExt;
    int mode = 0;
    // The image is 60 pixels wide instead of 40 so that a label placed by logical units, near (30,
    // 30), would still land on it and fail the range checks below.
    const QImage image = PaintWith(
        [&](CDC& dc) {
            dc.SetMapMode(MM_ANISOTROPIC);
            // Two logical units make one device pixel, so the region's corner at 40 falls on
            // device pixel 20.
            dc.SetWindowExt(2, 2);
            dc.SetViewportExt(1, 1);
            rect.DrawLabel(&dc, &label);
            // Mode and extents are read back inside the callback, after DrawLabel, because the DC
            // no longer exists once PaintWith returns.
            mode = dc.GetMapMode();
            windowExt = dc.GetWindowExt();
            viewportExt = dc.GetViewportExt();
        },
        60);
    EXPECT_EQ(mode, MM_ANISOTROPIC);
    EXPECT_EQ(windowExt, CSize(2, 2));
    EXPECT_EQ(viewportExt, CSize(1, 1));
    // Drawn at device (40 / 2 - 10, 40 / 2 - 10): near (10, 10), not (30, 30).
    const PixelSet painted = Painted(image);
    // Without this check a label that painted nothing would pass, as the loop below would have no
    // pixels to test.
    ASSERT_FALSE(painted.empty());
    for (const auto& [x, y] : painted) {
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 30);
        EXPECT_GE(y, 10);
        EXPECT_LT(y, 30);
    }
}

TEST(AOIOutline, CornerBracketsAreQuarterArms)
{
    // A quarter of the 20 by 16 size gives the arms. The top left one covers columns 4 to 8 and
    // rows 4 to 7. The right and bottom brackets lie on x = 24 and y = 20, the exclusive edges of
    // the box.
    const CAOI2 rect(CRect(4, 4, 24, 20)); // arms 5 and 4
    const PixelSet painted = Painted(PaintWith([&](CDC& dc) { rect.DrawCorners(&dc); }));
    for (const std::pair<int, int>& p : {std::pair{4, 4}, {8, 4}, {4, 7}, {20, 4}, {24, 7}, {23, 20}, {5, 20}})
        EXPECT_TRUE(painted.count(p)) << p.first << "," << p.second;
    // One point from the middle of the top, left and bottom sides, each beyond the reach of the
    // arms at either end.
    for (const std::pair<int, int>& p : {std::pair{10, 4}, {4, 12}, {14, 20}})
        EXPECT_FALSE(painted.count(p)) << p.first << "," << p.second;
}

// Accepts every pixel that is not black and knows no mark colour, so the bright disc in the growth
// test is bounded by its black surroundings alone. The grey and colour forms follow the same rule.
class BandThreshold : public ISegThresTests {
public:
    BOOL IsInRange(COLORREF c) const override { return c != 0; }
    BOOL IsMarkColor(COLORREF) const override { return FALSE; }
    BOOL IsInRangeGrey(BYTE g) const override { return g != 0; }
    BOOL IsMarkGrey(BYTE) const override { return FALSE; }
};

TEST(AOIRegionTests, EdgeAndGrownCircle)
{
    CAOIEllipse e;
    e.SetFromCorners(0, 0, 10, 10);
    // (5, 0) is the single pixel of the top row and (2, 1) starts the second row, while (4, 4) has
    // region pixels on all sides.
    EXPECT_TRUE(e.IsOnEdge(5, 0));
    EXPECT_TRUE(e.IsOnEdge(2, 1));
    EXPECT_FALSE(e.IsOnEdge(4, 4));

    // A bright disc of radius 8 at (30, 20); growth starts off centre at a
    // pixel whose own small circle still fits.
    CDIB image;
    image.InitDIB(60, 40, 8);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if ((x - 30) * (x - 30) + (y - 20) * (y - 20) <= 64)
                image.SetPixel(x, y, 0xC8C8C8);
    const CRect frame(0, 0, 60, 40);
    BandThreshold threshold;
    // The start lies 4 pixels left of the disc's centre and 4 from its left rim at x = 22. The
    // call overwrites this point, and a circle that never moved would leave x at 26 and fail the
    // check against 30.
    CPoint centre(26, 20);
    CAOIEllipse grower;
    grower.GrowInscribedCircle(&centre, &image, &threshold, &frame);
    EXPECT_NEAR(centre.x, 30, 2);
    EXPECT_NEAR(centre.y, 20, 2);
    // A diameter of 10 also requires movement: around the start point there are only 4 pixels of
    // room to the left.
    EXPECT_GE(grower.GetDiameterX(), 2 * 5);
}

TEST(Net, SpacingAndMarginsOfTheNet)
{
    CNet net;
    const CRect frame(0, 0, 640, 480);
    net.Create(&frame, 100, 2);
    // The argument 100 does not give exactly 100 points: with a spacing of 54 the frame holds 11
    // columns by 8 rows. Points are stored row by row, so index 11 opens the second row and 87 = 7
    // * 11 + 10 is the last point.
    ASSERT_EQ(net.GetSize(), 88);
    EXPECT_EQ(net.m_points[0], CPoint(28, 28));
    EXPECT_EQ(net.m_points[1], CPoint(82, 28));
    EXPECT_EQ(net.m_points[11], CPoint(28, 82));
    EXPECT_EQ(net.m_points[87], CPoint(28 + 10 * 54, 28 + 7 * 54));
    // Flags run parallel to the points, one byte for each, and all are 1 after Create.
    EXPECT_EQ(net.m_flags, std::vector<BYTE>(88, 1));

    CNet dense;
    const CRect small(0, 0, 20, 20);
    dense.Create(&small, 1000, 3);
    // 1000 points cannot have a pixel each in a frame of 20 by 20 = 400 pixels. The spacing stays
    // at 6 instead of shrinking to fit the number.
    EXPECT_EQ(dense.m_points[1].x - dense.m_points[0].x, 6);
}

TEST(Net, ShuffleIsAPermutationFixedByTheSecond)
{
    CNet a, b;
    const CRect frame(0, 0, 200, 200);
    a.Create(&frame, 50, 2);
    b.Create(&frame, 50, 2);
    // This has to be a copy, since Shuffle reorders m_points in place.
    const auto original = a.m_points;
    ASSERT_TRUE(a.Shuffle(100, 1234));
    ASSERT_TRUE(b.Shuffle(100, 1234));
    EXPECT_EQ(a.m_points, b.m_points);
    EXPECT_NE(a.m_points, original);
    auto sorted = [](std::vector<CPoint> v) {
        // Ordering by row and then column is a total order on points, so two lists holding the
        // same points sort to equal vectors, and a lost or doubled point shows up.
        std::sort(v.begin(), v.end(), [](CPoint p, CPoint q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
        return v;
    };
    EXPECT_EQ(sorted(a.m_points), sorted(original));
    EXPECT_TRUE(a.Shuffle(0));
    // A net without points reports failure, whereas a zero first argument on a filled net, just
    // above, succeeds.
    EXPECT_FALSE(CNet().Shuffle(5));
}

TEST(Points, CompletionAndFeedbackPerMode)
{
    CPoints points;
    points.Start(4);
    points.AddPoint(10, 10);
    EXPECT_FALSE(points.IsComplete());
    // The moving end must be set before DrawRubber, which builds the feedback from the placed
    // points and this one.
    points.m_ptCurrent = CPoint(30, 12);
    const CRect dirty = points.DrawRubber(TRUE);
    // One point of a parallelogram: a plain line.
    ASSERT_EQ(points.GetFeedbackLines().size(), 1u);
    EXPECT_EQ(points.GetFeedbackLines()[0], std::make_pair(CPoint(10, 10), CPoint(30, 12)));
    // PtInRect excludes the right and bottom edges, so the returned area has to reach at least one
    // pixel past the moving point.
    EXPECT_TRUE(dirty.PtInRect(CPoint(30, 12)));
    points.AddPoint(30, 10);
    EXPECT_FALSE(points.IsComplete());
    points.m_ptCurrent = CPoint(35, 20);
    points.DrawRubber(TRUE);
    // With two points placed the feedback grows from one line to three, and the third point then
    // completes the shape.
    EXPECT_EQ(points.GetFeedbackLines().size(), 3u);
    points.AddPoint(35, 20);
    EXPECT_TRUE(points.IsComplete());

    points.Start(6);
    points.AddPoint(5, 5);
    points.m_ptCurrent = CPoint(6, 30);
    points.DrawRubber(TRUE);
    EXPECT_EQ(points.GetFeedbackShape(), nullptr); // one pixel wide
    points.m_ptCurrent = CPoint(25, 30);
    points.DrawRubber(TRUE);
    ASSERT_NE(points.GetFeedbackShape(), nullptr);
    const QImage image = PaintWith([&](CDC& dc) { points.Paint(&dc); });
    // Row 15 lies within the shape's rows 5 to 30, as it must: an ellipse throws when asked for a
    // row outside its box.
    EXPECT_EQ(image.pixel(points.GetFeedbackShape()->GetRowStart(15), 15), qRgb(0, 0, 0));

    points.Start(5);
    points.AddPoint(1, 1);
    points.AddPoint(9, 1);
    points.DrawRubber(TRUE);
    points.AddPoint(9, 9);
    points.DrawRubber(TRUE);
    EXPECT_EQ(points.GetFeedbackLines().size(), 2u);
    // In mode 5 three points do not finish the shape; it is complete only once m_bClosed is set.
    EXPECT_FALSE(points.IsComplete());
    points.m_bClosed = TRUE;
    EXPECT_TRUE(points.IsComplete());
}

} // namespace
