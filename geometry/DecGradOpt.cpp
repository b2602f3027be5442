/*
 * Optimize evaluates the start point, lets FirstPass learn step factors from one probing move,
 * then repeats gradient, direction check, step, move and bad-move check until CheckStop returns a
 * code. The stages pass their results on through the per-parameter arrays and three costs, m_chi,
 * m_previousChi and m_bestChi, so their order matters: ComputeGradients shifts the last gradient
 * into m_oldGradient, and CheckDirections compares the two. The cost function works directly on
 * the owner's array, which holds shifted trial values while gradients are measured.
 */
#include "geometry/DecGradOpt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void CDecGradOpt::SetParameterCount(int n)
{
    const std::size_t count = std::size_t(std::max(n, 0));
    m_gradient.assign(count, 0.0);
    m_oldGradient.assign(count, 0.0);
    // A parameter that is not included never gets a step written, so this 0 stays and passes its
    // MinStep test in CheckStop whenever that MinStep is positive.
    m_step.assign(count, 0.0);
    m_scale.assign(count, 0.0);
    m_cut.assign(count, 0);
    m_counter.assign(count, 0);
    // The settings are the owner's to give: an optimizer whose step factors,
    // derivative steps or inclusion flags were never set is not ready.
    m_stepFactor.clear();
    m_derivStep.clear();
    m_includeOpt.clear();
    m_stepDivisor.clear();
    m_minStep.clear();
    m_maxStep.clear();
    m_n = int(count);
    m_allocated = true;
}

bool CDecGradOpt::CanStop() const
{
    if (m_maxRuns != 0 || m_minDeltaChi > 0.0)
        return true;
    // Stop code 22 needs every step below its MinStep; a step is never below 0.
    return !m_minStep.empty() && std::all_of(m_minStep.begin(), m_minStep.end(), [](double s) { return s > 0.0; });
}

bool CDecGradOpt::IsReady() const
{
    const std::size_t n = std::size_t(m_n);
    auto optionalFits = [n](const std::vector<double>& v) { return v.empty() || v.size() == n; };
    return m_allocated && m_parameters && m_cost && m_stepFactor.size() == n && m_derivStep.size() == n
        && m_includeOpt.size() == n && optionalFits(m_stepDivisor) && optionalFits(m_minStep)
        && optionalFits(m_maxStep) && CanStop();
}

double CDecGradOpt::Evaluate()
{
    return m_cost(m_parameters, m_n, m_user);
}

double CDecGradOpt::Divisor(int i) const
{
    if (!m_stepDivisor.empty())
        return m_stepDivisor[i];
    // Without divisors the scale shrinks by how much worse chi is than the best
    // chi. Before a best chi exists, or when it is 0, there is nothing to
    // compare with and the scale stays.
    if (m_bestChi == DBL_MAX || m_bestChi == 0.0)
        return 1.0;
    // With chi 6 and best chi 2 the scale is divided by 3. A ratio such as 3 / -2 would turn the
    // step round, so 1 is used instead.
    const double divisor = m_chi / m_bestChi;
    return std::isfinite(divisor) && divisor > 0.0 ? divisor : 1.0;
}

// Stores the negated derivative, so a positive step factor leads downhill. For chi = x * x at x =
// 3 with h = 0.5 the central difference gives -(12.25 - 6.25) / 1 = -6. The half form measures
// against m_chi instead and needs one evaluation per parameter rather than two.
void CDecGradOpt::ComputeGradients()
{
    for (int i = 0; i < m_n; ++i) {
        if (!Included(i))
            continue;
        const double h = m_derivStep[i];
        const double kept = m_parameters[i];
        m_oldGradient[i] = m_gradient[i];
        if (m_useHalfDeriv) {
            m_parameters[i] = kept + 2.0 * h;
            const double plus = Evaluate();
            m_gradient[i] = -(plus - m_chi) / (2.0 * h);
        } else {
            m_parameters[i] = kept + h;
            const double plus = Evaluate();
            m_parameters[i] = kept - h;
            const double minus = Evaluate();
            m_gradient[i] = -(plus - minus) / (2.0 * h);
        }
        m_parameters[i] = kept;
    }
}

void CDecGradOpt::ComputeSteps()
{
    for (int i = 0; i < m_n; ++i) {
        if (!Included(i))
            continue;
        double step = m_stepFactor[i] * m_gradient[i] * m_scale[i];
        // The cap limits the size and keeps the direction: a step of -5 with MaxStep 2 becomes -2.
        if (!m_maxStep.empty() && std::fabs(step) > m_maxStep[i])
            step = std::copysign(m_maxStep[i], step);
        m_step[i] = step;
    }
}

void CDecGradOpt::ApplySteps()
{
    for (int i = 0; i < m_n; ++i)
        if (Included(i))
            m_parameters[i] += m_step[i];
    m_previousChi = m_chi;
    m_chi = Evaluate();
    m_bestChi = std::min(m_bestChi, m_chi);
}

