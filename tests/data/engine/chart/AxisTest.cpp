// Scale, step, tick and label choices of the chart axes, and their mapping of
// values to pixels, with the numbers the axis rules give.
#include "data/engine/Axis.h"
#include "data/engine/AxisBinary.h"

#include "tests/data/engine/chart/ChartTestSupport.h"
#include "tests/common/TextRecorder.h"

#include "data/engine/DC.h"

#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

#include <limits>

using charttest::MeasuringDC;

namespace {

CAxis HorizontalAxis(int type, double min, double max)
{
    CAxis axis;
    axis.SetAxisType(type);
    axis.SetRange(min, max);
    return axis;
}

} // namespace

TEST(Axis, EmptyRangeOpensToTenOrOneDecade)
{
    CAxis linear;
    linear.SetRange(5, 5);
    EXPECT_DOUBLE_EQ(linear.m_dMin, 5);
    EXPECT_DOUBLE_EQ(linear.m_dMax, 15);
    CAxis log;
    log.SetStyle(AXIS_LOG, AXIS_SCALE_MASK);
    log.SetRange(5, 5);
    EXPECT_DOUBLE_EQ(log.m_dMax, 6);
}

TEST(Axis, ValueToPixelFollowsOrientationDirectionAndSide)
{
    struct Case {
        DWORD style;
        double min, max, value;
        int expected;
    } cases[] = {
        {AXIS_HORZ, 0, 100, 10, 50},      // scale 500 / 100
        {AXIS_VERT_UP, 0, 100, 10, -50},  // upward: negative offsets
        {AXIS_VERT_DOWN, 0, 100, 10, 50}, // top-down
        {AXIS_HORZ, 100, 0, 90, 49},      // reversed: trunc(-50 + 0.5) = -49, sign turned
        {AXIS_HORZ | AXIS_SIDE_1, 0, 100, 10, 25}, // side 0x100 halves the scale
        {AXIS_HORZ | AXIS_LOG, 0, 5, 2, 200},      // decades: 500 / 5 per decade
    };
    for (const Case& c : cases) {
        CAxis axis;
        axis.SetStyle(c.style, 0xFFFFFFFF);
        axis.SetRange(c.min, c.max);
        axis.Layout(10, 12, 0, 0, 500, 500, TRUE);
        EXPECT_EQ(axis.ValueToPixel(c.value), c.expected) << "style " << c.style << " value " << c.value;
    }
}

TEST(Axis, LayoutPlacesTheOriginByOrientationAndPosition)
{
    CAxis bottom;
    bottom.Layout(10, 12, 20, 30, 200, 100, TRUE);
    EXPECT_EQ(bottom.GetOrigin(), CPoint(20, 130));
    EXPECT_EQ(bottom.m_nLength, 200);
    EXPECT_EQ(bottom.m_szMajorTick, CSize(6, 6));
    EXPECT_EQ(bottom.m_szMinorTick, CSize(3, 3));

    CAxis left;
    left.SetStyle(AXIS_VERT_UP | AXIS_POS_FAR, AXIS_ORIENT_MASK | AXIS_POS_MASK);
    left.Layout(10, 12, 20, 30, 200, 100, TRUE);
    EXPECT_EQ(left.GetOrigin(), CPoint(20, 130));
    EXPECT_EQ(left.m_nLength, 100);

    CAxis down;
    down.SetStyle(AXIS_VERT_DOWN | AXIS_POS_CENTRE, AXIS_ORIENT_MASK | AXIS_POS_MASK);
    down.Layout(10, 12, 20, 30, 200, 100, TRUE);
    EXPECT_EQ(down.GetOrigin(), CPoint(120, 30));
}

