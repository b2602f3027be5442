#pragma once
// CVideoFileGrabber: single frames of the input video file by number, for
// snapshots, jumps and image sequences while a video file is the source. The
// grabber holds one as a member; continuous playback of the same file is the
// separate player (CPlayVideo).
//
// The frame of the last grab is kept as decoded (8-bit BGR, rows top-down);
// CopyFrameTo writes it in the layout of CDIB (rows bottom-up, padded to 4
// bytes). A grab that reads nothing keeps the frame before it.
// Frame index and count are in frames; the index may stand at the frame
// count (one past the last frame): a grab there shows the last frame.

#include "capture/FrameReader.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <cstddef>
#include <memory>

class CVideoFileGrabber {
public:
    CVideoFileGrabber();
    ~CVideoFileGrabber();
    CVideoFileGrabber(const CVideoFileGrabber&) = delete;
    CVideoFileGrabber& operator=(const CVideoFileGrabber&) = delete;

    // 0 when the file is open (at once when it was open already) with frame 0
    // grabbed; otherwise non-zero after its message (a missing file or a
    // folder, a file that cannot be decoded) and the grabber stays closed. An
    // empty path does nothing.
    int Open(const QString& path);
    // Grabs the frame at the frame index.
    void GrabFrame();
    // Advances the index: with loop at the frame count it restarts and
    // advances once (to 1); otherwise it grows while below the frame count.
    void Next(int loop);
    // Index ÷ (count − 1) × 100, truncated and at most 100; 0 for files of
    // fewer than two frames.
    long GetPositionPercent() const;
    void Close();
    BOOL IsOpen() const { return m_reader.IsOpen(); }

    // The bytes of the last grabbed frame as a 24-bit bitmap's pixels; 0
    // before the first grab.
    std::size_t GetFrameSize() const;
    // Writes the last grabbed frame into bits (GetFrameSize bytes) as a
    // 24-bit bitmap's pixels: rows bottom-up, padded to 4 bytes.
    void CopyFrameTo(BYTE* bits) const;

    long m_nWidth = 0;
    long m_nHeight = 0;
    long m_nBitCount = 0;
    double m_dFramesPerSec = 30.0;
    long m_nFrameCount = 0;
    long m_nFrameIndex = 0;
    BOOL m_bSeekable = FALSE;

private:
    CFrameReader m_reader;
    // The last frame and the one read next: each keeps its buffer from grab
    // to grab (a fresh one each frame cost a page fault per 4 KB), and the
    // read one replaces the last only when the read succeeds.
    std::unique_ptr<cv::Mat> m_pFrame;
    std::unique_ptr<cv::Mat> m_pNext;
};
