#pragma once
// CFrameReader: frame-exact reading of a video file through OpenCV's FFmpeg
// back end. Frames are numbered from 0. The next frame is read on; any other
// frame is reached by seeking and checking the position the decoder reports,
// and, when that does not land on the frame, by decoding forward from the
// start of the file (a seek on an inter-coded stream may stop at a key frame
// or beyond it).
//
// Frames come out as 8-bit BGR (cv::Mat CV_8UC3, top-down, as decoded).
// Not thread-safe: one owner at a time.

#include <QString>

#include <memory>

namespace cv {
class Mat;
class VideoCapture;
} // namespace cv

class CFrameReader {
public:
    CFrameReader();
    ~CFrameReader();
    CFrameReader(const CFrameReader&) = delete;
    CFrameReader& operator=(const CFrameReader&) = delete;

    // Opens the file; false when it cannot be decoded.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const;

    // Number of frames the container reports (0 when unknown).
    long GetFrameCount() const { return m_nFrameCount; }
    // Frames per second; a stream without a rate counts as 30.
    double GetFramesPerSec() const { return m_dFramesPerSec; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The number of the frame the next Read returns.
    long GetNextIndex() const { return m_nNext; }
    // Position in milliseconds of the next frame as the decoder reports it.
    double GetPositionMs() const;

    // Reads the next frame; false at the end of the file.
    bool Read(cv::Mat& frame);
    // Makes frame index the next one Read returns; false when the file ends
    // before it.
    bool Seek(long index);
    // Seek and Read together.
    bool ReadAt(long index, cv::Mat& frame);

private:
    bool Rewind();
    bool SkipTo(long index);

    std::unique_ptr<cv::VideoCapture> m_pCapture;
    QString m_strPath;
    long m_nFrameCount = 0;
    double m_dFramesPerSec = 30.0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    long m_nNext = 0;
};
