// Per-frame cost of a 1280 x 1024 24-bit frame through the callback path
// (frame thread -> sink -> image -> frame notice -> callback on the
// user-interface thread), against a plain memcpy of the same frame.
#include "bench/common/BenchMain.h"
#include "capture/FGDShow.h"
#include "capture/TestPatternSource.h"
#include "platform/image/DIB.h"
#include "tests/capture/TestPatternCamera.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
std::atomic<long> g_callbacks{0};

std::vector<BYTE> Frame()
{
    CTestPatternSource source({kWidth, kHeight, 24, 0.0}, nullptr);
    std::vector<BYTE> frame;
    source.Render(7, frame);
    return frame;
}

void BM_PlainMemcpy(benchmark::State& state)
{
    const std::vector<BYTE> frame = Frame();
    std::vector<BYTE> dest(frame.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(dest.data());
    }
}

void BM_CallbackPath(benchmark::State& state)
{
    const std::vector<BYTE> bytes = Frame();
    QWidget parent;
    CDIB image;
    CFGDShow grabber;
    // The simulated test-pattern camera: the benchmark runs on a machine
    // without a camera, where Init would otherwise ask the user for one.
    UseTestPatternCamera(grabber, {kWidth, kHeight, 24, 0.0});
    grabber.Init(&image, &parent, CRect(0, 0, 64, 64), 0);
    // The camera is driven by the benchmark, so its own source stays idle.
    CSampleGrabberCB& sink = grabber.GetPlayCap().GetSink();
    image.InitDIB(kWidth, kHeight, 24);
    sink.SetTarget(&image, kWidth, kHeight, 24);
    grabber.SetCallBack([](unsigned, long, long, long) { return int(++g_callbacks); }, nullptr);
    sink.SetFrameMessage(CFGDShow::m_MsgGrabber);

    LiveFrame frame;
    frame.data = bytes.data();
    frame.width = kWidth;
    frame.height = kHeight;
    frame.bitCount = 24;
    frame.stride = frame.RowBytes();

    std::mutex mutex;
    std::condition_variable go;
    long requested = 0, served = 0;
    bool stop = false;
    std::thread frameThread([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            go.wait(lock, [&] { return stop || requested > served; });
            if (stop)
                return;
            ++served;
            lock.unlock();
            sink.BufferCB(frame);
            lock.lock();
        }
    });
    for (auto _ : state) {
        const long before = g_callbacks.load();
        {
            std::lock_guard lock(mutex);
            ++requested;
        }
        go.notify_one();
        while (g_callbacks.load() == before)
            QCoreApplication::processEvents();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    go.notify_one();
    frameThread.join();
    grabber.SetCallBack(nullptr, nullptr);
    grabber.Exit();
}

} // namespace

BENCHMARK(BM_PlainMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbackPath)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_CallbackPath", "BM_PlainMemcpy", "frame callback path / plain memcpy", "<= 2");
    });
}
