/*
 * Implements the arithmetic of the two coordinate types, which treat validity differently. In
 * point the flag follows the coordinates or the other operand, while the sums of Point leave it
 * alone. The binary operators copy the left side and apply the compound ones, so a change to those
 * rules reaches both forms.
 */
#include "geometry/Point.h"

#include <QPoint>

#include <cfloat>
#include <cmath>

point::point() : m_x(-DBL_MAX), m_y(-DBL_MAX), m_valid(0) {}

point::point(double x, double y) : m_x(x), m_y(y), m_valid(1) {}

void point::setx(double x)
{
    m_x = x;
    // On a default point, setx(5) leaves the flag at 0 because y is still unset; a following
    // sety(7) makes it 1.
    m_valid = m_y != -DBL_MAX;
}

void point::sety(double y)
{
    m_y = y;
    m_valid = m_x != -DBL_MAX;
}

void point::set(double x, double y)
{
    m_x = x;
    m_y = y;
    m_valid = 1;
}

point& point::operator=(const point& other)
{
    if (this != &other) {
        m_x = other.m_x;
        m_y = other.m_y;
        m_valid = other.m_valid;
    }
    return *this;
}

point& point::operator=(const QPoint& p)
{
    m_x = p.x();
    m_y = p.y();
    return *this;
}

QPoint point::MFCPOINT() const
{
    // Cuts towards zero, so -2.7 becomes -2. Both coordinates must fit an int, which an unset one
    // does not.
    return QPoint(int(m_x), int(m_y));
}

point& point::operator+=(const point& other)
{
    m_x += other.m_x;
    m_y += other.m_y;
    m_valid = other.m_valid;
    return *this;
}

point& point::operator-=(const point& other)
{
    m_x -= other.m_x;
    m_y -= other.m_y;
    m_valid = other.m_valid;
    return *this;
}

point point::operator+(const point& other) const
{
    point r(*this);
    return r += other;
}

point point::operator-(const point& other) const
{
    point r(*this);
    return r -= other;
}

double point::Distance(const point* other) const
{
    return std::hypot(m_x - other->m_x, m_y - other->m_y);
}

void Point::Set(double x, double y)
{
    m_x = x;
    m_y = y;
    m_valid = 1;
}

void Point::Set(const Point& other)
{
    // Marks this point valid whatever the other's flag says; plain assignment copies the flag.
    Set(other.m_x, other.m_y);
}

Point& Point::operator+=(const Point& other)
{
    m_x += other.m_x;
    m_y += other.m_y;
    return *this;
}

Point& Point::operator-=(const Point& other)
{
    m_x -= other.m_x;
    m_y -= other.m_y;
    return *this;
}

Point Point::operator+(const Point& other) const
{
    Point r(*this);
    return r += other;
}

Point Point::operator-(const Point& other) const
{
    Point r(*this);
    return r -= other;
}

double Point::GetDistance(const Point& other) const
{
    return std::hypot(m_x - other.m_x, m_y - other.m_y);
}
