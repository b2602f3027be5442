// Splitting, index colours, percentages and the little geometry helpers.
#include "platform/util/ColorUtils.h"
#include "platform/util/GeometryUtils.h"
#include "platform/util/NumberUtils.h"
#include "platform/util/StringUtils.h"

#include <QWidget>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

TEST(SplitString, SkipsEmptyPartsAndReplacesTheOutput)
{
    const struct { QString text; QStringList parts; } cases[] = {
        {";a;;b;", {"a", "b"}},
        {"", {}},
        {";;;", {}},
        {"abc", {"abc"}},
        {"x;y z;", {"x", "y z"}},
    };
    for (const auto& c : cases) {
        // Starts with more entries than any case yields, so an old one left in the list would
        // show.
        QStringList parts = {"old1", "old2", "old3", "old4"};
        EXPECT_EQ(SplitString(c.text, ';', parts), c.parts.size()) << c.text.toStdString();
        EXPECT_EQ(parts, c.parts) << c.text.toStdString();
    }
}

TEST(GetIndexColor, TableAndBlackOutsideIt)
{
    // Colours are written as 0xBBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
    const COLORREF table[] = {0x0000FF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x008080, 0x4040FF,
                              0xFF4040, 0xFF40FF, 0xFF8040, 0x8080FF, 0x808080};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(GetIndexColor(i), table[i]) << i;
    EXPECT_EQ(GetIndexColor(-1), 0u);
    EXPECT_EQ(GetIndexColor(11), 0u);
    EXPECT_EQ(GetRValue(GetIndexColor(0)), 255); // red in the low byte
}

TEST(RoundPercentagesTo100, Cases)
{
    // Values are truncated, then the units missing from 100 go to the largest fractions. In the
    // first case 24 + 24 + 24 + 26 = 98: one unit goes to .9, giving 27, and the other to the
    // later of the two .4 values, giving 25. With 10.9 alone, 90 are missing: one makes it 11, and
    // the other 89 go to the last value because all fractions now tie at 0. Four zeros stay as
    // they are.
    const struct { double in[4], out[4]; } cases[] = {
        {{24.4, 24.3, 24.4, 26.9}, {24, 24, 25, 27}},
        {{33.3, 33.3, 33.3, 0}, {33, 33, 34, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{60.7, 40.2, 0.5, 0}, {60, 40, 0, 0}},       // 100 after truncation: stays truncated
        {{25.5, 25.5, 25.5, 22.5}, {25, 26, 26, 23}}, // ties go to the later value
        {{10.9, 0, 0, 0}, {11, 0, 0, 89}},            // a used fraction counts as 0
        {{70.2, 50.9, 0, 0}, {70, 50, 0, 0}},         // above 100: nothing taken away
    };
    for (const auto& c : cases) {
        double a = c.in[0], b = c.in[1], cc = c.in[2], d = c.in[3];
        RoundPercentagesTo100(&a, &b, &cc, &d);
        EXPECT_EQ(a, c.out[0]) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " " << c.in[3];
        EXPECT_EQ(b, c.out[1]) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " " << c.in[3];
        EXPECT_EQ(cc, c.out[2]) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " " << c.in[3];
        EXPECT_EQ(d, c.out[3]) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " " << c.in[3];
    }
}

TEST(RoundPercentagesTo100, ValuesOutsideWholeNumberRangeLeaveAllFourUnchanged)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One unusable value is enough to leave all four alone, even the 5.5 beside -1e17, which would
    // otherwise be truncated. -1e17 is finite but already out of range, while -1e12 below is
    // accepted.
    const struct { double in[4]; } cases[] = {
        {{-inf, 10, 20, 30}}, {{10, inf, 20, 30}}, {{10, 20, nan, 30}}, {{-1e300, 0, 0, 0}}, {{-1e17, 5.5, 0, 0}},
    };
    for (const auto& c : cases) {
        double v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        RoundPercentagesTo100(&v[0], &v[1], &v[2], &v[3]);
        for (int i = 0; i < 4; ++i) {
            // NaN is not equal to itself, so EXPECT_EQ would fail even for an unchanged value.
            if (std::isnan(c.in[i]))
                EXPECT_TRUE(std::isnan(v[i])) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " " << c.in[3];
            else
                EXPECT_EQ(v[i], c.in[i]) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " " << c.in[3];
        }
    }

    // A large but exact deficit goes to the last value in one step.
    double a = -1e12, b = 0.25, cc = 0, d = 0;
    // The missing amount is 1e12 + 100. One unit goes to b for its fraction .25 and the remaining
    // 1e12 + 99 to d, which would take far too long unit by unit.
    RoundPercentagesTo100(&a, &b, &cc, &d);
    EXPECT_EQ(a, -1e12);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(cc, 0);
    EXPECT_EQ(d, 1e12 + 99);
}

