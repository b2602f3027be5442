/*
 * Shows a library buffer inside a window. A 10 ms timer compares generation counters and asks for
 * a repaint when they change; paintEvent then reads size and pixels from CMilSimulator and scales
 * them into an image. The setters store a value for the next paint and call update(). An event
 * filter on the parent keeps the view as large as the window.
 */
#include "platform/matrox/MilDisplayView.h"

#include "platform/matrox/MilSimulator.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>

#include <cstring>

namespace mil {

CMilDisplayView::CMilDisplayView(QWidget* window, MilId buffer) : QWidget(window), m_buffer(buffer)
{
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(window->rect());
    // A child widget does not follow its parent's size without a layout, hence the filter.
    window->installEventFilter(this);
    // The library thread only counts frames into the buffer; the view looks
    // for a new one here, on the user-interface thread.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { CheckForFrame(); });
    timer->start(10);
}

void CMilDisplayView::SetZoom(int zoom)
{
    // paintEvent divides by the zoom, so 0 is stored as 1.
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
    const int bands = int(library.BufInquire(m_buffer, BufBands)) == 3 ? 3 : 1;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (width < 1 || height < 1)
        return;
    QSize size(width, height);
    if (m_fit)
        size = this->size();
    else if (m_zoom > 0)
        size = QSize(width * m_zoom, height * m_zoom);
    else
        size = QSize(std::max(1, width / -m_zoom), std::max(1, height / -m_zoom));
    // This crops and does not shrink, as fx and fy come from the uncropped size: a buffer 640 wide
    // at zoom 2 in a window 800 wide shows source columns 0 to 399.
    size = size.boundedTo(this->size());
    if (size.isEmpty())
        return;
    // Scaled here, nearest pixel, into the window's own format: a plain copy
    // for the painter, which then needs no converting or scaling threads.
    QImage picture(size, QImage::Format_RGB32);
    // Source pixels per picture pixel: 0.5 at zoom 2, 2 at zoom -2.
    const double fx = double(width) / (m_fit ? this->width() : width * (m_zoom > 0 ? m_zoom : 1.0 / -m_zoom));
    const double fy = double(height) / (m_fit ? this->height() : height * (m_zoom > 0 ? m_zoom : 1.0 / -m_zoom));
    // BufRead holds the library's lock while this runs, so DeliverFrame cannot write a new frame
    // halfway through.
    library.BufRead(m_buffer, [&](const unsigned char* pixels, int pitch) {
        for (int y = 0; y < size.height(); ++y) {
            const int sy = std::min(height - 1, int(y * fy));
            // The pitch counts pixels, so it is multiplied by the bands to get bytes.
            const unsigned char* row = pixels + std::size_t(sy) * std::size_t(pitch) * std::size_t(bands);
            auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const unsigned char* p = row + std::size_t(std::min(width - 1, int(x * fx))) * std::size_t(bands);
                out[x] = bands == 3 ? qRgb(p[2], p[1], p[0]) : qRgb(p[0], p[0], p[0]);
            }
        }
    });
    if (m_overlay) {
        library.BufRead(m_overlay, [&](const unsigned char* pixels, int pitch) {
            for (int y = 0; y < size.height(); ++y) {
                const int sy = std::min(height - 1, int(y * fy));
                const unsigned char* row = pixels + std::size_t(sy) * std::size_t(pitch) * 3;
                auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    const unsigned char* p = row + std::size_t(std::min(width - 1, int(x * fx))) * 3;
                    if (p[0] || p[1] || p[2]) // the key colour (black) shows the video
                        out[x] = qRgb(p[2], p[1], p[0]);
                }
            }
        });
    }
    painter.drawImage(0, 0, picture);
}

void CMilDisplayView::CheckForFrame()
{
    // Both counters only go up, so a change in either changes the sum. m_generation starts at -1,
    // which makes the first check repaint.
    const long generation = CMilSimulator::Instance().BufGeneration(m_buffer) +
                            (m_overlay ? CMilSimulator::Instance().BufGeneration(m_overlay) : 0);
    if (generation != m_generation) {
        m_generation = generation;
        update();
    }
}

} // namespace mil
