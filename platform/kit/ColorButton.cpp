/*
 * Paints a push button by itself instead of leaving it to the Qt style. Each paint event hands the
 * widget's rectangle to DrawItem, which lays down the face, the frame, the caption and the focus
 * line in that order, each over the last. Colours and style bits are plain stored state; their
 * setters request a repaint, and the next paint reads them.
 */
#include "platform/kit/ColorButton.h"

#include "platform/kit/ColorConvert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// Frame style bits, applied in the order 4, 2, 1.
constexpr int kFrameBlack = 4;
// The bits combine: 4 | 2 draws one black ring and then two raised rings inside it, three pixels
// in all.
constexpr int kFrameRaised = 2;
constexpr int kFrameSunken = 1;

// The four one-pixel edges of rect (right and bottom exclusive), then the
// rectangle shrinks by one on every side.
void Edges(QPainter& painter, QRect& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const QColor tl = QColorFromRef(topLeft);
    const QColor br = QColorFromRef(bottomRight);
    // The bottom and right edges are filled last, so they own the two corners shared with the top
    // and left edges.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), tl);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), tl);
    // QRect::bottom() is top + height - 1, the last row inside the rectangle, and right() works
    // the same way.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), br);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), br);
    rect.adjust(1, 1, -1, -1);
}

} // namespace

CColorButton::CColorButton(QWidget* parent) : CColorButton(QString(), parent)
{
}

CColorButton::CColorButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent),
      m_clrText(kit::SystemColor(QPalette::ButtonText)),
      m_clrFace(kit::SystemColor(QPalette::Button)),
      m_clrDisabledFace(kit::SystemColor(QPalette::Button)),
      m_clrLight(kit::SystemColor(QPalette::Midlight)),
      m_clrHighlight(kit::SystemColor(QPalette::Light)),
      m_clrShadow(kit::SystemColor(QPalette::Dark)),
      m_clrDarkShadow(kit::SystemColor(QPalette::Shadow))
{
}

void CColorButton::SetColors(COLORREF textColor, COLORREF faceColor)
{
    m_clrText = textColor;
    m_clrFace = faceColor;
    update();
}

void CColorButton::SetButtonStyle(UINT style)
{
    m_nStyle = style;
    update();
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter, rect());
}

// Shrinks the caller's rect with each ring, so that the next one nests inside it.
void CColorButton::DrawFrame(QPainter& painter, QRect& rect, int style)
{
    if (style & kFrameBlack)
        Edges(painter, rect, kBlack, kBlack);
    if (style & kFrameRaised) {
        Edges(painter, rect, m_clrHighlight, m_clrDarkShadow);
        Edges(painter, rect, m_clrLight, m_clrShadow);
    }
    if (style & kFrameSunken) {
        Edges(painter, rect, m_clrDarkShadow, m_clrDarkShadow);
        Edges(painter, rect, m_clrShadow, m_clrShadow);
    }
}

void CColorButton::DrawItem(QPainter& painter, const QRect& item)
{
    const bool disabled = !isEnabled();
    const bool pushed = isDown();
    const bool focused = hasFocus();
    // Four pixels clear the widest frame, which is three pixels thick.
    const QRect focusRect = item.adjusted(4, 4, -4, -4);

    painter.fillRect(item, QColorFromRef(disabled ? m_clrDisabledFace : m_clrFace));

    // A copy, because DrawFrame shrinks what it is given while the caption still needs the full
    // item.
    QRect frame = item;
    // Pushed is tested first, so a held button loses its black ring even when it has the focus.
    if (pushed)
        DrawFrame(painter, frame, kFrameSunken);
    else if (focused || isDefault())
        DrawFrame(painter, frame, kFrameBlack | kFrameRaised);
    else
        DrawFrame(painter, frame, kFrameRaised);

    // The caption's normal place is one pixel left of and above the item;
    // pushed, it sits in the item itself, so it moves while the button is held.
    const QRect normal = item.translated(-1, -1);
    // The white caption goes down first and the grey one over it, one pixel up and left; what
    // stays visible of the white looks like a lit edge.
    if (disabled) {
        DrawButtonText(painter, item, text(), kWhite);
        DrawButtonText(painter, normal, text(), kGrey);
    } else if (pushed) {
        DrawButtonText(painter, item, text(), m_clrText);
    } else {
        DrawButtonText(painter, normal, text(), m_clrText);
    }

    if (focused) {
        QPen pen(QColorFromRef(m_clrText), 0, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's width and height, hence
        // the reduction: for an item 60 wide, focusRect is 52, 51 is passed and 52 pixels are
        // covered.
        painter.drawRect(focusRect.adjusted(0, 0, -1, -1));
    }
}

void CColorButton::DrawButtonText(QPainter& painter, const QRect& rect, const QString& caption, COLORREF color)
{
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(QColorFromRef(color));
    painter.setFont(font());

    // Without BS_MULTILINE the caption stays one entry, and Qt::TextSingleLine then keeps a line
    // break in it from starting a new line.
    const QStringList lines = (m_nStyle & BS_MULTILINE) ? caption.split(QLatin1Char('\n')) : QStringList{caption};
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    const int count = static_cast<int>(lines.size());
    // rect's right and bottom as exclusive edges.
    const int top = rect.top();
    const int bottom = rect.top() + rect.height();

    // Half the free height, less one pixel: with top 0, bottom 30 and two lines of 12, the free 6
    // give y = 2. Text taller than the rectangle gives a negative share and starts above it.
    int y = top + (bottom - count * lineHeight - top) / 2 - 1;
    // BS_VCENTER is the top and bottom bits together, so it also serves as the mask. With neither
    // or both set, the centred y stands.
    const UINT vertical = m_nStyle & BS_VCENTER;
    if (vertical == BS_TOP)
        y = top + 2;
    else if (vertical == BS_BOTTOM)
        y = bottom - 2 - count * lineHeight;

    Qt::Alignment horizontal = Qt::AlignHCenter;
    // BS_CENTER is likewise both the mask and the left and right bits combined; no bit or both
    // bits keep the caption centred.
    switch (m_nStyle & BS_CENTER) {
    case BS_LEFT:
        horizontal = Qt::AlignLeft;
        break;
    case BS_RIGHT:
        horizontal = Qt::AlignRight;
        break;
    default:
        break;
    }
    for (const QString& line : lines) {
        // Three pixels stay free on each side, so left- and right-aligned text keeps off the
        // frame.
        const QRect lineRect(rect.left() + 3, y, rect.width() - 6, lineHeight);
        painter.drawText(lineRect, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}
