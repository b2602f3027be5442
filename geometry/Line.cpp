/*
 * Computes end points, angles and crossings of rays and segments and reads and writes them as
 * text. The direction's angle is worked out on first request and kept in m_angle; kNoAngle marks
 * it as not computed. Code that turns the direction must reset it, or GetEnd would follow the old
 * angle. IntersectionPointWithLine insists on unit directions and leaves them alone, while
 * IntersectionAngleWithLine normalises both lines itself.
 */
#include "geometry/Line.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>

namespace {
constexpr double kHalfPi = 1.570796326795;
constexpr long double kLinePi = 3.14159265359L;
constexpr long double kTwoPi = 6.28318530718L;
// Compared exactly, so only a lambda max of precisely -1 counts as unbounded.
constexpr double kUnbounded = -1.0;
constexpr double kNoAngle = -DBL_MAX;

// Tests the squared length, which saves a root; a zero vector fails.
bool IsUnit(const Direction& d)
{
    return std::fabs(d.GetX() * d.GetX() + d.GetY() * d.GetY() - 1.0) <= 0.001;
}
} // namespace

Line::Line() : m_angle(kNoAngle) {}

Line::Line(const Point& start, const Direction& dir, const double& lambdaMax)
    : m_start(start), m_direction(dir), m_lambdaMax(lambdaMax), m_angle(kNoAngle), m_valid(1)
{
}

// The cached angle is not taken over; the copy works it out again when asked. Assignment does copy
// it, together with the direction it belongs to.
Line::Line(const Line& other)
    : m_start(other.m_start), m_direction(other.m_direction), m_lambdaMax(other.m_lambdaMax),
      m_angle(kNoAngle), m_valid(other.m_valid)
{
}

Line& Line::operator=(const Line& other)
{
    m_start = other.m_start;
    m_direction = other.m_direction;
    m_lambdaMax = other.m_lambdaMax;
    m_angle = other.m_angle;
    m_valid = other.m_valid;
    return *this;
}

void Line::SetStart(const Point& start)
{
    m_start = start;
}

void Line::SetStart(double x, double y)
{
    m_start.Set(x, y);
}

void Line::SetDirection(const Direction& dir)
{
    m_direction = dir;
    m_angle = kNoAngle;
}

void Line::SetDirection(double dx, double dy)
{
    m_direction.Set(dx, dy);
    m_angle = kNoAngle;
}

void Line::SetDirection(const Point& vector)
{
    m_direction = Direction(vector);
    m_angle = kNoAngle;
}

// The cached angle stays valid because scaling does not turn the vector. Direction (3, 4) with
// lambda max 2 becomes (0.6, 0.8), and keepEnd raises lambda max to 10.
void Line::NormDirection(const std::uint16_t& keepEnd)
{
    const double length = std::hypot(m_direction.GetX(), m_direction.GetY());
    if (length == 0.0)
        return;
    m_direction.Set(m_direction.GetX() / length, m_direction.GetY() / length);
    if (keepEnd)
        m_lambdaMax *= length;
}

// The start moves back by d, so the length must grow by 2d for the far end to advance by d. This
// is a true distance only with a unit direction.
void Line::Lengthen(const double& d)
{
    m_start.SetX(m_start.GetX() - d * m_direction.GetX());
    m_start.SetY(m_start.GetY() - d * m_direction.GetY());
    m_lambdaMax += 2.0 * d;
}

Point Line::GetEnd()
{
    // An unbounded line ends one unit ahead of its start, whichever way it points.
    const double length = m_lambdaMax == kUnbounded ? 1.0 : m_lambdaMax;
    Point end(m_start);
    // A vertical line is handled apart so that x stays exact, as the cosine of a rounded pi/2 is
    // not quite zero. Start (1, 1), direction (0, -2) and length 5 end at (1, -4).
    if (m_direction.GetX() == 0.0 && m_direction.GetY() != 0.0) {
        end.SetY(m_start.GetY() + (m_direction.GetY() > 0.0 ? length : -length));
        return end;
    }
    const double alpha = GetAtan2Direction();
    end.SetX(m_start.GetX() + length * std::cos(alpha));
    end.SetY(m_start.GetY() + length * std::sin(alpha));
    return end;
}

void Line::SetEnd(double x, double y)
{
    const double dx = x - m_start.GetX();
    const double dy = y - m_start.GetY();
    m_direction.Set(dx, dy);
    m_lambdaMax = std::hypot(dx, dy);
    // When the end equals the start, the direction stays (0, 0) and nothing is divided by zero.
    if (m_lambdaMax != 0.0)
        m_direction.Set(dx / m_lambdaMax, dy / m_lambdaMax);
    m_angle = kNoAngle;
}

