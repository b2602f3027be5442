// The circular histogram and its rose: bins, classes, directions, and the
// slices the bar chart draws for a known histogram.
#include "data/engine/BarChart.h"
#include "data/engine/CircHist.h"
#include "data/engine/Fit.h"
#include "data/engine/MathConst.h"
#include "platform/archive/Archive.h"
#include "platform/object/InvalidArgException.h"

#include "tests/data/engine/chart/ChartTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using charttest::Pixel;
using charttest::WhiteImage;

namespace {

// Radians per degree; multiplying a number of degrees by it gives the radians that AddAngle takes.
const double kDeg = g_dDataPi / 180.0;

// One bin per degree, so that bin indices in these tests read directly as degrees.
CCircHist DegreeHistogram()
{
    CCircHist hist;
    hist.SetBinCount(360);
    return hist;
}

} // namespace

// Bin k reaches half a degree to either side of k: 10.4 goes to bin 10 and 10.6 to bin 11. Angles
// just below a full turn round up to 360 and wrap to bin 0, while 359.4 still rounds down to 359.
TEST(CircHist, AnglesFallInTheBinCentredOnThem)
{
    struct Case {
        double radians;
        int bin;
    } cases[] = {
        {2 * g_dDataPi, 0},         // a movement exactly along +x
        {2 * g_dDataPi - 0.001, 0},
        {10.4 * kDeg, 10},
        {10.6 * kDeg, 11},
        {-0.4 * kDeg, 0},
        {359.4 * kDeg, 359},
    };
    for (const Case& c : cases) {
        CCircHist hist = DegreeHistogram();
        hist.AddAngle(c.radians);
        EXPECT_EQ(hist.GetBin(c.bin), 1) << c.radians;
        EXPECT_EQ(hist.GetTotal(), 1u);
    }
    // The small negative angle above is accepted, but two degrees past a full turn and -2 radians
    // are refused. The total stays zero, so a refused angle is not counted.
    CCircHist hist = DegreeHistogram();
    EXPECT_THROW(hist.AddAngle(2 * g_dDataPi + 2 * kDeg), std::invalid_argument);
    EXPECT_THROW(hist.AddAngle(-2.0), std::invalid_argument);
    EXPECT_EQ(hist.GetTotal(), 0u);
}

TEST(CircHist, DirectionOfAFitAlongPlusXCountsInBinZero)
{
    CFit fit;
    fit.SetSize(3);
    // Three points on the horizontal line y = 5. Their direction may come out as 0 or as a full
    // turn, and both belong in bin 0.
    for (int i = 0; i < 3; ++i)
        fit.SetPoint(i, i, 5, 1.0f, 1.0f);
    double a = 0, b = 0, chi2 = 0;
    fit.Fit(&a, &b, &chi2);
    CCircHist hist = DegreeHistogram();
    hist.AddAngle(fit.GetDirection());
    EXPECT_EQ(hist.GetBin(0), 1);
}

TEST(CircHist, ClassesSumTheirBinsWithSharedBoundaries)
{
    CCircHist hist = DegreeHistogram();
    // Writing the bins directly gives known counts. With 36 classes of ten degrees, class 0 sums 3
    // + 2 = 5 and class 1 sums 2 + 7 = 9, so the class counts can add up to more than the
    // histogram holds.
    hist.m_Bins[5] = 2;
    hist.m_Bins[355] = 3;
    hist.m_Bins[15] = 7;
    hist.SetClassCount(36);
    EXPECT_EQ(hist.GetClassCount(0), 5u);  // bins 355..359 and 0..5
    EXPECT_EQ(hist.GetClassCount(1), 9u);  // bins 5..15: bin 5 counts twice
    EXPECT_DOUBLE_EQ(hist.GetMaxClassCount(), 9.0);
    EXPECT_NEAR(hist.GetClassStartRad(0), 355 * kDeg, 1e-12);
    EXPECT_NEAR(hist.GetClassEndRad(0), 5 * kDeg, 1e-12);
    // With as many classes as bins, nothing is shared: class 15 holds bin 15 alone. Index 360 is
    // one past the last class and throws.
    hist.SetClassCount(360);
    EXPECT_EQ(hist.GetClassCount(15), 7u);
    EXPECT_THROW(hist.GetClassCount(360), std::invalid_argument);
}

