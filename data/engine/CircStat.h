#pragma once
// Mean direction and resultant length of weighted angles (radians).

#include "platform/object/Object.h"

class CCircStat : public CObject {
public:
    void Add(double angle, int weight = 1);
    // Mean resultant length; the mean direction goes to *direction
    // (π/2 - atan(S/C) for a positive mean cosine, 3π/2 - atan(S/C) for a
    // negative one; 0 or π when it is 0 and the mean sine is >= 0 or < 0).
    // The sums are not changed, so asking twice gives the same answer.
    // Without weight the length is 0 and the direction 0.
    double GetMean(double* direction) const;

    double m_dSumSin = 0.0;
    double m_dSumCos = 0.0;
    int m_nSumWeight = 0;
};
