#pragma once
// Geometry of point lists (contours) through OpenCV: the minimum-area
// rectangle, the convex hull, moments with an orientation, and convexity
// defects. Point lists are handed over without copying.

#include "image/engine/MinAreaRect.h"
#include "platform/types/Rect.h"

#include <vector>

class CRPointArray;

// One convexity defect: where the hull leaves and meets the contour again,
// the contour point deepest below the hull and its depth in pixels.
struct sConvexityDefect {
    int startX = 0;
    int startY = 0;
    int endX = 0;
    int endY = 0;
    int deepestX = 0;
    int deepestY = 0;
    float depth = 0.0f;
};
static_assert(sizeof(sConvexityDefect) == 28);

// False (record untouched) for an empty list or one whose consecutive points
// never differ in x or never differ in y. Otherwise centre (truncated), the
// longer side as width and the shorter as height, the four corners
// (truncated, in OpenCV's order) and the angle in degrees in [-90, 0).
bool GetMinAreaRect(const std::vector<CPoint>& points, sMinAreaRect& rect);
// The same over a point list; the routine polygons call.
bool GetMinAreaRectOfArray(const CRPointArray& points, sMinAreaRect& rect);
// The hull points in hull order, clockwise in OpenCV's sense (y axis up;
// counter-clockwise as the screen shows it), the orientation always used.
void GetConvexHull(const std::vector<CPoint>& points, std::vector<CPoint>& hull);
// Appends the seven Hu moments and the orientation angle: always 8 values.
void GetContourMoments(const std::vector<CPoint>& points, std::vector<double>& values);
// Appends the defects of the contour against its clockwise hull; nothing
// for a contour whose hull OpenCV cannot take (fewer than four points, a
// self-touching contour).
void GetConvexityDefects(const std::vector<CPoint>& points, std::vector<sConvexityDefect>& defects);
