// Colour statistics and masks of an ellipse region of about 1000 x 800 on a
// 1280 x 1024 colour frame, beside OpenCV doing the same work in the same
// run: cv::meanStdDev with the region's mask (goal: the region's statistics
// at most 2 times its time) and cv::ellipse filling the mask (goal: DrawMask
// within about 1.5 times).
#include "bench/common/BenchMain.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/AOIStatResult.h"
#include "image/engine/Color_Double.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/DIB.h"
#include "platform/image/MatView.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>

namespace {

// Times the measuring and mask drawing of an ellipse region beside two OpenCV calls. Frame(),
// Region() and RegionMask() each build their object on first use and then hand out that one
// instance, so the benchmarks that call them share the same pixels and ellipse. BENCHMARK
// registers each function under its name before main runs, and main asks for its ratios by those
// names.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

CDIB& Frame()
{
    static CDIB frame = [] {
        CDIB dib;
        dib.InitDIB(kWidth, kHeight, 24);
        // The fixed seed gives the same noise in each run, so runs can be compared.
        std::mt19937 random(11);
        BYTE* bits = dib.GetLPDIBBITS();
        for (DWORD i = 0; i < dib.GetSize(); ++i)
            bits[i] = BYTE(random());
        return dib;
    }();
    return frame;
}

CAOIEllipse& Region()
{
    static CAOIEllipse region;
    // The region is placed through a second static, whose initialiser runs once, on the first
    // call. It must stay below region, which it changes.
    static const bool placed = [] {
        region.SetFromCorners(140, 112, 1140, 912);
        return true;
    }();
    (void)placed;
    return region;
}

// The region's mask on the frame's rows.
CDIB& RegionMask()
{
    static CDIB mask = [] {
        CDIB m;
        m.InitDIB(kWidth, kHeight, 8);
        Region().DrawMask(&m, Region().m_x, Region().m_y, 0xFFFFFF);
        return m;
    }();
    return mask;
}

class BandThreshold : public CSegThresLimitsTests {
public:
    BandThreshold() : CSegThresLimitsTests({RGB(100, 100, 100), RGB(255, 255, 255), 2, 0}) {}
};

// Both callbacks are empty, so BM_MeasureColorStat times the measuring and not any storing of
// pixels; the count it reads is inherited.
class CountingResult : public IAOIStatResult {
public:
    void AddPixel(int, int, COLORREF, int) override {}
    void FinishStatistics() override {}
};

void BM_GetColorStatistics(benchmark::State& state)
{
    Color_Double mean, dev;
    for (auto _ : state) {
        Region().GetColorStatistics(&Frame(), &mean, &dev);
        benchmark::DoNotOptimize(mean.red);
    }
}
BENCHMARK(BM_GetColorStatistics)->Unit(benchmark::kMillisecond);

void BM_MeasureColorStat(benchmark::State& state)
{
    BandThreshold threshold;
    CountingResult result;
    for (auto _ : state) {
        Region().MeasureColorStat(&Frame(), &threshold, &result, nullptr);
        benchmark::DoNotOptimize(result.m_nObjectPixels);
    }
}
BENCHMARK(BM_MeasureColorStat)->Unit(benchmark::kMillisecond);

void BM_OpenCVMeanStdDevMasked(benchmark::State& state)
{
    const cv::Mat frame = BottomUpMatView(Frame());
    // Frame and mask go through the same helper, so their rows run in the same direction and each
    // mask byte meets its own pixel. meanStdDev takes in the pixels whose mask byte is not zero.
    const cv::Mat mask = BottomUpMatView(RegionMask());
    cv::Scalar mean, dev;
    for (auto _ : state) {
        cv::meanStdDev(frame, mean, dev, mask);
        benchmark::DoNotOptimize(mean[0]);
    }
}
BENCHMARK(BM_OpenCVMeanStdDevMasked)->Unit(benchmark::kMillisecond);

void BM_DrawMask(benchmark::State& state)
{
    // Allocated once, outside the timing; each pass draws the same ellipse over the last one.
    CDIB mask;
    mask.InitDIB(kWidth, kHeight, 8);
    for (auto _ : state) {
        Region().DrawMask(&mask, Region().m_x, Region().m_y, 0xFFFFFF);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMask)->Unit(benchmark::kMicrosecond);

void BM_OpenCVEllipseFill(benchmark::State& state)
{
    cv::Mat mask(kHeight, kWidth, CV_8UC1, cv::Scalar(0));
    for (auto _ : state) {
        // The ellipse of Region() again: the centre is ((140 + 1140) / 2, (112 + 912) / 2) = (640,
        // 512), and cv::Size takes half axes, 1000 / 2 = 500 and 800 / 2 = 400. New corners there
        // need new numbers here.
        cv::ellipse(mask, cv::Point(640, 512), cv::Size(500, 400), 0.0, 0.0, 360.0, cv::Scalar(255), cv::FILLED);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenCVEllipseFill)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_GetColorStatistics", "BM_OpenCVMeanStdDevMasked", "region statistics / masked cv::meanStdDev", "<= 2");
        reporter.Ratio("BM_DrawMask", "BM_OpenCVEllipseFill", "DrawMask / cv::ellipse fill", "about 1.5");
    });
}
