// Row and span answers of every region shape, and moving, resizing, clipping,
// turning and gridding them.
#include "image/engine/AOI2.h"
#include "image/engine/AOI3.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/AOIGrid.h"
#include "image/engine/AOIRing.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/image/DIB.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Row = std::pair<int, int>;

// Lists first and last column, both inclusive, for each row of the box from top to bottom. The
// loop stays within m_y and m_nHeight because shapes such as the ellipse throw for other rows.
std::vector<Row> Rows(const CAOI& aoi)
{
    std::vector<Row> rows;
    for (int y = aoi.m_y; y < aoi.m_y + aoi.m_nHeight; ++y)
        rows.emplace_back(aoi.GetRowStart(y), aoi.GetRowEnd(y));
    return rows;
}

// Asks for span 0, 1, 2 and so on until the region reports that there is no such span. Both ends
// are inclusive, and a row without spans gives an empty list.
std::vector<Row> Spans(const CAOI& aoi, int y)
{
    std::vector<Row> spans;
    int xs = 0, xe = 0;
    for (int n = 0; aoi.GetSpanStart(n, y, xs) && aoi.GetSpanEnd(n, y, xe); ++n)
        spans.emplace_back(xs, xe);
    return spans;
}

TEST(AOIRows, RectangleAnswersItsBoxAsOneSpan)
{
    CAOI2 rect(CRect(10, 3, 15, 6));
    EXPECT_EQ(rect.GetType(), AOI_RECTANGLE);
    EXPECT_EQ(Spans(rect, 4), (std::vector<Row>{{10, 14}}));
    int x = 0;
    EXPECT_FALSE(rect.GetSpanStart(1, 4, x));
    // 5 columns by 3 rows. Right and bottom are exclusive, so column 14 and row 5 are the last
    // ones inside, which the point tests below check from both sides.
    EXPECT_EQ(rect.GetArea(), 15);
    EXPECT_TRUE(rect.PtInAOI(14, 5));
    EXPECT_FALSE(rect.PtInAOI(15, 5));
    EXPECT_FALSE(rect.PtInAOI(12, 6));
}

