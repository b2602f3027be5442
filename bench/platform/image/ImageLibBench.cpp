// Cost of pixel access through the virtual Device interface against a raw
// pointer loop, over a 1280 x 1024 24-bit image.
#include "bench/common/BenchMain.h"
#include "platform/image/DIB.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Reads and writes every pixel of one shared image, through Device calls and through pointers into
// the stored rows. The write benchmarks change that image, so a read benchmark run later may sum
// other values; the times are compared, not the sums. DoNotOptimize and ClobberMemory keep the
// compiler from dropping work whose result is not used.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

CDIB& Image()
{
    static CDIB image = [] {
        CDIB dib;
        dib.InitDIB(kWidth, kHeight, 24);
        // RGB keeps the low byte of each value, so x = 300 gives a red of 44.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                dib.SetPixel(x, y, RGB(x, y, x ^ y));
        return dib;
    }();
    return image;
}

void SetItems(benchmark::State& state)
{
    // Belongs after the timed loop: before it, iterations() is still 0.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_GetPixelVirtual(benchmark::State& state)
{
    Device& device = Image();
    for (auto _ : state) {
        // Unsigned, so the sum may wrap at 32 bits; it only keeps the reads alive.
        DWORD sum = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                sum += device.GetPixel(x, y);
        benchmark::DoNotOptimize(sum);
    }
    SetItems(state);
}
BENCHMARK(BM_GetPixelVirtual);

void BM_SetPixelVirtual(benchmark::State& state)
{
    Device& device = Image();
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                device.SetPixel(x, y, DWORD(x + y));
        benchmark::ClobberMemory();
    }
    SetItems(state);
}
BENCHMARK(BM_SetPixelVirtual);

void BM_ReadWriteLine(benchmark::State& state)
{
    Device& device = Image();
    // One row at 3 bytes per pixel, 3,840 bytes, reused for all rows.
    std::vector<BYTE> line(std::size_t(kWidth) * 3);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            device.ReadLine(0, y, kWidth, line.data());
            // Flips one bit, so the row written back differs from the stored one.
            line[0] ^= 1;
            device.WriteLine(0, y, kWidth, line.data());
        }
        benchmark::ClobberMemory();
    }
    SetItems(state);
}
BENCHMARK(BM_ReadWriteLine);

// The same read as BM_GetPixelVirtual, straight from the stored rows.
void BM_GetPixelRawPointer(benchmark::State& state)
{
    CDIB& image = Image();
    const BYTE* bits = image.GetLPDIBBITS();
    const std::size_t stride = image.GetStorageWidth();
    for (auto _ : state) {
        DWORD sum = 0;
        for (int y = 0; y < kHeight; ++y) {
            // Rows are stored bottom first: y = 0 lies 1,023 strides into the memory, y = 1023 at
            // its start.
            const BYTE* row = bits + stride * std::size_t(kHeight - 1 - y);
            for (int x = 0; x < kWidth; ++x) {
                const BYTE* p = row + 3 * x;
                // Puts red in the low byte, as a COLORREF has it: stored bytes 3, 2, 1 give
                // 0x030201.
                sum += DWORD(p[2]) | (DWORD(p[1]) << 8) | (DWORD(p[0]) << 16);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    SetItems(state);
}
BENCHMARK(BM_GetPixelRawPointer);

void BM_SetPixelRawPointer(benchmark::State& state)
{
    CDIB& image = Image();
    BYTE* bits = image.GetLPDIBBITS();
    const std::size_t stride = image.GetStorageWidth();
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = bits + stride * std::size_t(kHeight - 1 - y);
            for (int x = 0; x < kWidth; ++x) {
                const DWORD v = DWORD(x + y);
                BYTE* p = row + 3 * x;
                // Splits the value the opposite way. The largest, 1279 + 1023 = 2302 = 0x8FE, is
                // stored as blue 0, green 8, red 254.
                p[0] = BYTE(v >> 16);
                p[1] = BYTE(v >> 8);
                p[2] = BYTE(v);
            }
        }
        benchmark::ClobberMemory();
    }
    SetItems(state);
}
BENCHMARK(BM_SetPixelRawPointer);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        // The names must match the registered functions. BM_ReadWriteLine has no raw pointer
        // partner and so no ratio.
        reporter.Ratio("BM_GetPixelVirtual", "BM_GetPixelRawPointer", "GetPixel virtual / raw pointer", "no goal");
        reporter.Ratio("BM_SetPixelVirtual", "BM_SetPixelRawPointer", "SetPixel virtual / raw pointer", "no goal");
    });
}
