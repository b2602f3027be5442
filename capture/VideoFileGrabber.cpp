#include "capture/VideoFileGrabber.h"

#include "capture/CaptureErrorBox.h"
#include "platform/msgbox/MessageBox.h"

#include <QFileInfo>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>

int CVideoFileGrabber::Open(const QString& path)
{
    if (IsOpen())
        return 0;
    if (path.isEmpty())
        return 1;
    if (!QFileInfo(path).isFile()) {
        AfxMessageBox(QStringLiteral(
            "The specified input file does not exist.\r\n\r\nPlease provide a valid media filename."));
        return 1;
    }
    if (!m_reader.Open(path)) {
        CaptureErrorBox(QStringLiteral("Could not load the media file:%1").arg(path));
        Close();
        return 1;
    }
    m_nWidth = m_reader.GetWidth();
    m_nHeight = m_reader.GetHeight();
    m_nBitCount = 24;
    m_dFramesPerSec = m_reader.GetFramesPerSec();
    m_nFrameCount = m_reader.GetFrameCount();
    m_bSeekable = m_nFrameCount > 0;
    m_nFrameIndex = 0;
    GrabFrame();
    return 0;
}

void CVideoFileGrabber::GrabFrame()
{
    if (!IsOpen())
        return;
    // At or past the end the last frame is shown; the index stays.
    long index = std::max(0L, m_nFrameIndex);
    if (m_nFrameCount > 0)
        index = std::min(index, m_nFrameCount - 1);
    cv::Mat frame;
    if (!m_reader.ReadAt(index, frame))
        return;
    const long stride = (long(frame.cols) * 3 + 3) & ~3L;
    const long size = stride * frame.rows;
    if (size != m_nFrameSize) {
        m_frame.assign(size_t(size), 0);
        m_nFrameSize = size;
    }
    m_nWidth = frame.cols;
    m_nHeight = frame.rows;
    for (int y = 0; y < frame.rows; ++y)
        std::memcpy(m_frame.data() + stride * (frame.rows - 1 - y), frame.ptr(y), size_t(frame.cols) * 3);
}

void CVideoFileGrabber::Next(int loop)
{
    if (loop == 1 && m_nFrameIndex == m_nFrameCount) {
        m_nFrameIndex = 0;
        ++m_nFrameIndex;
    } else if (m_nFrameIndex < m_nFrameCount) {
        ++m_nFrameIndex;
    }
}

long CVideoFileGrabber::GetPositionPercent() const
{
    if (m_nFrameCount < 2)
        return 0;
    return std::min(100L, long(double(m_nFrameIndex) / double(m_nFrameCount - 1) * 100.0));
}

void CVideoFileGrabber::Close()
{
    m_reader.Close();
}
