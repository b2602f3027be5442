// Image integration adds every live frame into 32-bit sums (run per frame
// while an integration runs): a 1280 x 1024 24-bit frame into the sums,
// against OpenCV's add into a 32-bit accumulator of the same pixels.
#include "bench/common/BenchMain.h"
#include "platform/image/DIB.h"
#include "platform/image/DIBExt.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <random>

namespace {

// Times adding a noise frame into running sums, with CDIBExt and with cv::add, and writing sums
// back as an image. Each benchmark makes its own frame from the same seed and its own sums, so
// none depends on another having run. In the two add loops the sums keep growing from pass to
// pass.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

CDIB NoiseFrame()
{
    CDIB image;
    image.InitDIB(kWidth, kHeight, 24);
    std::mt19937 random(11);
    BYTE* bits = image.GetLPDIBBITS();
    const std::size_t n = std::size_t(image.GetStorageWidth()) * kHeight;
    for (std::size_t i = 0; i < n; ++i)
        bits[i] = BYTE(random() & 0xFF);
    return image;
}

void BM_IntegrationAddFrame(benchmark::State& state)
{
    const CDIB frame = NoiseFrame();
    CDIBExt sums;
    sums.InitDIB(kWidth, kHeight, 24);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sums.Add(frame));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IntegrationAddFrame)->Unit(benchmark::kMillisecond);

void BM_OpenCvAccumulateFrame(benchmark::State& state)
{
    CDIB frame = NoiseFrame();
    const cv::Mat bytes(kHeight, kWidth, CV_8UC3, frame.GetLPDIBBITS(), frame.GetStorageWidth());
    cv::Mat sums = cv::Mat::zeros(kHeight, kWidth, CV_32SC3);
    for (auto _ : state) {
        // The inputs differ in depth, so cv::add must be told the result's, CV_32S. That matches
        // sums, which is therefore updated in place without a new allocation. A byte of 255 would
        // overflow only after more than 8.4 million passes.
        cv::add(sums, bytes, sums, cv::noArray(), CV_32S);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenCvAccumulateFrame)->Unit(benchmark::kMillisecond);

void BM_IntegrationAverage(benchmark::State& state)
{
    const CDIB frame = NoiseFrame();
    CDIBExt sums;
    sums.InitDIB(kWidth, kHeight, 24);
    // Added before the loop, so only the write-back is timed. With 25 equal frames, a byte of 200
    // has the sum 5,000 and the average 200.
    for (int i = 0; i < 25; ++i)
        sums.Add(frame);
    CDIB result;
    result.InitDIB(kWidth, kHeight, 24);
    for (auto _ : state)
        benchmark::DoNotOptimize(sums.WriteBack(result, CDIBExt::WRITEBACK_AVERAGE));
}
BENCHMARK(BM_IntegrationAverage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        // BM_IntegrationAverage has no OpenCV partner, so it gets no ratio.
        reporter.Ratio("BM_IntegrationAddFrame", "BM_OpenCvAccumulateFrame", "integration add / OpenCV accumulate", "no goal");
    });
}
