#pragma once
// CLineObj: tests whether a straight line between two points stays inside an
// object (every raster point inside the region and of the mark colour or in
// the threshold's range).

#include "analysis/engine/SegObj.h"

class CLineObj : public CSegObj {
    DECLARE_DYNCREATE(CLineObj)
public:
    CLineObj() = default;
    // The image, region and threshold of other.
    explicit CLineObj(const CSegObj& other) : CSegObj(other.m_pImage, other.m_pAOI, other.m_pThres) {}

    BOOL IsLineInside(const CPoint& a, const CPoint& b) const;
};
