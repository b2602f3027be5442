#pragma once
// CRecompressor: recompresses a video file into a new AVI file with one of
// the machine's compressors. Start checks the request and starts a worker
// thread that decodes every frame and encodes it through CSafeVideoWriter;
// the caller polls GetProgress (the dialog every 100 ms) until IsDone, then
// Finish reports the outcome. Progress is by frame count, or by the time
// read against 20 s when the file does not give its length. No audio is
// read or written: every output is video only.
//
// Abort (or destroying the object) ends the worker at its next frame; an
// aborted or failed run leaves no output file, and an earlier file of the
// output's name is replaced only on success.

#include "capture/Compressors.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class CWorkReport;

class CRecompressor {
public:
    enum class Outcome { None, Complete, Aborted, Incomplete, CannotWrite };

    struct Request {
        QString input;
        QString output;
        CCompressor compressor;
        bool suppressDurationWarning = false;
    };

    CRecompressor() = default;
    ~CRecompressor();
    CRecompressor(const CRecompressor&) = delete;
    CRecompressor& operator=(const CRecompressor&) = delete;

    // Checks the request and starts; false after the failure's message when
    // nothing started.
    bool Start(const Request& request, CWorkReport& report);
    bool IsRunning() const { return m_thread.joinable(); }
    bool IsDone() const { return m_bDone.load(); }
    int GetProgress() const { return m_nProgress.load(); }
    void Abort() { m_bAbort = true; }
    // Waits for the worker and reports the outcome: the status "Compression
    // complete.", or a message ("Compression aborted", the failure); None
    // when nothing ran.
    Outcome Finish(CWorkReport& report);
    long GetFramesWritten() const { return m_nFrames.load(); }

    // Texts of the run.
    static const QString& DurationWarning();
    static const QString& CompressorFailure();

private:
    std::thread m_thread;
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bDone{false};
    std::atomic<int> m_nProgress{0};
    std::atomic<long> m_nFrames{0};
    Outcome m_outcome = Outcome::None;
    QString m_strError; // why the writer failed, set by the thread before it ends
};
