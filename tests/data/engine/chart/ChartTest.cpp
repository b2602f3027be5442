// Chart layout with fixed text metrics, the legend, track drawing with its
// thinning and range rules, and a rendered chart whose pixels show the
// curve where the axes map it, in an image, a widget and a PDF page.
#include "data/engine/DataArray.h"
#include "data/engine/TrackChart.h"

#include "tests/data/engine/chart/ChartTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using charttest::FixedMetrics;
using charttest::Pixel;
using charttest::WhiteImage;

namespace {

void ConfigureAxes(CChart& chart)
{
    chart.GetXAxis()->SetRange(0, 100);
    chart.GetLeftAxis()->SetRange(0, 50);
}

// A track of n points at x = i with the given y values (default 25).
std::unique_ptr<CDataArray> Track(int n, const std::function<double(int)>& y)
{
    auto track = std::make_unique<CDataArray>(CDataArray::Double);
    for (int i = 0; i < n; ++i)
        track->AddValue(y(i));
    return track;
}

const COLORREF kRed = RGB(255, 0, 0);

// Axes and a sine-like track on a 400 x 300 chart.
void RenderChart(QPainter& painter, CTrackChart& chart, const CDataArray& track)
{
    CDC dc(&painter);
    const CRect rect(0, 0, 400, 300);
    ASSERT_TRUE(chart.Layout(&dc, &rect, &rect, 1));
    chart.DrawAxes(&dc, nullptr, nullptr);
    chart.DrawTrack(&dc, &track, PS_SOLID, 1, kRed);
}

} // namespace

TEST(ChartLayout, PlotRectangleFromTheAxesRoomWithFixedMetrics)
{
    CChart chart;
    ConfigureAxes(chart);
    CDC dc;
    dc.SetTextMeasurer(FixedMetrics());
    const CRect rect(0, 0, 400, 300);
    ASSERT_TRUE(chart.Layout(&dc, &rect, &rect, 1));
    // Working rectangle 1..399 x 1..299. Margins: left max(24/2, 6 + 12) + 4,
    // right 24/2 + 4, top 12/2 + 4, bottom 12 + 6 + 4; one pixel less each way.
    CRect plot;
    chart.GetPlotRect(&plot);
    EXPECT_EQ(plot, CRect(23, 11, 23 + 359, 11 + 265));
    EXPECT_EQ(chart.GetChartRect(), CRect(1, 1, 399, 299));
    EXPECT_EQ(chart.GetXAxis()->GetOrigin(), CPoint(23, 276));
    EXPECT_EQ(chart.GetLeftAxis()->GetOrigin(), CPoint(23, 276));
    EXPECT_EQ(chart.GetXAxis()->ValueToPixel(50), 180);   // 359 px over 100
    EXPECT_EQ(chart.GetLeftAxis()->ValueToPixel(25), -133); // upward, 265 px over 50
}

TEST(ChartLayout, FailsWithoutRoomAndKeepsThePreviousLayout)
{
    CChart chart;
    ConfigureAxes(chart);
    CDC dc;
    dc.SetTextMeasurer(FixedMetrics());
    const CRect rect(0, 0, 400, 300);
    ASSERT_TRUE(chart.Layout(&dc, &rect, &rect, 1));
    CRect before;
    chart.GetPlotRect(&before);

    const CRect tiny(0, 0, 30, 20);
    EXPECT_FALSE(chart.Layout(&dc, &tiny, &tiny, 1));
    // Labels 40 pixels a character: the doubled x step label (160) needs
    // more than half the plot width (223), though the margins fit.
    dc.SetTextMeasurer(FixedMetrics(40));
    EXPECT_FALSE(chart.Layout(&dc, &rect, &rect, 1));
    CRect after;
    chart.GetPlotRect(&after);
    EXPECT_EQ(after, before);
}

TEST(ChartLegend, AutomaticBoxAtTheTopRightOfThePlot)
{
    CChart chart;
    ConfigureAxes(chart);
    QImage image = WhiteImage(400, 300);
    QPainter painter(&image);
    CDC dc(&painter);
    dc.SetTextMeasurer(FixedMetrics());
    const CRect rect(0, 0, 400, 300);
    ASSERT_TRUE(chart.Layout(&dc, &rect, &rect, 1));
    chart.DrawInfoBox(&dc, {QStringLiteral("abc"), QStringLiteral("de")}, nullptr);
    // Row layout: (18 + 2) + (12 + 2) + 4 wide, 12 + 4 high, right end at
    // the plot's right edge + 1, top at the plot's top.
    EXPECT_EQ(chart.GetLegendRect(), CRect(345, 11, 383, 27));
    painter.end();
    EXPECT_EQ(Pixel(image, 346, 12), RGB(235, 235, 235)); // 20 darker than white
    EXPECT_EQ(Pixel(image, 345, 20), 0u);                                       // frame in the label colour
}

TEST(ChartLegend, FillIsDarkerOrLighterAndStaysInRange)
{
    EXPECT_EQ(LegendFillColor(RGB(255, 255, 255)), RGB(235, 235, 235));
    EXPECT_EQ(LegendFillColor(RGB(10, 100, 250)), RGB(30, 120, 255)); // lighter, blue held at 255
    EXPECT_EQ(LegendFillColor(RGB(200, 10, 10)), RGB(180, 0, 0));     // darker, green and blue held at 0
}

