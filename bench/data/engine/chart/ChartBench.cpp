// Drawing a 100,000-point curve into a full-HD image.
#include "data/engine/DC.h"
#include "data/engine/DataArray.h"
#include "data/engine/TrackChart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Times a complete redraw, in which each pass clears the image, lays out the chart and draws a
// track that was filled once beforehand.
void BM_DrawCurve100k(benchmark::State& state)
{
    CDataArray track(CDataArray::Double);
    const int n = 100000;
    for (int i = 0; i < n; ++i)
        track.AddValue(500 + 400 * std::sin(i / 500.0) + (i % 7));
    // A step of 1920 / 100000 = 0.0192 puts the last point at about 1919.98, inside the x range
    // set below.
    track.m_dStep = 1920.0 / n;
    CTrackChart chart;
    chart.GetXAxis()->SetRange(-1, 1921);
    chart.GetLeftAxis()->SetRange(-1, 1081);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        // A painter made per pass has ended before the next pass fills the image.
        QPainter painter(&image);
        CDC dc(&painter);
        const CRect rect(0, 0, 1920, 1080);
        chart.Layout(&dc, &rect, &rect, 1);
        chart.DrawTrack(&dc, &track, PS_SOLID, 1, 0xFF);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawCurve100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