TEST(AOIRows, EllipseOfTenByTen)
{
    CAOIEllipse e;
    e.SetFromCorners(0, 0, 10, 10);
    const std::vector<Row> expected{{5, 5}, {2, 8}, {1, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {1, 9}, {2, 8}, {5, 5}};
    EXPECT_EQ(Rows(e), expected);
    // The sum of the row widths above: 1 + 7 + 9 + 4 * 10 + 9 + 7 + 1 = 74.
    EXPECT_EQ(e.GetArea(), 74);
    EXPECT_THROW(e.GetRowStart(10), CInvalidArgException);
    EXPECT_THROW(e.GetRowEnd(-1), CInvalidArgException);
}

TEST(AOIRows, EllipsesOfVerticalDiameterOneAndTwoHaveRows)
{
    // A resize can make them; the middle row of one pixel spans the width.
    struct Case {
        int height;
        std::vector<Row> rows;
    };
    for (const Case& c : {Case{1, {{0, 7}}}, Case{2, {{4, 4}, {4, 4}}}}) {
        CAOIEllipse e;
        e.SetFromCorners(0, 0, 8, 8);
        // The flat ellipse is reached by shrinking an 8 by 8 one, with only the height changed.
        e.MoveResize(0, 0, 8, c.height, CRect(), AOI_RESIZE);
        EXPECT_EQ(Rows(e), c.rows) << "height " << c.height;
    }
}

TEST(AOIRows, RingHasTwoSpansThroughTheHoleSharingTheInnerOutline)
{
    CAOIRing ring;
    ring.SetFromCorners(0, 0, 20, 20);
    EXPECT_EQ(ring.GetType(), AOI_RING);
    EXPECT_EQ(Spans(ring, 3).size(), 1u);
    // The hole's one-pixel top row ends span 0 and starts span 1.
    EXPECT_EQ(Spans(ring, 4), (std::vector<Row>{{2, 10}, {10, 18}}));
    // Row 3 passes above the hole and has one span; rows through the hole have two, one on each
    // side.
    EXPECT_EQ(Spans(ring, 10).size(), 2u);
    // A full disc of diameter 20 has an area of about 314, so 306 shows that the hole is not
    // subtracted.
    EXPECT_EQ(ring.GetArea(), 306);
    // Row start and end are the outer ellipse's; the hole counts as inside.
    EXPECT_TRUE(ring.PtInAOI(10, 10));
    // A ring does not turn.
    const auto before = Rows(ring);
    ring.SetAngle(0.5);
    EXPECT_EQ(Rows(ring), before);
}

// The corners are themselves pixels of the region. The box therefore runs from 10 to 18 and from
// 10 to 16, 9 by 7 pixels, and GetRect reports the exclusive edges 19 and 17.
CRPolygon UShape()
{
    // A U: two columns joined at the bottom (clockwise on the screen).
    return CRPolygon(std::vector<CPoint>{{10, 10}, {12, 10}, {12, 14}, {16, 14}, {16, 10}, {18, 10}, {18, 16},
                                         {10, 16}});
}

TEST(AOIRows, ConcavePolygonAreaIncludesGapsInsideTestDoesNot)
{
    CAOI4 poly;
    ASSERT_TRUE(poly.SetPolygon(UShape()));
    EXPECT_EQ(poly.GetRect(), CRect(10, 10, 19, 17));
    EXPECT_EQ(Spans(poly, 12), (std::vector<Row>{{10, 12}, {16, 18}}));
    EXPECT_EQ(poly.GetRowStart(12), 10);
    EXPECT_EQ(poly.GetRowEnd(12), 18);
    // Area is summed from row start to row end, so the three gap columns 13 to 15 of the upper
    // rows are counted, although PtInAOI denies them just below.
    EXPECT_EQ(poly.GetArea(), 9 * 7);
    EXPECT_FALSE(poly.PtInAOI(14, 12));
    EXPECT_TRUE(poly.PtInAOI(14, 15));
    EXPECT_THROW(poly.GetRowStart(17), CInvalidArgException);
    // An empty polygon is refused through the return value, unlike a row outside the box, which
    // throws.
    EXPECT_FALSE(CAOI4().SetPolygon(CRPolygon()));
}

TEST(AOIRows, ParallelogramTableFollowsItsEdges)
{
    CAOI3 par;
    // Sheared right by one pixel per row.
    par.SetCorners({{10, 10}, {14, 10}, {17, 13}});
    EXPECT_EQ(par.GetRect(), CRect(10, 10, 18, 14));
    EXPECT_EQ(Rows(par), (std::vector<Row>{{10, 14}, {11, 15}, {12, 16}, {13, 17}}));
    EXPECT_THROW(par.GetRowStart(14), CInvalidArgException);
    // Two corners do not fix a parallelogram. The refused call must leave the earlier shape
    // intact, because the scan lines below are still read from it.
    EXPECT_THROW(par.SetCorners({{0, 0}, {1, 1}}), CInvalidArgException);
    // Scan lines run parallel to the longer (horizontal) sides.
    CPoint a, b;
    // The result is the distance between the end points, 14 - 10 = 4, not the 5 pixels on the
    // line. The line runs from right to left.
    EXPECT_EQ(par.GetScanLine(0, a, b), 4);
    EXPECT_EQ(a, CPoint(14, 10));
    EXPECT_EQ(b, CPoint(10, 10));
    par.GetScanLine(3, a, b);
    EXPECT_EQ(a, CPoint(17, 13));
    EXPECT_EQ(b, CPoint(13, 13));
}

TEST(AOIMove, MoveModesAndResizeRules)
{
    CAOI2 box(CRect(0, 0, 100, 50));
    // Without AOI_RESIZE the zero width and height are ignored and the box stays 100 by 50.
    box.MoveResize(30, 10, 0, 0, CRect(), AOI_MOVE | 1);
    EXPECT_EQ(box.GetRect(), CRect(1, 1, 101, 51));
    EXPECT_TRUE(box.m_bModified);
    box.MoveResize(200, 100, 0, 0, CRect(), AOI_MOVE | 2);
    // In this mode (200, 100) ends up 215 - 200 = 15 pixels left of the right edge and 100 - 75 =
    // 25 below the top, which is half the height.
    EXPECT_EQ(box.GetRect(), CRect(115, 75, 215, 125));
    // With no mode number added, the point becomes the top left corner, and the new size applies
    // in the same call.
    box.MoveResize(5, 6, 20, 10, CRect(), AOI_MOVE | AOI_RESIZE);
    EXPECT_EQ(box.GetRect(), CRect(5, 6, 25, 16));

    // A polygon keeps its size; a region with a pattern says why.
    CAOI4 poly;
    poly.SetPolygon(UShape());
    poly.MoveResize(0, 0, 3, 3, CRect(), AOI_RESIZE);
    EXPECT_EQ(poly.m_nWidth, 9);
    // The recorder has to be in place and emptied before the refused resize, so that the text read
    // afterwards comes from that call.
    MessageBoxRecorder::Instance().Install();
    MessageBoxRecorder::Instance().Clear();
    box.m_arrPatterns.push_back(std::make_unique<CDIB>());
    box.MoveResize(7, 8, 50, 50, CRect(), AOI_MOVE | AOI_RESIZE);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("AOI with pattern cannot be resized"));
    // Only the resize is refused. The move to (7, 8) still takes place and the size stays 20 by
    // 10.
    EXPECT_EQ(box.GetRect(), CRect(7, 8, 27, 18));
}

