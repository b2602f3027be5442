#pragma once
// CVideoFileGrabber: single frames of the input video file by number, for
// snapshots, jumps and image sequences while a video file is the source. The
// grabber holds one as a member; continuous playback of the same file is the
// separate player (CPlayVideo).
//
// The frame of the last grab is kept as a 24-bit BGR bitmap, rows bottom-up
// and padded to 4 bytes (the layout of CDIB), so WriteDIB copies it as is.
// Frame index and count are in frames; the index may stand at the frame
// count (one past the last frame): a grab there shows the last frame.

#include "capture/FrameReader.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <vector>

class CVideoFileGrabber {
public:
    CVideoFileGrabber() = default;
    ~CVideoFileGrabber() { Close(); }
    CVideoFileGrabber(const CVideoFileGrabber&) = delete;
    CVideoFileGrabber& operator=(const CVideoFileGrabber&) = delete;

    // 0 when the file is open (at once when it was open already) with frame 0
    // grabbed; otherwise non-zero after its message (a missing file or a
    // folder, a file that cannot be decoded) and the grabber stays closed. An
    // empty path does nothing.
    int Open(const QString& path);
    // Grabs the frame at the frame index into the frame bytes.
    void GrabFrame();
    // Advances the index: with loop at the frame count it restarts and
    // advances once (to 1); otherwise it grows while below the frame count.
    void Next(int loop);
    // Index ÷ (count − 1) × 100, truncated and at most 100; 0 for files of
    // fewer than two frames.
    long GetPositionPercent() const;
    void Close();
    BOOL IsOpen() const { return m_reader.IsOpen(); }

    const std::vector<BYTE>& GetFrameBytes() const { return m_frame; }

    long m_nFrameSize = 0;
    long m_nWidth = 0;
    long m_nHeight = 0;
    long m_nBitCount = 0;
    double m_dFramesPerSec = 30.0;
    long m_nFrameCount = 0;
    long m_nFrameIndex = 0;
    BOOL m_bSeekable = FALSE;

private:
    CFrameReader m_reader;
    std::vector<BYTE> m_frame;
};
