#pragma once
// CContourPeak: the strongest narrow brightness peak along a polyline (an
// object's contour) inside a region. Object analysis sets the limits, calls
// Find and reads the peak's value, line point and width, and the points of
// every narrow peak (narrower than 10 samples), strongest first.

#include "platform/types/Rect.h"

#include <vector>

class CAOI;
class CRPointArray;
class Device;

class CContourPeak {
public:
    CContourPeak() = default;
    ~CContourPeak() = default;

    // Limits handed to the adaptive peak search.
    void SetLimits(double lower, double upper)
    {
        m_dLower = lower;
        m_dUpper = upper;
    }
    // Samples the red byte (mode 1) or its inverse (any other mode) at each
    // line point inside the region; points outside are gaps that take the
    // value before them (leading gaps the first value inside). Smoothed over
    // three samples, searched for peaks; the highest narrow one is the
    // result (value 0.0 when there is none).
    void Find(Device* image, const CRPointArray* line, const CAOI* region, int mode);

    double m_dPeakValue = 0.0;
    CPoint m_ptPeak;
    int m_nPeakWidth = 0;
    std::vector<CPoint> m_arrNarrowPeaks;
    double m_dLower = 50.0;
    double m_dUpper = 255.0;
};
