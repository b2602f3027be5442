/*
 * Runs a gradient descent optimizer on small cost functions whose minima, slopes and steps can be
 * worked out by hand. A test fills in the settings, attaches a parameter array and a cost function
 * with its user pointer, and calls Optimize. It then checks the stop code, the array, which is
 * changed in place, and the step factors or run count left in the optimizer. Tests that need
 * special settings override them after Configure, because Configure assigns the common ones anew.
 */
#include "geometry/DecGradOpt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Cost functions take their shape from the user value.
struct Quadratic {
    // Needs at least n entries, as does weight, because QuadraticCost indexes both without a
    // check.
    std::vector<double> centre;
    std::vector<double> weight;
    // Lets a test prove that a refused run never evaluated the cost.
    int calls = 0;
};

// Sums weight * (p - centre)^2. For the bowl test's start at the origin this is 1 * 9 + 4 * 4 + 1
// * 0.25 = 25.25. A weight of 0 makes the cost flat in that parameter.
double QuadraticCost(double* p, int n, void* user)
{
    auto* q = static_cast<Quadratic*>(user);
    ++q->calls;
    double chi = 0.0;
    for (int i = 0; i < n; ++i)
        chi += q->weight[i] * (p[i] - q->centre[i]) * (p[i] - q->centre[i]);
    return chi;
}

// chi = slope * p0: keeps falling by the same amount for every equal step.
double LinearCost(double* p, int, void* user)
{
    return *static_cast<double*>(user) * p[0];
}

// Ignores the user pointer, so tests may pass nullptr.
double FlatCost(double*, int, void*)
{
    return 7.0;
}

// An optimizer with n parameters and the settings the ellipse fit uses for
// its axes.
void Configure(CDecGradOpt& opt, int n)
{
    // Has to come first: the refusal test calls SetParameterCount again on a configured optimizer
    // and expects StopNotReady, so settings made before this call do not survive it.
    opt.SetParameterCount(n);
    opt.StepFactor().assign(n, 0.01);
    opt.DerivStep().assign(n, 0.001);
    opt.MinStep().assign(n, 0.001);
    opt.StepDivisor().assign(n, 1.3);
    opt.IncludeOpt().assign(n, 1);
    opt.SetMaxRuns(300);
    opt.SetMinDeltaChi(0.001);
}

} // namespace

TEST(DecGradOpt, NotReadyChangesNothing)
{
    double params[2] = {1.0, 2.0};
    CDecGradOpt fresh;
    fresh.SetParameters(params);
    EXPECT_EQ(fresh.Optimize(), CDecGradOpt::StopNotReady) << "no parameter count";

    CDecGradOpt noCost;
    Configure(noCost, 2);
    noCost.SetParameters(params);
    EXPECT_EQ(noCost.Optimize(), CDecGradOpt::StopNotReady);

    CDecGradOpt noParameters;
    Quadratic q{{0, 0}, {1, 1}};
    Configure(noParameters, 2);
    noParameters.SetCostFunction(QuadraticCost, &q);
    EXPECT_EQ(noParameters.Optimize(), CDecGradOpt::StopNotReady);
    // The refusal must come before the first evaluation, since the cost would read parameters that
    // were never set.
    EXPECT_EQ(q.calls, 0);
    EXPECT_EQ(params[0], 1.0);
    EXPECT_EQ(params[1], 2.0);
}

TEST(DecGradOpt, FindsTheMinimumOfABowl)
{
    Quadratic q{{3.0, -2.0, 0.5}, {1.0, 4.0, 1.0}};
    double params[3] = {0.0, 0.0, 0.0};
    CDecGradOpt opt;
    Configure(opt, 3);
    opt.SetParameters(params);
    opt.SetCostFunction(QuadraticCost, &q);
    const int code = opt.Optimize();
    // Either threshold may be reached first, but ending on the run limit would mean the descent
    // had not converged.
    EXPECT_TRUE(code == CDecGradOpt::StopMinDeltaChi || code == CDecGradOpt::StopMinStep) << code;
    EXPECT_NEAR(params[0], 3.0, 0.05);
    EXPECT_NEAR(params[1], -2.0, 0.05);
    EXPECT_NEAR(params[2], 0.5, 0.05);
    EXPECT_NEAR(opt.GetChi(), QuadraticCost(params, 3, &q), 1e-12) << "chi is the cost of the result";
    // Tighter than the three tolerances above together: an error of 0.05 in each parameter would
    // give (1 + 4 + 1) * 0.0025 = 0.015.
    EXPECT_LT(opt.GetChi(), 0.01);
}

