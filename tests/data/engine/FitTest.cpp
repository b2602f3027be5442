/*
 * Checks straight-line fitting of integer points, the numeric routines for gamma functions, minima
 * and roots, and an LU equation solver against results that can be worked out by hand. In the
 * fitting tests, points go in through SetPoints, Fit computes, and the results come back partly in
 * members such as m_dB and partly through the three pointers. Errors in the numeric routines and
 * the solver are reported as message boxes, which MessageBoxRecorder collects. That recorder is
 * one shared instance, so the checks for a count of 0 hold only if it is empty when a test begins.
 */
#include "data/engine/Fit.h"
#include "data/engine/MathConst.h"
#include "data/engine/FitRoutines.h"
#include "data/engine/LUSolve.h"

#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {


// Gives every point the same uncertainty in x and y. The size has to be set first, because
// SetPoint throws for an index outside the capacity.
void SetPoints(CFit& fit, const std::vector<std::pair<int, int>>& points, float sig = 1.0f)
{
    fit.SetSize(int(points.size()));
    for (int i = 0; i < int(points.size()); ++i)
        fit.SetPoint(i, points[std::size_t(i)].first, points[std::size_t(i)].second, sig, sig);
}

// Smallest square matrix the LU templates accept: they need only At for access. Elements are
// stored row by row, so in a 3 x 3 matrix element (1, 0) is v[3].
struct Matrix {
    int rows;
    std::vector<double> v;
    double& At(int r, int c)
    {
        // The column needs its own check: (0, 3) in a 3 x 3 matrix would give index 3, a valid
        // element of the next row, and vector bounds checking would miss it.
        if (r < 0 || r >= rows || c < 0 || c >= rows)
            throw std::out_of_range("matrix");
        return v[std::size_t(r * rows + c)];
    }
    // Borrows the bounds check of the writable overload and returns a copy, so a const matrix
    // stays unchanged.
    double At(int r, int c) const { return const_cast<Matrix*>(this)->At(r, c); }
};

struct Vector {
    std::vector<double> v;
    double& At(int i) { return v.at(std::size_t(i)); }
};

} // namespace

TEST(Fit, DegenerateRuns)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> points;
        double b;
        double q;
        double angle;
        double direction;
    };
    // A vertical line reports the slope 1e30 in place of infinity. Directions follow the order of
    // the points with y growing downwards: y from 0 to 2 gives 3/2 pi, y from 2 to 0 gives pi/2.
    const Case cases[] = {
        {"vertical, downwards", {{5, 0}, {5, 1}, {5, 2}}, 1e30, 1.0, g_dDataPi / 2, 3 * g_dDataPi / 2},
        {"vertical, upwards", {{5, 2}, {5, 1}, {5, 0}}, 1e30, 1.0, g_dDataPi / 2, g_dDataPi / 2},
        {"horizontal, to the right", {{0, 4}, {1, 4}, {3, 4}}, 0.0, 1.0, 0.0, 2 * g_dDataPi},
        {"horizontal, to the left", {{3, 4}, {1, 4}, {0, 4}}, 0.0, 1.0, 0.0, g_dDataPi},
        {"one point three times", {{2, 2}, {2, 2}, {2, 2}}, 0.0, 0.0, 0.0, g_dDataPi / 2},
    };
    for (const Case& c : cases) {
        CFit fit;
        SetPoints(fit, c.points);
        // The value -1 cannot come from a successful fit here, so it shows whether Fit wrote to
        // its outputs.
        double sigA = -1, sigB = -1, chi2 = -1;
        fit.Fit(&sigA, &sigB, &chi2);
        EXPECT_TRUE(fit.m_bFitted) << c.name;
        EXPECT_EQ(fit.m_dA, 0.0) << c.name;
        EXPECT_EQ(fit.m_dB, c.b) << c.name;
        EXPECT_EQ(fit.m_dQ, c.q) << c.name;
        EXPECT_EQ(sigA, 0.0) << c.name;
        // Only the size of the angle is compared; its sign is left open for these runs.
        EXPECT_DOUBLE_EQ(std::fabs(fit.GetAngle()), c.angle) << c.name;
        EXPECT_DOUBLE_EQ(fit.GetDirection(), c.direction) << c.name;
    }
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // Two points are too few for a fit: m_bFitted stays false and the output keeps its -1.
    CFit two;
    SetPoints(two, {{0, 0}, {4, 4}});
    double sigA = -1, sigB = -1, chi2 = -1;
    two.Fit(&sigA, &sigB, &chi2);
    EXPECT_FALSE(two.m_bFitted);
    EXPECT_EQ(sigA, -1.0);
}

