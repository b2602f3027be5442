// The operator's road without the main window, on the generated disc video
// (written once to a temporary folder): the capture library plays the file,
// the segmentation engine counts a frame into an object table, and a new
// tracking document runs Start to the end of the video.
//
// - BM_RoadCount: one count of a played frame into an object table (the
//   frames of the whole video in turn), beside BM_OpenCvCount: inRange at the
//   engine's lower limit + findContours + moments of every contour on the
//   same frames, one thread.
// - BM_RoadTrackingRun: one tracking run over the whole played video, the
//   frames per second it reaches, beside BM_OpenCvVideo: decoding the same
//   file with VideoCapture and the same threshold, contours and moments on
//   every frame. The run is unpaced: the program waits for the recording's
//   own interval between frames (25 frames/s), which would only measure the
//   clock. Re-opening the video and making the document lie outside the
//   timing.
// - BM_CrowdTrackingRun: the same run over a crowded 768 x 576 video of 65
//   small discs (still, straight, zig-zag, circling and crossing each
//   other), beside BM_CrowdDecodeOnly: decoding the same file alone. Goal:
//   the run at half the decoding frame rate or better, so that following
//   costs at most as much as decoding.
//
// The engine starts as the program sets it up (its start-up form type and
// the position mode of the default following settings) and the run takes
// the application's default switches (automatic threshold on).
#include "analysis/engine/BV.h"
#include "analysis/windows/ObjDataDoc.h"
#include "app/shell/OrvanApp.h"
#include "bench/common/BenchMain.h"
#include "capture/FGBoard.h"
#include "capture/FGParamId.h"
#include "capture/Grabbix.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "tools/discvideo/DiscVideo.h"
#include "tracking/tracks/FolParams.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/RunServices.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The upper OpenCV bound of the dark discs: just below the engine's lower
// threshold limit at start (the run's automatic threshold may move it later).
cv::Scalar BelowLowerLimit(COLORREF lower)
{
    // COLORREF holds red in its low byte; the frames are blue, green, red.
    return cv::Scalar(GetBValue(lower) - 1, GetGValue(lower) - 1, GetRValue(lower) - 1);
}

// The run's surroundings of the program, except that frames follow each
// other as fast as the run can take them.
class UnpacedRunServices : public CRunServices {
public:
    void WaitUntil(double) override {}
};

// The road's video, the grabber's image and live window, the engine, and
// the played frames kept for the counts.
struct sRoad {
    QTemporaryDir dir;
    sDiscVideo video = sDiscVideo::Standard();
    // Writes the played video; the road's disc video unless set.
    std::function<bool(const QString&)> write;
    int width = 0, height = 0, frameCount = 0, discCount = 0;
    // The played frames are kept for the counts.
    bool keepFrames = true;
    QString file;
    CDIB image;
    QWidget live;
    CBV bv;
    sFolParams folParams;
    int runTime = int(sFolParams().FolParamRunTime);
    int playbackMode = 0;
    int smooth = 1;
    int autoThreshold = 1;
    UnpacedRunServices services;
    std::vector<std::unique_ptr<CDIB>> frames;
    std::vector<cv::Mat> mats;
    cv::Scalar darkBound;
    QString error;

    bool OpenVideo();
    bool Prepare();
};

sRoad* g_road = nullptr;

// As the video window does when it opens the file: playback into the image
// inside the live window, the regions learn the image size, the first frame
// is shown.
bool sRoad::OpenVideo()
{
    FGBoard* grabber = GetFG();
    if (!grabber)
        return false;
    if (grabber->IsInit())
        grabber->Exit();
    grabber->SetVideoSource(FG_SOURCE_VIDEO_FILE);
    grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, file);
    if (!grabber->Init(&image, &live, CRect(0, 0, width, height), 0) || !grabber->IsPlayback())
        return false;
    bv.m_AOIDoc.SetImageSize(int(grabber->GetWidth()), int(grabber->GetHeight()), TRUE);
    grabber->SetMode(0);
    grabber->Snapshot(0);
    return true;
}

