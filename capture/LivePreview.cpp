/*
 * Keeps the latest frame in one QImage that the frame thread overwrites and the window paints. A
 * single mutex covers every access, so a paint never shows a half-copied frame, and Put waits
 * while a paint is under way.
 */
#include "capture/LivePreview.h"

#include <QPainter>

#include <cstring>

void CLivePreview::Put(const LiveFrame& frame)
{
    // Any bit count other than 8 or 32 is taken as 24-bit BGR.
    const QImage::Format format = frame.bitCount == 8    ? QImage::Format_Grayscale8
                                  : frame.bitCount == 32 ? QImage::Format_RGB32
                                                         : QImage::Format_BGR888;
    std::lock_guard lock(m_mutex);
    if (m_image.width() != frame.width || m_image.height() != frame.height || m_image.format() != format)
        m_image = QImage(frame.width, frame.height, format);
    if (m_image.isNull())
        return;
    // Rows of a QImage are padded to 4 bytes: an 8-bit frame 321 wide has 321 bytes per row in a
    // 324-byte line. Copying the smaller length stays inside both rows.
    const std::size_t rowBytes = std::min<std::size_t>(frame.RowBytes(), std::size_t(m_image.bytesPerLine()));
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(m_image.scanLine(y), frame.data + frame.stride * std::size_t(y), rowBytes);
}

bool CLivePreview::Paint(QPainter& painter, const QRect& target) const
{
    std::lock_guard lock(m_mutex);
    if (m_image.isNull())
        return false;
    painter.drawImage(target, m_image);
    return true;
}

void CLivePreview::Clear()
{
    std::lock_guard lock(m_mutex);
    m_image = QImage();
}

bool CLivePreview::IsEmpty() const
{
    std::lock_guard lock(m_mutex);
    return m_image.isNull();
}

QImage CLivePreview::Latest() const
{
    std::lock_guard lock(m_mutex);
    // A deep copy gives the caller pixels of its own, which the next Put does not touch.
    return m_image.copy();
}
