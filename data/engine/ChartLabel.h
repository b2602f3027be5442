#pragma once
// A text record of the chart library: axis labels and region labels are
// measured and drawn through it.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>

class CDC;
struct LOGFONT;

class CChartLabel {
public:
    // font may be null (the font selected in the DC); it is owned elsewhere
    // and must outlive the label. The text starts empty.
    CChartLabel(const LOGFONT* font, COLORREF colour, int bkMode)
        : m_pFont(font), m_nBkMode(bkMode), m_Color(colour) {}

    // Extent of the text in the label's font (or the DC's).
    CSize GetExtent(CDC* dc) const;
    // TextOut at (x, y) in the DC's alignment with the label's background
    // mode, colour and font; the DC's own are restored.
    void Draw(CDC* dc, int x, int y) const;

    QString m_strText;
    const LOGFONT* m_pFont;
    int m_nBkMode;
    COLORREF m_Color;
};
