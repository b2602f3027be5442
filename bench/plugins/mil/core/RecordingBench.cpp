// The per-frame work of a sequence recording on 768 x 576 8-bit frames (the
// frame number stamped into the buffer, the frame appended to the MJPG file,
// the display copy; 25 frames per run, driven by the recording's own wait)
// against cv::VideoWriter::write alone on the same frames into the same kind
// of file. Expected: the recording within 1.3 times the plain writing.
#include "bench/common/BenchMain.h"
#include "bench/plugins/mil/core/BenchApp.h"
#include "plugins/mil/core/FGMIL.h"
#include "platform/matrox/MilSimulator.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace {

constexpr int kFrames = 25;
const mil::MilFormat kFormat{768, 576, 1, 8, 25.0};

void BM_RecordingPerFrameWork(benchmark::State& state)
{
    BenchApp();
    mil::MilConfig config = mil::MilConfig::Default();
    for (auto& [name, format] : config.formats)
        format = kFormat;
    mil::CMilSimulator::Instance().Reset(config, true);
    QWidget window;
    CFGMIL board;
    board.SetStatusPoster([](QWidget*, const char*) {});
    board.Init(&window);
    QTemporaryDir folder;
    const QByteArray file = QFile::encodeName(folder.filePath("bench.avi"));
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [] { mil::CMilSimulator::Instance().Step(1); });
    timer.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(board.CaptureSequence(file.constData(), kFrames));
    timer.stop();
    board.Exit();
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_RecordingPerFrameWork)->Unit(benchmark::kMillisecond);

void BM_VideoWriterWriteAlone(benchmark::State& state)
{
    std::vector<cv::Mat> frames;
    std::vector<unsigned char> pixels(std::size_t(kFormat.width) * std::size_t(kFormat.height));
    for (int n = 1; n <= kFrames; ++n) {
        mil::CMilSimulator::RenderFrame(n, 0, kFormat, pixels.data());
        cv::Mat bgr;
        cv::cvtColor(cv::Mat(kFormat.height, kFormat.width, CV_8UC1, pixels.data()), bgr, cv::COLOR_GRAY2BGR);
        frames.push_back(bgr);
    }
    QTemporaryDir folder;
    const std::string file = QFile::encodeName(folder.filePath("plain.avi")).toStdString();
    for (auto _ : state) {
        cv::VideoWriter writer(file, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), kFormat.rate,
                               cv::Size(kFormat.width, kFormat.height));
        for (const cv::Mat& frame : frames)
            writer.write(frame);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_VideoWriterWriteAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_RecordingPerFrameWork", "BM_VideoWriterWriteAlone", "recording / VideoWriter::write alone",
                       "<= 1.3");
        reporter.Ratio("BM_Snapshot", "BM_FlipSameBuffer", "snapshot / cv::flip of the same buffer", "<= 2");
    });
}
