/*
 * Paints a label as a caption over a horizontal two-colour gradient. paintEvent replaces QLabel's
 * own painting entirely and draws m_strCaption, which UpdateText copies from the label's text. The
 * colours, font and spacing are public fields read at each paint, so a change to them shows only
 * after a repaint.
 */
#include "platform/kit/GradientStatic.h"

#include "platform/kit/ColorConvert.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

using kit::SystemColor;

CGradientStatic::CGradientStatic(QWidget* parent) : CGradientStatic(QString(), parent)
{
}

// The text goes to QLabel alone; the caption stays empty until UpdateText runs. The palette is
// read once here, so later palette changes do not reach these colours.
CGradientStatic::CGradientStatic(const QString& text, QWidget* parent)
    : QLabel(text, parent),
      m_clrStart(SystemColor(QPalette::Highlight)),
      m_clrEnd(SystemColor(QPalette::Button)),
      m_clrText(SystemColor(QPalette::HighlightedText))
{
}

void CGradientStatic::UpdateText()
{
    m_strCaption = text();
    update();
}

void CGradientStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    // The end colour is reached at the last column.
    QLinearGradient gradient(client.left(), 0, client.right(), 0);
    gradient.setColorAt(0.0, QColorFromRef(m_clrStart));
    gradient.setColorAt(1.0, QColorFromRef(m_clrEnd));
    painter.fillRect(client, gradient);

    painter.setFont(m_font ? *m_font : font());
    painter.setPen(QColorFromRef(m_clrText));
    painter.setBackgroundMode(Qt::TransparentMode);
    if (m_bCenter)
        painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, m_strCaption);
    else
        painter.drawText(client.adjusted(m_iLeftSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_strCaption);
}
