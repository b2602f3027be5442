#pragma once
// The layer a running measurement draws into over a track plot: the
// engine's current tracks, image coordinates mapped onto the plot
// rectangle, kept as a transparent image that the window's paint event
// puts over its picture. Widgets paint only in their paint events, so the
// live drawing lands here first.

#include "platform/types/Rect.h"

#include <QImage>

class CFolDoc;
class QPainter;

class CLiveOverlay {
public:
    // Draws the engine's tracks (an image of width x height pixels mapped
    // onto plot) into a layer of the window's size; the layer keeps what
    // earlier calls drew.
    void Draw(const QSize& window, const CRect& plot, CFolDoc* engine, int width, int height);
    void Compose(QPainter& painter) const;
    void Clear() { m_Layer = QImage(); }
    const QImage& Layer() const { return m_Layer; }

private:
    QImage m_Layer;
};
