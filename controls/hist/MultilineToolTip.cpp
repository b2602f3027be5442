/*
 * Shows a block of text in a frameless tooltip window: setting the text measures it and resizes
 * the window, activating moves and shows it, and painting draws the text with the same alignment
 * flags that measured it.
 */
#include "controls/hist/MultilineToolTip.h"

#include <QFontMetrics>
#include <QPainter>

CMultilineToolTip::CMultilineToolTip(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_nFormat(Qt::AlignCenter)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CMultilineToolTip::Create(QWidget* owner, int format, int)
{
    if (owner && owner != parentWidget())
        setParent(owner, windowFlags());
    m_nFormat = format;
}

void CMultilineToolTip::SetTipText(const QString& text)
{
    m_strText = text;
    // Measuring in a rectangle far larger than a tip keeps the old window size out of the result.
    const QRect extent = QFontMetrics(font()).boundingRect(QRect(0, 0, 10000, 10000), m_nFormat, text);
    resize(extent.width() + 16, extent.height() + 4);
    update();
}

void CMultilineToolTip::Activate(bool on, const QPoint& at)
{
    m_bActive = on;
    if (!on) {
        hide();
        return;
    }
    move(at);
    show();
    raise();
}

void CMultilineToolTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(rect().adjusted(6, 0, -6, 0), m_nFormat, m_strText);
}