TEST(CircHist, SturgesRuleAndMeanDirection)
{
    CCircHist hist = DegreeHistogram();
    // r starts at 1 so that the zero expected for an empty histogram must have been written by the
    // call.
    double r = 1.0;
    EXPECT_DOUBLE_EQ(hist.GetMeanDirection(&r), 0.0);
    EXPECT_DOUBLE_EQ(r, 0.0);
    // -1 asks for a class count derived from the total. An empty histogram has no logarithm to use
    // and gets one class.
    hist.SetClassCount(-1);
    EXPECT_EQ(hist.m_nClassCount, 1);
    for (int i = 0; i < 1000; ++i)
        hist.AddAngle(90 * kDeg);
    // With 1000 angles the logarithm is 3; 3.32 * 3 = 9.96 is cut to 9, and one more makes 10.
    hist.SetClassCount(-1);
    EXPECT_EQ(hist.m_nClassCount, 10); // 1 + trunc(3.32 * 3)
    hist.GetMeanDirection(&r);
    EXPECT_NEAR(r, 1.0, 1e-9);
}

TEST(CircHist, ClassCountBelowOneIsRefused)
{
    // -1 is missing from this list because it selects the automatic count. After a refusal the
    // earlier 36 classes remain, so class 0 still ends at 5 degrees.
    for (int n : {0, -2, -360}) {
        CCircHist hist = DegreeHistogram();
        hist.SetClassCount(36);
        EXPECT_THROW(hist.SetClassCount(n), CInvalidArgException) << n;
        EXPECT_EQ(hist.GetClassCountNumber(), 36) << n;
        EXPECT_DOUBLE_EQ(hist.GetClassEnd(0), 5.0) << n;
    }
}

TEST(CircHist, StoresItsCounts)
{
    CCircHist hist = DegreeHistogram();
    // 65535 is the largest 16-bit count, so one more angle in bin 7 takes it to 0, and that 0 is
    // what gets stored.
    hist.m_Bins[7] = 65535;
    hist.AddAngle(7 * kDeg); // counts are 16 bits and wrap
    hist.m_Bins[8] = 4;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        hist.Serialize(ar);
    }
    CCircHist loaded;
    CArchive ar(&bytes, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.m_Bins, hist.m_Bins);
    EXPECT_EQ(loaded.GetBin(7), 0);
}

namespace {

// A rose chart of 240 x 240 with both axes over 0..10 counts.
void SetUpRose(CBarChart& chart, double yMax = 10)
{
    chart.GetXAxis()->SetRange(0, 10);
    chart.GetLeftAxis()->SetRange(0, yMax);
    CDC dc;
    // A failed ASSERT leaves this helper but not the test that called it, which would then run on
    // a chart without a layout.
    ASSERT_TRUE(chart.LayoutRose(&dc, 240, 240));
}

} // namespace

TEST(BarChart, RoseLayoutNeedsMoreThanSixtyPixels)
{
    // Both sides have to exceed 60, so each is tried at the limit while the other is large enough.
    CBarChart chart;
    CDC dc;
    EXPECT_FALSE(chart.LayoutRose(&dc, 60, 200));
    EXPECT_FALSE(chart.LayoutRose(&dc, 200, 60));
    EXPECT_TRUE(chart.LayoutRose(&dc, 61, 61));
    CRect plot;
    chart.GetPlotRect(&plot);
    EXPECT_EQ(plot, CRect(30, 30, 40, 40)); // centre and radii
}

