#pragma once
// CCaptureRecorder: records live frames into an AVI file in place of a
// capture graph. The frame thread hands every frame to Put; a frame-drop
// stage (when an interval above 0 is set) passes at most one frame per
// interval and stamps it; passed frames go through the safe writer, so a
// recording that fails leaves no file under the capture name and an earlier
// file of that name unchanged.
//
// Counts: written frames, and dropped frames = frames the device lost (gaps
// in its frame numbers) or the writer could not take; frames the interval
// drops are not counted as dropped.
//
// Open, Close and the counts on the user-interface thread; Put on the frame
// thread, never while Open or Close run (the sink's tap is removed first).

#include "capture/DropIPFilter.h"
#include "capture/LiveSource.h"
#include "capture/SafeVideoWriter.h"

#include <atomic>
#include <memory>

class CCaptureRecorder {
public:
    // fourcc 0: frames stored raw (byte-exact). intervalMs above 0 adds the
    // frame-drop stage. startTime: the capture start on the source's clock.
    CSafeVideoWriter::Result Open(const QString& path, int fourcc, double framesPerSec, int width, int height,
                                  int intervalMs, double startTime, CDropIPFilter::WallClock wallClock = {});
    void Put(const LiveFrame& frame);
    // Closes, checks and renames; the result of the safe writer.
    CSafeVideoWriter::Result Close();
    void Discard();
    bool IsOpen() const { return m_bOpen; }
    // Why the last Open or Close failed (CSafeVideoWriter::GetError).
    QString GetError() const { return m_writer.GetError(); }

    // Raw video with every byte kept.
    static int RawFourCC();

    long GetWritten() const { return m_nWritten.load(); }
    long GetDropped() const { return m_nDropped.load(); }
    CDropIPFilter* GetDropFilter() { return m_pDrop.get(); }

private:
    CSafeVideoWriter m_writer;
    std::unique_ptr<CDropIPFilter> m_pDrop;
    bool m_bOpen = false;
    double m_dStartTime = 0.0;
    long m_nLastNumber = -1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::atomic<long> m_nWritten{0};
    std::atomic<long> m_nDropped{0};
};
