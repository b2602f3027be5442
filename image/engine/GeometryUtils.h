#pragma once
// Small plane-geometry building blocks shared by regions, contours and tracks:
// direction angles of vectors, wrapping angle ranges, the 8-neighbourhood of
// pixels and the distance between rectangles. Image coordinates throughout:
// x to the right, y downwards; angles use the program's one value of pi.

#include "data/engine/MathConst.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

// Direction of the vector (x1, y1) -> (x2, y2) in radians, 0 <= angle < 2 pi,
// counted counter-clockwise as seen on the screen (y grows downwards).
double GetVectorAngle(int x1, int y1, int x2, int y2);

// from <= to: from <= a <= to. to < from (a range wrapping past 0):
// a > from or a < to, both ends excluded.
BOOL IsAngleBetween(double a, double from, double to);

// The two points touch in the 8-neighbourhood (a point is not its own neighbour).
constexpr bool IsNeighbour8(CPoint a, CPoint b)
{
    const int dx = a.x > b.x ? a.x - b.x : b.x - a.x;
    const int dy = a.y > b.y ? a.y - b.y : b.y - a.y;
    return (dx == 1 && dy <= 1) || (dy == 1 && dx <= 1);
}

// City-block distance |dx| + |dy|.
constexpr int CityBlockDistance(CPoint a, CPoint b)
{
    return (a.x > b.x ? a.x - b.x : b.x - a.x) + (a.y > b.y ? a.y - b.y : b.y - a.y);
}

// Order of span tables: by row (y ascending), then by column (x ascending).
// Returns <0, 0 or >0 like a qsort comparator.
int ComparePointsByRow(const CPoint& a, const CPoint& b);

// The point where a ray from the centre of the rectangle at the given angle
// leaves it (rectangle given as inclusive left, top, right, bottom). Angles
// count with image y growing downward: pi / 2 leaves through the bottom.
CPoint GetRectBorderPoint(const CRect& rect, double angle);

// Distance between two rectangles along the line joining their centres;
// 0.0 when they intersect.
double GetRectGap(const CRect& r1, const CRect& r2);
