/*
 * Reads a video file frame by frame and hands out the current frame as a 24-bit bottom-up bitmap.
 * Open reads the file's properties and the first frame; after that callers move m_nFrameIndex,
 * directly or with Next, and call GrabFrame to load the frame it points to. CopyFrameTo and
 * GetFrameSize work on the frame loaded last, not on the index.
 */
#include "capture/VideoFileGrabber.h"

#include "capture/CaptureErrorBox.h"
#include "platform/msgbox/MessageBox.h"

#include <QFileInfo>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>

namespace {
// The bytes of a 24-bit bitmap row of that many pixels, padded to 4.
std::size_t BitmapStride(int width)
{
    // Five pixels take 15 bytes and are padded to 16; four take 12 and need no padding.
    return (std::size_t(width) * 3 + 3) & ~std::size_t(3);
}
} // namespace

CVideoFileGrabber::CVideoFileGrabber() : m_pFrame(std::make_unique<cv::Mat>()), m_pNext(std::make_unique<cv::Mat>())
{
}

CVideoFileGrabber::~CVideoFileGrabber()
{
    Close();
}

int CVideoFileGrabber::Open(const QString& path)
{
    // An open file stays and the new path is not looked at; to change files, call Close first. 0
    // means success, 1 failure.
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
    // Reading into the spare Mat keeps the current frame intact when the read fails; the two
    // change places only on success.
    if (!m_reader.ReadAt(index, *m_pNext))
        return;
    std::swap(m_pFrame, m_pNext);
    m_nWidth = m_pFrame->cols;
    m_nHeight = m_pFrame->rows;
}

std::size_t CVideoFileGrabber::GetFrameSize() const
{
    return BitmapStride(m_pFrame->cols) * std::size_t(m_pFrame->rows);
}

void CVideoFileGrabber::CopyFrameTo(BYTE* bits) const
{
    const cv::Mat& frame = *m_pFrame;
    const std::size_t stride = BitmapStride(frame.cols);
    const std::size_t row = std::size_t(frame.cols) * 3;
    for (int y = 0; y < frame.rows; ++y) {
        // Bitmap rows run from the bottom up: of 480 rows, row 0 goes to slot 479. bits must have
        // room for GetFrameSize() bytes.
        BYTE* to = bits + stride * std::size_t(frame.rows - 1 - y);
        std::memcpy(to, frame.ptr(y), row);
        // The padding is zero, as in a freshly made bitmap.
        std::memset(to + row, 0, stride - row);
    }
}

void CVideoFileGrabber::Next(int loop)
{
    // The index may rest at the count, one past the last frame. From there a loop value of 1 takes
    // it to 1; with any other value it stays.
    if (loop == 1 && m_nFrameIndex == m_nFrameCount) {
        m_nFrameIndex = 0;
        ++m_nFrameIndex;
    } else if (m_nFrameIndex < m_nFrameCount) {
        ++m_nFrameIndex;
    }
}

long CVideoFileGrabber::GetPositionPercent() const
{
    // Fewer than two frames would make the divisor below zero or negative.
    if (m_nFrameCount < 2)
        return 0;
    // With 11 frames, index 5 gives 50; index 11, past the end, would give 110 and is held at 100.
    return std::min(100L, long(double(m_nFrameIndex) / double(m_nFrameCount - 1) * 100.0));
}

void CVideoFileGrabber::Close()
{
    m_reader.Close();
}
