// The object-start scan over a whole 1280 x 1024 colour frame without
// objects, beside OpenCV's inRange on the same pixels in the same run. The
// scan runs on every counted image and every tracked frame, so its time is
// held against inRange's (goal: at most 1.5 times).
#include "bench/common/BenchMain.h"
#include "image/engine/AOI2.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/DIB.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

class BandThreshold : public CSegThresLimitsTests {
public:
    BandThreshold() : CSegThresLimitsTests({RGB(150, 150, 150), RGB(255, 255, 255), 2, RGB(255, 0, 0)}) {}
};

// A dark noisy frame: no pixel passes the threshold.
CDIB& Frame()
{
    static CDIB frame = [] {
        CDIB dib;
        dib.InitDIB(kWidth, kHeight, 24);
        std::mt19937 random(7);
        BYTE* bits = dib.GetLPDIBBITS();
        for (DWORD i = 0; i < dib.GetSize(); ++i)
            bits[i] = BYTE(random() % 140);
        return dib;
    }();
    return frame;
}

void BM_ScanNextFullFrame(benchmark::State& state)
{
    CDIB& frame = Frame();
    BandThreshold threshold;
    CAOI2 region(CRect(0, 0, kWidth, kHeight));
    for (auto _ : state) {
        CPoint p;
        region.BeginScan(&p);
        int found = 0;
        while (region.m_nScanProgress < AOI_SCAN_DONE)
            found += region.ScanNext(&frame, &threshold, &p);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ScanNextFullFrame)->Unit(benchmark::kMicrosecond);

void BM_OpenCvInRangeFullFrame(benchmark::State& state)
{
    CDIB& frame = Frame();
    const cv::Mat image(kHeight, kWidth, CV_8UC3, frame.GetLPDIBBITS(), frame.GetStorageWidth());
    cv::Mat mask;
    for (auto _ : state) {
        cv::inRange(image, cv::Scalar(150, 150, 150), cv::Scalar(255, 255, 255), mask);
        benchmark::DoNotOptimize(mask.data);
    }
}
BENCHMARK(BM_OpenCvInRangeFullFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_ScanNextFullFrame", "BM_OpenCvInRangeFullFrame", "object-start scan / cv::inRange, 1280x1024", "<= 1.5");
    });
}
