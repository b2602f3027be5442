// Opening a track file as the tracking document does (read every track,
// evaluate it, add its segment speeds) against reading the same bytes with
// a plain loop. The file: 10,000 tracks of 100 points in the current layout.
#include "bench/common/BenchMain.h"
#include "data/engine/DataArray.h"
#include "platform/archive/Archive.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackContext.h"
#include "tracking/tracks/TrackFile.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 10000;
constexpr int kPoints = 100;

// Wandering objects; with rests, each stands still for 3 of every 17
// frames (six recorded stops a track, each fitting two directions).
QByteArray Generate(bool rests)
{
    std::vector<std::unique_ptr<CTrack>> tracks;
    std::vector<CTrack*> list;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 11) - 5;
    };
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<CTrack>();
        track->SetSize(kPoints, 0);
        int x = 100 + t % 400, y = 100 + t % 300;
        for (int i = 0; i < kPoints; ++i) {
            if (!rests || i % 17 >= 3) {
                x += next();
                y += next();
            }
            C3DTrackElement2009 e;
            e.Set(i == 0 ? DWORD(kPoints) : DWORD(40 * i), WORD(x), WORD(y), 0, 120, 40, 0.3f, 0, 0);
            track->AddPoint(e, 0);
        }
        list.push_back(track.get());
        tracks.push_back(std::move(track));
    }
    QByteArray out;
    CArchive ar(&out, CArchive::store);
    CTrackFile::Write(ar, sTrackFileHead(), 40, list);
    ar.Close();
    return out;
}

const QByteArray& GeneratedFile(bool rests = false)
{
    static const QByteArray moving = Generate(false);
    static const QByteArray resting = Generate(true);
    return rests ? resting : moving;
}

void BM_OpenTrackFile(benchmark::State& state)
{
    QByteArray bytes = GeneratedFile(state.range(0) != 0);
    for (auto _ : state) {
        CArchive ar(&bytes, CArchive::load);
        sTrackFileContent content = CTrackFile::Read(ar, 2, 40);
        CDataArray speeds(CDataArray::Float);
        for (const auto& track : content.tracks)
            track->AddSegmentSpeeds(&speeds, nullptr, nullptr, 10, TRUE, 1.0f);
        benchmark::DoNotOptimize(speeds.GetSize());
        if (content.tracks.size() != std::size_t(kTracks))
            state.SkipWithError("tracks lost");
    }
}
// Argument 0: objects always moving; 1: with rests.
BENCHMARK(BM_OpenTrackFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The parts of opening: reading the points alone, and evaluating tracks
// already read.
void BM_ReadPointsOnly(benchmark::State& state)
{
    QByteArray bytes = GeneratedFile();
    for (auto _ : state) {
        CArchive ar(&bytes, CArchive::load);
        sTrackFileHead head;
        CTrackFile::ReadHeader(ar, head);
        CTrackFile::ReadClassRecord(ar);
        int points = 0;
        for (int i = 0; i < head.nTracks; ++i) {
            CTrack track;
            track.SerializePoints(ar, -41);
            points += track.GetPointCount();
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_ReadPointsOnly)->Unit(benchmark::kMillisecond);

void BM_EvaluateOnly(benchmark::State& state)
{
    QByteArray bytes = GeneratedFile(state.range(0) != 0);
    CArchive ar(&bytes, CArchive::load);
    sTrackFileContent content = CTrackFile::Read(ar, 2, 40);
    for (auto _ : state) {
        for (const auto& track : content.tracks)
            track->Evaluate(2, 1.0f);
    }
}
BENCHMARK(BM_EvaluateOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: every record's fields taken out of the bytes and summed.
void BM_PlainLoopOverTheSameBytes(benchmark::State& state)
{
    const QByteArray& bytes = GeneratedFile();
    for (auto _ : state) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + 85;
        const auto* end = reinterpret_cast<const unsigned char*>(bytes.constData()) + bytes.size();
        std::uint64_t sum = 0;
        for (; p + 32 <= end; p += 32) {
            std::uint32_t time;
            std::uint16_t x, y;
            std::memcpy(&time, p, 4);
            std::memcpy(&x, p + 4, 2);
            std::memcpy(&y, p + 6, 2);
            sum += time + x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainLoopOverTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_OpenTrackFile/0", "BM_PlainLoopOverTheSameBytes", "open track file / plain loop over the bytes", "no goal");
    });
}
