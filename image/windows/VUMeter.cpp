/*
 * Paints a vertical level meter with a caption, a colour wash up to the value and a line at the
 * mark. The setters store their numbers and call update(), and paintEvent turns them into pixels
 * using scale 0.
 */
#include "image/windows/VUMeter.h"

#include "platform/framework/ControlId.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

constexpr DWORD kVisibleStyle = 0x10000000; // WS_VISIBLE

// A COLORREF holds red in its lowest byte, then green, then blue: 0x0000FF is pure red.
QColor MeterColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

} // namespace

CVUMeter::CVUMeter(QWidget* parent) : QWidget(parent) {}

BOOL CVUMeter::Create(const QString& caption, DWORD style, const CRect& rect, QWidget* parent, UINT id)
{
    if (!parent)
        return FALSE;
    setParent(parent);
    m_strCaption = caption;
    SetControlId(this, id);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    setVisible((style & kVisibleStyle) != 0);
    return TRUE;
}

void CVUMeter::SetScaleColor(COLORREF low, COLORREF high)
{
    m_crLow = low;
    m_crHigh = high;
    update();
}

void CVUMeter::SetScale(int scale, double minimum, double maximum)
{
    if (scale < 0 || scale > 1)
        return;
    m_dMin[scale] = minimum;
    m_dMax[scale] = maximum;
    update();
}

void CVUMeter::SetValue(double value, double mark)
{
    m_dValue = value;
    m_dMark = mark;
    update();
}

void CVUMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(frame, palette().color(QPalette::Base));
    const double span = m_dMax[0] - m_dMin[0];
    // Values outside the scale stop at its ends, and an empty or reversed scale gives 0 instead of
    // a division by zero.
    auto fraction = [&](double v) { return span > 0.0 ? std::clamp((v - m_dMin[0]) / span, 0.0, 1.0) : 0.0; };
    const QRect inner = frame.adjusted(2, 14, -2, -2);
    // The wash spans the full height, not the filled part, so a given height keeps its colour
    // whatever the value.
    QLinearGradient wash(inner.bottomLeft(), inner.topLeft());
    wash.setColorAt(0.0, MeterColor(m_crLow));
    wash.setColorAt(1.0, MeterColor(m_crHigh));
    const int filled = int(inner.height() * fraction(m_dValue));
    // QRect::bottom() is the last row inside, hence the + 1: bottom 99 with 20 filled rows starts
    // at 80.
    p.fillRect(QRect(inner.left(), inner.bottom() - filled + 1, inner.width(), filled), wash);
    const int markY = inner.bottom() - int(inner.height() * fraction(m_dMark));
    p.setPen(palette().color(QPalette::Text));
    p.drawLine(inner.left(), markY, inner.right(), markY);
    p.drawRect(frame);
    p.drawText(QRect(frame.left(), frame.top(), frame.width(), 14), Qt::AlignCenter, m_strCaption);
}
