/*
 * Answers geometric questions about an ellipse given by a centre, two half axes and a rotation,
 * and keeps the axes in a fixed relation when that is forced. Outline points are computed on the
 * unrotated curve and then turned about the centre; the polar queries first convert a direction
 * into the curve parameter and then take the same path. Cuts with lines are solved as quadratics
 * instead. The constructors store the axis relation once the axes are known, then set up the
 * optimizer.
 */
#include "geometry/Ellipse.h"

#include "geometry/Line.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

CEllipse::CEllipse()
{
    StoreRelation();
    InitDGO();
}

CEllipse::CEllipse(double a, double b, point& centre, double rotation)
    : m_rotation(rotation), m_center(centre)
{
    // The force flag still has its initial false here, so neither setter changes the other axis.
    SetXAxis(a);
    SetYAxis(b);
    StoreRelation();
    InitDGO();
}

CEllipse::CEllipse(int left, int top, int right, int bottom, int grabSize)
    : m_grabSize(std::uint16_t(grabSize))
{
    SetDimension(left, top, right, bottom);
    StoreRelation();
    InitDGO();
}

CEllipse::~CEllipse() = default;

CEllipse& CEllipse::operator=(const CEllipse& other)
{
    if (this == &other)
        return *this;
    // The handle rectangles are left out as well; Draw has CalcRects renew them before it reads
    // them.
    m_a = other.m_a;
    m_b = other.m_b;
    m_rotation = other.m_rotation;
    m_center = other.m_center;
    m_relation = other.m_relation;
    m_forceRel = other.m_forceRel;
    m_grabSize = other.m_grabSize;
    return *this;
}

void CEllipse::StoreRelation()
{
    // A zero y axis has no relation; 0 also switches the forced relation off.
    m_relation = m_b != 0.0 ? m_a / m_b : 0.0;
}

int CEllipse::DGOParamFile(const char* path)
{
    return m_dgo ? m_dgo->ReadParamFile(path) : -1;
}

bool CEllipse::SwitchForceCircle()
{
    m_forceRel = !m_forceRel;
    return m_forceRel;
}

void CEllipse::SetDimension(int left, int top, int right, int bottom)
{
    const GeoRect rect(left, top, right, bottom);
    ValFromRect(&rect);
}

void CEllipse::SetXAxis(double a)
{
    m_a = a;
    // With relation 2, a = 60 gives b = 30. When both axes are set under force the last call
    // decides: a following SetYAxis(20) makes a = 40.
    if (m_forceRel && m_relation != 0.0)
        m_b = a / m_relation;
}

void CEllipse::SetYAxis(double b)
{
    m_b = b;
    if (m_forceRel && m_relation != 0.0)
        m_a = m_relation * b;
}

