#pragma once
// Counts of directions in angular bins (16-bit counts), grouped into display
// classes for a rose diagram. The class operations assume one bin per
// degree whenever the class count differs from the bin count.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <vector>

class CCircHist : public CObject {
    DECLARE_DYNCREATE(CCircHist)
public:
    CCircHist() = default;

    // n bins, all 0; n classes of 2π / n.
    void SetBinCount(int n);
    int GetBinCount() const { return int(m_Bins.size()); }
    virtual void Clear();
    unsigned GetTotal() const;
    // -1 chooses the count by Sturges' rule from the total. Any other count
    // below 1 throws CInvalidArgException and changes nothing.
    void SetClassCount(int n);
    int GetClassCountNumber() const { return m_nClassCount; }
    // Counts the angle (radians) in the bin centred on it; 2π and angles
    // just below it count in bin 0. An angle beyond a bin past the last, or
    // below the first, throws std::invalid_argument. Returns the bin.
    WORD* AddAngle(double radians);
    WORD GetBin(int i) const { return m_Bins.at(std::size_t(i)); }

    // Class limits in degrees (the start of class 0 is negative).
    double GetClassStart(int i) const;
    double GetClassEnd(int i) const;
    // The count of class i; bins on a class boundary count in both classes.
    unsigned GetClassCount(int i) const;
    double GetMaxClassCount() const;
    // Class limits in radians within 0 .. 2π.
    double GetClassStartRad(int i) const;
    double GetClassEndRad(int i) const;
    // Mean direction (radians) of the counts, the mean resultant length in
    // *r; 0 and 0 without counts.
    double GetMeanDirection(double* r) const;

    // The counts as a word array.
    void Serialize(CArchive& ar) override;

    std::vector<WORD> m_Bins;
    double m_dClassWidth = 0.0;
    int m_nClassCount = 0;
};
