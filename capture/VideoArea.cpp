/*
 * Keeps a copy of the latest frame and paints it centred on black. The mutex guards m_frame, which
 * SetFrame may replace on one thread while paintEvent draws the image it got from GetFrame.
 */
#include "capture/VideoArea.h"

#include <QPainter>

#include <opencv2/core.hpp>

CVideoArea::CVideoArea(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoArea::SetFrame(const cv::Mat& frame)
{
    if (frame.type() != CV_8UC3)
        return;
    // This image only borrows the Mat's pixels; the deep copy below lets the caller reuse them.
    QImage copy(frame.data, frame.cols, frame.rows, int(frame.step), QImage::Format_BGR888);
    std::lock_guard lock(m_mutex);
    m_frame = copy.copy();
}

void CVideoArea::Clear()
{
    std::lock_guard lock(m_mutex);
    m_frame = QImage();
}

QImage CVideoArea::GetFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_frame;
}

void CVideoArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage frame = GetFrame();
    if (frame.isNull())
        return;
    const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
    // A 640x480 frame in a 200x200 area becomes 200x150, drawn at y = 25.
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, frame);
}
