// The chart control's drawing, each against its baseline in the same run:
//  - a full draw of a 1,000,000-value curve into an 800x400 plot against
//    QPainter::drawPolyline of the same points (expected slower than the
//    control) and the per-point CTrackChart::DrawTrack (expected at least
//    5x slower than the control);
//  - PlotSegment of 10 new values on a 100,000-value curve against a full
//    draw of that curve (expected under 2 % of it).
// The ratios are printed after the table.
#include "bench/common/BenchMain.h"
#include "controls/chart/ZRChartCtrl.h"
#include "data/engine/DC.h"
#include "data/engine/DataArray.h"
#include "data/engine/TrackChart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kPlotWidth = 800;
constexpr int kPlotHeight = 400;
constexpr int kFullValues = 1000000;
constexpr int kSegmentCurve = 100000;
constexpr int kSegmentValues = 10;
constexpr double kYMin = 0.0;
constexpr double kYMax = 10.0;

// A slow wave with some noise on it, inside kYMin..kYMax.
float Sample(int i)
{
    const unsigned noise = (unsigned(i) * 7919u) % 13u;
    return float(5.0 + 4.0 * std::sin(i / 5000.0) + noise / 13.0 - 0.5);
}

// A control with one curve of count values over x 0..xmax, sized so that its
// plot is 800x400 pixels, drawn once.
std::unique_ptr<CZRChartCtrl> MakeControl(int count, double xmax)
{
    auto ctrl = std::make_unique<CZRChartCtrl>();
    ctrl->resize(kPlotWidth, kPlotHeight);
    ctrl->AddCurve(QStringLiteral("Kurve1"), 0x0000FF);
    for (int i = 0; i < count; ++i)
        ctrl->AddDataFloat(Sample(i), 0);
    ctrl->Setymin(kYMin);
    ctrl->Setymax(kYMax);
    ctrl->SetXRange(0.0, xmax);
    CRect plot;
    ctrl->Chart().GetPlotRect(&plot);
    ctrl->resize(2 * kPlotWidth - plot.Width(), 2 * kPlotHeight - plot.Height());
    ctrl->Draw();
    return ctrl;
}

void BM_ControlFullDraw1M(benchmark::State& state)
{
    auto ctrl = MakeControl(kFullValues, kFullValues - 1);
    CRect plot;
    ctrl->Chart().GetPlotRect(&plot);
    state.counters["plot_w"] = plot.Width();
    state.counters["plot_h"] = plot.Height();
    for (auto _ : state)
        ctrl->Draw();
    state.SetItemsProcessed(state.iterations() * kFullValues);
}
BENCHMARK(BM_ControlFullDraw1M)->Unit(benchmark::kMillisecond);

// The same points, already in pixels, through one drawPolyline into an image
// of the control's size.
void BM_DrawPolyline1M(benchmark::State& state)
{
    auto ctrl = MakeControl(kFullValues, kFullValues - 1);
    CLineChart& chart = ctrl->Chart();
    QPolygonF points;
    points.reserve(kFullValues);
    for (int i = 0; i < kFullValues; ++i)
        points << QPointF(chart.m_XAxis.m_nOrgX + chart.m_XAxis.ValueToPixel(i),
                          chart.m_LeftAxis.m_nOrgY + chart.m_LeftAxis.ValueToPixel(Sample(i)));
    CRect plot;
    chart.GetPlotRect(&plot);
    const QRect plotRect(plot.left, plot.top, plot.Width(), plot.Height());
    // The pen the control draws its one-pixel curves with (a wide pen
    // would send a million points through the stroker instead).
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(0);
    pen.setCosmetic(true);
    QImage image(ctrl->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(plotRect, Qt::white);
        painter.setPen(pen);
        painter.drawPolyline(points);
    }
    state.SetItemsProcessed(state.iterations() * kFullValues);
}
BENCHMARK(BM_DrawPolyline1M)->Unit(benchmark::kMillisecond);

// The same values through the chart library's per-point track drawing, over
// the same plot.
void BM_TrackChartDrawTrack1M(benchmark::State& state)
{
    auto ctrl = MakeControl(kFullValues, kFullValues - 1);
    CRect plot;
    ctrl->Chart().GetPlotRect(&plot);
    CDataArray track(CDataArray::Float);
    for (int i = 0; i < kFullValues; ++i)
        track.AddValue(Sample(i));
    track.m_dStep = 1.0;
    CTrackChart chart;
    chart.GetXAxis()->SetRange(-1, kFullValues);
    chart.GetLeftAxis()->SetRange(kYMin, kYMax);
    QImage image(ctrl->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        CDC dc(&painter);
        dc.FillSolidRect(plot, 0xFFFFFF);
        chart.Layout(&dc, &plot, &plot, 0);
        chart.DrawTrack(&dc, &track, PS_SOLID, 1, 0xFF);
    }
    state.SetItemsProcessed(state.iterations() * kFullValues);
}
BENCHMARK(BM_TrackChartDrawTrack1M)->Unit(benchmark::kMillisecond);

// The curve has room to grow to 150,000 values; it is cut back to 100,000
// (outside the timing) before it gets there.
constexpr double kSegmentXMax = 150000.0;

void BM_ControlFullDraw100k(benchmark::State& state)
{
    auto ctrl = MakeControl(kSegmentCurve, kSegmentXMax);
    for (auto _ : state)
        ctrl->Draw();
    state.SetItemsProcessed(state.iterations() * kSegmentCurve);
}
BENCHMARK(BM_ControlFullDraw100k)->Unit(benchmark::kMicrosecond);

void BM_ControlPlotSegment10(benchmark::State& state)
{
    auto ctrl = MakeControl(kSegmentCurve, kSegmentXMax);
    int count = kSegmentCurve;
    for (auto _ : state) {
        if (count + kSegmentValues >= int(kSegmentXMax)) {
            state.PauseTiming();
            ctrl->RemoveData(0);
            for (int i = 0; i < kSegmentCurve; ++i)
                ctrl->AddDataFloat(Sample(i), 0);
            count = kSegmentCurve;
            ctrl->Draw();
            state.ResumeTiming();
        }
        for (int i = 0; i < kSegmentValues; ++i)
            ctrl->AddDataFloat(Sample(count + i), 0);
        count += kSegmentValues;
        ctrl->PlotSegment(kSegmentValues);
    }
    if (ctrl->Getxmax() != kSegmentXMax)
        state.SkipWithError("the segment left the x range: a full redraw was measured");
    state.SetItemsProcessed(state.iterations() * kSegmentValues);
}
BENCHMARK(BM_ControlPlotSegment10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_DrawPolyline1M", "BM_ControlFullDraw1M", "drawPolyline / control full draw", "> 1");
        reporter.Ratio("BM_TrackChartDrawTrack1M", "BM_ControlFullDraw1M", "DrawTrack / control full draw", ">= 5");
        reporter.Percent("BM_ControlPlotSegment10", "BM_ControlFullDraw100k", "PlotSegment(10) / full draw, 100k values",
                         "< 2 %");
    });
}