TEST(AOIMove, ResizedEllipseTakesTheNewDiameters)
{
    CAOIEllipse e;
    e.SetFromCorners(0, 0, 10, 10);
    e.MoveResize(0, 0, 6, 4, CRect(), AOI_RESIZE);
    EXPECT_EQ(e.GetDiameterX(), 6);
    EXPECT_EQ(Rows(e).size(), 4u);
}

TEST(AOIClip, ClipKeepsOnePixelOfMargin)
{
    const CRect frame(0, 0, 640, 480);
    struct Case {
        CRect box;
        BOOL wasOutside;
        CRect clipped;
    };
    // A box is shifted, not cut, until it lies within 1..639 by 1..479. The last one, 100 by 100,
    // moves from (-50, 400) to (1, 379). The result does not simply mean "moved": the second box
    // shifts from 0 to 1 and yet returns FALSE.
    const Case cases[] = {
        {CRect(1, 1, 638, 478), FALSE, CRect(1, 1, 638, 478)},
        {CRect(0, 5, 100, 105), FALSE, CRect(1, 5, 101, 105)},
        {CRect(10, 5, 640, 105), TRUE, CRect(9, 5, 639, 105)},
        {CRect(-50, 400, 50, 500), TRUE, CRect(1, 379, 101, 479)},
    };
    for (const Case& c : cases) {
        CAOI2 box(c.box);
        EXPECT_EQ(box.ClipToRect(frame), c.wasOutside);
        EXPECT_EQ(box.GetRect(), c.clipped);
    }
}

TEST(AOIRotate, TurningTwiceEqualsTurningOnce)
{
    CAOIEllipse once, twice;
    once.SetFromCorners(0, 0, 30, 12);
    twice.SetFromCorners(0, 0, 30, 12);
    once.SetAngle(0.7);
    twice.SetAngle(0.7);
    // The angle is absolute, measured from the unturned shape. Setting 0.7 again must not add up
    // to 1.4.
    twice.SetAngle(0.7);
    EXPECT_EQ(Rows(once), Rows(twice));
    // A turned flat ellipse stands taller than before.
    EXPECT_GT(once.m_nHeight, 12);
    for (const Row& r : Rows(once))
        EXPECT_LE(r.first, r.second);
}

