/*
 * Turns live frames of 8, 24 or 32 bits into 24-bit BGR and feeds them to the safe writer. Open
 * resets the counters and sets up the optional drop stage, Put handles one frame at a time, and
 * Close or Discard ends the recording.
 */
#include "capture/CaptureRecorder.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

int CCaptureRecorder::RawFourCC()
{
    return cv::VideoWriter::fourcc('R', 'G', 'B', 'A');
}

CSafeVideoWriter::Result CCaptureRecorder::Open(const QString& path, int fourcc, double framesPerSec, int width,
                                                int height, int intervalMs, double startTime,
                                                CDropIPFilter::WallClock wallClock)
{
    // Abandons a recording that is still open, so Open can be called again without Close.
    Discard();
    const auto result = m_writer.Open(path, fourcc ? fourcc : RawFourCC(), framesPerSec, width, height);
    if (result != CSafeVideoWriter::Result::Ok)
        return result;
    m_pDrop.reset();
    if (intervalMs > 0) {
        m_pDrop = std::make_unique<CDropIPFilter>(std::move(wallClock));
        m_pDrop->SetParams(intervalMs, framesPerSec);
    }
    m_bOpen = true;
    m_dStartTime = startTime;
    m_nLastNumber = -1;
    m_nWidth = width;
    m_nHeight = height;
    m_nWritten = 0;
    m_nDropped = 0;
    return result;
}

void CCaptureRecorder::Put(const LiveFrame& frame)
{
    if (!m_bOpen || !frame.data)
        return;
    // After frame 10, frame 13 adds 2 lost frames. The first frame has no predecessor and adds
    // none.
    if (m_nLastNumber >= 0 && frame.number > m_nLastNumber + 1)
        m_nDropped += frame.number - m_nLastNumber - 1;
    m_nLastNumber = frame.number;
    const int type = frame.bitCount == 8 ? CV_8UC1 : frame.bitCount == 32 ? CV_8UC4 : CV_8UC3;
    const cv::Mat view(frame.height, frame.width, type, const_cast<BYTE*>(frame.data), frame.stride);
    // Every branch below fills bgr with its own pixels, so the drop stage can stamp them without
    // touching the source's buffer.
    cv::Mat bgr;
    if (frame.bitCount == 8)
        cv::cvtColor(view, bgr, cv::COLOR_GRAY2BGR);
    else if (frame.bitCount == 32)
        cv::cvtColor(view, bgr, cv::COLOR_BGRA2BGR);
    else
        bgr = view.clone();
    if (m_pDrop) {
        // Seconds become units of 100 ns: 0.25 s gives 2500000. Frames taken before the start
        // count as time 0.
        const auto start = std::int64_t((frame.time - m_dStartTime) * 1e7);
        if (!m_pDrop->Transform(start < 0 ? 0 : start, bgr.data, bgr.cols, bgr.rows, 24, bgr.step))
            return;
    }
    if (bgr.cols != m_nWidth || bgr.rows != m_nHeight) {
        // A frame of another size than the file: lost to the recording.
        ++m_nDropped;
        return;
    }
    m_writer.Write(bgr);
    ++m_nWritten;
}

CSafeVideoWriter::Result CCaptureRecorder::Close()
{
    if (!m_bOpen)
        return CSafeVideoWriter::Result::NoEncoder;
    // Cleared before the commit, so a second Close returns NoEncoder whatever the commit gave.
    m_bOpen = false;
    return m_writer.Commit();
}

void CCaptureRecorder::Discard()
{
    m_bOpen = false;
    m_writer.Discard();
}
