// Filtering and peak search over a series of a million points.
#include "data/engine/DataAnalysis.h"
#include "data/engine/DataFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Times filter reads, smoothing and peak search on one computed signal, which each benchmark
// writes into its own series before the timed loop starts. The three filter benchmarks go through
// one helper and differ only in the filter type they pass. The number given to Arg at registration
// comes back as state.range(0).
constexpr int kPoints = 1000000;

double Signal(int i)
{
    // The last term adds a whole number from 0 to 12 that repeats every 1,000 points: i = 1 gives
    // 7919 % 13 = 2. Taking i % 1000 first keeps the product below 8 million, whereas i * 7919
    // would overflow an int well before the last point.
    return 100.0 + 40.0 * std::sin(i * 0.002) + 25.0 * std::sin(i * 0.37) + ((i % 1000) * 7919 % 13);
}

void Fill(CDataArray& s)
{
    s.SetSize(kPoints, -1);
    for (int i = 0; i < kPoints; ++i)
        s.SetValue(i, Signal(i));
}

void Filter(benchmark::State& state, WORD type)
{
    CDataFilter filter(CDataArray::Float);
    Fill(filter);
    filter.SetFilter(type, short(state.range(0)));
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i)
            sum += filter.GetY(i);
        // Without a use of the sum the compiler could drop the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_MeanFilter(benchmark::State& state) { Filter(state, CDataFilter::Mean); }
void BM_MedianFilter(benchmark::State& state) { Filter(state, CDataFilter::Median); }
void BM_RegressionFilter(benchmark::State& state) { Filter(state, CDataFilter::Regression); }

void BM_Smooth(benchmark::State& state)
{
    CDataArray s(CDataArray::Double);
    Fill(s);
    for (auto _ : state)
        s.Smooth(int(state.range(0)), 0);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_FindPeaks(benchmark::State& state)
{
    CDataAnalysis s(CDataArray::Double);
    Fill(s);
    for (auto _ : state) {
        s.FindPeaks(150.0);
        benchmark::DoNotOptimize(s.m_Peaks.size());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_FindPeaksAdaptive(benchmark::State& state)
{
    CDataAnalysis s(CDataArray::Double);
    Fill(s);
    for (auto _ : state) {
        s.FindPeaksAdaptive(20.0, 100.0);
        benchmark::DoNotOptimize(s.m_Peaks.size());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace

BENCHMARK(BM_MeanFilter)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianFilter)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegressionFilter)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Smooth)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPeaks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPeaksAdaptive)->Unit(benchmark::kMillisecond);
