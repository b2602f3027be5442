#pragma once
// A least-squares straight line with a steep-line variant (x regressed on y
// when the points spread more in y) and the direction of the line towards a
// point.

#include "platform/types/WinTypes.h"

class CRegression {
public:
    CRegression() = default;

    // Clears the sums, slope, intercept and vertical flag; the extremes are
    // set again by the next Add.
    void Reset();
    void Add(double x, double y);
    // Slope and intercept of the points. Without points nothing changes.
    void Calculate();
    // Direction in radians of the line from the centroid towards the side
    // of (x, y); image rows grow downwards.
    double GetDirection(int x, int y) const;

    int m_n = 0;
    double m_dSumX = 0.0;
    double m_dSumY = 0.0;
    double m_dSumXX = 0.0;
    double m_dSumYY = 0.0;
    double m_dSumXY = 0.0;
    double m_dSlope = 0.0;
    double m_dSlopeBox = 0.0; // slope in units of the points' bounding box
    double m_dIntercept = 0.0;
    double m_dXMin = 0.0;
    double m_dXMax = 0.0;
    double m_dYMin = 0.0;
    double m_dYMax = 0.0;
    BOOL m_bVertical = FALSE;
};
