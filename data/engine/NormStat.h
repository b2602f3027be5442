#pragma once
// Descriptive statistics of weighted values: count, sums, extremes with
// their positions, mean and variance. Fill with Add, then Finish and read.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

class CNormStat : public CObject {
    DECLARE_SERIAL(CNormStat)
public:
    CNormStat();
    // A statistic whose mean is the middle of the range and whose standard
    // deviation is a sixth of it (±3 standard deviations span the range);
    // min == max gives an empty statistic with those extremes.
    CNormStat(double min, double max);

    void Reset();
    // Adds x with weight w; among equal extremes the latest position wins.
    void Add(double x, int weight = 1);
    // Computes mean and variance; returns n - 1 when n > 1, else n.
    int Finish();
    // Replaces the contents by the two-value statistic of the range
    // [m_dMin, m_dMax] and keeps that range as the extremes. Does nothing
    // on a reset statistic (no range set) nor when minimum equals maximum:
    // such a range adds no samples.
    void SetRange();
    // Binary record: class record and 70 bytes of fields.
    void Serialize(CArchive& ar) override;

    int GetCount() const { return m_n; }
    double GetMean() const { return m_dMean; }
    double GetVariance() const { return m_dVariance; }
    double GetStdDev() const;

    int m_n = 0;
    double m_dSum = 0.0;
    double m_dSumSq = 0.0;
    double m_dSumDev = 0.0; // sum of squared deviations, valid after Finish
    double m_dMean = 0.0;
    double m_dVariance = 0.0;
    double m_dMin;
    int m_nMinPos = 0;
    double m_dMax;
    int m_nMaxPos = 0;
    BOOL m_bFinished = FALSE;
};
