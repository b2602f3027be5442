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
//
// The engine starts as the program sets it up (its start-up form type and
// the position mode of the default following settings) and the run takes
// the application's default switches (automatic threshold on).
#include "analysis/BV.h"
#include "analysis/ObjDataDoc.h"
#include "app/shell/OrvanApp.h"
#include "bench/common/BenchMain.h"
#include "capture/FGBoard.h"
#include "capture/FGParamId.h"
#include "capture/Grabbix.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "tools/discvideo/DiscVideo.h"
#include "tracking/FolParams.h"
#include "tracking/OrvanDoc.h"
#include "tracking/RunServices.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <cstring>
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
    if (!grabber->Init(&image, &live, CRect(0, 0, video.width, video.height), 0) || !grabber->IsPlayback())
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
    file = dir.filePath(QStringLiteral("road.avi"));
    if (!video.Write(file))
        return (error = QStringLiteral("no video writer")), false;
    image.InitDIB(video.width, video.height, 24);
    darkBound = BelowLowerLimit(bv.Settings().m_SegThres.m_crLower);
    live.resize(video.width, video.height);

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
    COrvanDoc::SetRunServices(&services);

    // The frames as the grabber plays them, one snapshot after another.
    if (!OpenVideo())
        return (error = QStringLiteral("the capture library does not play the video")), false;
    FGBoard* grabber = GetFG();
    for (int k = 0; k < video.frames; ++k) {
        if (k > 0)
            grabber->Snapshot(1);
        auto frame = std::make_unique<CDIB>();
        frame->InitDIB(video.width, video.height, 24);
        std::memcpy(frame->GetLPDIBBITS(), image.GetLPDIBBITS(), image.GetSize());
        cv::Mat mat(video.height, video.width, CV_8UC3);
        for (int y = 0; y < video.height; ++y)
            std::memcpy(mat.ptr(y), frame->GetPixelAddr(0, y), std::size_t(video.width) * 3);
        frames.push_back(std::move(frame));
        mats.push_back(mat);
    }
    return true;
}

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

void BM_RoadTrackingRun(benchmark::State& state)
{
    sRoad& road = *g_road;
    const QString trackFile = road.dir.filePath(QStringLiteral("road.fow"));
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
        if (doc->GetObjectCount() < int(road.video.discs.size())) {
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
        g_road = road.get();
        if (!road->Prepare()) {
            std::fprintf(stderr, "bench_road: %s\n", qPrintable(road->error));
            result = 1;
        } else {
            result = RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
                reporter.Ratio("BM_RoadCount", "BM_OpenCvCount", "engine count / OpenCV count", "no goal");
                reporter.Ratio("BM_RoadTrackingRun", "BM_OpenCvVideo", "tracking run / OpenCV decode + count",
                               "no goal");
            });
        }
        if (FGBoard* grabber = GetFG(); grabber && grabber->IsInit())
            grabber->Exit();
        COrvanDoc::SetRunServices(nullptr);
        g_road = nullptr;
    }
    SetMessageBoxHandler({});
    return result;
}
