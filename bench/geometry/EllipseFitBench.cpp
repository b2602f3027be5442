// Fitting ellipses to contours as segmentation delivers them: 1,000 contours
// of 100 points each, of varied size, shape, rotation and a little noise.
#include "geometry/Ellipse.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Times CEllipse::FitEll over contours that are sampled from known ellipses and disturbed before
// the timing starts, so that generating them costs the measurement nothing.
constexpr int kContours = 1000;
constexpr int kPoints = 100;

std::vector<std::vector<point>> MakeContours()
{
    // The fixed seed gives the same contours in each run of the program, so timings stay
    // comparable.
    std::mt19937 random(9);
    std::uniform_real_distribution<double> centre(50, 450), axis(5, 40), turn(-1.5, 1.5), noise(-0.5, 0.5);
    std::vector<std::vector<point>> contours(kContours);
    for (auto& contour : contours) {
        point c(centre(random), centre(random));
        const CEllipse model(axis(random), axis(random), c, turn(random));
        for (int i = 0; i < kPoints; ++i) {
            // The parameter advances by 2π/100: i = 25 passes π/2, and i = 99 stops one step short
            // of 2π, so the start point is not sampled twice.
            point p = model.GetPointOnEllipse(2 * std::numbers::pi * i / kPoints);
            p.set(p.getx() + noise(random), p.gety() + noise(random));
            contour.push_back(p);
        }
    }
    return contours;
}

void BM_FitContours(benchmark::State& state)
{
    const auto contours = MakeContours();
    for (auto _ : state) {
        double total = 0.0;
        for (const auto& contour : contours) {
            CEllipse e;
            total += e.FitEll(contour.data(), kPoints);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kContours);
}
BENCHMARK(BM_FitContours)->Unit(benchmark::kMillisecond);

} // namespace
