#include "platform/matrox/MilDisplayView.h"

#include "platform/matrox/MilSimulator.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

#include <cstring>

namespace mil {

CMilDisplayView::CMilDisplayView(QWidget* window, MilId buffer) : QWidget(window), m_buffer(buffer)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(window->rect());
    window->installEventFilter(this);
}

void CMilDisplayView::SetZoom(int zoom)
{
    m_zoom = zoom == 0 ? 1 : zoom;
    update();
}

void CMilDisplayView::SetFit(bool fit)
{
    m_fit = fit;
    update();
}

void CMilDisplayView::SetOverlay(MilId overlay)
{
    m_overlay = overlay;
    update();
}

bool CMilDisplayView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CMilDisplayView::paintEvent(QPaintEvent*)
{
    CMilSimulator& library = CMilSimulator::Instance();
    const int width = int(library.BufInquire(m_buffer, BufSizeX));
    const int height = int(library.BufInquire(m_buffer, BufSizeY));
    const int bands = int(library.BufInquire(m_buffer, BufBands));
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (width < 1 || height < 1)
        return;
    QImage picture(width, height, bands == 3 ? QImage::Format_BGR888 : QImage::Format_Grayscale8);
    library.BufRead(m_buffer, [&](const unsigned char* pixels, int pitch) {
        const std::size_t rowBytes = std::size_t(width) * std::size_t(bands == 3 ? 3 : 1);
        for (int y = 0; y < height; ++y)
            std::memcpy(picture.scanLine(y), pixels + std::size_t(y) * std::size_t(pitch) * rowBytes / std::size_t(width),
                        rowBytes);
    });
    QRect target(0, 0, width, height);
    if (m_fit)
        target = rect();
    else if (m_zoom > 0)
        target.setSize(QSize(width * m_zoom, height * m_zoom));
    else
        target.setSize(QSize(width / -m_zoom, height / -m_zoom));
    painter.drawImage(target, picture);
    if (!m_overlay)
        return;
    QImage overlay(width, height, QImage::Format_ARGB32);
    library.BufRead(m_overlay, [&](const unsigned char* pixels, int pitch) {
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = pixels + std::size_t(y) * std::size_t(pitch) * 3;
            auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = row + x * 3;
                const bool key = p[0] == 0 && p[1] == 0 && p[2] == 0; // the key colour shows the video
                out[x] = key ? qRgba(0, 0, 0, 0) : qRgb(p[2], p[1], p[0]);
            }
        }
    });
    painter.drawImage(target, overlay);
}

} // namespace mil