TEST(AOIRotate, ZeroAngleOnUnrotatedSpansShrinksByOnePixel)
{
    CAOIEllipse e;
    e.SetFromCorners(0, 0, 10, 10);
    // An angle of 0 still rebuilds the rows, and each call costs a pixel: the width goes from 10
    // to 9 and then to 8.
    e.SetAngle(0.0);
    EXPECT_EQ(e.m_nWidth, 9);
    EXPECT_EQ(e.m_nHeight, 9);
    e.SetAngle(0.0);
    EXPECT_EQ(e.m_nWidth, 8);
}

TEST(AOIGrid, CellsCoverTheBoxWithTheBorder)
{
    CAOI2 box(CRect(0, 0, 100, 60));
    box.SetGrid(3, 2, 2);
    const CAOIGrid* grid = box.GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetCellCount(), 6);
    // Left edge and exclusive right edge of each column's cell. The outer cells reach past the box
    // by the border, so the first starts at 0 - 2 = -2.
    const std::pair<int, int> columns[] = {{-2, 33}, {34, 66}, {67, 103}};
    for (int j = 0; j < 3; ++j) {
        const CAOI2& cell = grid->GetCell(j);
        EXPECT_EQ(cell.m_x, columns[j].first);
        EXPECT_EQ(cell.m_x + cell.m_nWidth, columns[j].second);
    }
    // Cells are numbered row by row, so with three columns cell 3 opens the second row. Valid
    // indices end at 5.
    EXPECT_EQ(grid->GetCell(3).m_y, 31);
    EXPECT_EQ(grid->GetOuterRect(), CRect(-2, -2, 102, 62));
    EXPECT_THROW(grid->GetCell(6), CInvalidArgException);
    // Moving lays the grid out again; zero counts remove it.
    box.MoveResize(10, 0, 0, 0, CRect(), AOI_MOVE);
    // The grid is fetched again after the move instead of using the earlier pointer. Its first
    // cell now starts at 10 - 2 = 8.
    EXPECT_EQ(box.GetGrid()->GetCell(0).m_x, 8);
    // One zero count is enough to remove the grid, even though the other is still 2.
    box.SetGrid(0, 2, 0);
    EXPECT_EQ(box.GetGrid(), nullptr);
}

TEST(AOICopy, CopyTakesShapeDataButNotGridOrPatterns)
{
    CAOI2 source(CRect(1, 2, 3, 4));
    source.m_nChannel = 3;
    source.m_wValue = 9;
    source.SetGrid(2, 2, 0);
    // One empty image is enough to make the pattern list non-empty, so the check on the target can
    // tell whether patterns were carried over.
    source.m_arrPatterns.push_back(std::make_unique<CDIB>());
    CAOI2 target;
    target.Copy(source);
    EXPECT_EQ(target.GetRect(), source.GetRect());
    EXPECT_EQ(target.m_nChannel, 3);
    EXPECT_EQ(target.m_wValue, 9);
    EXPECT_EQ(target.GetGrid(), nullptr);
    EXPECT_TRUE(target.m_arrPatterns.empty());

    CAOIEllipse turned, copy;
    turned.SetFromCorners(0, 0, 20, 10);
    turned.SetAngle(1.0);
    copy.Copy(turned);
    // Rebuilt from the diameters and turned again: the copy answers the
    // rows of its box like the original.
    EXPECT_EQ(copy.m_dAngle, 1.0);
    EXPECT_EQ(copy.GetRect(), turned.GetRect());
    EXPECT_EQ(Rows(copy), Rows(turned));
}

TEST(AOIClasses, EveryShapeIsCreatedByName)
{
    for (const char* name : {"CAOI2", "CAOI3", "CAOI4", "CAOIEllipse", "CAOIRing"}) {
        // Classes are looked up by name at run time, so a shape that is not registered yields null
        // here instead of failing to compile.
        auto object = CRuntimeClass::CreateObjectByName(QString::fromLatin1(name));
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CAOI))) << name;
        // All shapes share schema number 6, the version an MFC-style archive keeps with a class; a
        // change to one of them shows up here.
        EXPECT_EQ(object->GetRuntimeClass()->SchemaNumber(), 6u);
    }
}

} // namespace
