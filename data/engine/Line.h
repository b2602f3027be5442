#pragma once
// A pen record: style, width and colour. The chart axes are pens (their
// line), and tracks and cursors are drawn with pens built from it.

#include "data/engine/GdiTypes.h"
#include "platform/object/Object.h"

class CDC;

class CLine : public CObject {
public:
    CLine(int style = PS_SOLID, int width = 1, COLORREF colour = 0)
        : m_nStyle(style), m_nWidth(width), m_Color(colour) {}

    LOGPEN GetLogPen() const { return {UINT(m_nStyle), m_nWidth, m_Color}; }
    // From the current position to (x, y) with a pen of this record; the
    // previous pen is selected again afterwards.
    void LineTo(CDC* dc, int x, int y) const;
    // MoveTo(x1, y1), then LineTo(x2, y2).
    void Draw(CDC* dc, int x1, int y1, int x2, int y2) const;

    int m_nStyle;
    int m_nWidth;
    COLORREF m_Color;
};
