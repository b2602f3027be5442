#pragma once
// The abstract chart axis: a line from an origin over a length in pixels,
// its tick and label sizes, title and style word. CAxis (numeric,
// logarithmic and time) and CAxisBinary (two states) derive from it.

#include "data/engine/Line.h"
#include "platform/types/Rect.h"

#include <QString>

class CDC;

// Style word bit groups.
enum : DWORD {
    AXIS_ORIENT_MASK = 0xF,
    AXIS_HORZ = 0x0,
    AXIS_VERT_UP = 0x1,   // vertical, origin at the bottom, values grow upward
    AXIS_VERT_DOWN = 0x2, // vertical, origin at the top, values grow downward
    AXIS_POS_MASK = 0xF0, // where the line lies in its rectangle
    AXIS_POS_EDGE = 0x00, // horizontal: bottom edge; vertical: right edge
    AXIS_POS_CENTRE = 0x10,
    AXIS_POS_FAR = 0x20,  // horizontal: top edge; vertical: left edge
    AXIS_SIDE_MASK = 0xF00,
    AXIS_SIDE_0 = 0x000,
    AXIS_SIDE_1 = 0x100,  // also halves the pixel scale
    AXIS_SIDE_2 = 0x200,
    AXIS_SCALE_MASK = 0xF000,
    AXIS_LOG = 0x1000,    // the range is in decades
    AXIS_RULE_MASK = 0xF0000,
    AXIS_RULE_CAT1 = 0x10000,
    AXIS_RULE_CAT2 = 0x20000, // also shifts the ticks by half a step
    AXIS_END_LABEL = 0x100000,
};

// Tick and label geometry of one side of an axis (see CalcLabelOffsets).
struct sLabelOffsets {
    CSize minorTick;
    CSize majorTick;
    CSize labelOffset;
    UINT textAlign = 0;
};

class CAxisBase : public CLine {
public:
    CAxisBase() : CLine(PS_SOLID, 1, 0) {}
    ~CAxisBase() override = default;

    void SetStyle(DWORD bits, DWORD mask) { m_dwStyle = (m_dwStyle & ~mask) | (bits & mask); }
    DWORD GetStyle(DWORD mask) const { return m_dwStyle & mask; }
    bool IsVertical() const { return GetStyle(AXIS_ORIENT_MASK) != AXIS_HORZ; }
    QString GetTitle() const { return m_strTitle; }

    // Measures the labels with the font and chooses the step.
    virtual void CalcSize(CDC* dc, const LOGFONT* font, double lo, double hi) = 0;
    // Places the axis in the plot rectangle and sets the tick sizes from the
    // label height.
    virtual void Layout(int labelCx, int labelCy, int left, int top, int width, int height, BOOL shown);
    // Signed pixel offset of v from the origin along the axis.
    virtual int ValueToPixel(double v) const = 0;

    CSize ValueToOffset(double v) const;
    CPoint GetOrigin() const { return {m_nOrgX, m_nOrgY}; }
    // The tick, label and alignment table of the axis's side; labelCy is the
    // label height. The automatic title anchor is written when the title
    // placement is automatic; axisEnd is the pixel of the axis end.
    sLabelOffsets CalcLabelOffsets(int labelCy, CPoint axisEnd);

    BOOL m_bShow = FALSE;
    int m_nOrgX = 0;
    int m_nOrgY = 0;
    int m_nLength = 0;
    QString m_strTitle;
    int m_nTitleX = 0;
    int m_nTitleY = 0;
    BOOL m_bAutoTitle = TRUE;
    DWORD m_dwStyle = 0;
    CSize m_szMinorTick{1, 1};
    CSize m_szMajorTick{2, 2};
    CSize m_szLabel;
    CSize m_szLowLabel;
    CSize m_szHighLabel;

protected:
    // Draws the title in its place (automatic anchor or per-mille position
    // in the chart rectangle), with " [x<divisor>]" for divisors above 1.
    void DrawTitle(CDC* dc, const LOGFONT* titleFont, COLORREF titleColour, const CRect* chartRect,
                   double divisor) const;
    // A tick of the given size at the pixel offset along the axis.
    void DrawTick(CDC* dc, int offset, CSize tick) const;
};
