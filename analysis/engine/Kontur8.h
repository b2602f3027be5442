#pragma once
// CKontur8: the 8-connected contour tracer. From a start pixel (the first
// object pixel of a row scan) it walks the object's outer boundary with the
// object on its right, recording each step as a chain code and each pixel as
// a contour point, sums the mean colour and marks contact with the region's
// border; MeasureChainCode then gives perimeter, area and centroid from the
// codes (Freeman's integer moments).
//
// A tracer is sized once (Size) and reused for every object and frame: a
// trace allocates nothing and reads pixels through row addresses with the
// threshold's limits tested inline.
//
// Turn order of a step, relative to the last direction: +2, +1, 0, -1, -2,
// -3, -4. The walk ends when it returns to the start a second time, when the
// first move would repeat after a return, at maxCount steps, or when the
// capacity (Size - 1 steps) is reached: then the overflow beep sounds and
// m_nOverflows counts it.

#include "analysis/engine/Kontur.h"

class CKontur8 : public CKontur {
    DECLARE_DYNCREATE(CKontur8)
public:
    // Empty, step 1, label 255.
    CKontur8();
    // The contour of a point list: polygon = the points, the chain built
    // from them (or the given chain), closed, border state unknown.
    explicit CKontur8(const CRPointArray& points);
    CKontur8(const CRPointArray& points, const CChain8& chain);
    ~CKontur8() override = default;

    CChain8& GetChain() override { return m_Chain; }
    const CChain8& GetChain() const override { return m_Chain; }
    void Size(int n, int growBy) override;
    // "Index", "PosX", "PosY", "ChainCode".
    void GetPointTitles(QStringList& titles, DWORD mask) const override;

    void MeasureChainCode() override;
    // Colour trace; paint 1 writes the mark colour into the contour.
    void Trace(int x, int y, BOOL paint, int maxCount) override;
    // Grey trace on the bytes of an 8-bit image; paint 1 writes the mark
    // colour's green byte.
    void TraceOutline(int x, int y, BOOL paint, int maxCount) override;
    // Follows the pixels equal to m_byLabel from (x, y), starting in
    // direction dir; steps of 1, no region, no statistics, no painting.
    void TraceLabel(int x, int y, int dir);
    void SetFromPoints(const CRPointArray& points) override;

    // Smooths the chain code and rebuilds the points from it; the new
    // number of codes. Nothing happens for turns < 1, grade < 0, fewer than
    // 6 codes or fewer than 8 x grade - 15 codes.
    int Smooth(int turns, int grade);

    CChain8 m_Chain;
    BYTE m_byLabel = 255;
};
