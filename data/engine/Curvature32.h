#pragma once
// Curvature of a contour: the turning angle at every contour point from
// straight-line fits that slide along it, the sharpest and the flattest
// bends, and the corners.
//
// Contours are read as the polygon class reads them: indices wrap round a
// closed contour and are clamped on an open one. Any polygon type with
// GetSize(), IsClosed() and Points() (a vector of CPoint) can be passed; the
// curvature keeps no reference to it.

#include "data/engine/DataAnalysis.h"
#include "platform/types/Rect.h"

#include <vector>

// The points of a contour with the polygon's index rule.
class CContourPoints {
public:
    CContourPoints(std::vector<CPoint> points, bool closed) : m_points(std::move(points)), m_bClosed(closed) {}
    template <class Polygon>
    static CContourPoints From(const Polygon& polygon)
    {
        return CContourPoints(polygon.Points(), polygon.IsClosed() != 0);
    }

    int GetSize() const { return int(m_points.size()); }
    bool IsClosed() const { return m_bClosed; }
    // Wraps round a closed contour, clamps on an open one. Needs points.
    CPoint GetPoint(int index) const;

private:
    std::vector<CPoint> m_points;
    bool m_bClosed;
};

class CCurvature32 : public CDataAnalysis {
public:
    CCurvature32() : CDataAnalysis(Float) {}

    // The signed turning angle (degrees) at every contour point. The window
    // is limited to about half the contour (keeping its parity) and to at
    // least 3.
    void Calculate(const CContourPoints& contour, int window);
    template <class Polygon>
    void Calculate(const Polygon& contour, int window)
    {
        Calculate(CContourPoints::From(contour), window);
    }

    // The line angle (degrees) of the window round every point, the bends
    // between the lines half a window before and after, the largest and the
    // smallest bend, and up to 10 corners appended to corners.
    void CalculateSlidingFit(const CContourPoints& contour, int window, std::vector<CPoint>& corners);
    template <class Polygon, class PointList>
    void CalculateSlidingFit(const Polygon& contour, int window, PointList& corners)
    {
        std::vector<CPoint> found;
        CalculateSlidingFit(CContourPoints::From(contour), window, found);
        for (const CPoint& p : found)
            corners.Add(p);
    }

    // Up to maxCount corners of at least 140 degrees, their contour indices
    // in indices; returns how many.
    int FindCorners(const CContourPoints& contour, int maxCount, int* indices);
    template <class Polygon>
    int FindCorners(const Polygon& contour, int maxCount, int* indices)
    {
        return FindCorners(CContourPoints::From(contour), maxCount, indices);
    }

    // i brought into 0 .. size - 1 by adding or subtracting the size.
    int WrapIndex(int i) const;

    CPoint m_ptMaxBend;
    double m_dMaxBend = 90.0;
    CPoint m_ptMinBend;
    double m_dMinBend = 0.0;
    float m_fDirBefore = 0.0f;
    float m_fDirAfter = 0.0f;
    CPoint m_ptBefore;
    CPoint m_ptAfter;
    int m_nWindow = 0;

private:
    // One value per contour point (degrees): the direction (or, with
    // angles, the line angle) of the window of points round it.
    static std::vector<float> SlidingFit(const CContourPoints& contour, int window, bool angles);
};
