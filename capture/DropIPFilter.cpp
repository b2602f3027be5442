/*
 * Thins frames to a minimum spacing and burns a time stamp into those that pass. Transform asks
 * Pass first, which counts frames and computes new times, then formats the stamp from the values
 * Pass just stored and draws it. Only the user text is guarded by a mutex, so frames must come
 * from one thread.
 */
#include "capture/DropIPFilter.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>

CDropIPFilter::CDropIPFilter(WallClock wallClock) : m_wallClock(std::move(wallClock)) {}

void CDropIPFilter::SetParams(int intervalMs, double frameRate)
{
    m_nMinInterval = intervalMs;
    m_dFrameRate = frameRate;
}

void CDropIPFilter::SetText(const QString& text)
{
    std::lock_guard lock(m_textMutex);
    m_strText = text;
}

QString CDropIPFilter::GetText() const
{
    std::lock_guard lock(m_textMutex);
    return m_strText;
}

int CDropIPFilter::FramePeriod() const
{
    return m_dFrameRate > 0.0 ? int(1000.0 / m_dFrameRate) : 33;
}

bool CDropIPFilter::Pass(std::int64_t start)
{
    ++m_nReceived;
    if (start < 0)
        start = 0;
    m_llLastIncomingStart = start;
    const int t = int(start / 10000);
    // With an interval of 100, frames at 0, 40, 80 and 120 ms pass at 0 and 120, since the gap is
    // measured from the last passed frame. Even at interval 0 a frame earlier than that one is
    // dropped.
    if (t - m_nLastPassedTime < m_nMinInterval && m_nReceived > 1)
        return false;
    ++m_nPassed;
    m_nLastPassedTime = t;
    const std::int64_t d = FramePeriod();
    // The count is already raised, so at 25 frames per second the first passed frame runs from
    // 400000 to 800000, not from 0.
    m_llLastNewStart = std::int64_t(m_nPassed) * d * 10000;
    m_llLastNewStop = m_llLastNewStart + d * 10000;
    if (m_nMinInterval != 0)
        m_llMediaStart = m_nPassed;
    return true;
}

QString CDropIPFilter::StampText(int timeMs, int passed) const
{
    const QTime now = m_wallClock ? m_wallClock() : QTime::currentTime();
    QString text = now.toString(QStringLiteral("HH:mm:ss")) +
                   QString::asprintf(" %.3f %05d", double(timeMs) / 1000.0, passed);
    const QString user = GetText();
    if (!user.isEmpty())
        text += QLatin1Char(' ') + user;
    return text;
}

bool CDropIPFilter::Transform(std::int64_t start, BYTE* data, int width, int height, int bitCount,
                              std::size_t stride, bool bottomUp)
{
    if (!Pass(start))
        return false;
    if (data)
        StampInto(StampText(m_nLastPassedTime, m_nPassed), data, width, height, bitCount, stride, bottomUp);
    // True even when the stamp did not fit: the result tells only whether the frame passes.
    return true;
}

bool CDropIPFilter::StampInto(const QString& text, BYTE* data, int width, int height, int bitCount,
                              std::size_t stride, bool bottomUp)
{
    if (!data || width < 1 || height < 1 || bitCount < 1)
        return false;
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    if (textWidth < 1 || textHeight < 1 || textWidth > width || textHeight >= height)
        return false;
    // Black text on white, then one bit per pixel.
    QImage grey(textWidth, textHeight, QImage::Format_Grayscale8);
    grey.fill(255);
    {
        QPainter painter(&grey);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), text);
    }
    const QImage bits = grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // A 32-bit pixel is stepped over by four bytes but has three written, leaving its fourth as it
    // was.
    const int bytes = bitCount <= 8 ? 1 : bitCount <= 16 ? 2 : 3;
    const int pixelBytes = bitCount % 8 == 0 ? bitCount / 8 : 1;
    // Either palette entry of the mono image may be white, so it is looked up.
    const uint white = bits.color(1) == qRgb(255, 255, 255) ? 1u : 0u;
    for (int y = 0; y < textHeight; ++y) {
        // Bottom-up, text row 0 of a 480-row frame goes to memory row 479.
        BYTE* row = data + stride * std::size_t(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < textWidth; ++x) {
            const BYTE value = uint(bits.pixelIndex(x, y)) == white ? 255 : 0;
            std::memset(row + std::size_t(x) * std::size_t(pixelBytes), value, std::size_t(bytes));
        }
    }
    return true;
}
