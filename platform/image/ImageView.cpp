/*
 * Moves images between the bottom-up pixel store and Qt. Painting and copying out both start from
 * one QImage laid over the stored rows, which therefore shows the picture upside down; DrawDIB
 * undoes that with a flipping transform, ToQImage by mirroring. The way in converts to one of two
 * layouts and fills a separate image first. The CDIB members at the end only forward to these
 * functions.
 */
#include "platform/image/ImageView.h"

#include "platform/image/DIB.h"

#include <QPainter>
#include <QRect>
#include <QTransform>

#include <cstring>

QImage BottomUpImageView(const CDIB& image)
{
    if (image.IsEmpty())
        return {};
    const int w = int(image.GetWidth());
    const int h = int(image.GetHeight());
    const qsizetype stride = qsizetype(image.GetStorageWidth());
    switch (image.GetBitCount()) {
    case 8: {
        // The QImage borrows the pixels and does not free them. The stride is passed explicitly
        // because a stored row may be longer than its pixels.
        QImage view(image.GetLPDIBBITS(), w, h, stride, QImage::Format_Indexed8);
        QList<QRgb> table;
        table.reserve(256);
        for (const RGBQUAD& q : image.CreateGDIPalette())
            table.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
        view.setColorTable(table);
        return view;
    }
    case 24:
        return QImage(image.GetLPDIBBITS(), w, h, stride, QImage::Format_BGR888);
    default:
        // Blue, green, red, 0 in memory: RGB32 ignores the fourth byte.
        return QImage(image.GetLPDIBBITS(), w, h, stride, QImage::Format_RGB32);
    }
}

void DrawDIB(QPainter& painter, const CDIB& image, const QRect& target)
{
    const QImage view = BottomUpImageView(image);
    if (view.isNull() || target.isEmpty())
        return;
    // Map the view's rows upside down onto the target instead of copying.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QTransform flip;
    // The origin goes to the target's bottom edge and y then runs upwards. With a target top of
    // 10, a height of 100 and a view of 50 rows, the y scale is -2: view row 0 covers 110 to 108
    // and the end of the last row lands on 10.
    flip.translate(target.left(), target.top() + target.height());
    flip.scale(qreal(target.width()) / view.width(), -qreal(target.height()) / view.height());
    // Combining with the existing transform, instead of replacing it, keeps any offset or scale
    // the caller has set.
    painter.setTransform(flip, true);
    painter.drawImage(QPointF(0, 0), view);
    painter.restore();
}

QImage ToQImage(const CDIB& image)
{
    return BottomUpImageView(image).mirrored(false, true);
}

bool FromQImage(const QImage& source, CDIB& image)
{
    if (source.isNull())
        return false;
    // Indexed images count as grey only if their colour table is. The depth test comes first, so a
    // 32-bit image that merely looks grey still becomes 24 bits.
    const bool grey = source.format() == QImage::Format_Grayscale8 ||
                      source.format() == QImage::Format_Grayscale16 ||
                      (source.depth() <= 8 && source.isGrayscale());
    const QImage converted = source.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
    CDIB out;
    if (!out.InitDIB(converted.width(), converted.height(), grey ? 8 : 24))
        return false;
    // Only pixel bytes are copied, since the row padding need not agree: 5 colour pixels are 15
    // bytes, but a QImage row pads them to 16.
    const std::size_t rowBytes = std::size_t(converted.width()) * (grey ? 1 : 3);
    for (int y = 0; y < converted.height(); ++y)
        std::memcpy(out.GetPixelAddr(0, y), converted.constScanLine(y), rowBytes);
    image.TakePixels(out);
    return true;
}

// CDIB members that speak Qt.

BOOL CDIB::DDBToDIB(const QImage& bitmap)
{
    return FromQImage(bitmap, *this) ? TRUE : FALSE;
}

BOOL CDIB::CreateFromHANDLE(const QImage& dib)
{
    return FromQImage(dib, *this) ? TRUE : FALSE;
}

BOOL CDIB::ReplaceHDIB(const QImage& dib)
{
    return FromQImage(dib, *this) ? TRUE : FALSE;
}

QImage CDIB::CopyHDIB() const
{
    return ToQImage(*this);
}

void CDIB::PaintDIB(QPainter& dc) const
{
    DrawDIB(dc, *this, QRect(0, 0, int(GetWidth()), int(GetHeight())));
}

void CDIB::StretchDIB(QPainter& dc, const CRect& target) const
{
    DrawDIB(dc, *this, target.ToQRect());
}
