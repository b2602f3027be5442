/*
 * Supplies a fixed colour table and draws arrows and button frames on a device context. DrawArrow
 * takes its head corners from GetArrowHead and draws with whatever pen is selected, while the two
 * frame painters select their own pens and put the previous one back at the end.
 */
#include "data/engine/DrawUtils.h"

#include "data/engine/DC.h"

#include <cmath>

std::vector<PALETTEENTRY> CreateStdPalette(int n)
{
    if (n < 16)
        return {};
    static const BYTE colours[16][3] = {
        {0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
        {255, 0, 255}, {0, 255, 255},   {128, 128, 128}, {192, 192, 192}, {128, 0, 0}, {0, 128, 0},
        {0, 0, 128},   {128, 128, 0},   {128, 0, 128}, {0, 128, 128},
    };
    std::vector<PALETTEENTRY> palette(static_cast<std::size_t>(n));
    for (int i = 0; i < 16; ++i)
        palette[std::size_t(i)] = {colours[i][0], colours[i][1], colours[i][2], 0};
    return palette;
}

void GetArrowHead(int x1, int y1, int x2, int y2, CPoint head[2])
{
    // The angle points from the tip back along the shaft. From (10, 0) to (0, 0) it is 0 and the
    // corners are (5, 2) and (5, -2), as int drops the half pixel.
    const double a = std::atan2(double(y1 - y2), double(x1 - x2));
    const double c = std::cos(a);
    const double s = std::sin(a);
    head[0] = {x2 + int(5 * c - 2.5 * s), y2 + int(5 * s + 2.5 * c)};
    head[1] = {x2 + int(5 * c + 2.5 * s), y2 + int(5 * s - 2.5 * c)};
}

void DrawArrow(CDC* dc, int x1, int y1, int x2, int y2)
{
    CPoint head[2];
    GetArrowHead(x1, y1, x2, y2, head);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->LineTo(head[0].x, head[0].y);
    dc->LineTo(head[1].x, head[1].y);
    dc->LineTo(x2, y2);
}

void DrawEdgeFrame(CDC* dc, int left, int top, int right, int bottom, COLORREF lowerRight, COLORREF upperLeft)
{
    const LOGPEN old = dc->SelectPen({PS_SOLID, 1, lowerRight});
    dc->MoveTo(right - 1, top);
    dc->LineTo(right - 1, bottom - 1);
    // GDI's LineTo leaves out its end pixel, so aiming at left - 1 still paints column left.
    dc->LineTo(left - 1, bottom - 1);
    dc->SelectPen({PS_SOLID, 1, upperLeft});
    // Starting at bottom - 2 and ending before right - 1 leaves both shared corners in lowerRight.
    dc->MoveTo(left, bottom - 2);
    dc->LineTo(left, top);
    dc->LineTo(right - 1, top);
    dc->SelectPen(old);
}

void Draw3DFrame(CDC* dc, int left, int top, int right, int bottom, BOOL focus)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    CRect r(left, top, right, bottom);
    dc->FrameRect(r, face);
    r.DeflateRect(1, 1);
    if (focus) {
        dc->FrameRect(r, frame);
        // Back at the outer edge, the lines below add a second dark ring around this one; without
        // focus r stays one pixel in and only one dark ring appears.
        r.InflateRect(1, 1);
    } else {
        dc->FrameRect(r, face);
    }
    const LOGPEN old = dc->SelectPen({PS_SOLID, 1, frame});
    // The four lines skip the corner pixels, which keep the face colour.
    dc->MoveTo(r.left + 1, r.top);
    dc->LineTo(r.right - 1, r.top);
    dc->MoveTo(r.left + 1, r.bottom - 1);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->MoveTo(r.left, r.top + 1);
    dc->LineTo(r.left, r.bottom - 1);
    dc->MoveTo(r.right - 1, r.top + 1);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->SelectPen(old);
}
