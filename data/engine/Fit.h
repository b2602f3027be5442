#pragma once
// A straight line fitted to a short run of points whose x and y both carry
// errors, by minimising chi-square over the slope angle, and the direction
// of the fitted line along the run. A window of points slides along a
// contour with PushPoint.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <vector>

class CFit : public CObject {
public:
    CFit() = default;

    // n points in use; growing past the capacity discards the points.
    void SetSize(int n);
    // Point i (0 .. n-1; another index throws CInvalidArgException).
    void SetPoint(int i, int x, int y, float sigX, float sigY);
    // Drops point 0, moves the others down and stores the new last point.
    void PushPoint(int x, int y, float sigX, float sigY);
    // Fits the line to m_dA, m_dB, m_dQ and gives the errors of intercept
    // and slope and chi-square; fewer than 3 points leave everything as it
    // was. A vertical line has the slope 1e30.
    void Fit(double* sigA, double* sigB, double* chi2);
    // Direction of the line along the points, in (0, 2π]; image rows grow
    // downwards, so a run to the right gives 2π and a run downwards 3π/2.
    double GetDirection() const;
    // The line's angle in image orientation, -π/2 .. π/2.
    double GetAngle() const;
    // Chi-square of the line with slope tan(angle) through the scaled
    // points, minus m_dOffs; sets m_dAA to that line's intercept.
    double ChiXY(double angle);
    // Ordinary least squares through the stored points, unweighted or with
    // the weights 1/sigY²: the slope to m_dB, the rest to the caller.
    void FitLine(bool weighted, double* a, double* sigA, double* sigB, double* chi2, double* q);

    int m_nPoints = 0;
    int m_nCapacity = 0;
    double m_dAA = 0.0;
    double m_dOffs = 0.0;
    std::vector<float> m_pX, m_pY, m_pSigX, m_pSigY;
    std::vector<float> m_pXX, m_pYY, m_pSX, m_pSY, m_pWW;
    double m_dMeanX = 0.0;
    double m_dMeanY = 0.0;
    double m_dVarX = 0.0;
    double m_dVarY = 0.0;
    double m_dA = 0.0;
    double m_dB = 0.0;
    double m_dQ = 0.0;
    BOOL m_bFitted = FALSE;
};