TEST(Axis, AutomaticStepTakesTheFirstOneTwoFiveCandidateWithRoom)
{
    // Decimal axis 0..100 over 500 pixels: resolution 1, 5 pixels a unit.
    struct Case {
        int type;
        int room;
        double step;
        int minor, middle;
    } cases[] = {
        {CAxis::Decimal, 20, 5, 4, 0},  // needs 25 px: 1, 2 too close, 5 gives 25
        {CAxis::Decimal, 40, 10, 9, 1}, // needs 50 px: a decade step gets a middle tick
        {CAxis::Decimal, 8, 2, 0, 0},   // 2 / 5 units are 2 px apart: no minor ticks
        {CAxis::Integer, 20, 5, 4, 0},  // resolution 10, candidates from 0.1 up
        {CAxis::Integer, 2, 1, 0, 0},   // 0.5 rounds to 1; its tenths are 0.5 px apart
    };
    for (const Case& c : cases) {
        CAxis axis = HorizontalAxis(c.type, 0, 100);
        axis.Layout(c.room, 12, 0, 0, 500, 100, TRUE);
        EXPECT_DOUBLE_EQ(axis.m_dStep, c.step) << "room " << c.room;
        EXPECT_EQ(axis.m_nMinorTicks, c.minor) << "room " << c.room;
        EXPECT_EQ(axis.m_nMiddleTicks, c.middle) << "room " << c.room;
    }
}

TEST(Axis, FirstTickOffsetIsTheRemainderOfTheMinimum)
{
    CAxis axis = HorizontalAxis(CAxis::Decimal, 3, 103);
    axis.Layout(20, 12, 0, 0, 500, 100, TRUE);
    ASSERT_DOUBLE_EQ(axis.m_dStep, 5);
    EXPECT_DOUBLE_EQ(axis.m_dFirstTick, 3);
    axis.m_bAutoStep = FALSE;
    axis.Layout(20, 12, 0, 0, 500, 100, TRUE);
    EXPECT_DOUBLE_EQ(axis.m_dStep, 10); // fixed: 100 / (9 + 1)
    EXPECT_DOUBLE_EQ(axis.m_dFirstTick, 0);
}

TEST(Axis, TimeAndDoublingSteps)
{
    CAxis time = HorizontalAxis(CAxis::Time, 0, 90);
    time.Layout(30, 12, 0, 0, 450, 100, TRUE); // 5 px a second, needs 37 px
    EXPECT_DOUBLE_EQ(time.m_dStep, 10);
    EXPECT_EQ(time.m_nMinorTicks, 9);
    EXPECT_EQ(time.m_nMiddleTicks, 0);

    CAxis doubling = HorizontalAxis(CAxis::Integer, 0, 100);
    doubling.SetStyle(AXIS_RULE_CAT1, AXIS_RULE_MASK);
    doubling.Layout(30, 12, 0, 0, 500, 100, TRUE); // needs 37 px: 1, 2, 4, 8 -> 40 px
    EXPECT_DOUBLE_EQ(doubling.m_dStep, 8);
    EXPECT_EQ(doubling.m_nMinorTicks, 0);

    CAxis shifted = HorizontalAxis(CAxis::Integer, 0, 10);
    shifted.SetStyle(AXIS_RULE_CAT2, AXIS_RULE_MASK);
    shifted.Layout(30, 12, 0, 0, 500, 100, TRUE);
    EXPECT_DOUBLE_EQ(shifted.m_dTickShift, 0.5);
}

TEST(Axis, LabelTexts)
{
    struct Case {
        int type;
        double min, max;
        double value;
        const char* text;
    } cases[] = {
        {CAxis::Time, 0, 90, 75, "01:15"},           // minutes and seconds
        {CAxis::Time, 0, 7200, 5400, "1:30"},        // hours and minutes
        {CAxis::Time, 0, 172800, 190800, "2 :5"},     // days, a blank, a colon, hours
        {CAxis::Time, 0, 30, 1.5, "00:01:500"},      // short ranges show milliseconds
        {CAxis::Integer, 0, 10, 1e-15, "0"},
        {CAxis::Integer, 0, 10, 7.9, "7"},
        {CAxis::Decimal, 0, 10, 1e-15, "0"},
    };
    for (const Case& c : cases) {
        CAxis axis = HorizontalAxis(c.type, c.min, c.max);
        int decimals = -1;
        EXPECT_EQ(axis.FormatLabel(c.value, &decimals), QString::fromLatin1(c.text)) << c.value;
    }
    CAxis divided = HorizontalAxis(CAxis::Integer, 0, 1000);
    divided.m_dDivisor = 10;
    EXPECT_EQ(divided.FormatLabel(250, nullptr), "25");
}