void CEllipse::ValFromRect(const GeoRect* rect)
{
    // Integer division drops the odd unit: edges 0 and 101 give centre 50 and half axis 50, which
    // ValToRect turns back into 0 and 100.
    m_center.set((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
    m_a = (rect->right - rect->left) / 2;
    m_b = (rect->bottom - rect->top) / 2;
}

void CEllipse::ValToRect(GeoRect* rect) const
{
    // The casts below cut toward zero, so centre 0 with half axis 10.5 gives -10 and 10.
    const double cx = m_center.getx();
    const double cy = m_center.gety();
    *rect = GeoRect(int(cx - m_a), int(cy - m_b), int(cx + m_a), int(cy + m_b));
}

// t is the curve parameter, not the polar angle: with a = 100, b = 50 and no rotation, t = pi/4
// gives the offset (70.7, 35.4), about 27 degrees from the x axis.
point CEllipse::GetPointOnEllipse(double t) const
{
    point p(m_center.getx() + m_a * std::cos(t), m_center.gety() + m_b * std::sin(t));
    if (m_rotation != 0.0)
        Rotate(&p, 0);
    return p;
}

// An integer argument selects this overload, so a parameter in radians must be passed as a double.
point CEllipse::GetPointOnEllipse(int degrees) const
{
    return GetPointOnEllipse(double(degrees) * (1.0 / 360.0) * 2.0 * kPi);
}

void CEllipse::Rotate(point* p, int back) const
{
    // Only the value 1 turns backwards; any other value turns forwards.
    const double r = back == 1 ? -m_rotation : m_rotation;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double x = p->getx() - m_center.getx();
    const double y = p->gety() - m_center.gety();
    p->set(m_center.getx() + x * c - y * s, m_center.gety() + x * s + y * c);
}

void CEllipse::Rotate(QPoint* p, int back) const
{
    // The turn runs in doubles and only its result becomes integer, so turning forth and back need
    // not restore the exact pixel.
    point turned(p->x(), p->y());
    Rotate(&turned, back);
    *p = turned.MFCPOINT();
}

void CEllipse::Rotate(GeoRect* rect, int back) const
{
    const QPoint centre = rect->CenterPoint();
    QPoint turned = centre;
    Rotate(&turned, back);
    rect->OffsetRect(turned.x() - centre.x(), turned.y() - centre.y());
}

void CEllipse::SwitchCoOrg(point* p, int in) const
{
    if (in == 1)
        p->set(p->getx() - m_center.getx(), p->gety() - m_center.gety());
    else
        p->set(p->getx() + m_center.getx(), p->gety() + m_center.gety());
}

double CEllipse::GetRelPolPos(const point* p, double* radius) const
{
    const double dx = p->getx() - m_center.getx();
    const double dy = p->gety() - m_center.gety();
    if (radius)
        *radius = std::hypot(dx, dy);
    // The angle lies in -pi..pi and ignores the rotation, which is why WhereIsPoint subtracts it.
    return std::atan2(dy, dx);
}

point CEllipse::GetPolarPoint(double phi) const
{
    // The point (a cos t, b sin t) lies in direction phi when tan t = a tan(phi) / b. With a =
    // 100, b = 50 and phi = pi/4, t is 1.107 and the offset (44.7, 44.7).
    double t = std::atan2(m_a * std::tan(phi), m_b);
    // Straight back (phi = +-pi) belongs to the far half too: tan(pi) is about
    // 0 there and alone would give the point on the opposite side.
    const bool otherHalf = (phi > kPi / 2 && phi <= kPi) || (phi > -3 * kPi / 2 && phi < -kPi)
        || (phi > kPi && phi < 3 * kPi / 2) || (phi >= -kPi && phi < -kPi / 2);
    // tan repeats every pi, so t alone covers only the half around phi = 0. The ranges pass pi
    // because callers subtract a rotation: 3.0 - (-1.0) = 4.0 still needs the half turn.
    if (otherHalf)
        t += kPi;
    return GetPointOnEllipse(t);
}

// Each half axis belongs to exactly one quadrant: +x to 1, +y to 2, -x to 3, -y to 4.
int CEllipse::QCheck(const point* p) const
{
    const double dx = p->getx() - m_center.getx();
    const double dy = p->gety() - m_center.gety();
    if (dy >= 0 && dx > 0)
        return 1;
    if (dy > 0 && dx <= 0)
        return 2;
    if (dy <= 0 && dx < 0)
        return 3;
    if (dy < 0 && dx >= 0)
        return 4;
    return 0;
}

double CEllipse::WhereIsPoint(const point* p) const
{
    if (!p)
        return -DBL_MAX;
    double radius = 0.0;
    const double angle = GetRelPolPos(p, &radius);
    const point outline = GetPolarPoint(angle - m_rotation);
    double outlineRadius = 0.0;
    GetRelPolPos(&outline, &outlineRadius);
    const double distance = p->Distance(&outline);
    // Both points lie on one ray, so comparing radii settles the sign: a circle of radius 50 and a
    // point 30 from its centre give -20.
    return outlineRadius > radius ? -distance : distance;
}

std::uint16_t CEllipse::InterSectionWLine(const Line* line, point* out, double* lambdas) const
{
    if (m_a == 0.0 || m_b == 0.0)
        return 0;
    // The line in the ellipse's own frame: centre at the origin, no rotation.
    const Point start = line->GetStart();
    const Direction dir = line->GetDirection();
    const double c = std::cos(m_rotation);
    const double s = std::sin(m_rotation);
    const double rx = start.GetX() - m_center.getx();
    const double ry = start.GetY() - m_center.gety();
    const double sx = rx * c + ry * s;
    const double sy = -rx * s + ry * c;
    // The direction is turned but not normalised, so the lambdas found here also hold for the
    // original line.
    const double dx = dir.GetX() * c + dir.GetY() * s;
    const double dy = -dir.GetX() * s + dir.GetY() * c;

    // (sx + l dx)^2 / a^2 + (sy + l dy)^2 / b^2 = 1
    const double a2 = m_a * m_a;
    const double b2 = m_b * m_b;
    const double qa = dx * dx / a2 + dy * dy / b2;
    const double qb = 2.0 * (sx * dx / a2 + sy * dy / b2);
    const double qc = sx * sx / a2 + sy * sy / b2 - 1.0;
    // A zero direction ends here, before the divisions by qa.
    if (qa == 0.0)
        return 0;
    const double disc = qb * qb - 4.0 * qa * qc;
    // The tolerance grows with the terms of the discriminant, so a tangent disturbed by rounding
    // still counts as one crossing at any scale.
    const double tolerance = 1e-12 * (qb * qb + std::fabs(4.0 * qa * qc));
    if (disc < -tolerance)
        return 0;
    double found[2];
    std::uint16_t count = 0;
    if (disc <= tolerance) {
        found[count++] = -qb / (2.0 * qa);
    } else {
        const double root = std::sqrt(disc);
        // qa is positive, so the smaller lambda comes first. With a = 50, b = 25 about the origin,
        // start (-100, 0) and direction (1, 0), the lambdas are 50 and 150.
        found[count++] = (-qb - root) / (2.0 * qa);
        found[count++] = (-qb + root) / (2.0 * qa);
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        out[i].set(start.GetX() + found[i] * dir.GetX(), start.GetY() + found[i] * dir.GetY());
        if (lambdas)
            lambdas[i] = found[i];
    }
    return count;
}

int CEllipse::GetBoundingPositions(point* top, point* bottom, point* left, point* right) const
{
    if (m_a == 0.0 || m_b == 0.0)
        return 0;
    const double c = std::cos(m_rotation);
    const double s = std::sin(m_rotation);
    // Parameters where dx/dt and dy/dt vanish; each extreme and its opposite.
    const double tx = std::atan2(-m_b * s, m_a * c);
    const double ty = std::atan2(m_b * c, m_a * s);
    point x1 = GetPointOnEllipse(tx), x2 = GetPointOnEllipse(tx + kPi);
    point y1 = GetPointOnEllipse(ty), y2 = GetPointOnEllipse(ty + kPi);
    // atan2 picks the parameter of the maximum, so x1 and y1 start as the larger values and the
    // swaps bring the smaller ones first.
    if (x1.getx() > x2.getx())
        std::swap(x1, x2);
    if (y1.gety() > y2.gety())
        std::swap(y1, y2);
    *top = y2;
    *bottom = y1;
    *left = x1;
    *right = x2;
    return 1;
}

std::uint16_t CEllipse::GetXVal(double y, double* x1, double* x2) const
{
    if (m_a == 0.0 || m_b == 0.0)
        return 0;
    const double c = std::cos(m_rotation);
    const double s = std::sin(m_rotation);
    const double a2 = m_a * m_a;
    const double b2 = m_b * m_b;
    // Half the height of the rotated outline: b without rotation, a after a quarter turn.
    const double extent = std::sqrt(a2 * s * s + b2 * c * c);
    const double v = y - m_center.gety();
    const double tolerance = 1e-9 * extent;
    if (std::fabs(v) > extent + tolerance)
        return 0;
    // (u c + v s)^2 / a^2 + (-u s + v c)^2 / b^2 = 1, solved for u = x - centre x.
    const double qa = c * c / a2 + s * s / b2;
    const double qb = 2.0 * v * s * c * (1.0 / a2 - 1.0 / b2);
    const double qc = v * v * (s * s / a2 + c * c / b2) - 1.0;
    // Near an extreme the two roots merge, so their midpoint is returned instead of the root of a
    // difference that is mostly rounding.
    if (std::fabs(std::fabs(v) - extent) <= tolerance) {
        *x1 = *x2 = m_center.getx() - qb / (2.0 * qa);
        return 1;
    }
    // Rounding can push the discriminant slightly below 0, and the square root would then be NaN.
    const double root = std::sqrt(std::max(0.0, qb * qb - 4.0 * qa * qc));
    *x1 = m_center.getx() + (-qb - root) / (2.0 * qa);
    *x2 = m_center.getx() + (-qb + root) / (2.0 * qa);
    return 2;
}

int CEllipse::IsPointInEllipse(const QPoint* p) const
{
    GeoRect rect;
    ValToRect(&rect);
    // An empty rectangle must leave here, since its half sizes are divisors below.
    if (rect.Width() <= 0 || rect.Height() <= 0 || !rect.PtInRect(*p))
        return 0;
    const double rx = rect.Width() / 2.0;
    const double ry = rect.Height() / 2.0;
    const double nx = (p->x() - (rect.left + rx)) / rx;
    const double ny = (p->y() - (rect.top + ry)) / ry;
    return nx * nx + ny * ny <= 1.0;
}
