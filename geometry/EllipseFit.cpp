// Fitting the ellipse model to a list of points: an algebraic estimate from
// the bounding box and second moments, then gradient descent over
// (x half axis, y half axis, centre x, centre y, rotation).
#include "geometry/Ellipse.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// What the cost function needs for one fit; lives for the duration of the fit.
struct FitData {
    CEllipse* ellipse;
    const point* points;
    const int* count;
};

enum { ParA, ParB, ParCx, ParCy, ParRot, ParCount };

constexpr double kStepFactor[ParCount] = {0.01, 0.01, 0.01, 0.01, 0.0001};
constexpr double kDerivStep[ParCount] = {0.001, 0.001, 0.001, 0.001, 0.00001};
constexpr double kMinStep[ParCount] = {0.001, 0.001, 0.001, 0.001, 0.00001};
constexpr double kStepDivisor = 1.3;
constexpr int kMaxRuns = 300;
constexpr double kMinDeltaChi = 0.001;

} // namespace

void CEllipse::InitDGO()
{
    if (!m_dgo)
        m_dgo = std::make_unique<CDecGradOpt>();
    m_dgo->SetParameterCount(ParCount);
    m_dgo->SetCostFunction(&CEllipse::FitCost, nullptr);
    m_dgo->StepFactor().assign(std::begin(kStepFactor), std::end(kStepFactor));
    m_dgo->DerivStep().assign(std::begin(kDerivStep), std::end(kDerivStep));
    m_dgo->MinStep().assign(std::begin(kMinStep), std::end(kMinStep));
    m_dgo->StepDivisor().assign(ParCount, kStepDivisor);
    m_dgo->IncludeOpt().assign(ParCount, 1);
    m_dgo->MaxStep().clear();
    m_dgo->SetMaxRuns(kMaxRuns);
    m_dgo->SetUseHalfDeriv(false);
    m_dgo->SetMinDeltaChi(kMinDeltaChi);
}

double CEllipse::FitCost(double* parameters, int, void* user)
{
    const auto* data = static_cast<const FitData*>(user);
    CEllipse* e = data->ellipse;
    e->SetXAxis(parameters[ParA]);
    e->SetYAxis(parameters[ParB]);
    e->SetCenter(parameters[ParCx], parameters[ParCy]);
    e->SetRotation(parameters[ParRot]);
    return e->CalcChiForFit(data->points, *data->count);
}

double CEllipse::CalcChiForFit(const point* points, int n) const
{
    double chi = 0.0;
    for (int i = 0; i < n; ++i) {
        const double angle = GetRelPolPos(&points[i]);
        const point outline = GetPolarPoint(angle - m_rotation);
        const double dx = points[i].getx() - outline.getx();
        const double dy = points[i].gety() - outline.gety();
        chi += dx * dx + dy * dy;
    }
    return chi;
}

double CEllipse::FitEll(const point* points, int n, double d1, double d2)
{
    if (n > 12) {
        // A few points spread along the outline give a quick start.
        const int half = n / 2;
        const point sample[6] = {points[0],        points[6],     points[half - 3],
                                 points[half + 3], points[n - 7], points[n - 1]};
        Fit(sample, 6, d1, d2);
    }
    return Fit(points, n, d1, d2);
}

double CEllipse::Fit(const point* points, int n, double, double)
{
    // Without points there is nothing to fit; the model stays.
    if (!points || n <= 0 || !m_dgo)
        return 0.0;

    const double savedA = m_a, savedB = m_b, savedRotation = m_rotation;
    const point savedCentre = m_center;
    const double chi0 = CalcChiForFit(points, n);

    double minX = points[0].getx(), maxX = minX;
    double minY = points[0].gety(), maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, points[i].getx());
        maxX = std::max(maxX, points[i].getx());
        minY = std::min(minY, points[i].gety());
        maxY = std::max(maxY, points[i].gety());
    }
    const double cx = (minX + maxX) / 2.0;
    const double cy = (minY + maxY) / 2.0;
    SetCenter(cx, cy);
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (int i = 0; i < n; ++i) {
        const double dx = points[i].getx() - cx;
        const double dy = points[i].gety() - cy;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // Uncorrelated moments (a round or axis-parallel contour) have no
    // preferred direction: the estimate is no rotation, also when Syy = Sxx.
    const double quotient = sxy == 0.0 ? 0.0 : 2.0 * sxy / (syy - sxx);
    SetRotation(-0.5 * std::atan2(quotient, 1.0));
    SetXAxis(std::fabs(maxX - minX) / 2.0);
    SetYAxis(std::fabs(maxY - minY) / 2.0);

    const double chi1 = CalcChiForFit(points, n);
    if (chi1 > chi0) {
        m_a = savedA;
        m_b = savedB;
        m_rotation = savedRotation;
        m_center = savedCentre;
    }

    double parameters[ParCount] = {m_a, m_b, m_center.getx(), m_center.gety(), m_rotation};
    const int count = n;
    FitData data{this, points, &count};
    m_dgo->SetParameters(parameters);
    m_dgo->SetCostFunction(&CEllipse::FitCost, &data);
    m_dgo->Optimize();
    m_dgo->SetParameters(nullptr);
    m_dgo->SetCostFunction(&CEllipse::FitCost, nullptr);

    SetXAxis(parameters[ParA]);
    SetYAxis(parameters[ParB]);
    SetCenter(parameters[ParCx], parameters[ParCy]);
    SetRotation(parameters[ParRot]);
    return m_dgo->GetChi();
}
