// The threshold preview's mask (run per preview frame) on a 1280 x 1024
// 24-bit image against OpenCV's inRange over the same pixels and band.
#include "bench/common/BenchMain.h"
#include "image/windows/DIBDocEx.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/DIB.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <random>

namespace {

// Builds the mask of a colour band, once in a document's work image and once with cv::inRange.
// Both benchmarks fill their image through FillNoise, which restarts the same seed, and take their
// limits from Band(), so they judge equal data. Images and limits are made before the timed loops.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

void FillNoise(CDIB& image)
{
    std::mt19937 random(7);
    BYTE* bits = image.GetLPDIBBITS();
    // Counts whole stored rows, including padding if there is any; the image must be kHeight rows
    // high.
    const std::size_t n = std::size_t(image.GetStorageWidth()) * kHeight;
    for (std::size_t i = 0; i < n; ++i)
        bits[i] = BYTE(random() & 0xFF);
}

sSegThresLimits Band()
{
    sSegThresLimits limits;
    limits.mode = 2;
    limits.lower = RGB(40, 60, 80);
    limits.upper = RGB(200, 190, 180);
    return limits;
}

void BM_BuildThresholdMask(benchmark::State& state)
{
    CDIBDocEx doc;
    auto image = std::make_unique<CDIB>();
    image->InitDIB(kWidth, kHeight, 24);
    FillNoise(*image);
    doc.AddImage(std::move(image));
    // Needed before the loop, which reads the mask from the work image.
    doc.CreateWorkImage();
    const CSegThresLimitsTests threshold(Band());
    for (auto _ : state) {
        doc.BuildThresholdMask(threshold);
        benchmark::DoNotOptimize(doc.GetWorkImage()->GetLPDIBBITS());
    }
    // iterations() is 64 bits wide and stands first, so the product is too: at 1,310,720 pixels a
    // pass, a signed 32-bit value would overflow at pass 1,639.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BuildThresholdMask)->Unit(benchmark::kMillisecond);

void BM_OpenCvInRange(benchmark::State& state)
{
    CDIB image;
    image.InitDIB(kWidth, kHeight, 24);
    FillNoise(image);
    // Points into image's memory without copying, so image must outlive it.
    const cv::Mat pixels(kHeight, kWidth, CV_8UC3, image.GetLPDIBBITS(), image.GetStorageWidth());
    const sSegThresLimits l = Band();
    // Bytes are blue, green, red.
    const cv::Scalar lower(GetBValue(l.lower), GetGValue(l.lower), GetRValue(l.lower));
    // RGB(200, 190, 180) becomes (180, 190, 200). inRange includes both bounds, so a red of 200
    // still passes.
    const cv::Scalar upper(GetBValue(l.upper), GetGValue(l.upper), GetRValue(l.upper));
    cv::Mat mask;
    for (auto _ : state) {
        cv::inRange(pixels, lower, upper, mask);
        benchmark::DoNotOptimize(mask.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_OpenCvInRange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_BuildThresholdMask", "BM_OpenCvInRange", "threshold mask / cv::inRange", "no goal");
    });
}
