/*
 * Paints the status bar's panes from a fixed colour table. DrawItem looks up the pane's colours,
 * fills its rectangle and writes the text over it.
 */
#include "app/shell/ColoredStatusBarCtrl.h"

#include "platform/types/QtColor.h"

#include <QPainter>


std::optional<CColoredStatusBarCtrl::PaneColors> CColoredStatusBarCtrl::ColorsOfPane(int pane)
{
    switch (pane) {
    // The lowest byte is red: 0x4B4BFF has red FF with green and blue 4B, a light red.
    case 0: return PaneColors{true, 0x4B4BFF, 0x000000};
    case 1: return PaneColors{false, 0, 0x0000FF};
    case 2: return PaneColors{false, 0, 0x408000};
    case 3: return PaneColors{false, 0, 0x000000};
    default: return std::nullopt;
    }
}

void CColoredStatusBarCtrl::DrawItem(QPainter* painter, int index, const QRect& rect, const QString& itemData)
{
    const auto colors = ColorsOfPane(index);
    if (!colors)
        return;
    // Text is drawn on an opaque background: the pane's colour or the bar's.
    painter->fillRect(rect, colors->opaqueBackground ? QColorFromRef(colors->background) : palette().color(QPalette::Window));
    painter->setPen(QColorFromRef(colors->text));
    // Pane 3 ignores the text passed in and shows the member, so set m_strPane4Text to change it.
    const QString text = index == 3 ? m_strPane4Text : itemData;
    painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}
