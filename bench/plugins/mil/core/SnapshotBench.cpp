// A snapshot of a 1280 x 1024 24-bit frame into an image (halting live
// video, copying the last live frame and turning it into the image's rows)
// against cv::flip of the same buffer, the plain cost of writing those rows
// upside down. Expected: the snapshot within twice the flip.
#include "bench/plugins/mil/core/BenchApp.h"
#include "plugins/mil/core/FGMIL.h"
#include "platform/image/DIB.h"
#include "platform/matrox/MilSimulator.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

struct Board {
    Board()
    {
        mil::MilConfig config = mil::MilConfig::Default();
        for (auto& [name, format] : config.formats)
            format = mil::MilFormat{kWidth, kHeight, 3, 8, 25.0};
        mil::CMilSimulator::Instance().Reset(config, true);
        board.m_nShowError = 1;
        board.Init(&window);
        board.StartGrab();
        mil::CMilSimulator::Instance().Step(1);
    }
    QApplication& app = BenchApp(); // before the window
    QWidget window;
    CFGMIL board;
};

void BM_Snapshot(benchmark::State& state)
{
    Board b;
    CDIB image;
    for (auto _ : state) {
        b.board.StartGrab();
        b.board.Snapshot(&image);
        benchmark::DoNotOptimize(image.GetLPDIBBITS());
    }
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

void BM_FlipSameBuffer(benchmark::State& state)
{
    Board b;
    const cv::Mat frame(kHeight, kWidth, CV_8UC3, const_cast<BYTE*>(b.board.GetHostAddress()));
    cv::Mat flipped(kHeight, kWidth, CV_8UC3);
    for (auto _ : state) {
        cv::flip(frame, flipped, 0);
        benchmark::DoNotOptimize(flipped.data);
    }
}
BENCHMARK(BM_FlipSameBuffer)->Unit(benchmark::kMillisecond);

} // namespace
