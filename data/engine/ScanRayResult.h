#pragma once
// Measurement results that measured objects and image documents keep and
// draw over the image: the standard result (an arrow, line segments and
// marked points) and the two scan-ray results.

#include "platform/object/Object.h"
#include "platform/types/Rect.h"

#include <vector>

class CDC;

class CResult : public CObject {
    DECLARE_DYNAMIC(CResult)
public:
    virtual void Draw(CDC* dc) { (void)dc; }
    virtual void GetDistances(std::vector<double>& out) const = 0;

    int m_nResult = 0;
};

class CResultStandard : public CResult {
    DECLARE_DYNCREATE(CResultStandard)
public:
    // Arrow (its first two points, as they are), crosses on the marks and
    // thick blue segments between pairs of points; marks and segments are
    // turned from the DC's logical units into device pixels first.
    void Draw(CDC* dc) override;
    // One entry per mark: its distance from the mark before it (0 for the
    // first), so two edge marks give the measured width as the second entry.
    void GetDistances(std::vector<double>& out) const override;

    std::vector<CPoint> m_Arrow;
    std::vector<CPoint> m_Segments;
    std::vector<CPoint> m_Marks;
};

class CScanRayResult1 : public CResult {
    DECLARE_DYNCREATE(CScanRayResult1)
public:
    void GetDistances(std::vector<double>& out) const override { out.clear(); }
};

class CScanRayResult3 : public CScanRayResult1 {
    DECLARE_DYNCREATE(CScanRayResult3)
public:
    // The lengths of both chains plus, when both have points, the distance
    // between their first points.
    double GetLength() const;

    std::vector<CPoint> m_Chain1;
    std::vector<CPoint> m_Chain2;
};
