/*
 * Start validates the request and opens reader and writer on the caller's thread, so its failures
 * are reported there; the worker it launches then copies frames and commits or discards the
 * output. Counters and flags are atomic, while m_outcome and m_strError are plain members that the
 * worker writes and Finish reads only after joining. Each successful Start needs a Finish before
 * the next one, and the report object is never touched by the worker.
 */
#include "capture/Recompressor.h"

#include "capture/FrameReader.h"
#include "capture/SafeVideoWriter.h"
#include "capture/WorkReport.h"

#include <QFileInfo>

#include <opencv2/core.hpp>

#include <algorithm>

namespace {

// Progress of a file without a length is measured against 20 seconds.
constexpr double kAssumedDurationMs = 20000.0;

} // namespace

const QString& CRecompressor::DurationWarning()
{
    static const QString text = QStringLiteral(
        "Could not get the duration of the source file.\r\n\r\nRecompression should work properly, but the\r\n"
        "progress bar will not exactly track compression progress.");
    return text;
}

const QString& CRecompressor::CompressorFailure()
{
    static const QString text = QStringLiteral(
        "Could not add selected compressor to the graph.\r\n\r\nThe input file format may not be compatible with "
        "the selected encoder.\r\nSome encoders (like Windows Media encoders or DRM-enabled encoders)\r\ncannot be "
        "used without appropriate licensing.");
    return text;
}

CRecompressor::~CRecompressor()
{
    // The worker uses this object's members, so it has to end before they go; destroying a
    // std::thread that is still joinable would also terminate the program.
    m_bAbort = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CRecompressor::Start(const Request& request, CWorkReport& report)
{
    // The thread stays joinable after the worker has ended, so a new run is refused until Finish
    // has joined the old one.
    if (IsRunning())
        return false;
    if (request.input.size() >= 260) {
        report.Message(QStringLiteral("The filename is too long."));
        return false;
    }
    if (!QFileInfo(request.input).isFile()) {
        report.Message(QStringLiteral(
            "The specified input file does not exist.\r\n\r\nPlease provide a valid media filename."));
        return false;
    }
    // The worker's lambda holds copies of both shared pointers, which keep reader and writer alive
    // after Start returns. On an early return they are released here instead.
    auto reader = std::make_shared<CFrameReader>();
    if (!reader->Open(request.input)) {
        report.Message(QStringLiteral("Could not load source filter for file"));
        return false;
    }
    auto writer = std::make_shared<CSafeVideoWriter>();
    switch (writer->Open(request.output, CompressorFourCC(request.compressor), reader->GetFramesPerSec(),
                         reader->GetWidth(), reader->GetHeight())) {
    case CSafeVideoWriter::Result::Ok: break;
    case CSafeVideoWriter::Result::NoEncoder: report.Message(CompressorFailure()); return false;
    default:
        report.Message(QStringLiteral("Cannot set up MUX and File Writer\r\n\r\n") + writer->GetError());
        return false;
    }
    // Asked only once the writer is open, so a run that cannot start shows no duration warning.
    const long count = reader->GetFrameCount();
    if (count <= 0 && !request.suppressDurationWarning)
        report.Message(DurationWarning());

    // Reset before the thread exists, because the worker writes these too. An Abort made before
    // this point has no effect on the new run.
    m_bAbort = false;
    m_bDone = false;
    m_nProgress = 0;
    m_nFrames = 0;
    m_outcome = Outcome::None;
    m_strError.clear();
    report.SetStatus(QStringLiteral("Compressing to output file..."));
    m_thread = std::thread([this, reader, writer, count] {
        cv::Mat frame;
        while (!m_bAbort && reader->Read(frame)) {
            writer->Write(frame);
            const long done = ++m_nFrames;
            // Frame 50 of 200 gives 25. Without a count, 5000 ms read also gives 25, and from 20
            // seconds on the clamp below holds the value at 100.
            const double percent = count > 0 ? done * 100.0 / double(count)
                                             : reader->GetPositionMs() * 100.0 / kAssumedDurationMs;
            m_nProgress = std::clamp(int(percent), 0, 100);
        }
        // An abort that comes after the last frame but before this test still discards the output;
        // once Commit has begun, it no longer changes the outcome.
        if (m_bAbort) {
            writer->Discard();
            m_outcome = Outcome::Aborted;
        } else {
            switch (writer->Commit()) {
            case CSafeVideoWriter::Result::Ok: m_outcome = Outcome::Complete; break;
            case CSafeVideoWriter::Result::Incomplete: m_outcome = Outcome::Incomplete; break;
            default: m_outcome = Outcome::CannotWrite; break;
            }
            m_strError = writer->GetError();
        }
        // Set last, so a caller that sees IsDone finds the outcome settled and waits in Finish
        // only for the thread's exit.
        m_bDone = true;
    });
    return true;
}

CRecompressor::Outcome CRecompressor::Finish(CWorkReport& report)
{
    // Also the case on a second call, since the join below leaves the thread no longer joinable.
    if (!m_thread.joinable())
        return Outcome::None;
    // Without a prior Abort this blocks until the rest of the file is compressed, so callers poll
    // IsDone first.
    m_thread.join();
    report.SetProgress(0);
    switch (m_outcome) {
    case Outcome::Complete:
        report.SetStatus(QStringLiteral("Compression complete."));
        break;
    case Outcome::Aborted:
        report.SetStatus(QStringLiteral("Compression aborted"));
        report.Message(QStringLiteral("Compression aborted"));
        break;
    case Outcome::Incomplete:
        report.SetStatus(QStringLiteral("Compression failed."));
        report.Message(QStringLiteral("The output file could not be written completely (is the disk full?).\r\n\r\n"
                                      "No output file was made; an earlier file of that name is unchanged.\r\n\r\n") +
                       m_strError);
        break;
    default:
        report.SetStatus(QStringLiteral("Compression failed."));
        report.Message(QStringLiteral("The output file could not be replaced.\r\n\r\n"
                                      "An earlier file of that name is unchanged.\r\n\r\n") +
                       m_strError);
        break;
    }
    return m_outcome;
}
