#pragma once
// CAOI4: the polygon region. The outline is kept translated so that its
// bounding box starts at (0, 0); its scan-line table gives the true spans of
// every row, so a concave polygon answers several spans and its inside test
// leaves the gaps out (its row start/end and area include them).

#include "image/engine/AOI.h"
#include "image/engine/RPolygon.h"
#include "image/engine/ScanPolygon.h"

class CAOI4 : public CAOI {
    DECLARE_SERIAL(CAOI4)
public:
    CAOI4();

    void Serialize(CArchive& ar) override;
    // Rows are taken as unsigned 16-bit values before the box y is
    // subtracted (images up to 65535 rows).
    int GetRowStart(int y) const override;
    int GetRowEnd(int y) const override;
    BOOL GetSpanStart(int n, int y, int& x) const override;
    BOOL GetSpanEnd(int n, int y, int& x) const override;
    BOOL PtInAOI(int x, int y) const override;
    int GetArea() override;
    void DrawOutline(CDC* dc) const override;
    void BurnOutline(Device* image, DWORD value) const override;
    virtual int GetLastRow() const { return m_y + m_nHeight - 1; }

    // FALSE for an empty polygon; else TRUE when the scan table holds spans.
    BOOL SetPolygon(const CRPolygon& polygon);
    // An 8-bit mask of the outline's bounding rectangle (the box without
    // one) plus border: the region white, the inside of every hole whose
    // first point lies in the region black. FALSE when the outline gives no
    // spans. (AOI4Mask.cpp)
    BOOL CreateMaskImage(CDIB* mask, const CRPolygon* outline, const std::vector<CRPolygon*>* holes, int border);
    const CRPolygon& GetPolygon() const { return m_Polygon; }
    const CRScanPolygon& GetScanPolygon() const { return m_ScanPolygon; }

private:
    // Index of the first point of span n in row y, -1 when there is none.
    int SpanIndex(int n, int y) const;

    int m_nArea = 0;
    CRPolygon m_Polygon;
    CRScanPolygon m_ScanPolygon;
};
