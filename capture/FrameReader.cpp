/*
 * Reads video frames by number while keeping its own count, m_nNext, of the frame the decoder
 * delivers next. Read and SkipTo raise that count with each frame taken, and Seek compares it with
 * the wanted number to choose between staying, decoding forward, a decoder seek and a restart.
 * Every path that moves the decoder has to update m_nNext, or later seeks land on the wrong frame.
 */
#include "capture/FrameReader.h"

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>

namespace {

// A seek this close ahead is cheaper decoded forward than searched for.
constexpr long kReadOnLimit = 12;

} // namespace

CFrameReader::CFrameReader() = default;
CFrameReader::~CFrameReader() = default;

bool CFrameReader::Open(const QString& path)
{
    Close();
    auto capture = std::make_unique<cv::VideoCapture>();
    try {
        if (!capture->open(path.toStdString(), cv::CAP_FFMPEG))
            return false;
    } catch (const cv::Exception&) {
        return false;
    }
    const double count = capture->get(cv::CAP_PROP_FRAME_COUNT);
    const double fps = capture->get(cv::CAP_PROP_FPS);
    // A count or rate that is zero, negative or not finite is replaced here, so callers can divide
    // by the rate.
    m_nFrameCount = count > 0 && std::isfinite(count) ? long(count) : 0;
    m_dFramesPerSec = fps > 0 && std::isfinite(fps) ? fps : 30.0;
    m_nWidth = int(capture->get(cv::CAP_PROP_FRAME_WIDTH));
    m_nHeight = int(capture->get(cv::CAP_PROP_FRAME_HEIGHT));
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return false;
    // The capture becomes a member only after the size check, so IsOpen stays false when Open
    // fails.
    m_pCapture = std::move(capture);
    m_strPath = path;
    m_nNext = 0;
    return true;
}

void CFrameReader::Close()
{
    m_pCapture.reset();
    m_strPath.clear();
    m_nFrameCount = 0;
    m_dFramesPerSec = 30.0;
    m_nWidth = m_nHeight = 0;
    m_nNext = 0;
}

bool CFrameReader::IsOpen() const
{
    return m_pCapture != nullptr;
}

double CFrameReader::GetPositionMs() const
{
    return m_pCapture ? m_pCapture->get(cv::CAP_PROP_POS_MSEC) : 0.0;
}

bool CFrameReader::Read(cv::Mat& frame)
{
    if (!m_pCapture || !m_pCapture->read(frame) || frame.empty())
        return false;
    if (frame.type() != CV_8UC3) {
        cv::Mat converted;
        // A single-channel frame is repeated in all three channels, which keeps it grey in BGR.
        if (frame.channels() == 1)
            cv::merge(std::vector<cv::Mat>{frame, frame, frame}, converted);
        else
            frame.convertTo(converted, CV_8UC3);
        frame = converted;
    }
    ++m_nNext;
    return true;
}

bool CFrameReader::Rewind()
{
    // Reopens the file rather than seeking to 0, so counting from the start does not depend on the
    // decoder's seek. The old capture is replaced only once the new one is open.
    const QString path = m_strPath;
    auto capture = std::make_unique<cv::VideoCapture>();
    if (!capture->open(path.toStdString(), cv::CAP_FFMPEG))
        return false;
    m_pCapture = std::move(capture);
    m_nNext = 0;
    return true;
}

bool CFrameReader::SkipTo(long index)
{
    while (m_nNext < index) {
        // grab advances one frame without handing out its pixels, which is cheaper than a full
        // read.
        if (!m_pCapture->grab())
            return false;
        ++m_nNext;
    }
    return true;
}

bool CFrameReader::Seek(long index)
{
    if (!m_pCapture || index < 0)
        return false;
    if (index == m_nNext)
        return true;
    // With m_nNext at 100, frame 112 is reached by 12 grabs, while frame 113 or 99 goes to the
    // decoder's seek below.
    if (index > m_nNext && index - m_nNext <= kReadOnLimit)
        return SkipTo(index);
    if (m_pCapture->set(cv::CAP_PROP_POS_FRAMES, double(index)) &&
        long(std::lround(m_pCapture->get(cv::CAP_PROP_POS_FRAMES))) == index) {
        m_nNext = index;
        return true;
    }
    // The decoder could not say it stands on the frame: count from the start.
    return Rewind() && SkipTo(index);
}

bool CFrameReader::ReadAt(long index, cv::Mat& frame)
{
    return Seek(index) && Read(frame);
}
