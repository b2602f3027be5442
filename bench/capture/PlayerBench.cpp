// Decoding rate of the video-file player, unpaced, against OpenCV's bare
// VideoCapture::read loop over the same generated 1280 x 1024 file in the
// same run. Expected: the player at 0.9 of the bare loop or better. One pass
// over the file is long, so each repetition runs for at least a second and
// thus over several passes.
#include "bench/common/BenchMain.h"
#include "capture/PlayVideo.h"

#include <QDir>
#include <QString>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kFrames = 60;

const QString& BenchFile()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("torvex-player-bench.avi"));
        cv::VideoWriter writer(file.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25.0,
                               cv::Size(1280, 1024));
        cv::Mat frame(1024, 1280, CV_8UC3);
        for (int k = 0; k < kFrames; ++k) {
            cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(64));
            frame(cv::Rect(k * 16, 100, 200, 200)).setTo(cv::Scalar::all(255));
            writer.write(frame);
        }
        return file;
    }();
    return path;
}

void BM_BareRead(benchmark::State& state)
{
    const std::string file = BenchFile().toStdString();
    long frames = 0;
    for (auto _ : state) {
        cv::VideoCapture capture(file, cv::CAP_FFMPEG);
        cv::Mat frame;
        while (capture.read(frame))
            ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_PlayerUnpaced(benchmark::State& state)
{
    const QString file = BenchFile();
    long frames = 0;
    for (auto _ : state) {
        std::atomic<long> delivered{0};
        CPlayVideo player;
        player.SetPaced(false);
        player.SetFrameHandler([&](const cv::Mat&, long) { ++delivered; });
        if (player.Open(file, nullptr) != 0) {
            state.SkipWithError("cannot open the file");
            return;
        }
        player.Run();
        long code = 0;
        while (!player.GetEvent(code))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        frames += delivered;
        player.Close();
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerUnpaced)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        // Time of the bare loop over the player's time: the player's frame
        // rate as a share of the bare decoding rate.
        reporter.Ratio("BM_BareRead", "BM_PlayerUnpaced", "player rate / bare decoding rate", ">= 0.9");
    });
}
