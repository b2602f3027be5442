#pragma once
// The picture of a display selected into a window: a child widget that fills
// the window and paints the display buffer at the zoom (n > 0 enlarges n
// times, n < 0 shrinks to 1/-n) or fitted to the window. Paints on the
// user-interface thread only; the library thread merely asks for a repaint.

#include "platform/matrox/MilCodes.h"

#include <QWidget>

namespace mil {

class CMilDisplayView : public QWidget {
    Q_OBJECT
public:
    CMilDisplayView(QWidget* window, MilId buffer);

    void SetZoom(int zoom);
    void SetFit(bool fit);
    // The overlay buffer painted on top (0: none); black is transparent.
    void SetOverlay(MilId overlay);
    int Zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckForFrame();

    MilId m_buffer;
    long m_generation = -1;
    int m_zoom = 1;
    bool m_fit = false;
    MilId m_overlay = 0;
};

} // namespace mil
