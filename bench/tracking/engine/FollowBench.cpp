// Contour following of 300 discs on 768 x 576 colour frames (2 pixels a
// frame), one Step per frame on a fresh copy of the frame, against the same
// frames segmented from scratch by OpenCV (inRange, findContours, moments of
// every contour) on one thread. Copying is outside the timing in both.
#include "analysis/engine/SegThres.h"
#include "bench/common/BenchMain.h"
#include "image/engine/AOI2.h"
#include "tests/tracking/StubGrabber.h"
#include "tracking/engine/FolDocI.h"
#include "tracking/engine/FolObj.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 576;
constexpr int kFrames = 60;
// 20 columns by 15 rows give the 300 discs.
constexpr int kColumns = 20;
constexpr int kRows = 15;

std::vector<sDiscPath> Discs()
{
    // Start points lie 30 pixels apart across and 36 down. The last column starts at x = 590 and,
    // at 2 pixels a frame, reaches 708 in frame 59, still inside the 768 pixel width.
    std::vector<sDiscPath> discs;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            discs.push_back({20.0 + 30.0 * c, 24.0 + 36.0 * r, 2.0, 0.0, 6});
    return discs;
}

// The frames, painted once by the stub grabber.
const std::vector<CDIB*>& Dibs()
{
    // The images are created once and never deleted, so the pointers stay valid for both
    // benchmarks.
    static const std::vector<CDIB*> dibs = [] {
        CStubGrabber painter(kWidth, kHeight, Discs());
        std::vector<CDIB*> out;
        for (int f = 0; f < kFrames; ++f) {
            painter.Paint(f);
            auto* dib = new CDIB;
            dib->InitDIB(kWidth, kHeight, 24);
            // The painter reuses one image for every frame, so each has to be copied out before
            // the next Paint. The copy relies on both images having the same size and depth.
            std::memcpy(dib->GetLPDIBBITS(), painter.m_image.GetLPDIBBITS(), painter.m_image.GetSize());
            out.push_back(dib);
        }
        return out;
    }();
    return dibs;
}

// Copies as many bytes as the source holds without comparing sizes, so work must already have the
// same format.
void FreshCopy(CDIB& work, const CDIB& source)
{
    std::memcpy(work.GetLPDIBBITS(), source.GetLPDIBBITS(), source.GetSize());
}

void BM_FollowStep(benchmark::State& state)
{
    // Made without discs: its image only serves as the buffer into which the prepared frames are
    // copied.
    CStubGrabber grabber(kWidth, kHeight, {});
    CAOI2 aoi(CRect(0, 0, kWidth, kHeight));
    CSegThres thres;
    thres.m_wMode = 0;
    thres.m_crMark = 0x0000FF;
    CKonturParam contour;
    sFolParams params;
    params.pGrabber = &grabber;
    params.pAOI = &aoi;
    params.pContour = &contour;
    params.pThreshold = &thres;
    params.FolParamAnzObjects = WORD(kRows * kColumns);
    CFolDocI engine;
    engine.StartObjects(params);
    engine.InitSearchNet(params.FolParamSearchRadius, params.FolParamSearchStep, FALSE);
    const std::vector<sDiscPath> discs = Discs();
    // Brings back frame 0 before adding the objects, because x0 and y0 are the disc positions in
    // that frame only.
    auto restart = [&] {
        FreshCopy(grabber.m_image, *Dibs()[0]);
        engine.BeginSequence();
        for (const sDiscPath& d : discs)
            engine.AddObjectAt(int(d.x0), int(d.y0), nullptr);
    };
    restart();
    int frame = 1;
    long active = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Frame 0 is used up by restart, so a sequence has 59 steps, 1 to 59. Wrapping without a
        // restart would make every disc jump back 118 pixels at once.
        if (frame == kFrames) {
            restart();
            frame = 1;
        }
        FreshCopy(grabber.m_image, *Dibs()[std::size_t(frame)]);
        state.ResumeTiming();
        // Time advances by 40 per frame, from 40 at frame 1 to 2360 at frame 59.
        active += engine.Step(DWORD(frame * 40), nullptr);
        ++frame;
    }
    state.counters["objects"] = benchmark::Counter(double(active), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FollowStep)->Unit(benchmark::kMicrosecond);

void BM_OpenCvSegment(benchmark::State& state)
{
    cv::setNumThreads(1);
    std::vector<cv::Mat> frames;
    for (CDIB* dib : Dibs()) {
        cv::Mat m(kHeight, kWidth, CV_8UC3);
        // Copied row by row through GetPixelAddr, so the order and padding of the rows in the DIB
        // do not matter.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(m.ptr(y), dib->GetPixelAddr(0, y), std::size_t(kWidth) * 3);
        frames.push_back(m);
    }
    // These buffers live outside the loop so that passes can reuse their memory.
    cv::Mat work(kHeight, kWidth, CV_8UC3);
    cv::Mat mask;
    std::vector<std::vector<cv::Point>> contours;
    int i = 0;
    long objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Wraps after frame 59 with no restart, since each segmentation is independent of the one
        // before.
        frames[std::size_t(i++ % kFrames)].copyTo(work);
        state.ResumeTiming();
        // Both bounds are inclusive: a pixel enters the mask when all three channels are at most
        // 0x50, that is 80.
        cv::inRange(work, cv::Scalar(0, 0, 0), cv::Scalar(0x50, 0x50, 0x50), mask);
        cv::findContours(mask, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        double sum = 0.0;
        // Adding up the areas gives the moments a use, so the compiler cannot discard them.
        for (const auto& c : contours)
            sum += cv::moments(c).m00;
        benchmark::DoNotOptimize(sum);
        objects += long(contours.size());
    }
    state.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenCvSegment)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        // A ratio below 1 means that a following step takes less time than segmenting the whole
        // frame.
        reporter.Ratio("BM_FollowStep", "BM_OpenCvSegment", "following Step / OpenCV segmentation", "< 1");
    });
}
