#pragma once
// What the colour statistics of a region write: object analysis's region
// statistic (CAOIStat) derives from this record and keeps the per-class
// statistics behind AddPixel and FinishStatistics, so the measurement itself
// needs nothing of object analysis.

#include "platform/types/WinTypes.h"

class IAOIStatResult {
public:
    virtual ~IAOIStatResult() = default;

    // Hands an accepted pixel to the main colour class (class number 0) or
    // to colour class classNumber - 1.
    virtual void AddPixel(int x, int y, COLORREF colour, int classNumber) = 0;
    // Finishes the channel statistics of the main class and of every class.
    virtual void FinishStatistics() = 0;

    // Pixels of the region inside the image ("ROI Area").
    long m_nPixelCount = 0;
    // Mean colour of those pixels.
    COLORREF m_MeanColor = 0;
    // Pixels the threshold accepted.
    long m_nObjectPixels = 0;
    // Accepted share in per cent, truncated ("Object", shown "%d%%").
    int m_nObjectPercent = 0;
    // "Bright(R)", "Bright(G)", "Bright(B)": cleared by the measurement.
    double m_dBright[3] = {0.0, 0.0, 0.0};
    // Two further counters of the record, cleared by the measurement.
    long m_nCounter[2] = {0, 0};
};