TEST(Fit, SlopedLinesInBothOrientations)
{
    // A shallow line: x spreads more than y.
    CFit shallow;
    // The points lie exactly on y = 3 + 0.5x, so chi-square is near 0 and the probability near 1.
    SetPoints(shallow, {{0, 3}, {2, 4}, {4, 5}, {6, 6}, {8, 7}});
    double sigA = 0, sigB = 0, chi2 = 0;
    shallow.Fit(&sigA, &sigB, &chi2);
    EXPECT_NEAR(shallow.m_dB, 0.5, 1e-3);
    EXPECT_NEAR(shallow.m_dA, 3.0, 1e-2);
    EXPECT_NEAR(chi2, 0.0, 1e-3);
    EXPECT_NEAR(shallow.m_dQ, 1.0, 1e-3);
    EXPECT_GT(sigB, 0.0);
    EXPECT_LT(sigB, 1.0);
    // With y downwards a positive slope gives a negative angle, -0.464. The points run towards
    // larger x, so the direction is the same angle brought into the positive range: 6.283 - 0.464
    // = 5.820.
    EXPECT_NEAR(shallow.GetAngle(), -std::atan(0.5), 1e-3);
    EXPECT_NEAR(shallow.GetDirection(), 2 * g_dDataPi - std::atan(0.5), 1e-3);

    // A steep line is fitted with the axes exchanged and still reports dy/dx.
    CFit steep;
    // These points follow y = 1 + 3x, with x spanning 3 and y spanning 9.
    SetPoints(steep, {{0, 1}, {1, 4}, {2, 7}, {3, 10}});
    steep.Fit(&sigA, &sigB, &chi2);
    EXPECT_NEAR(steep.m_dB, 3.0, 1e-2);

    // Scattered points: a finite chi-square and a probability below 1.
    CFit noisy;
    SetPoints(noisy, {{0, 0}, {1, 3}, {2, 1}, {3, 4}, {4, 2}, {5, 5}}, 0.5f);
    noisy.Fit(&sigA, &sigB, &chi2);
    EXPECT_GT(chi2, 1.0);
    EXPECT_GT(noisy.m_dQ, 0.0);
    EXPECT_LT(noisy.m_dQ, 1.0);
    EXPECT_GT(noisy.m_dB, 0.0);
    EXPECT_LT(sigB, 1e30);
}

TEST(Fit, PointWindow)
{
    CFit fit;
    SetPoints(fit, {{1, 1}, {2, 2}, {3, 3}});
    // The window is full with 1, 2, 3, so pushing 4 drops the oldest point and moves the others
    // down, leaving 2, 3, 4.
    fit.PushPoint(4, 4, 1.0f, 1.0f);
    EXPECT_EQ(fit.m_pX[0], 2.0f);
    EXPECT_EQ(fit.m_pX[2], 4.0f);
    fit.SetSize(2); // smaller: points stay
    EXPECT_EQ(fit.m_pX[1], 3.0f);
    fit.SetSize(8); // larger: points discarded
    EXPECT_EQ(fit.m_pX[1], 0.0f);
    // Indices 0 to 7 are valid now, so 8 and -1 are the nearest invalid ones on either side.
    EXPECT_EQ(fit.m_nCapacity, 8);
    // Index errors are the framework's invalid-argument error, which the
    // command handlers catch.
    for (int i : {8, -1})
        EXPECT_THROW(fit.SetPoint(i, 0, 0, 1, 1), CInvalidArgException) << i;
}

TEST(FitRoutines, MessagesDoNotStopTheComputation)
{
    // Closed forms give the expected values: Q(1, x) = exp(-x), Q(2, x) = (1 + x) exp(-x), hence
    // the factor 6 for x = 5, and GammLn(5) = ln(4!) = ln 24.
    EXPECT_NEAR(GammQ(1.0, 1.0), std::exp(-1.0), 1e-6);
    EXPECT_NEAR(GammQ(2.0, 5.0), 6.0 * std::exp(-5.0), 1e-6);
    EXPECT_NEAR(std::exp(GammLn(5.0)), 24.0, 1e-6);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // An invalid argument records a message and the call still returns, so callers must not expect
    // an exception.
    GammQ(0.0, 1.0);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Invalid arguments in routine GAMMQ"));
    double gln = 0.0;
    EXPECT_EQ(GammSer(1.0, -1.0, &gln), 0.0);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("x less than 0 in routine GSER"));

    double xmin = 0.0;
    // The minimum value is 1, at x = 2.
    const FitFunction parabola = [](double x) { return (x - 2.0) * (x - 2.0) + 1.0; };
    double a = 0.0, b = 1.0, c = 0.0, fa = 0, fb = 0, fc = 0;
    // Only a and b are starting values; c is filled in by the search. The bracket may run in
    // either direction, so the checks use the smaller and larger of its ends.
    FitMnbrak(&a, &b, &c, &fa, &fb, &fc, parabola);
    EXPECT_LT(std::min(a, c), 2.0);
    EXPECT_GT(std::max(a, c), 2.0);
    // The value may be checked more tightly than the position: near the minimum an error of 1e-5
    // in x changes the result by only 1e-10.
    EXPECT_NEAR(FitBrent(a, b, c, parabola, 1e-6, &xmin), 1.0, 1e-9);
    EXPECT_NEAR(xmin, 2.0, 1e-4);
    // The interval must enclose a sign change: the function is -2 at 0 and +2 at 2.
    EXPECT_NEAR(FitZbrent([](double x) { return x * x - 2.0; }, 0.0, 2.0, 1e-9), std::sqrt(2.0), 1e-6);
}

TEST(LUSolve, SolvesAndReportsASingularMatrix)
{
    // With the right side 5, -2, 9 the solution is 1, 1, 2; the first row gives 2 + 1 + 2 = 5.
    Matrix m{3, {2, 1, 1, 4, -6, 0, -2, 7, 2}};
    int index[3];
    double parity = 0.0;
    LUDecompose(m, index, &parity);
    Vector rhs{{5, -2, 9}};
    // Needs the factors and the row order that LUDecompose left in m and index, and replaces the
    // right side by the solution.
    LUBackSubstitute(m, index, rhs);
    EXPECT_NEAR(rhs.v[0], 1.0, 1e-12);
    EXPECT_NEAR(rhs.v[1], 1.0, 1e-12);
    EXPECT_NEAR(rhs.v[2], 2.0, 1e-12);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // The second row is all zeros, so no solution is unique.
    Matrix singular{2, {1, 2, 0, 0}};
    int index2[2];
    LUDecompose(singular, index2, &parity);
    // A fatal check, because Requests()[0] below needs at least one entry.
    ASSERT_GE(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests()[0].text, QStringLiteral("Singular matrix in routine LUDCMP"));
}
