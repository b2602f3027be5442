#pragma once
// A ray or segment: start point, direction and the length along the direction
// (lambda max; -1 means unbounded where an operation says so), with its text
// form of five white-space separated numbers.

#include "geometry/Point.h"

#include <cstdint>
#include <iosfwd>

class Line {
public:
    Line();
    Line(const Point& start, const Direction& dir, const double& lambdaMax);
    Line(const Line& other);
    Line& operator=(const Line& other);
    virtual ~Line() = default;

    Point GetStart() const { return m_start; }
    Direction GetDirection() const { return m_direction; }
    double GetLambdaMax() const { return m_lambdaMax; }
    void SetLambdaMax(double lambdaMax) { m_lambdaMax = lambdaMax; }
    void SetValid(std::uint16_t valid) { m_valid = valid; }
    std::uint16_t IsValid() const { return m_valid; }

    void SetStart(const Point& start);
    void SetStart(double x, double y);
    // The vector is stored as given (not normalised).
    void SetDirection(const Direction& dir);
    void SetDirection(double dx, double dy);
    void SetDirection(const Point& vector);
    // Makes the direction a unit vector; with keepEnd the segment keeps its end
    // point (lambda max is scaled by the old length). A zero vector is left alone.
    void NormDirection(const std::uint16_t& keepEnd);
    // Grows the segment by d at both ends.
    void Lengthen(const double& d);

    // The end of the segment; an unbounded line (lambda max -1) ends one unit
    // from the start along the direction.
    Point GetEnd();
    // Direction and length from the start to (x, y).
    void SetEnd(double x, double y);

    // The direction's angle (cached until the direction changes).
    double GetAtan2Direction();
    void SetAngleDirection(long double angle);

    // Valid 1: the crossing lies ahead of both starts; 2: behind at least one
    // start; 0: no crossing (parallel lines, directions not unit vectors, or
    // with withinSegments a crossing beyond a segment's length).
    Point IntersectionPointWithLine(Line& other, const std::uint16_t& withinSegments);
    // Angle of this line's direction minus the other's, in (-pi, pi]. Both
    // directions are normalised in place.
    long double IntersectionAngleWithLine(Line& other);

    // Text form: start x, start y, direction x, direction y, lambda max.
    // False when the stream has no open file or fails.
    std::uint16_t Save(std::ofstream& out) const;
    std::uint16_t Load(std::ifstream& in);

private:
    double GetAngleDirection() const;
    static double PlAsin(const double& x);

    Point m_start;
    Direction m_direction;
    double m_lambdaMax = 0.0;
    double m_angle;
    std::uint16_t m_valid = 0;
};
