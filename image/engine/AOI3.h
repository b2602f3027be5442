#pragma once
// CAOI3: the parallelogram region. Corners P0..P3 are kept relative to the
// box origin; a span table holds one (start, end) pair per box row, relative
// to the box x. P3 always completes the parallelogram: P3 = P2 - P1 + P0.

#include "image/engine/AOI.h"

class CAOI3 : public CAOI {
    DECLARE_SERIAL(CAOI3)
public:
    CAOI3();

    void Serialize(CArchive& ar) override;
    int GetRowStart(int y) const override;
    int GetRowEnd(int y) const override;
    void DrawOutline(CDC* dc) const override;
    // A parallelogram is not burnt into images.
    void BurnOutline(Device*, DWORD) const override {}

    // The first three points become P0, P1, P2 (absolute); fewer than three
    // points throw CInvalidArgException.
    void SetCorners(const std::vector<CPoint>& points);
    // Point pair i across the parallelogram, parallel to its longer sides;
    // returns the number of pairs (i must stay below it).
    int GetScanLine(int i, CPoint& a, CPoint& b) const;

    CPoint GetCorner(int i) const { return m_pt[i]; }

private:
    // One row of the span table (6 bytes in the old layout; the third word
    // is kept but unused).
    struct SpanRow {
        WORD start;
        WORD end;
        WORD unused;
    };
    void NormalizeCorners();
    BOOL BuildTable();
    const SpanRow& Row(int y) const;

    CPoint m_pt[4];
    std::vector<SpanRow> m_table;
};