// Values from a damaged chart file (huge, infinite, not a number) give a
// label and a pixel offset without undefined conversions: labels as the
// number is, offsets held far off the plot but safe to negate and add.
TEST(Axis, ValuesNoWholeNumberHoldsAreLabelledAndPlacedSafely)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        CAxis::AxisType type;
        double value;
        const char* text;
    } cases[] = {
        {CAxis::Integer, 1e300, "1e+300"},
        {CAxis::Integer, -1e19, "-1e+19"},
        {CAxis::Integer, inf, "inf"},
        {CAxis::Integer, nan, "nan"},
        {CAxis::Time, 1e300, "1e+300"},
        {CAxis::Time, -inf, "-inf"},
        {CAxis::Time, nan, "nan"},
    };
    for (const auto& c : cases) {
        CAxis axis = HorizontalAxis(c.type, 0, 100);
        int decimals = -1;
        EXPECT_EQ(axis.FormatLabel(c.value, &decimals), QString::fromLatin1(c.text)) << c.text;
    }
    CAxis axis = HorizontalAxis(CAxis::Decimal, 0, 100);
    axis.CalcScale(400, 300);
    for (double v : {1e300, -1e300, inf, -inf, nan}) {
        const int p = axis.ValueToPixel(v);
        EXPECT_LE(p, 1 << 29) << v;
        EXPECT_GE(p, -(1 << 29)) << v;
        EXPECT_GE(axis.m_nOrgX + p, -(1 << 30)) << v;
    }
    EXPECT_GT(axis.ValueToPixel(1e300), 0);
    EXPECT_LT(axis.ValueToPixel(-1e300), 0);
}

TEST(Axis, CompareToRangeFollowsTheAxisDirection)
{
    EXPECT_EQ(CAxis::CompareToRange(5, 0, 10), 0);
    EXPECT_EQ(CAxis::CompareToRange(-1, 0, 10), 1);
    EXPECT_EQ(CAxis::CompareToRange(11, 0, 10), 2);
    EXPECT_EQ(CAxis::CompareToRange(11, 10, 0), 1);
    EXPECT_EQ(CAxis::CompareToRange(-1, 10, 0), 2);
}

TEST(Axis, CalcSizeMeasuresLabelsAndStep)
{
    MeasuringDC m; // 6 x 12 per character
    LOGFONT font;

    // Horizontal: the step label, doubled, becomes the label size.
    CAxis x = HorizontalAxis(CAxis::Integer, 0, 100);
    x.CalcScale(398, 298);
    x.CalcSize(&m.dc, &font, 0, 0);
    EXPECT_EQ(x.m_szLowLabel, CSize(6, 12));
    EXPECT_DOUBLE_EQ(x.m_dStep, 10);
    EXPECT_EQ(x.m_szHighLabel, CSize(12, 12));
    EXPECT_EQ(x.m_szLabel, CSize(24, 12));

    // Vertical: the widest of the tick labels 0, 50, 100, ... 1000.
    CAxis y;
    y.SetStyle(AXIS_VERT_UP, AXIS_ORIENT_MASK);
    y.SetAxisType(CAxis::Decimal);
    y.SetRange(0, 1000);
    y.CalcScale(100, 400);
    y.CalcSize(&m.dc, &font, 0, 0);
    EXPECT_DOUBLE_EQ(y.m_dStep, 50);
    EXPECT_EQ(y.m_szLabel, CSize(24, 12));

    // Logarithmic: the widest of 10^min, 10^max and the first intermediate.
    CAxis log;
    log.SetStyle(AXIS_LOG, AXIS_SCALE_MASK);
    log.SetRange(0, 3);
    log.CalcSize(&m.dc, &font, 0, 0);
    EXPECT_EQ(log.m_szLowLabel, CSize(6, 12));   // "1"
    EXPECT_EQ(log.m_szHighLabel, CSize(24, 12)); // "1000"
    EXPECT_EQ(log.m_szLabel, CSize(24, 12));
}