void CDecGradOpt::CheckDirections()
{
    bool anyCut = false;
    for (int i = 0; i < m_n; ++i) {
        if (!Included(i))
            continue;
        const double g = m_gradient[i];
        const double old = m_oldGradient[i];
        // The same sign, or a zero on either side, counts as a kept direction. With divisor 2, the
        // third such pass raises the scale from 1 to 2 and the counter wraps to 0; after a cut,
        // the first such pass already restores the scale.
        if (g * old >= 0.0) {
            ++m_counter[i];
            if (m_cut[i]) {
                if (!m_stepDivisor.empty())
                    m_scale[i] *= m_stepDivisor[i];
                m_cut[i] = 0;
            } else if (m_counter[i] >= 3 && !m_stepDivisor.empty()) {
                m_scale[i] *= m_stepDivisor[i];
            }
            m_counter[i] %= 3;
            continue;
        }
        if (m_counter[i] > 0)
            --m_counter[i];
        if (std::fabs(old) >= std::fabs(g))
            continue;
        // The derivative changed sign between the previous position and this
        // one: go back to where its linear interpolation is zero.
        const double previous = m_parameters[i] - m_step[i];
        const double current = m_parameters[i];
        // The signs differ here, so old - g cannot be 0. Example: derivative 1 at position 1 and
        // -3 at position 2 give (1 * 2 + 3 * 1) / 4 = 1.25.
        m_parameters[i] = (old * current - g * previous) / (old - g);
        m_cut[i] = 1;
        m_scale[i] /= Divisor(i);
        anyCut = true;
    }
    if (!anyCut)
        return;
    ComputeGradients();
    m_previousChi = m_chi;
    m_chi = Evaluate();
    m_bestChi = std::min(m_bestChi, m_chi);
    CheckBadMove();
}

void CDecGradOpt::CheckBadMove()
{
    // ApplySteps has already put the new chi into m_bestChi, so the first move after a reset sets
    // the best and cannot count as bad. Later, with best chi 2, a chi of 5 exceeds 2 * 2 and the
    // move is undone.
    if (m_chi > 1.0 && m_chi > m_badMoveFactor * m_bestChi) {
        for (int i = 0; i < m_n; ++i) {
            if (!Included(i))
                continue;
            m_scale[i] /= Divisor(i);
            m_parameters[i] -= m_step[i];
            m_gradient[i] = m_oldGradient[i];
        }
        // Must follow the loop, because Divisor reads the bad chi when no divisors are given.
        m_chi = m_previousChi;
        m_totalBadMove = true;
        return;
    }
    if (m_chi > m_bestChi) {
        for (int i = 0; i < m_n; ++i)
            if (Included(i) && m_cut[i])
                m_scale[i] /= Divisor(i);
    }
    m_totalBadMove = false;
}

int CDecGradOpt::CheckStop() const
{
    if (!m_minStep.empty()) {
        bool allSmall = true;
        for (int i = 0; i < m_n && allSmall; ++i)
            allSmall = std::fabs(m_step[i]) < m_minStep[i];
        if (allSmall)
            return StopMinStep;
    }
    if (m_maxRuns != 0 && m_runs >= m_maxRuns)
        return StopMaxRuns;
    // A move taken back leaves m_chi equal to m_previousChi; without this exit the difference of 0
    // would pass for convergence. MinStep and MaxRuns are tested earlier and can still end the
    // run.
    if (m_totalBadMove)
        return 0;
    if (std::fabs(m_previousChi - m_chi) < m_minDeltaChi)
        return StopMinDeltaChi;
    if (m_riseCheck && m_previousChi < m_chi)
        return StopChiRose;
    return 0;
}

void CDecGradOpt::FirstPass()
{
    const std::vector<double> before(m_parameters, m_parameters + m_n);
    const double chiBefore = m_chi;

    ComputeGradients();
    // Copied because the next ComputeGradients overwrites m_gradient. Moving from 1 to the
    // interpolated 1.25 with a starting gradient of 1 gives the factor 0.25.
    const std::vector<double> g0 = m_gradient;
    ComputeSteps();
    ApplySteps();
    ComputeGradients();
    CheckDirections();

    // Where a parameter was interpolated back to its minimum, the factor that
    // would have reached that point in one step becomes its step factor.
    for (int i = 0; i < m_n; ++i)
        if (Included(i) && m_cut[i] && g0[i] != 0.0)
            m_stepFactor[i] = std::fabs((m_parameters[i] - before[i]) / g0[i]);

    std::copy(before.begin(), before.end(), m_parameters);
    m_chi = chiBefore;
    // The next ComputeGradients copies these zeros into m_oldGradient, so the first
    // CheckDirections of the main loop sees a product of 0 and interpolates nothing against the
    // probing move.
    std::fill(m_gradient.begin(), m_gradient.end(), 0.0);
    std::fill(m_oldGradient.begin(), m_oldGradient.end(), 0.0);
    std::fill(m_cut.begin(), m_cut.end(), 0);
    m_bestChi = DBL_MAX;
    m_totalBadMove = false;
}

int CDecGradOpt::Optimize()
{
    if (!IsReady())
        return StopNotReady;
    std::fill(m_scale.begin(), m_scale.end(), 1.0);
    m_chi = Evaluate();
    m_bestChi = DBL_MAX;
    m_totalBadMove = false;
    FirstPass();

    m_runs = 0;
    for (;;) {
        // After a bad move the parameters were stepped back and CheckBadMove restored the older
        // gradient, so the loop goes straight to a new step with the reduced scale.
        if (!m_totalBadMove) {
            ComputeGradients();
            CheckDirections();
        }
        ComputeSteps();
        ApplySteps();
        CheckBadMove();
        const int code = CheckStop();
        ++m_runs;
        if (code != 0)
            return code;
    }
}
