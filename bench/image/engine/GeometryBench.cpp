// Span-table construction for a large concave outline, and line rasterising.
#include "image/engine/LineRaster.h"
#include "image/engine/RPolygon.h"
#include "image/engine/ScanPolygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A star of 1,000 vertices (radii alternating 1,000 and 980 pixels) filling
// rows 24 to 2024 of a 2048-row image, listed clockwise on the screen from
// its top vertex, as contour tracing delivers outlines (about 20,000 contour
// points, inside the 16-bit range of span tables).
CRPolygon StarOutline()
{
    constexpr int kVertices = 1000;
    const double pi = std::acos(-1.0);
    std::vector<CPoint> vertices;
    for (int k = 0; k < kVertices; ++k) {
        const double a = -pi / 2 + 2 * pi * k / kVertices;
        const double r = k % 2 == 0 ? 1000.0 : 980.0;
        vertices.push_back(CPoint(int(std::lround(1100 + r * std::cos(a))), int(std::lround(1024 + r * std::sin(a)))));
    }
    return CRPolygon(vertices);
}

void BM_SpanTableOfStar(benchmark::State& state)
{
    const CRPolygon outline = StarOutline();
    for (auto _ : state) {
        CRScanPolygon scan;
        if (!scan.Create(outline)) {
            state.SkipWithError("no span table");
            break;
        }
        benchmark::DoNotOptimize(scan.GetRowCount());
    }
    state.counters["contour points"] = outline.GetSize();
}
BENCHMARK(BM_SpanTableOfStar)->Unit(benchmark::kMicrosecond);

void BM_RasteriseLine(benchmark::State& state)
{
    CLineRaster line;
    for (auto _ : state) {
        line.Create(0, 0, 2047, 1013);
        benchmark::DoNotOptimize(line.GetCount());
    }
}
BENCHMARK(BM_RasteriseLine);

} // namespace