TEST(DecGradOpt, FlatCostStopsAtOnce)
{
    double params[2] = {1.0, 2.0};
    CDecGradOpt withMinStep;
    Configure(withMinStep, 2);
    withMinStep.SetParameters(params);
    withMinStep.SetCostFunction(FlatCost, nullptr);
    // A zero derivative gives a zero step, which satisfies both the step rule and the chi rule.
    // The expected code shows that the step rule takes precedence.
    EXPECT_EQ(withMinStep.Optimize(), CDecGradOpt::StopMinStep);
    EXPECT_EQ(withMinStep.GetRunCount(), 1);

    CDecGradOpt withoutMinStep;
    Configure(withoutMinStep, 2);
    // With the step rule gone, the same standstill is reported through the unchanged chi instead.
    withoutMinStep.MinStep().clear();
    withoutMinStep.SetParameters(params);
    withoutMinStep.SetCostFunction(FlatCost, nullptr);
    EXPECT_EQ(withoutMinStep.Optimize(), CDecGradOpt::StopMinDeltaChi);
    EXPECT_EQ(withoutMinStep.GetRunCount(), 1);
    EXPECT_EQ(params[0], 1.0);
    EXPECT_EQ(params[1], 2.0);
}

TEST(DecGradOpt, FirstPassLearnsTheStepToTheMinimum)
{
    // chi = p0^2 + p1^2 * 0 (flat in p1). From p0 = 1 a step factor of 2
    // overshoots to -3; interpolating the derivative back lands on 0, so the
    // learnt factor is the one that reaches 0 in one step: 1 / chi'' = 0.5.
    Quadratic q{{0.0, 0.0}, {1.0, 0.0}};
    double params[2] = {1.0, 5.0};
    CDecGradOpt opt;
    Configure(opt, 2);
    // The derivative is 2 at p0 = 1 and -6 at -3, so it crosses zero after 2 / (2 + 6) = 0.25 of
    // the step, and 2.0 * 0.25 gives the learnt 0.5.
    opt.StepFactor() = {2.0, 0.03};
    opt.SetParameters(params);
    opt.SetCostFunction(QuadraticCost, &q);
    opt.Optimize();
    EXPECT_NEAR(opt.StepFactor()[0], 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(opt.StepFactor()[1], 0.03) << "a flat parameter is never cut";
    EXPECT_DOUBLE_EQ(params[1], 5.0);
    EXPECT_NEAR(params[0], 0.0, 1e-3);
}

TEST(DecGradOpt, LongDescentEndsAtMaxRunsWithClampedSteps)
{
    double slope = 5.0;
    double params[1] = {0.0};
    CDecGradOpt opt;
    Configure(opt, 1);
    opt.StepFactor() = {1.0};
    opt.MaxStep() = {2.0};
    opt.SetParameters(params);
    opt.SetCostFunction(LinearCost, &slope);
    // Each run lowers chi by 5 * 2 = 10 and moves by 2, both far above 0.001, so only the run
    // limit can end this descent.
    EXPECT_EQ(opt.Optimize(), CDecGradOpt::StopMaxRuns);
    EXPECT_EQ(opt.GetRunCount(), 301) << "the check sees the counter before it is increased";
    EXPECT_DOUBLE_EQ(opt.GetStep()[0], -2.0) << "a step of -5 is limited to -2";
    EXPECT_DOUBLE_EQ(params[0], -2.0 * 301);
}

TEST(DecGradOpt, ExcludedParameterStaysAndOnlyOneSidedDerivativeIsEvaluated)
{
    Quadratic q{{3.0, 3.0}, {1.0, 1.0}};
    double params[2] = {0.0, 0.0};
    CDecGradOpt opt;
    Configure(opt, 2);
    opt.IncludeOpt() = {1, 0};
    opt.SetUseHalfDeriv(true);
    opt.SetParameters(params);
    opt.SetCostFunction(QuadraticCost, &q);
    opt.Optimize();
    EXPECT_EQ(params[1], 0.0);
    // A one-sided difference over 0.001 shifts the apparent minimum by about 0.0005, well within
    // this tolerance.
    EXPECT_NEAR(params[0], 3.0, 0.05);
}

TEST(DecGradOpt, WithoutStepDivisorsPerfectFitStaysFinite)
{
    // The step divisor then comes from chi over the best chi, which is 0 at a
    // perfect fit and DBL_MAX before any move.
    Quadratic q{{2.0}, {1.0}};
    double params[1] = {0.0};
    CDecGradOpt opt;
    Configure(opt, 1);
    opt.StepDivisor().clear();
    // From 0 the derivative is -4, so the first step goes to 6, where it is 8. Interpolating gives
    // 1.5 * 4 / 12 = 0.5, a factor that lands on the centre and brings chi to 0 or close to it.
    opt.StepFactor() = {1.5};
    opt.SetParameters(params);
    opt.SetCostFunction(QuadraticCost, &q);
    opt.Optimize();
    EXPECT_TRUE(std::isfinite(params[0]));
    EXPECT_TRUE(std::isfinite(opt.GetScale()[0]));
    EXPECT_NEAR(params[0], 2.0, 1e-3);
}

TEST(DecGradOpt, RiseCheckStopsWhenChiGrows)
{
    // Downhill at the start, but a wall just ahead: the first real move rises.
    auto cost = [](double* p, int, void*) { return p[0] < 0.05 ? -p[0] : 10.0; };
    double params[1] = {0.0};
    CDecGradOpt opt;
    Configure(opt, 1);
    opt.StepFactor() = {0.1};
    opt.MinStep().clear();
    opt.SetParameters(params);
    opt.SetCostFunction(cost, nullptr);
    EXPECT_NE(opt.Optimize(), CDecGradOpt::StopChiRose) << "the rise check is off by default";

    // The first run may have changed both the parameter and the step factor, so both are reset to
    // give the second run the same start.
    params[0] = 0.0;
    opt.StepFactor() = {0.1};
    opt.SetRiseCheck(true);
    EXPECT_EQ(opt.Optimize(), CDecGradOpt::StopChiRose);
    // The optimizer has already run once, so this also requires the counter to start afresh with
    // each Optimize.
    EXPECT_EQ(opt.GetRunCount(), 1);
}

TEST(DecGradOpt, RefusesSettingsItWasNeverGivenOrThatCannotStop)
{
    // Each case starts from the settings the bowl test converges with and
    // takes away what the optimizer cannot run without.
    struct Case {
        const char* what;
        void (*spoil)(CDecGradOpt&);
    } cases[] = {
        {"a parameter count alone", [](CDecGradOpt& o) { o.SetParameterCount(3); }},
        {"no step factors", [](CDecGradOpt& o) { o.StepFactor().clear(); }},
        {"no derivative steps", [](CDecGradOpt& o) { o.DerivStep().clear(); }},
        {"no inclusion flags", [](CDecGradOpt& o) { o.IncludeOpt().clear(); }},
        {"no stop rule",
         [](CDecGradOpt& o) {
             // With all three rules off nothing could end the loop, so the optimizer has to refuse
             // instead of running forever.
             o.SetMaxRuns(0);
             o.SetMinDeltaChi(0.0);
             o.MinStep().clear();
         }},
        {"a MinStep of 0 can never be undercut",
         [](CDecGradOpt& o) {
             o.SetMaxRuns(0);
             o.SetMinDeltaChi(0.0);
             // One zero entry is enough to disable the rule, because the size of a step is never
             // below 0.
             o.MinStep() = {0.001, 0.0, 0.001};
         }},
    };
    for (const Case& c : cases) {
        Quadratic q{{3.0, -2.0, 0.5}, {1.0, 4.0, 1.0}};
        double params[3] = {0.0, 0.0, 0.0};
        CDecGradOpt opt;
        Configure(opt, 3);
        c.spoil(opt);
        opt.SetParameters(params);
        opt.SetCostFunction(QuadraticCost, &q);
        EXPECT_EQ(opt.Optimize(), CDecGradOpt::StopNotReady) << c.what;
        EXPECT_EQ(q.calls, 0) << c.what;
    }

    // Any one stop rule is enough.
    Quadratic q{{3.0, -2.0, 0.5}, {1.0, 4.0, 1.0}};
    double params[3] = {0.0, 0.0, 0.0};
    CDecGradOpt opt;
    Configure(opt, 3);
    // Leaves MinStep as the only active rule, so the stop code is certain.
    opt.SetMaxRuns(0);
    opt.SetMinDeltaChi(0.0);
    opt.SetParameters(params);
    opt.SetCostFunction(QuadraticCost, &q);
    EXPECT_EQ(opt.Optimize(), CDecGradOpt::StopMinStep);
}
