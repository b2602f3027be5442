// The whole image count of one frame — mark escape, then the measurement
// (threshold inside the frame region, trace, measure; default form
// parameters, model 0) — beside OpenCV's inRange + findContours + moments of
// every contour on the same frames in the same run, one thread each, each
// side on a fresh copy of the frame. The goal is at most 1.3 times
// OpenCV's time. The quick object scan alone is reported beside it.

#include "analysis/engine/BV.h"
#include "bench/common/BenchMain.h"
#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 576;
constexpr int kFrames = 4;

// Noisy light frames with about 300 dark objects: discs and ellipses, some
// touching, some rings (holes), some cut by the border, and a few pixels in
// the mark colour (0x000000).
const std::vector<cv::Mat>& Frames()
{
    static const std::vector<cv::Mat> frames = [] {
        std::vector<cv::Mat> out;
        std::mt19937 rng(11);
        for (int f = 0; f < kFrames; ++f) {
            cv::Mat bgr(kHeight, kWidth, CV_8UC3);
            cv::randu(bgr, cv::Scalar(120, 120, 120), cv::Scalar(230, 230, 230));
            std::uniform_int_distribution<int> px(0, kWidth - 1), py(0, kHeight - 1), pr(3, 9), pa(0, 179);
            for (int k = 0; k < 300; ++k) {
                const cv::Point c(px(rng), py(rng));
                const cv::Scalar dark(40 + k % 30, 40 + k % 30, 40 + k % 30);
                if (k % 10 == 0)
                    cv::circle(bgr, c, pr(rng) + 4, dark, 3); // a ring: an object with a hole
                else if (k % 3 == 0)
                    cv::ellipse(bgr, c, {pr(rng) + 3, pr(rng)}, pa(rng), 0, 360, dark, -1);
                else
                    cv::circle(bgr, c, pr(rng), dark, -1);
                if (k % 40 == 0)
                    bgr.at<cv::Vec3b>(c) = cv::Vec3b(0, 0, 0);
            }
            out.push_back(bgr);
        }
        return out;
    }();
    return frames;
}

// The frames as images of the image class (rows stored bottom-up).
const std::vector<CDIB*>& Dibs()
{
    static const std::vector<CDIB*> dibs = [] {
        std::vector<CDIB*> out;
        for (const cv::Mat& m : Frames()) {
            auto* dib = new CDIB;
            dib->InitDIB(kWidth, kHeight, 24);
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(dib->GetPixelAddr(0, y), m.ptr(y), std::size_t(kWidth) * 3);
            out.push_back(dib);
        }
        return out;
    }();
    return dibs;
}

void FreshCopy(CDIB& work, const CDIB& source)
{
    std::memcpy(work.GetLPDIBBITS(), source.GetLPDIBBITS(), source.GetSize());
}

void BM_EngineCount(benchmark::State& state)
{
    CBV bv;
    CAOI2 frame(CRect(0, 0, kWidth, kHeight));
    CDIB work;
    work.InitDIB(kWidth, kHeight, 24);
    int i = 0;
    long objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshCopy(work, *Dibs()[std::size_t(i++ % kFrames)]);
        state.ResumeTiming();
        bv.EscapeMarkColor(&work, &frame, bv.Settings().m_SegThres);
        objects += bv.MeasureObjects(&work, &frame, nullptr, 0);
    }
    state.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineCount)->Unit(benchmark::kMicrosecond);

void BM_EngineSegmentObjects(benchmark::State& state)
{
    CBV bv;
    CAOI2 frame(CRect(0, 0, kWidth, kHeight));
    CDIB work;
    work.InitDIB(kWidth, kHeight, 24);
    int i = 0;
    long objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshCopy(work, *Dibs()[std::size_t(i++ % kFrames)]);
        state.ResumeTiming();
        bv.SegmentObjects(&work, &frame);
        objects += long(bv.m_arrSegObj.size());
    }
    state.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineSegmentObjects)->Unit(benchmark::kMicrosecond);

void BM_OpenCvCount(benchmark::State& state)
{
    cv::setNumThreads(1);
    cv::Mat work(kHeight, kWidth, CV_8UC3);
    cv::Mat mask;
    std::vector<std::vector<cv::Point>> contours;
    int i = 0;
    long objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Frames()[std::size_t(i++ % kFrames)].copyTo(work);
        state.ResumeTiming();
        cv::inRange(work, cv::Scalar(0, 0, 0), cv::Scalar(0x50, 0x50, 0x50), mask);
        cv::findContours(mask, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        double sum = 0.0;
        for (const auto& c : contours)
            sum += cv::moments(c).m00;
        benchmark::DoNotOptimize(sum);
        objects += long(contours.size());
    }
    state.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenCvCount)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_EngineCount", "BM_OpenCvCount", "engine count / OpenCV count", "<= 1.3");
        reporter.Ratio("BM_EngineSegmentObjects", "BM_OpenCvCount", "SegmentObjects / OpenCV count", "< 1");
    });
}
