/*
 * Collects track drawings in an image that outlives the single call, for a later paint to put on
 * the window.
 */
#include "tracking/windows/LiveOverlay.h"

#include "data/engine/DC.h"
#include "tracking/tracks/FolDoc.h"

#include <QPainter>

void CLiveOverlay::Draw(const QSize& window, const CRect& plot, CFolDoc* engine, int width, int height)
{
    if (!engine || width <= 0 || height <= 0 || window.isEmpty())
        return;
    // Only a changed window size starts a new layer; its pixels are undefined until filled.
    if (m_Layer.size() != window) {
        m_Layer = QImage(window, QImage::Format_ARGB32_Premultiplied);
        m_Layer.fill(Qt::transparent);
    }
    QPainter painter(&m_Layer);
    CDC dc(&painter);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    // With width 640 on a plot 320 wide, image x 100 lands at plot.left + 50.
    dc.SetWindowExt(width, height);
    dc.SetViewportOrg(plot.left, plot.top);
    dc.SetViewportExt(plot.Width(), plot.Height());
    dc.SelectPen({PS_SOLID, 1, 0x0000FF}); // red
    engine->DrawTracks(&dc);
}

void CLiveOverlay::Compose(QPainter& painter) const
{
    if (!m_Layer.isNull())
        painter.drawImage(0, 0, m_Layer);
}