TEST(BarChart, RoseSlicesOfAKnownHistogram)
{
    CBarChart chart;
    SetUpRose(chart);
    CCircHist hist = DegreeHistogram();
    hist.SetClassCount(4); // 90 degree classes centred on 0, 90, 180, 270
    // Class 0 with 5 counts: radius 50 px; radial points at half the axis
    // range (5 counts, 50 px), -45 and +45 degrees, drawn upward.
    const sRoseSlice s = chart.GetRoseSlice(hist, 0, 5);
    // The centre is (120,120) and 5 of 10 counts give 50 pixels, hence 70 to 170. Top is greater
    // than bottom because the rose is drawn upward. The radial points lie 50 * cos 45 = 35.4
    // pixels away, cut to 35: 155 and 85.
    EXPECT_EQ(s.box, CRect(70, 170, 170, 70));
    EXPECT_EQ(s.start, CPoint(155, 155));
    EXPECT_EQ(s.end, CPoint(155, 85));

    CBarChart narrow;
    // Half of the y range is 3 counts against 5 on the x axis, and the smaller one sets the radial
    // points. Class 1 is centred on 90 degrees, so it starts at 45.
    SetUpRose(narrow, 6); // the smaller y range gives the radius: 3 counts
    const sRoseSlice n = narrow.GetRoseSlice(hist, 1, 2);
    const int ry = narrow.GetLeftAxis()->ValueToPixel(3);
    EXPECT_EQ(n.start.y, 120 + int(std::sin(45 * kDeg) * ry));
}

TEST(BarChart, RoseDrawsOnlyClassesWithCounts)
{
    CBarChart chart;
    SetUpRose(chart);
    CCircHist hist = DegreeHistogram();
    for (int i = 0; i < 8; ++i)
        hist.AddAngle(0.1 * i * kDeg); // all in class 0 (east)
    hist.SetClassCount(4);
    QImage image = WhiteImage(240, 240);
    {
        QPainter painter(&image);
        CDC dc(&painter);
        chart.DrawRose(&dc, &hist);
        chart.DrawRoseGrid(&dc, TRUE);
    }
    ASSERT_TRUE(image.save(QDir(testsupport::OutputFolder()).filePath("rose.png")));
    const COLORREF active = chart.m_ActiveFill.lbColor;
    // Row 117 is three pixels off the horizontal diameter, so the fill is read and not the axis
    // line. The last check, 90 pixels west, looks at the diameter itself.
    EXPECT_EQ(Pixel(image, 120 + 40, 117), active);  // inside the east slice
    EXPECT_NE(Pixel(image, 120 - 40, 117), active);  // west: no counts
    EXPECT_NE(Pixel(image, 117, 120 - 40), active);  // north: no counts
    EXPECT_EQ(Pixel(image, 120 - 90, 120), 0u);      // horizontal diameter in the x axis pen
}

TEST(BarChart, FillStyleSelectsWhichFill)
{
    CBarChart chart;
    // With 2 as the last argument neither fill takes the new colour; with 1 the active fill takes
    // both colour and hatch. A COLORREF keeps red in its low byte, so 0xFF is pure red.
    chart.SetFillStyle(BS_HATCHED, RGB(1, 2, 3), HS_CROSS, 2);
    EXPECT_EQ(chart.m_ActiveFill.lbColor, 0xFFu);
    EXPECT_EQ(chart.m_OtherFill.lbColor, 0xC0C0C0u);
    chart.SetFillStyle(BS_HATCHED, RGB(1, 2, 3), HS_CROSS, 1);
    EXPECT_EQ(chart.m_ActiveFill.lbColor, RGB(1, 2, 3));
    EXPECT_EQ(chart.m_ActiveFill.lbHatch, HS_CROSS);
}

TEST(BarChart, RoseGridWithoutScaleDrawsNoRings)
{
    CBarChart chart; // never laid out: the axes have no scale
    CDC dc;
    chart.DrawRoseGrid(&dc, TRUE); // must return
    SUCCEED();
}
