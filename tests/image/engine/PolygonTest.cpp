// Contour polygons: index access, filled adding and closing, building from
// vertices and chains, searches, path lengths, sections, joins, splits,
// merges and cuts.
#include "image/engine/RPolygon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using Points = std::vector<CPoint>;

CRPolygon FromPoints(const Points& points, bool closed)
{
    CRPolygon p;
    for (const CPoint& pt : points)
        p.Add(pt);
    p.SetClosed(closed ? TRUE : FALSE);
    return p;
}

// The outline of the rectangle (l, t)-(r, b), clockwise on the screen from
// its top-left pixel; the filled ring ends with its first point again.
CRPolygon Rectangle(int l, int t, int r, int b)
{
    return CRPolygon(Points{{l, t}, {r, t}, {r, b}, {l, b}});
}

std::set<std::pair<int, int>> PointSet(const CRPointArray& list)
{
    std::set<std::pair<int, int>> s;
    for (const CPoint& p : list.Points())
        s.insert({p.x, p.y});
    return s;
}

TEST(Polygon, IndexAccessWrapsWhenClosedAndClampsWhenOpen)
{
    Points ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({i, 2 * i});
    CRPolygon closed = FromPoints(ten, true);
    CRPolygon open = FromPoints(ten, false);
    struct Case {
        int index;
        int closedIndex;
        int openIndex;
    };
    const Case cases[] = {{-1, 9, 0}, {23, 3, 9}, {-21, 9, 0}, {10, 0, 9}, {4, 4, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(closed.GetPoint(c.index), ten[std::size_t(c.closedIndex)]) << c.index;
        EXPECT_EQ(open.GetPoint(c.index), ten[std::size_t(c.openIndex)]) << c.index;
    }
    EXPECT_THROW(CRPolygon().GetPoint(0), CInvalidArgException);
}

TEST(Polygon, DefaultStateTravelsWithCopies)
{
    CRPolygon p;
    EXPECT_FALSE(p.IsClosed());
    EXPECT_TRUE(p.GetCuts().empty());
    const int defaults[5] = {0, 0, -1, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.GetParam(i), defaults[i]);
    p.Add({1, 1});
    p.SetParam(3, 42);
    p.AddCut(0, 1, 1, 1, 1, 1);
    p.Close();
    const CRPolygon copy(p);
    EXPECT_EQ(copy.GetParam(3), 42);
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(copy.GetCuts().size(), 1u);
}

TEST(Polygon, AddPointFilledFillsGapsAndCloseReturnsToTheStart)
{
    CRPolygon p;
    p.AddPointFilled({1, 1});
    p.AddPointFilled({4, 1}); // gap of 3: the line's points follow
    p.AddPointFilled({5, 2}); // diagonal neighbour: added as it is
    p.AddPointFilled({5, 2}); // equal to the last: not again
    EXPECT_EQ(p.Points(), (Points{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}));
    EXPECT_FALSE(p.IsClosed());
    p.Close();
    // The line back to (1, 1) fills the gap; the start itself is not repeated.
    EXPECT_EQ(p.Points(), (Points{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {4, 2}, {3, 2}, {2, 1}}));
    EXPECT_TRUE(p.IsClosed());
    EXPECT_EQ(static_cast<const CRect&>(p.GetBoundingRect()), CRect(1, 1, 5, 2));
}

TEST(Polygon, CreateFromVerticesFillsTheRingAndRepeatsItsStart)
{
    struct Case {
        Points vertices;
        Points expected;
    };
    const Case cases[] = {
        {{{1, 1}, {4, 1}, {4, 3}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 2}, {2, 2}, {1, 1}}},
        // A repeated vertex adds nothing; neighbours need no closing line.
        {{{1, 1}, {1, 1}, {2, 2}}, {{1, 1}, {2, 2}}},
        {{{3, 3}}, {{3, 3}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const CRPolygon p(c.vertices);
        EXPECT_EQ(p.Points(), c.expected);
        EXPECT_TRUE(p.IsClosed());
    }
}

TEST(Polygon, ChainCodesStepFromTheShiftedStart)
{
    // East, east, south, south, west, west, north, north: a 3 x 3 square.
    const BYTE square[] = {0, 0, 6, 6, 4, 4, 2, 2};
    const CRPolygon p(ChainCodeView{{5, 5}, square}, 1, 2);
    EXPECT_EQ(p.Points(), (Points{{4, 3}, {5, 3}, {6, 3}, {6, 4}, {6, 5}, {5, 5}, {4, 5}, {4, 4}}));
    EXPECT_TRUE(p.IsClosed());

    // An open chain is closed with the line back to its start.
    const BYTE run[] = {0, 0, 0};
    const CRPolygon open(ChainCodeView{{5, 5}, run});
    EXPECT_EQ(open.Points(), (Points{{5, 5}, {6, 5}, {7, 5}, {6, 5}}));
    EXPECT_TRUE(open.IsClosed());

    // Into a list that already holds the points: closed only when the ends touch.
    CRPolygon sized;
    sized.SetSize(3);
    sized.SetClosed(TRUE);
    const BYTE diagonal[] = {7, 7, 7};
    sized.CreateFromChain(ChainCodeView{{1, 1}, diagonal}, 3);
    EXPECT_EQ(sized.Points(), (Points{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_FALSE(sized.IsClosed());
    EXPECT_EQ(static_cast<const CRect&>(sized.GetBoundingRect()), CRect(1, 1, 3, 3));
    EXPECT_THROW(sized.CreateFromChain(ChainCodeView{{1, 1}, diagonal}, 4), CInvalidArgException);
}

TEST(Polygon, CopyPointsWrapsRoundAClosedSource)
{
    const CRPolygon source = Rectangle(2, 2, 4, 4); // 9 points, the last repeating the first
    CRPolygon target;
    target.CopyPoints(source, 11);
    ASSERT_EQ(target.GetSize(), 11);
    EXPECT_EQ(target[10], source[1]);
    EXPECT_TRUE(target.IsClosed()); // (3, 2) touches (2, 2)

    CRPolygon part;
    part.CopyPoints(source, 3); // (2, 2) .. (4, 2): the ends do not touch
    EXPECT_EQ(part.GetSize(), 3);
    EXPECT_FALSE(part.IsClosed());
}

TEST(Polygon, SearchesByPointNeighbourAndDistance)
{
    const CRPolygon p = FromPoints({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {3, 1}, {0, 1}, {1, 0}}, false);
    EXPECT_EQ(p.FindPoint(1, 0), 1);
    EXPECT_EQ(p.FindPointReverse(1, 0), 8);
    EXPECT_EQ(p.FindPoint(9, 9), -1);
    EXPECT_EQ(p.FindNeighbour(5, 2), 5);
    // An equal point is taken at once...
    EXPECT_EQ(p.FindPointOrNeighbour(3, 0), 3);
    // ...but a run of neighbours that ended more than two places back wins
    // over an equal point further on: (0, 1) itself is index 7.
    EXPECT_EQ(p.FindPointOrNeighbour(0, 1), 1);
    EXPECT_EQ(p.FindPointOrNeighbour(20, 20), -1);
    // City-block distance, the first of equals.
    EXPECT_EQ(p.FindNearestPoint(2, 5), 2); // (2, 0) and (3, 1) are both 5 away
    EXPECT_EQ(CRPolygon().FindNearestPoint(0, 0), -1);
}

TEST(Polygon, CommonSectionOfALineAcrossTheOutline)
{
    const CRPolygon p = Rectangle(2, 2, 8, 8);
    int i1 = 0, i2 = 0;
    CRPointArray across;
    for (int y = 2; y <= 8; ++y)
        across.Add({5, y});
    EXPECT_TRUE(p.FindCommonSection(across, i1, i2));
    EXPECT_EQ(p[i1], CPoint(5, 2));
    EXPECT_EQ(p[i2], CPoint(5, 8));

    CRPointArray outside;
    outside.Add({20, 20});
    outside.Add({21, 20});
    EXPECT_FALSE(p.FindCommonSection(outside, i1, i2));
    EXPECT_EQ(i1, -1);
    EXPECT_EQ(i2, -1);
}

TEST(Polygon, PathLengthCountsStraightAndDiagonalStepsRoundTheRing)
{
    const CRPolygon bent = FromPoints({{0, 0}, {1, 0}, {2, 1}}, false);
    EXPECT_DOUBLE_EQ(bent.GetPathLength(-1, -1), 2.4142135623731);
    EXPECT_DOUBLE_EQ(bent.GetPathLength(0, 99), 2.4142135623731);

    const CRPolygon ring = FromPoints({{1, 1}, {2, 1}, {2, 2}, {1, 2}}, true);
    EXPECT_DOUBLE_EQ(ring.GetPathLength(2, 2), 4.0); // all the way round
    EXPECT_DOUBLE_EQ(ring.GetPathLength(3, 1), 2.0); // over the end
    // A step onto an equal point counts 1.
    EXPECT_DOUBLE_EQ(FromPoints({{3, 3}, {3, 3}}, false).GetPathLength(0, 1), 1.0);
    EXPECT_THROW(ring.GetPathLength(7, 1), CInvalidArgException);
}

TEST(Polygon, CopySectionTakesTheStretchBetweenTwoIndices)
{
    Points ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({i, 0});
    const CRPolygon p = FromPoints(ten, true);
    struct Case {
        int a, b;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {7, 2, {2, 3, 4, 5, 6}},          // the short way between them
        {6, 2, {6, 7, 8, 9, 0, 1}},       // the other way round the end
        {2, 5, {5, 6, 7, 8, 9, 0, 1}},    // a before b
        {0, 3, {3, 4, 5, 6, 7, 8}},       // index 0 stands for the last point
    };
    for (const Case& c : cases) {
        Points expected;
        for (int i : c.indices)
            expected.push_back(ten[std::size_t(i)]);
        Points section{{-1, -1}};
        p.CopySection(section, c.a, c.b);
        expected.insert(expected.begin(), CPoint(-1, -1)); // appended, not replaced
        EXPECT_EQ(section, expected) << c.a << "," << c.b;
    }
    Points none;
    EXPECT_THROW(p.CopySection(none, 15, 2), CInvalidArgException); // index 15 is not on it
}

TEST(Polygon, JoinAlongLineRunsThereAndBack)
{
    CRPolygon a = Rectangle(2, 2, 6, 6);
    const CRPolygon b = Rectangle(10, 2, 14, 6);
    const int nA = a.GetSize();
    const int nB = b.GetSize();
    const Points line{{6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}};

    CRPolygon unchanged(a);
    EXPECT_FALSE(unchanged.JoinAlongLine(Points{{6, 4}, {30, 30}}, b));
    EXPECT_EQ(unchanged.GetSize(), nA);

    a.SetParam(0, 7);
    ASSERT_TRUE(a.JoinAlongLine(line, b));
    EXPECT_EQ(a.GetSize(), nA + nB + 8);
    EXPECT_TRUE(a.IsClosed());
    const int iA = Rectangle(2, 2, 6, 6).FindPoint(6, 4);
    // this 0 .. iA, the line's inner points, B round from where the line ends,
    // the inner points back, and this polygon's rest.
    EXPECT_EQ(a[iA], CPoint(6, 4));
    EXPECT_EQ(a[iA + 1], CPoint(7, 4));
    EXPECT_EQ(a[iA + 4], CPoint(10, 4));
    EXPECT_EQ(a[iA + 4 + nB], CPoint(10, 4));
    EXPECT_EQ(a[iA + 4 + nB + 1], CPoint(9, 4));
    EXPECT_EQ(a[iA + 4 + nB + 4], CPoint(6, 4));
    EXPECT_EQ(a.GetParam(0), 0); // the joined outline starts from a fresh polygon

    // A one-point line where the shared point is B's last: B's round trip
    // starts again at its first point.
    CRPolygon c = Rectangle(2, 2, 6, 6);
    const CRPolygon d = FromPoints({{7, 7}, {8, 7}, {8, 8}, {7, 8}, {6, 6}}, true);
    ASSERT_TRUE(c.JoinAlongLine(Points{{6, 6}}, d));
    EXPECT_EQ(c.GetSize(), nA + d.GetSize() + 2);
}

TEST(Polygon, SplitAndMergeAlongACut)
{
    CRPolygon p = Rectangle(2, 2, 10, 6); // 25 points, the last repeating the first
    const auto original = PointSet(p);
    const Points cut{{6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}};

    std::unique_ptr<CRPolygon> right = p.SplitOffByCut(cut);
    ASSERT_NE(right, nullptr);
    // The larger left part stays: its top edge, the cut down, the bottom and
    // left edges back.
    EXPECT_EQ(p.Points(), (Points{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {5, 6},
                                  {4, 6}, {3, 6}, {2, 6}, {2, 5}, {2, 4}, {2, 3}, {2, 2}}));
    EXPECT_EQ(right->GetSize(), 16);
    EXPECT_EQ((*right)[0], CPoint(6, 2));
    EXPECT_EQ((*right)[15], CPoint(6, 3));
    EXPECT_TRUE(p.IsClosed());
    EXPECT_TRUE(right->IsClosed());
    EXPECT_TRUE(p.HasCut(6, 2, 6, 6));
    EXPECT_TRUE(p.HasCut(6, 6, 6, 2));
    EXPECT_TRUE(right->HasCut(6, 2, 6, 6));
    EXPECT_FALSE(p.HasCut(2, 2, 6, 6));

    CPoint p1, p2;
    EXPECT_TRUE(p.GetCutAt(7, 4, p1, p2));
    EXPECT_EQ(p1, CPoint(6, 2));
    EXPECT_EQ(p2, CPoint(6, 6));
    EXPECT_FALSE(p.GetCutAt(3, 4, p1, p2)); // nearest contour point (2, 4) is not on the cut
    EXPECT_FALSE(p.GetCutAt(30, 4, p1, p2)); // too far from the contour
    EXPECT_EQ(p1, CPoint(0, 0));

    ASSERT_TRUE(p.MergeAtCut(*right, CPoint(6, 6), CPoint(6, 2)));
    EXPECT_EQ(PointSet(p), original);
    EXPECT_EQ(p.GetSize(), 24);
    EXPECT_TRUE(p.GetCuts().empty());
    EXPECT_TRUE(right->GetCuts().empty());
    EXPECT_THROW(p.MergeAtCut(*right, CPoint(6, 6), CPoint(6, 2)), CInvalidArgException);
}

TEST(Polygon, SplitCarriesEarlierCutsToThePartThatHoldsThem)
{
    CRPolygon p = Rectangle(2, 2, 10, 6);
    ASSERT_NE(p.SplitOffByCut({{6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}}), nullptr);
    // Split the left part again, the line given from its far end.
    std::unique_ptr<CRPolygon> lower = p.SplitOffByCut({{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}});
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(p.GetSize(), 13);
    EXPECT_EQ(lower->GetSize(), 12);
    // The upper part keeps the first cut, placed at its first end point but
    // no longer valid: its other end went with the lower part.
    ASSERT_EQ(p.GetCuts().size(), 2u);
    EXPECT_EQ(p.GetCuts()[0].nStart, 4);
    EXPECT_EQ(p.GetCuts()[0].bValid, 0);
    EXPECT_FALSE(p.HasCut(6, 2, 6, 6));
    EXPECT_TRUE(p.HasCut(6, 4, 2, 4));
    ASSERT_EQ(lower->GetCuts().size(), 1u);
    EXPECT_TRUE(lower->HasCut(2, 4, 6, 4));
}

TEST(Polygon, SplitRefusesLinesThatDoNotCutIt)
{
    CRPolygon p = Rectangle(2, 2, 10, 6);
    const int n = p.GetSize();
    EXPECT_EQ(p.SplitOffByCut({{6, 2}, {6, 3}, {6, 4}, {20, 20}}), nullptr); // far end off the outline
    EXPECT_EQ(p.SplitOffByCut({{6, 2}}), nullptr);                          // one point: no second end
    EXPECT_EQ(p.SplitOffByCut({}), nullptr);
    EXPECT_EQ(p.GetSize(), n);
    EXPECT_TRUE(p.GetCuts().empty());
}

TEST(Polygon, DrawCutsMarksTheCoveredPointsButTheLast)
{
    CRPolygon p = Rectangle(2, 2, 10, 6);
    ASSERT_NE(p.SplitOffByCut({{6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}}), nullptr);
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    p.DrawCuts(painter);
    painter.end();
    for (int y = 2; y <= 5; ++y)
        EXPECT_EQ(image.pixel(6, y), qRgb(0, 255, 0)) << y;
    EXPECT_EQ(image.pixel(6, 6), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 2), qRgb(255, 255, 255));
}

} // namespace
