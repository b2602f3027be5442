// Span tables of closed contours: hand-checked tables, degenerate polygons,
// the repair of contours run the other way, parts of a cut polygon, and
// traced outlines of filled shapes checked pixel by pixel against the shape.
#include "image/engine/RPolygon.h"
#include "image/engine/ScanPolygon.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

using Points = std::vector<CPoint>;

CRPolygon Ring(const Points& points)
{
    CRPolygon p;
    for (const CPoint& pt : points)
        p.Add(pt);
    p.SetClosed(TRUE);
    return p;
}

Points Reversed(Points points)
{
    // The same ring the other way round, from the same first point.
    std::reverse(points.begin() + 1, points.end());
    return points;
}

const Points kSquare = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};

TEST(ScanPolygon, ClockwiseSquareGivesOneSpanPerRow)
{
    CRScanPolygon scan;
    ASSERT_TRUE(scan.Create(Ring(kSquare)));
    EXPECT_EQ(scan.Points(), (Points{{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}));
    EXPECT_EQ(scan.GetRowIndex(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(scan.GetRowStart(1), 2);
    EXPECT_EQ(scan.GetRowEnd(1), 3);
    EXPECT_EQ(scan.GetRowEnd(2), 5);
    EXPECT_EQ(scan.GetRowStart(-4), 0); // above the top counts as the top row
    EXPECT_THROW(scan.GetRowStart(3), CInvalidArgException);
}

TEST(ScanPolygon, CounterClockwiseSquareIsRepairedAtItsEndRows)
{
    CRScanPolygon scan;
    ASSERT_TRUE(scan.Create(Ring(Reversed(kSquare))));
    EXPECT_EQ(scan.Points(), (Points{{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}));
    EXPECT_EQ(scan.GetRowIndex(), (std::vector<int>{0, 2, 4}));
}

TEST(ScanPolygon, DiamondAndNotchTables)
{
    struct Case {
        const char* name;
        Points contour;
        Points spans;
    };
    const Case cases[] = {
        {"diamond", {{1, 0}, {2, 1}, {1, 2}, {0, 1}}, {{1, 0}, {1, 0}, {0, 1}, {2, 1}, {1, 2}, {1, 2}}},
        // A V-shaped notch in the top edge: its bottom point emits nothing,
        // so row 1 spans across it; row 0 has two spans.
        {"notch",
         {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
         {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {0, 1}, {4, 1}, {0, 2}, {4, 2}}},
    };
    for (const Case& c : cases) {
        CRScanPolygon scan;
        EXPECT_TRUE(scan.Create(Ring(c.contour))) << c.name;
        EXPECT_EQ(scan.Points(), c.spans) << c.name;
    }
}

TEST(ScanPolygon, PtInsideIncludesSpanEndsAndRefusesRowsOutside)
{
    // Rows 5 to 7 of x = 2 .. 6, traced clockwise from the top-left pixel.
    const CRPolygon box(Points{{2, 5}, {6, 5}, {6, 7}, {2, 7}});
    CRScanPolygon scan;
    ASSERT_TRUE(scan.Create(box));
    struct Case {
        int x, y;
        BOOL inside;
    };
    const Case cases[] = {{2, 5, TRUE},  {6, 5, TRUE},  {7, 5, FALSE}, {1, 5, FALSE},
                          {4, 4, FALSE}, {4, 8, FALSE}, {4, 6, TRUE},  {-100, 6, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(scan.PtInside(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(ScanPolygon, DegeneratePolygons)
{
    struct Case {
        const char* name;
        Points contour;
        BOOL valid;
        Points spans;
    };
    const Case cases[] = {
        {"empty", {}, FALSE, {}},
        {"one point", {{4, 4}}, FALSE, {}},
        {"two points in a row", {{4, 4}, {5, 4}}, FALSE, {}},
        // Two rows of one pixel each: each end is a turn and spans itself.
        {"two points in a column", {{4, 4}, {4, 5}}, TRUE, {{4, 4}, {4, 4}, {4, 5}, {4, 5}}},
    };
    for (const Case& c : cases) {
        CRScanPolygon scan;
        EXPECT_EQ(scan.Create(Ring(c.contour)), c.valid) << c.name;
        EXPECT_EQ(scan.Points(), c.spans) << c.name;
        EXPECT_FALSE(scan.PtInside(100, 100)) << c.name;
        if (!c.valid) {
            EXPECT_FALSE(scan.PtInside(4, 4)) << c.name;
        }
    }
}

// Expected inside pixels of a row: [lo, hi] per row from top.
void ExpectRows(const CRScanPolygon& scan, int top, const std::vector<std::pair<int, int>>& rows,
                const char* name)
{
    for (int y = top - 1; y <= top + int(rows.size()); ++y)
        for (int x = -1; x <= 14; ++x) {
            const int r = y - top;
            const bool inside = r >= 0 && r < int(rows.size()) && x >= rows[std::size_t(r)].first
                                && x <= rows[std::size_t(r)].second;
            EXPECT_EQ(bool(scan.PtInside(x, y)), inside) << name << " at " << x << "," << y;
        }
}

TEST(ScanPolygon, PartsOfAPolygonCutDiagonallyThroughItsRows)
{
    CRPolygon whole(Points{{2, 2}, {10, 2}, {10, 6}, {2, 6}});
    std::unique_ptr<CRPolygon> right = whole.SplitOffByCut({{4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 6}});
    ASSERT_NE(right, nullptr);
    // The cut line belongs to both parts.
    CRScanPolygon left;
    CRScanPolygon other;
    ASSERT_TRUE(left.Create(whole));
    ASSERT_TRUE(other.Create(*right));
    const bool leftIsLower = left.PtInside(2, 6);
    const CRScanPolygon& lowerLeft = leftIsLower ? left : other;
    const CRScanPolygon& upperRight = leftIsLower ? other : left;
    ExpectRows(lowerLeft, 2, {{2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}}, "lower left");
    ExpectRows(upperRight, 2, {{4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}}, "upper right");
}

// The outer boundary pixels of the mask's shape, clockwise on the screen from
// the first pixel in raster order (as the system's contour tracing gives them).
Points TraceOutline(const cv::Mat& mask)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    EXPECT_EQ(contours.size(), 1u);
    Points pts;
    for (const cv::Point& p : contours.front())
        pts.push_back({p.x, p.y});
    long long twiceArea = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const CPoint& a = pts[i];
        const CPoint& b = pts[(i + 1) % pts.size()];
        twiceArea += (long long)a.x * b.y - (long long)b.x * a.y;
    }
    const auto first = std::min_element(pts.begin(), pts.end(), [](const CPoint& a, const CPoint& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::rotate(pts.begin(), first, pts.end());
    return twiceArea < 0 ? Reversed(pts) : pts;
}

void ExpectTableMatchesMask(const cv::Mat& mask, const Points& outline, const char* name)
{
    CRScanPolygon scan;
    ASSERT_TRUE(scan.Create(Ring(outline))) << name;
    int mismatches = 0;
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x)
            if (bool(scan.PtInside(x, y)) != (mask.at<uchar>(y, x) != 0) && ++mismatches <= 5)
                ADD_FAILURE() << name << ": pixel " << x << "," << y << " inside " << !mask.at<uchar>(y, x);
}

TEST(ScanPolygon, TracedOutlinesOfFilledShapesSpanExactlyTheirPixels)
{
    struct Shape {
        const char* name;
        std::vector<cv::Point> polygon; // empty: the ellipse
    };
    const Shape shapes[] = {
        {"ellipse", {}},
        {"triangle", {{10, 5}, {70, 30}, {15, 60}}},
        {"star", {{40, 2}, {48, 28}, {76, 30}, {54, 46}, {62, 74}, {40, 58}, {18, 74}, {26, 46}, {4, 30}, {32, 28}}},
        {"U", {{5, 5}, {20, 5}, {20, 50}, {55, 50}, {55, 5}, {70, 5}, {70, 70}, {5, 70}}},
        {"C", {{5, 5}, {70, 5}, {70, 20}, {25, 20}, {25, 55}, {70, 55}, {70, 70}, {5, 70}}},
        {"zigzag top", {{5, 20}, {15, 5}, {25, 20}, {35, 5}, {45, 20}, {55, 5}, {65, 20}, {65, 60}, {5, 60}}},
    };
    for (const Shape& s : shapes) {
        cv::Mat mask = cv::Mat::zeros(80, 80, CV_8U);
        if (s.polygon.empty())
            cv::ellipse(mask, cv::Point(40, 38), cv::Size(30, 17), 25.0, 0.0, 360.0, cv::Scalar(255), cv::FILLED);
        else
            cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{s.polygon}, cv::Scalar(255));
        ExpectTableMatchesMask(mask, TraceOutline(mask), s.name);
    }
}

} // namespace