TEST(SegmentsIntersect, CrossingTouchingAndApart)
{
    // The eight numbers are the two ends of the first segment, then those of the second. The first
    // two cases differ only in the side from which the second segment touches, and only one side
    // counts as a crossing. In the last case the crossing would be at x = 5, beyond the end at 4.
    const struct { int p[8]; BOOL expected; } cases[] = {
        {{0, 0, 2, 0, 1, 0, 1, 2}, FALSE},  // ends on it from the positive side
        {{0, 0, 2, 0, 1, 0, 1, -2}, TRUE},  // ends on it from the negative side
        {{0, 0, 2, 2, 0, 2, 2, 0}, TRUE},   // plain cross
        {{0, 0, 2, 2, 2, 0, 0, 2}, TRUE},   // either direction
        {{0, 0, 2, 0, 0, 1, 2, 1}, FALSE},  // parallel
        {{0, 0, 1, 0, 2, 0, 3, 0}, FALSE},  // on one line, apart
        {{0, 0, 4, 0, 5, -1, 5, 1}, FALSE}, // line crosses, segment ends short
    };
    for (const auto& c : cases) {
        const int* p = c.p;
        EXPECT_EQ(SegmentsIntersect(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), c.expected)
            << p[0] << "," << p[1] << " " << p[2] << "," << p[3] << " / " << p[4] << "," << p[5] << " "
            << p[6] << "," << p[7];
    }
}

TEST(MapRectToWindow, ScalesIntoTheWindowsCurrentSize)
{
    QWidget top;
    top.setGeometry(100, 50, 400, 300);
    QWidget child(&top);
    child.setGeometry(10, 20, 200, 100); // on screen at (110, 70)
    top.show();
    // The numbers below rely on this position, so the test stops here if the window was placed
    // elsewhere.
    ASSERT_EQ(child.mapToGlobal(QPoint(0, 0)), QPoint(110, 70));

    // Corner and size are scaled and truncated separately. In the second case the left edge is 5 *
    // 200 / 300 = 3 and the width 7 * 200 / 300 = 4, so the right edge is 7; scaling that edge
    // directly would give 12 * 200 / 300 = 8.
    const struct { CRect in, reference, out; } cases[] = {
        {{115, 75, 125, 80}, {0, 0, 100, 50}, {10, 10, 30, 20}},   // twice the size
        {{115, 74, 122, 79}, {0, 0, 300, 300}, {3, 1, 7, 2}},      // truncated
        {{105, 70, 112, 76}, {0, 0, 300, 300}, {-3, 0, 1, 2}},     // toward zero left of it
        {{115, 75, 125, 80}, {0, 0, 0, 0}, {5, 5, 15, 10}},        // no reference size: moved only
    };
    for (const auto& c : cases) {
        CRect rect = c.in;
        MapRectToWindow(rect, &child, c.reference);
        EXPECT_EQ(rect, c.out) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    }

    // A top-level window uses its own frame on the screen.
    CRect rect(110, 60, 130, 70);
    // The reference has the same size as the window, so scaling drops out and only the move by the
    // frame's corner is left.
    MapRectToWindow(rect, &top, CRect(0, 0, 400, 300));
    const QRect frame = top.frameGeometry();
    EXPECT_EQ(rect, CRect(110 - frame.left(), 60 - frame.top(), 130 - frame.left(), 70 - frame.top()));

    CRect unchanged(1, 2, 3, 4);
    // Without a window the rectangle stays as it was.
    MapRectToWindow(unchanged, nullptr, CRect(0, 0, 10, 10));
    EXPECT_EQ(unchanged, CRect(1, 2, 3, 4));
}
