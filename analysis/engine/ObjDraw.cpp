/*
 * Turns marks, labels, outlines and axes into drawing calls for the measured objects. Crosses and
 * labels bring their own colour, while the line functions use the pen the caller has selected,
 * usually one made by Pen. Polygon builds on Polyline, and its cut marks, like the minimum
 * rectangle, need a DC that has a painter.
 */
#include "analysis/engine/ObjDraw.h"

#include "data/engine/ChartLabel.h"
#include "data/engine/Cross.h"
#include "image/engine/MinAreaRect.h"
#include "image/engine/RPolygon.h"
#include "platform/object/InvalidArgException.h"

#include <QPainter>

#include <cmath>

namespace objdraw {

void RequireColours(const ObjColours& colours, std::size_t count)
{
    if (colours.size() < count)
        AfxThrowInvalidArgException("colour array too short");
}

void Cross(CDC* dc, int x, int y, COLORREF colour)
{
    CCross cross(colour, 1, R2_COPYPEN);
    cross.Draw(dc, x, y, FALSE);
}

void Label(CDC* dc, int x, int y, const QString& text, COLORREF colour)
{
    CChartLabel label(nullptr, colour, TRANSPARENT);
    label.m_strText = text;
    label.Draw(dc, x, y);
}

void Polyline(CDC* dc, const std::vector<CPoint>& points, bool closed)
{
    if (points.empty())
        return;
    // A single open point moves the position but draws no line.
    dc->MoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        dc->LineTo(points[i].x, points[i].y);
    if (closed)
        dc->LineTo(points[0].x, points[0].y);
}

void Polygon(CDC* dc, const CRPolygon& polygon)
{
    Polyline(dc, polygon.Points(), polygon.IsClosed());
    if (QPainter* painter = dc->GetPainter())
        polygon.DrawCuts(*painter);
}

void MinRect(CDC* dc, const sMinAreaRect& rect)
{
    if (QPainter* painter = dc->GetPainter())
        rect.Draw(*painter);
}

void AxisLine(CDC* dc, int x, int y, double angle, double h)
{
    const double c = std::cos(angle) * h;
    const double s = std::sin(angle) * h;
    // Screen y grows downward, so the sine is added at the start and subtracted at the end. At
    // (100, 50) with an angle of pi/4 and h = 5 the offsets are about 3.54, and truncation gives a
    // line from (96, 53) to (103, 46).
    dc->MoveTo(int(x - c), int(y + s));
    dc->LineTo(int(x + c), int(y - s));
}

LOGPEN Pen(COLORREF colour)
{
    LOGPEN pen;
    pen.lopnStyle = PS_SOLID;
    pen.lopnWidth = 1;
    pen.lopnColor = colour;
    return pen;
}

} // namespace objdraw