TEST(Axis, ZeroScaleDoesNotLoop)
{
    // Never laid out: no scale, step 0; measuring and drawing must end.
    MeasuringDC m;
    LOGFONT font;
    CAxis y;
    y.SetStyle(AXIS_VERT_UP, AXIS_ORIENT_MASK);
    y.CalcSize(&m.dc, &font, 0, 0);
    EXPECT_DOUBLE_EQ(y.m_dStep, 0);
    y.m_bShow = TRUE;
    y.Draw(&m.dc, &font, 0, &font, 0, nullptr, nullptr, nullptr);
}

TEST(Axis, RoundUpScale)
{
    EXPECT_DOUBLE_EQ(RoundUpScale(3), 5);
    EXPECT_DOUBLE_EQ(RoundUpScale(10), 10);
    EXPECT_DOUBLE_EQ(RoundUpScale(11), 50);
    EXPECT_DOUBLE_EQ(RoundUpScale(51), 100);
}

TEST(AxisBinary, MeasuresTheHighLabelAndMapsStates)
{
    MeasuringDC m;
    LOGFONT font;
    CAxisBinary axis;
    axis.SetStyle(AXIS_VERT_UP, AXIS_ORIENT_MASK);
    axis.CalcSize(&m.dc, &font, 0, 0);
    EXPECT_EQ(axis.m_szLabel, CSize(24, 12)); // "high"
    EXPECT_EQ(axis.m_szMajorTick, CSize(6, 6));
    axis.Layout(24, 12, 0, 0, 50, 100, TRUE);
    EXPECT_EQ(axis.ValueToPixel(1.0), -100);
    EXPECT_EQ(axis.ValueToPixel(0.7), 0);
}

namespace {

// The labels a horizontal axis over 0..20 draws from a list of long texts
// ("label 0" .. "label 20"), its ticks 20 pixels apart.
std::vector<testsupport::PaintedText> CrowdedLabels(int width)
{
    QStringList texts;
    for (int i = 0; i <= 20; ++i)
        texts << QStringLiteral("label %1").arg(i);
    CAxis axis = HorizontalAxis(CAxis::Integer, 0, 20);
    axis.Layout(10, 12, 10, 10, width, 100, TRUE);
    testsupport::TextRecordingDevice device(width + 100, 200);
    QPainter painter(&device);
    CDC dc(&painter);
    LOGFONT font;
    const CRect chart(0, 0, width + 100, 200);
    axis.Draw(&dc, &font, 0, &font, 0, &chart, nullptr, &texts);
    painter.end();
    std::vector<testsupport::PaintedText> labels;
    for (const auto& t : device.Texts())
        if (t.text.startsWith(QLatin1String("label")))
            labels.push_back(t);
    std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.rect.left() < b.rect.left(); });
    return labels;
}

} // namespace

TEST(Axis, CrowdedLabelsKeepTheFirstTheLastAndAnEvenStride)
{
    for (int width : {200, 400, 1000}) {
        SCOPED_TRACE(width);
        const auto labels = CrowdedLabels(width);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels.front().text, QStringLiteral("label 0"));
        EXPECT_EQ(labels.back().text, QStringLiteral("label 20"));
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_LT(labels[i - 1].rect.right(), labels[i].rect.left())
                << labels[i - 1].text.toStdString() << " runs into " << labels[i].text.toStdString();
        // Between the first and the one before the last the labels keep one
        // stride.
        for (std::size_t i = 2; i + 1 < labels.size(); ++i)
            EXPECT_NEAR(labels[i].rect.center().x() - labels[i - 1].rect.center().x(),
                        labels[1].rect.center().x() - labels[0].rect.center().x(), 1.0);
    }
}
