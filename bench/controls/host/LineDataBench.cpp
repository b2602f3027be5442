// One line-data step on the chart: append a value and plot the newest
// segment, with 100 and with 100,000 values already on the curve. Only the
// newest segment is drawn, so the two should cost about the same (ratio of
// the times at most 1.5).
#include "bench/common/BenchMain.h"
#include "controls/host/ControlLibraries.h"
#include "controls/host/DZRChart.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void Fill(_DZRChart& chart, int n)
{
    chart.RemoveData(-1);
    for (int i = 0; i < n; ++i)
        chart.AddDataFloat(float(100 + 50 * std::sin(i / 50.0)), 0);
}

void BM_LineDataStep(benchmark::State& state)
{
    const int n = int(state.range(0));
    QWidget host;
    host.resize(1200, 700);
    _DZRChart chart;
    if (!chart.Create(QString(), QStringLiteral("Histogram"), WS_VISIBLE, CRect(0, 0, 1199, 699), &host, 1000)) {
        state.SkipWithError("no chart control");
        return;
    }
    chart.AddCurve(QStringLiteral("AOI1"), 0xFF);
    chart.SetDataSize(0.0, n + 10000.0, 1.0);
    chart.Setxmin(0.0);
    chart.Setxmax(n + 10000.0);
    chart.Setymin(0.0);
    chart.Setymax(255.0);
    host.show();
    Fill(chart, n);
    int added = 0;
    for (auto _ : state) {
        chart.AddDataFloat(float(100 + 50 * std::sin(added / 50.0)), 0);
        chart.PlotSegment(1);
        if (++added == 1000) {
            state.PauseTiming();
            Fill(chart, n);
            added = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LineDataStep)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoadControlLibraries();
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_LineDataStep/100000", "BM_LineDataStep/100", "step at 100,000 values / at 100", "<= 1.5");
    });
}
