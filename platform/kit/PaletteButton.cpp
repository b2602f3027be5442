/*
 * Draws a button as a flat colour swatch with an outline and, while selected, a sunken frame. The
 * setters only store state and request a repaint; clicks come from QAbstractButton, and the
 * selection changes only through SetSelected.
 */
#include "platform/kit/PaletteButton.h"

#include "platform/kit/ColorConvert.h"

#include <QPainter>

namespace kit {

PaletteButton::PaletteButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void PaletteButton::SetColor(COLORREF color)
{
    m_color = color;
    update();
}

void PaletteButton::SetSelected(bool selected)
{
    m_bSelected = selected;
    update();
}

void PaletteButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    QRect r = rect();
    painter.fillRect(r, pal.color(QPalette::Button));
    // Leaves a ring of button colour between the outline and the swatch.
    r.adjust(2, 2, -2, -2);
    if (m_bSelected) {
        // Two sunken edges: shadow above and left, highlight below and right.
        for (int i = 0; i < 2; ++i) {
            painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), pal.color(QPalette::Dark));
            painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), pal.color(QPalette::Dark));
            painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), pal.color(QPalette::Light));
            painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), pal.color(QPalette::Light));
            // Each pass moves inwards by one pixel, so a selected swatch is smaller: in a 20-pixel
            // button the colour shrinks from 16 to 12 pixels across.
            r.adjust(1, 1, -1, -1);
        }
    }
    painter.fillRect(r, QColorFromRef(m_color));
    painter.setPen(hasFocus() ? pal.color(QPalette::WindowText) : pal.color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size,
    // hence the -1 to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kit
