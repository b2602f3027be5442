#pragma once
// Shared helpers of the chart tests: a DC on an image with fixed text
// metrics, and pixel reading in colour-reference form.

#include "data/engine/DC.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace charttest {

// Every character 6 pixels wide, every text 12 high.
inline std::shared_ptr<const CTextMeasurer> FixedMetrics(int charWidth = 6, int height = 12)
{
    return std::make_shared<CFixedTextMeasurer>(charWidth, height);
}

inline QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline COLORREF Pixel(const QImage& image, int x, int y)
{
    return ColorRefFromQColor(image.pixelColor(x, y));
}

// A DC that measures with fixed metrics and draws nothing.
struct MeasuringDC {
    CDC dc;
    explicit MeasuringDC(int charWidth = 6) { dc.SetTextMeasurer(FixedMetrics(charWidth)); }
};

} // namespace charttest
