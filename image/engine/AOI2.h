#pragma once
// CAOI2: the rectangle region; its box is the shape. The ellipse and the ring
// derive from it (they count as rectangles where the document clips).

#include "image/engine/AOI.h"

class CAOI2 : public CAOI {
    DECLARE_SERIAL(CAOI2)
public:
    CAOI2();
    // x = left, y = top, width = right - left, height = bottom - top.
    explicit CAOI2(const CRect& rect);

    void Serialize(CArchive& ar) override;
    int GetRowStart(int y) const override { return m_x; }
    int GetRowEnd(int y) const override { return m_x + m_nWidth - 1; }
};
