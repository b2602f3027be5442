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
}

} // namespace mil
