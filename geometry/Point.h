#pragma once
// The library's point value types:
//  - point: a plain coordinate pair with a validity flag; -DBL_MAX in a
//    coordinate means "no value".
//  - Point: the same with a virtual destructor, base of Direction.
//  - Direction: a direction vector (a unit vector once normalised).

#include <cstdint>

class QPoint;

class point {
public:
    point();
    point(double x, double y);
    point(const point& other) = default;

    double getx() const { return m_x; }
    double gety() const { return m_y; }
    // Setting one coordinate makes the point valid only when the other one
    // already holds a value.
    void setx(double x);
    void sety(double y);
    void set(double x, double y);

    point& operator=(const point& other);
    // Takes the integer coordinates; the validity flag stays as it is.
    point& operator=(const QPoint& p);
    // The coordinates truncated to integers.
    QPoint MFCPOINT() const;

    std::uint16_t SetValid(std::uint16_t valid) { return m_valid = valid; }
    std::uint16_t IsValid() const { return m_valid; }

    // Componentwise; the result takes the validity of the other operand.
    point& operator+=(const point& other);
    point& operator-=(const point& other);
    point operator+(const point& other) const;
    point operator-(const point& other) const;

    double Distance(const point* other) const;

private:
    double m_x;
    double m_y;
    std::uint16_t m_valid;
};

class Point {
public:
    Point() = default;
    Point(double x, double y) : m_x(x), m_y(y) {}
    Point(const Point& other) = default;
    Point& operator=(const Point& other) = default;
    virtual ~Point() = default;

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    std::uint16_t IsValid() const { return m_valid; }
    void SetX(double x) { m_x = x; }
    void SetY(double y) { m_y = y; }
    void Set(double x, double y);
    void Set(const Point& other);
    void SetValid(std::uint16_t valid) { m_valid = valid; }

    // Componentwise; the validity flag stays as it is.
    Point& operator+=(const Point& other);
    Point& operator-=(const Point& other);
    Point operator+(const Point& other) const;
    Point operator-(const Point& other) const;

    double GetDistance(const Point& other) const;

protected:
    double m_x = 0.0;
    double m_y = 0.0;
    std::uint16_t m_valid = 1;
};

class Direction : public Point {
public:
    Direction() = default;
    Direction(double dx, double dy) : Point(dx, dy) {}
    Direction(const Direction& other) = default;
    explicit Direction(const Point& vector) : Point(vector) {}
    Direction& operator=(const Direction& other) = default;
};
