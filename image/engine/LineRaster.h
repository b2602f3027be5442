#pragma once
// Turns a straight line into its pixel points exactly as the system draws
// lines: one point per unit step of the longer axis, the shorter axis run in
// 16.16 fixed point starting half a pixel in, the last point exactly the end
// point. Regions, line profiles, contours and tracks all rely on these points.

#include "platform/types/Rect.h"

#include <vector>

class CLineRaster {
public:
    CLineRaster() = default;

    // Rasterises the line from (x1, y1) to (x2, y2), replacing the previous
    // points. Returns 1. Coordinates are meant for the signed 16-bit range.
    int Create(int x1, int y1, int x2, int y2);

    int GetCount() const { return int(m_points.size()); }
    const CPoint& operator[](int i) const { return m_points.at(std::size_t(i)); }
    const std::vector<CPoint>& GetPoints() const { return m_points; }

private:
    std::vector<CPoint> m_points;
};
