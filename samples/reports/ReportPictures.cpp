/*
 * Paints a histogram or a track plot into an off-screen image and saves it as JPEG. Both public
 * functions go through PaintAndSave and differ only in the drawing callback and the quality.
 */
#include "samples/reports/ReportPictures.h"

#include "controls/host/DZRHist.h"
#include "data/engine/DC.h"
#include "platform/image/DIB.h"
#include "platform/types/Rect.h"

#include <QImage>
#include <QPainter>

#include <functional>

namespace {

bool PaintAndSave(const QString& path, int width, int height, int quality, const std::function<void(CDC*, const CRect&)>& paint)
{
    if (width <= 0 || height <= 0)
        return false;
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is converted, so all drawing has
        // reached the pixels by then.
        QPainter painter(&image);
        CDC dc(&painter);
        paint(&dc, CRect(0, 0, width, height));
    }
    CDIB dib;
    return dib.DDBToDIB(image) && dib.SaveJPEG(path, quality);
}

} // namespace

bool SaveHistogramImage(const QString& path, _DZRHist& histogram, int width, int height)
{
    return PaintAndSave(path, width, height, 90,
                        [&](CDC* dc, const CRect& rect) { histogram.Draw(dc, &rect, 0); });
}

bool SaveTrackImage(const QString& path, IReportTrackPainter& tracks, int width, int height)
{
    return PaintAndSave(path, width, height, 100, [&](CDC* dc, const CRect& rect) { tracks.DrawTracks(dc, rect); });
}
