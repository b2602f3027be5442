// Painting an ellipse with its handles and centre cross.
#include "geometry/Ellipse.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

QColor ColourOf(std::uint32_t bgr)
{
    // The lowest byte is red, so 0x000000FF paints red and 0x00FF0000 blue; the top byte is
    // ignored.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void Outline(QPainter* dc, std::uint32_t colour, int width)
{
    QPen pen(ColourOf(colour));
    // Width 0 is a cosmetic pen in Qt, one pixel wide under any transform; negative widths are
    // treated the same.
    pen.setWidth(std::max(width, 0));
    pen.setJoinStyle(Qt::MiterJoin);
    dc->setPen(pen);
    dc->setBrush(Qt::NoBrush);
}

// The pixels from left to right - 1 and top to bottom - 1, as the old
// rectangle arithmetic draws them.
QRect Frame(const GeoRect& r)
{
    // With a one-pixel pen QPainter also draws the far edge, so edges 10 and 20 become width 9 and
    // cover pixels 10 to 19.
    return QRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

} // namespace

void CEllipse::cross(QPainter* dc, long x, long y, int half)
{
    dc->drawLine(QPoint(int(x - half), int(y)), QPoint(int(x + half), int(y)));
    dc->drawLine(QPoint(int(x), int(y - half)), QPoint(int(x), int(y + half)));
}

void CEllipse::DrawShape(QPainter* dc, int segments, double sx, double sy, int scale) const
{
    if (m_rotation != 0.0 && segments > 0) {
        QPolygon polygon;
        // The loop includes i = segments, which gives 360 degrees and closes the outline;
        // drawPolyline does not join the ends itself.
        for (int i = 0; i <= segments; ++i) {
            // Angles are cut to whole degrees: 7 segments give 0, 51, 102, 154 and so on.
            point p = GetPointOnEllipse(int(i * 360L / segments));
            if (scale != 1)
                p.set(p.getx() * scale, p.gety() * scale);
            polygon << QPoint(int(p.getx() * sx), int(p.gety() * sy));
        }
        dc->drawPolyline(polygon);
        return;
    }
    GeoRect rect;
    ValToRect(&rect);
    // The edges were already cut to integers by ValToRect, so 10.8 at factor 2 becomes 20, not 21.
    rect = GeoRect(int(rect.left * sx), int(rect.top * sy), int(rect.right * sx), int(rect.bottom * sy));
    dc->drawEllipse(Frame(rect));
}

void CEllipse::Draw(QPainter* dc, std::uint32_t colour, int width, int segments, std::uint16_t crossHalf,
                    std::uint16_t scale)
{
    dc->save();
    Outline(dc, colour, width);
    DrawShape(dc, segments, 1.0, 1.0, scale);
    if (m_grabSize != 0) {
        // The model may have changed since the last paint, so the rectangles are renewed before
        // GetHandleRect reads them.
        CalcRects();
        for (int handle = 2; handle <= 5; ++handle)
            dc->drawRect(Frame(GetHandleRect(handle)));
    }
    // The parameter is called crossHalf because the name cross would hide the member function
    // called here.
    if (crossHalf != 0)
        cross(dc, long(m_center.getx()), long(m_center.gety()), crossHalf);
    dc->restore();
}

void CEllipse::DrawNotMM_TEXT(QPainter* dc, std::uint32_t colour, int width, int segments,
                              std::uint16_t crossHalf)
{
    const QRect window = dc->window();
    const QRect viewport = dc->viewport();
    const bool textMode = !dc->viewTransformEnabled() || window.size() == viewport.size();
    // A window 200 wide shown in a viewport 400 wide gives factor 2; an empty window keeps 1 to
    // avoid dividing by zero.
    const double sx = textMode || window.width() == 0 ? 1.0 : double(viewport.width()) / window.width();
    const double sy = textMode || window.height() == 0 ? 1.0 : double(viewport.height()) / window.height();

    // The saved state includes the window, so this must come before setWindow for restore to bring
    // the caller's mapping back.
    dc->save();
    // One logical unit per device pixel from here on, the origins kept.
    dc->setWindow(QRect(window.topLeft(), viewport.size()));
    Outline(dc, colour, width);
    DrawShape(dc, segments, sx, sy, 1);
    // Handle rectangles are drawn without sx and sy, so they fit only while both factors are 1.
    if (textMode && m_grabSize != 0) {
        CalcRects();
        for (int handle = 2; handle <= 5; ++handle)
            dc->drawRect(Frame(GetHandleRect(handle)));
    }
    if (crossHalf != 0)
        cross(dc, long(m_center.getx() * sx), long(m_center.gety() * sy), crossHalf);
    dc->restore();
}