bool sRoad::Prepare()
{
    if (!dir.isValid())
        return (error = QStringLiteral("no temporary folder")), false;
    if (!write) {
        write = [this](const QString& path) { return video.Write(path); };
        width = video.width;
        height = video.height;
        frameCount = video.frames;
        discCount = int(video.discs.size());
    }
    file = dir.filePath(QStringLiteral("video.avi"));
    if (!write(file))
        return (error = QStringLiteral("no video writer")), false;
    image.InitDIB(width, height, 24);
    darkBound = BelowLowerLimit(bv.Settings().m_SegThres.m_crLower);
    live.resize(width, height);

    DWORD type = COrvanApp::StartupFormType(bv.Settings().m_FormThres.m_dwType);
    DWORD type2 = bv.Settings().m_FormThres.m_dwType2;
    COrvanApp::ApplyPositionMode(folParams.FolParamPosCalc, type, type2);
    bv.Settings().m_FormThres.m_dwType = type;
    bv.Settings().m_FormThres.m_dwType2 = type2;

    // Wired as the program connects its runs.
    services.m_pGrabber = GetFG();
    services.m_pFolParams = &folParams;
    services.m_pThreshold = &bv.Settings().m_SegThres;
    services.m_pFormThres = &bv.Settings().m_FormThres;
    services.m_pCalibration = &bv.Settings().m_Calibration;
    services.m_pAOIDoc = &bv.m_AOIDoc;
    services.m_isFieldMode = [this] { return bv.IsFieldMode(); };
    services.m_pAutoThreshold = &autoThreshold;
    services.m_App = {&bv, &runTime, &playbackMode, &smooth};

    // The frames as the grabber plays them, one snapshot after another.
    if (!OpenVideo())
        return (error = QStringLiteral("the capture library does not play the video")), false;
    FGBoard* grabber = GetFG();
    for (int k = 0; keepFrames && k < frameCount; ++k) {
        if (k > 0)
            grabber->Snapshot(1);
        auto frame = std::make_unique<CDIB>();
        frame->InitDIB(width, height, 24);
        std::memcpy(frame->GetLPDIBBITS(), image.GetLPDIBBITS(), image.GetSize());
        cv::Mat mat(height, width, CV_8UC3);
        for (int y = 0; y < height; ++y)
            std::memcpy(mat.ptr(y), frame->GetPixelAddr(0, y), std::size_t(width) * 3);
        frames.push_back(std::move(frame));
        mats.push_back(mat);
    }
    return true;
}

// The crowded video: 65 dark discs of radius 4 on a light, slightly noisy
// ground, 768 x 576 at 25 frames/s for 2.4 s. 15 stand still, 20 move on
// straight lines, 10 swing in zig-zags, 10 run on circles and 10 move in
// pairs whose paths cross.
bool WriteCrowdVideo(const QString& path)
{
    constexpr int kWidth = 768, kHeight = 576, kFrames = 60;
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25.0,
                           cv::Size(kWidth, kHeight));
    if (!writer.isOpened())
        return false;
    struct Disc {
        double x, y, vx, vy, swing, circle;
    };
    std::vector<Disc> discs;
    auto cell = [](int i) { return cv::Point2d(60 + (i % 10) * 70, 50 + (i / 10) * 75); };
    int i = 0;
    for (int k = 0; k < 15; ++k, ++i)
        discs.push_back({cell(i).x, cell(i).y, 0, 0, 0, 0});
    for (int k = 0; k < 20; ++k, ++i)
        discs.push_back({cell(i).x, cell(i).y, (k % 5) - 2.0, (k % 3) - 1.0, 0, 0});
    for (int k = 0; k < 10; ++k, ++i)
        discs.push_back({cell(i).x, cell(i).y, 1.5, 0, 6, 0});
    for (int k = 0; k < 10; ++k, ++i)
        discs.push_back({cell(i).x, cell(i).y, 0, 0, 0, 15});
    for (int k = 0; k < 5; ++k) { // pairs meeting half way
        const cv::Point2d a = cell(i++), b = cell(i++);
        discs.push_back({a.x, a.y, (b.x - a.x) / 40.0, (b.y - a.y) / 40.0 + 0.5, 0, 0});
        discs.push_back({b.x, b.y, (a.x - b.x) / 40.0, (a.y - b.y) / 40.0 - 0.5, 0, 0});
    }
    cv::Mat frame(kHeight, kWidth, CV_8UC3), noise(kHeight, kWidth, CV_8UC3);
    cv::RNG rng(5);
    for (int f = 0; f < kFrames; ++f) {
        rng.fill(noise, cv::RNG::UNIFORM, 0, 12);
        frame.setTo(cv::Scalar::all(196));
        frame += noise;
        for (const Disc& d : discs) {
            double x = d.x + d.vx * f, y = d.y + d.vy * f;
            if (d.swing > 0)
                y += d.swing * std::sin(f * 2.0 * M_PI / 8.0);
            if (d.circle > 0) {
                x += d.circle * std::cos(f * 2.0 * M_PI / 30.0);
                y += d.circle * std::sin(f * 2.0 * M_PI / 30.0);
            }
            cv::circle(frame, cv::Point(cvRound(x), cvRound(y)), 4, cv::Scalar::all(40), cv::FILLED);
        }
        writer.write(frame);
    }
    return true;
}

sRoad* g_crowd = nullptr;