double Line::GetAtan2Direction()
{
    if (m_angle == kNoAngle)
        m_angle = GetAngleDirection();
    return m_angle;
}

double Line::GetAngleDirection() const
{
    const double dx = m_direction.GetX();
    const double dy = m_direction.GetY();
    // An almost vertical direction counts as vertical. A zero vector passes both tests and gets
    // angle 0 from atan2.
    if (std::fabs(dx) < 1e-11) {
        if (dy > 0.0)
            return kHalfPi;
        if (dy < 0.0)
            return -kHalfPi;
    }
    return std::atan2(dy, dx);
}

void Line::SetAngleDirection(long double angle)
{
    m_direction.Set(double(std::cos(angle)), double(std::sin(angle)));
    NormDirection(0);
    m_angle = kNoAngle;
}

double Line::PlAsin(const double& x)
{
    // Rounding can push a unit component just past 1, where asin would return NaN.
    return std::asin(std::clamp(x, -1.0, 1.0));
}

Point Line::IntersectionPointWithLine(Line& other, const std::uint16_t& withinSegments)
{
    Point result(-DBL_MAX, -DBL_MAX);
    result.SetValid(0);
    if (!IsUnit(m_direction) || !IsUnit(other.m_direction))
        return result;

    // start + t * dir = other.start + u * other.dir, solved by Cramer's rule.
    const double d1x = m_direction.GetX(), d1y = m_direction.GetY();
    const double d2x = other.m_direction.GetX(), d2y = other.m_direction.GetY();
    // For unit vectors the size of det is the sine of the angle between the lines, so a tiny value
    // means parallel. From (0, 0) along (1, 0) and from (5, -3) along (0, 1), det is -1, t is 5, u
    // is 3 and the crossing is (5, 0).
    const double det = d1x * -d2y + d2x * d1y;
    if (std::fabs(det) < 0.00001)
        return result;
    const double rx = other.m_start.GetX() - m_start.GetX();
    const double ry = other.m_start.GetY() - m_start.GetY();
    const double t = (rx * -d2y + d2x * ry) / det;
    const double u = (d1x * ry - d1y * rx) / det;

    // Only the far ends are tested here; a crossing behind a start passes and is marked 2 below.
    if (withinSegments) {
        if (m_lambdaMax != kUnbounded && t > m_lambdaMax)
            return result;
        if (other.m_lambdaMax != kUnbounded && u > other.m_lambdaMax)
            return result;
    }
    result.SetX(m_start.GetX() + t * d1x);
    result.SetY(m_start.GetY() + t * d1y);
    result.SetValid(t >= 0.0 && u >= 0.0 ? 1 : 2);
    return result;
}

long double Line::IntersectionAngleWithLine(Line& other)
{
    NormDirection(0);
    other.NormDirection(0);
    auto angleOf = [](const Direction& d) -> long double {
        // acos covers only the upper half turn, so the sign of y selects the half: (0, -1) gives
        // 3/2 pi. Against (1, 0) the difference is then wrapped to -pi/2.
        const long double a = std::acos(std::clamp(d.GetX(), -1.0, 1.0));
        return PlAsin(d.GetY()) >= 0.0 ? a : kTwoPi - a;
    };
    long double diff = angleOf(m_direction) - angleOf(other.m_direction);
    while (diff > kLinePi)
        diff -= kTwoPi;
    while (diff <= -kLinePi)
        diff += kTwoPi;
    return diff;
}

// Numbers are written with the precision set on the stream, six significant digits by default.
std::uint16_t Line::Save(std::ofstream& out) const
{
    if (!out.is_open())
        return 0;
    // A line ends in a newline so that several lines can follow each other.
    out << m_start.GetX() << ' ' << m_start.GetY() << ' ' << m_direction.GetX() << ' '
        << m_direction.GetY() << ' ' << m_lambdaMax << '\n';
    return out.good() ? 1 : 0;
}

std::uint16_t Line::Load(std::ifstream& in)
{
    if (!in.is_open())
        return 0;
    double sx = 0, sy = 0, dx = 0, dy = 0, lambdaMax = 0;
    in >> sx >> sy >> dx >> dy >> lambdaMax;
    // The values read so far are taken as they are, like the stream left them.
    m_start.Set(sx, sy);
    m_direction.Set(dx, dy);
    m_lambdaMax = lambdaMax;
    m_angle = kNoAngle;
    // Reaching the end of the file while reading the last number also gives 0, though the fields
    // are set; the newline from Save prevents that.
    return in.good() ? 1 : 0;
}