TEST(TrackChart, DrawsTheCurveWhereTheAxesMapIt)
{
    CTrackChart chart;
    ConfigureAxes(chart);
    chart.GetXAxis()->m_bGrid = TRUE;
    chart.GetLeftAxis()->m_bGrid = TRUE;
    const auto track = Track(100, [](int i) { return 25 + 20 * std::sin(i / 10.0); });
    QImage image = WhiteImage(400, 300);
    {
        QPainter painter(&image);
        RenderChart(painter, chart, *track);
    }
    ASSERT_TRUE(image.save(QDir(testsupport::OutputFolder()).filePath("chart-track.png")));
    int checked = 0;
    for (int i = 1; i < 99; i += 7) {
        const CPoint p = chart.MapPoint(track->GetX(i), track->GetY(i));
        EXPECT_EQ(Pixel(image, p.x, p.y), kRed) << "point " << i << " at " << p.x << "," << p.y;
        ++checked;
    }
    EXPECT_GT(checked, 10);
    // Top-down y axis: a larger y lies lower on the image.
    EXPECT_GT(chart.MapPoint(10, 40).y, chart.MapPoint(10, 10).y);
}

TEST(TrackChart, ThinsLongTracksAndSkipsPointsOnTheLimits)
{
    // Only the listed indices lie inside the open ranges; the start marker
    // shows which one was drawn first.
    struct Case {
        int size;
        std::vector<int> inside;
        int firstDrawn;
    } cases[] = {
        {100001, {1, 5}, 5}, // more than 100000 points: every fifth
        {100000, {1, 5}, 1}, // exactly 100000: every point
        {100, {0, 3}, 3},    // x = 0 lies on the axis limit
    };
    for (const Case& c : cases) {
        CTrackChart chart;
        chart.GetXAxis()->SetRange(0, 10);
        chart.GetLeftAxis()->SetRange(0, 50);
        chart.m_bStartMarker = TRUE;
        const auto track = Track(c.size, [&](int i) {
            return std::find(c.inside.begin(), c.inside.end(), i) != c.inside.end() ? 25.0 : 1000.0;
        });
        QImage image = WhiteImage(400, 300);
        {
            QPainter painter(&image);
            CDC dc(&painter);
            const CRect rect(0, 0, 400, 300);
            ASSERT_TRUE(chart.Layout(&dc, &rect, &rect, 1));
            chart.DrawTrack(&dc, track.get(), PS_SOLID, 1, kRed);
        }
        auto markerNear = [&](int index) {
            const CPoint p = chart.MapPoint(index, 25);
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    if (Pixel(image, p.x + dx, p.y + dy) == 0u)
                        return true;
            return false;
        };
        EXPECT_TRUE(markerNear(c.firstDrawn)) << "size " << c.size;
        for (int other : c.inside)
            if (other != c.firstDrawn) {
                EXPECT_FALSE(markerNear(other)) << "size " << c.size << " point " << other;
            }
    }
}

TEST(TrackChart, CursorDrawnTwiceInvertsBack)
{
    CTrackChart chart;
    ConfigureAxes(chart);
    const auto track = Track(100, [](int i) { return 10 + i % 30; });
    QImage image = WhiteImage(400, 300);
    auto drawCursor = [&]() {
        QPainter painter(&image);
        CDC dc(&painter);
        chart.DrawTrackPoint(&dc, track.get(), 40, FALSE);
    };
    {
        QPainter painter(&image);
        RenderChart(painter, chart, *track);
    }
    const QImage before = image.copy();
    drawCursor();
    EXPECT_NE(image, before);
    drawCursor();
    EXPECT_EQ(image, before);
}

namespace {

class ChartWidget : public QWidget {
public:
    ChartWidget(CTrackChart& chart, const CDataArray& track) : m_chart(chart), m_track(track) {}
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        RenderChart(painter, m_chart, m_track);
        CDC dc(&painter);
        m_chart.m_Cross.DrawOverlay(&dc);
    }

private:
    CTrackChart& m_chart;
    const CDataArray& m_track;
};

} // namespace

TEST(TrackChart, WidgetShowsTheImageRenderingWithTheCursorOverlay)
{
    const auto track = Track(100, [](int i) { return 10 + i % 30; });
    CTrackChart imageChart;
    ConfigureAxes(imageChart);
    QImage image = WhiteImage(400, 300);
    {
        QPainter painter(&image);
        RenderChart(painter, imageChart, *track);
        CDC dc(&painter);
        imageChart.DrawTrackPoint(&dc, track.get(), 20, FALSE);
        imageChart.DrawTrackPoint(&dc, track.get(), 60, TRUE); // moves the cursor
    }

    CTrackChart widgetChart;
    ConfigureAxes(widgetChart);
    ChartWidget widget(widgetChart, *track);
    widget.resize(400, 300);
    {
        // Outside the paint event the cursor is only recorded.
        CDC recorder;
        QImage scratch = WhiteImage(400, 300);
        QPainter painter(&scratch);
        RenderChart(painter, widgetChart, *track);
        widgetChart.DrawTrackPoint(&recorder, track.get(), 20, FALSE);
        widgetChart.DrawTrackPoint(&recorder, track.get(), 60, TRUE);
    }
    ASSERT_EQ(widgetChart.m_Cross.GetOverlay().size(), 1u);
    const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, image);
}

TEST(TrackChart, PrintsToPdf)
{
    const auto track = Track(100, [](int i) { return 10 + i % 30; });
    CTrackChart chart;
    ConfigureAxes(chart);
    const QString path = QDir(testsupport::OutputFolder()).filePath("chart-track.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QPainter painter(&printer);
        // The page's own scale: the chart's pixels become printer units.
        painter.scale(printer.resolution() / 96.0, printer.resolution() / 96.0);
        RenderChart(painter, chart, *track);
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
}