long OpenCvCount(const cv::Mat& frame, const cv::Scalar& upper, cv::Mat& mask,
                 std::vector<std::vector<cv::Point>>& contours)
{
    cv::inRange(frame, cv::Scalar(0, 0, 0), upper, mask);
    cv::findContours(mask, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
    double sum = 0.0;
    for (const auto& c : contours)
        sum += cv::moments(c).m00;
    benchmark::DoNotOptimize(sum);
    return long(contours.size());
}

void BM_RoadCount(benchmark::State& state)
{
    sRoad& road = *g_road;
    CAOI* aoi = road.bv.m_AOIDoc.GetActiveAOI(TRUE);
    auto table = std::make_unique<CObjDataDoc>();
    std::size_t i = 0;
    long objects = 0;
    for (auto _ : state) {
        // The engine restores the frame it counted.
        objects += road.bv.MeasureObjects(road.frames[i++ % road.frames.size()].get(), aoi, table.get(), 0);
        state.PauseTiming();
        table = std::make_unique<CObjDataDoc>();
        state.ResumeTiming();
    }
    state.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
}

void BM_OpenCvCount(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Scalar upper = g_road->darkBound;
    cv::Mat mask;
    std::vector<std::vector<cv::Point>> contours;
    std::size_t i = 0;
    long objects = 0;
    for (auto _ : state)
        objects += OpenCvCount(g_road->mats[i++ % g_road->mats.size()], upper, mask, contours);
    state.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
}

// Runs Start on a new tracking document over the whole video, unpaced.
void TrackingRun(benchmark::State& state, sRoad& road, int tracksAtLeast)
{
    COrvanDoc::SetRunServices(&road.services);
    const QString trackFile = road.dir.filePath(QStringLiteral("run.fow"));
    long frames = 0;
    long tracks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!road.OpenVideo()) {
            state.SkipWithError("the capture library does not play the video");
            break;
        }
        QFile::remove(trackFile);
        auto doc = std::make_unique<COrvanDoc>();
        doc->OnNewDocument();
        doc->SetPathName(trackFile, FALSE);
        state.ResumeTiming();

        doc->Start();

        state.PauseTiming();
        if (doc->GetObjectCount() < tracksAtLeast) {
            state.SkipWithError("the run did not follow every disc");
            break;
        }
        frames += doc->m_nFrameCounter;
        tracks += doc->GetObjectCount();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["tracks"] = benchmark::Counter(double(tracks), benchmark::Counter::kAvgIterations);
}

void BM_RoadTrackingRun(benchmark::State& state)
{
    TrackingRun(state, *g_road, g_road->discCount);
}

void BM_CrowdTrackingRun(benchmark::State& state)
{
    // Crossing discs may merge into one track, so a few less than the discs.
    TrackingRun(state, *g_crowd, g_crowd->discCount / 2);
}

void BM_CrowdDecodeOnly(benchmark::State& state)
{
    cv::setNumThreads(1);
    const std::string file = g_crowd->file.toStdString();
    cv::Mat frame;
    long frames = 0;
    for (auto _ : state) {
        cv::VideoCapture capture(file, cv::CAP_FFMPEG);
        while (capture.read(frame))
            ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_OpenCvVideo(benchmark::State& state)
{
    cv::setNumThreads(1);
    const std::string file = g_road->file.toStdString();
    const cv::Scalar upper = g_road->darkBound;
    cv::Mat frame, mask;
    std::vector<std::vector<cv::Point>> contours;
    long frames = 0;
    for (auto _ : state) {
        cv::VideoCapture capture(file, cv::CAP_FFMPEG);
        while (capture.read(frame)) {
            OpenCvCount(frame, upper, mask, contours);
            ++frames;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RoadCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCvCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoadTrackingRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvVideo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrowdTrackingRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrowdDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A fresh data folder, as the road's test has: the documents keep their
    // settings there, not in the user's.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication app(argc, argv);
    // The run's closing protocol box is answered without a window.
    SetMessageBoxHandler([](const MessageBoxRequest& request) { return MessageBoxDefaultAnswer(request.type); });
    int result = 0;
    {
        auto road = std::make_unique<sRoad>();
        auto crowd = std::make_unique<sRoad>();
        crowd->write = WriteCrowdVideo;
        crowd->width = 768;
        crowd->height = 576;
        crowd->frameCount = 60;
        crowd->discCount = 65;
        crowd->keepFrames = false;
        g_road = road.get();
        g_crowd = crowd.get();
        if (!road->Prepare() || !crowd->Prepare()) {
            std::fprintf(stderr, "bench_road: %s\n", qPrintable(road->error + crowd->error));
            result = 1;
        } else {
            result = RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
                reporter.Ratio("BM_RoadCount", "BM_OpenCvCount", "engine count / OpenCV count", "no goal");
                reporter.Ratio("BM_RoadTrackingRun", "BM_OpenCvVideo", "tracking run / OpenCV decode + count",
                               "no goal");
                // Decoding time over the run's time: the run's frame rate as
                // a share of the decoding frame rate.
                reporter.Ratio("BM_CrowdDecodeOnly", "BM_CrowdTrackingRun",
                               "crowd: run frame rate / decoding frame rate", ">= 0.5");
            });
        }
        if (FGBoard* grabber = GetFG(); grabber && grabber->IsInit())
            grabber->Exit();
        COrvanDoc::SetRunServices(nullptr);
        g_road = nullptr;
        g_crowd = nullptr;
    }
    SetMessageBoxHandler({});
    return result;
}
