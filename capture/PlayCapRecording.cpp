// Recording of the live source into an AVI file: the capture file, the
// recorder in place of a capture graph, the status line and the effective
// frame rate.
#include "capture/PlayCap.h"

#include "capture/CaptureErrorBox.h"
#include "capture/Compressors.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/FolderUtils.h"

#include <QFileInfo>

// The size counts in megabytes and may use up the free space exactly: 10 MB free is enough for a
// size of 10. For an existing file neither value is looked at.
BOOL CPlayCap::AllocCaptureFile()
{
    const QFileInfo file(m_strCaptureFile);
    if (file.exists())
        return TRUE;
    if (m_nCaptureFileSize == 0) {
        AfxMessageBox(QStringLiteral("Wrong capture file space - Open the Capture Options dialog and select File / Alloc ... "),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const int freeMB = GetFreeDiskSpaceMB(file.absolutePath());
    if (freeMB < m_nCaptureFileSize) {
        AfxMessageBox(QStringLiteral("Failed to pre-allocate capture file space"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CPlayCap::BuildCaptureGraph(QWidget* notifyWindow)
{
    if (m_bCapturing)
        return;
    // Cleared first, so that each early return below leaves the recording marked as not built.
    m_bCaptureGraphBuilt = FALSE;
    // BuildPreviewGraph supplies the source, and the teardown then stops the frame thread but
    // keeps that source. StartCapture refuses to run while a preview is built.
    if (m_bPreviewBuilt || !m_source) {
        if (BuildPreviewGraph(notifyWindow) != 0)
            return;
        TearDownGraph();
    }
    if (!AllocCaptureFile())
        return;
    int fourcc = 0;
    CCompressor compressor;
    // The index is 1-based: 1 selects compressor 0 of the list. If none is found, the FourCC stays
    // 0 and raw frames are recorded.
    if (m_nCompressorIndex > 0 && GetCompressor(m_nCompressorIndex - 1, compressor))
        fourcc = CompressorFourCC(compressor);
    // With the camera at 15 fps and a chosen rate of 10, the file is opened at 10 fps when
    // m_bUseFrameRate is set.
    const double rate = m_bUseFrameRate && m_dFrameRateToUse > 0 ? m_dFrameRateToUse : m_dFrameRate;
    const auto result = m_recorder.Open(m_strCaptureFile, fourcc, rate, m_nWidth, m_nHeight, m_nFrameInterval,
                                        m_clock->Now(), m_wallClock);
    if (result == CSafeVideoWriter::Result::CannotCreate) {
        CaptureErrorBox(QStringLiteral("Cannot set output file\r\n\r\n") + m_recorder.GetError());
        return;
    }
    if (result != CSafeVideoWriter::Result::Ok) {
        CaptureErrorBox(QStringLiteral("Error:%1 - Could not add selected compressor to the graph.\r\n\r\n"
                                       "The input file format may not be compatible with the selected encoder.\r\n"
                                       "Some encoders (like Windows Media encoders or DRM-enabled encoders)\r\n"
                                       "cannot be used without appropriate licensing.")
                            .arg(int(0x80004005u)));
        return;
    }
    if (auto* drop = m_recorder.GetDropFilter())
        drop->SetText(m_strTimeStampText);
    if (m_bUseFrameRate)
        m_dFrameRate = m_dFrameRateToUse;
    m_pNotifyWindow = notifyWindow;
    // Until StartCapture succeeds, the status line shows the run time without frame counts.
    m_bCounted = false;
    m_bCaptureGraphBuilt = TRUE;
}

// Needs a successful BuildCaptureGraph with no preview built since. A second call during a
// recording changes nothing and returns TRUE.
BOOL CPlayCap::StartCapture()
{
    if (m_bCapturing)
        return TRUE;
    if (m_bPreviewBuilt || !m_bCaptureGraphBuilt || !m_source)
        return FALSE;
    // Message 0 switches the per-frame notices off while recording.
    m_sink.SetFrameMessage(0);
    m_sink.SetOwner(m_pImageLock, m_pNotifyWindow);
    m_sink.SetPreview(&m_preview);
    MarkCaptureStart();
    // The tap is set before the source starts, because frames arrive on the source's own thread
    // and the first one may come at once.
    m_sink.SetRecordTap([this](const LiveFrame& frame) { m_recorder.Put(frame); });
    if (!m_source->Start([this](const LiveFrame& frame) { m_sink.BufferCB(frame); })) {
        m_sink.SetRecordTap(nullptr);
        m_source->Stop();
        // The opened recording is given up and the built flag cleared, so another attempt has to
        // begin with BuildCaptureGraph.
        m_recorder.Discard();
        m_bCaptureGraphBuilt = FALSE;
        CaptureErrorBox(QStringLiteral("Error %1: Cannot start graph").arg(0x80004005u, 0, 16));
        return FALSE;
    }
    m_bCapturing = true;
    m_bCounted = true;
    m_graphState = 2;
    return TRUE;
}

BOOL CPlayCap::StopCapture()
{
    if (!m_bCapturing)
        return FALSE;
    // The source stops first: its frame thread calls m_recorder.Put through the tap, so the tap
    // and the recorder may only be taken down once no more frames come. m_bCounted stays set,
    // which keeps the final counts available to the status line and the effective rate.
    m_source->Stop();
    m_sink.SetRecordTap(nullptr);
    m_bCapturing = false;
    m_graphState = 0;
    m_bCaptureGraphBuilt = FALSE;
    const auto result = m_recorder.Close();
    switch (result) {
    case CSafeVideoWriter::Result::Ok: return TRUE;
    case CSafeVideoWriter::Result::CannotRename:
        CaptureErrorBox(QStringLiteral("Cannot replace the video file %1\r\n\r\n%2")
                            .arg(m_strCaptureFile, m_recorder.GetError()));
        return FALSE;
    default:
        CaptureErrorBox(QStringLiteral("The video file %1 could not be written completely (disk full?) - "
                                       "nothing was recorded\r\n\r\n%2")
                            .arg(m_strCaptureFile, m_recorder.GetError()));
        return FALSE;
    }
}

void CPlayCap::MarkCaptureStart()
{
    m_dCaptureStart = m_clock->Now();
}

long CPlayCap::GetRunTime() const
{
    // The clock counts in seconds; adding 0.5 rounds to the nearest millisecond, so 1.2346 s gives
    // 1235.
    return long((m_clock->Now() - m_dCaptureStart) * 1000.0 + 0.5);
}

QString CPlayCap::FormatStatusText(long runTimeMs, long written, long dropped)
{
    if (written < 0 || dropped < 0)
        return QStringLiteral("Capturing video - Runtime: %1 [ms] - Please wait...").arg(runTimeMs);
    // The second part is the tenths digit, cut off and not rounded: 12345 ms gives 123 - 120 = 3,
    // shown as "12.3sec".
    return QString::asprintf("Captured %ld frames (%ld dropped) %ld.%ldsec", written, dropped, runTimeMs / 1000,
                             runTimeMs / 100 - runTimeMs / 1000 * 10);
}

double CPlayCap::EffectiveFrameRate(double frameRate, long written, long dropped)
{
    if (written <= 0 || dropped < 0)
        return frameRate;
    // At 15 fps with 90 frames written and 10 dropped this gives 15 * 90 / 100 = 13.5. With
    // nothing written the rate is returned unscaled.
    return frameRate * double(written) / double(written + dropped);
}

QString CPlayCap::GetStatusText() const
{
    // The writing phase of an in-memory capture has a line of its own.
    if (m_nCapturePhase == 2)
        return QStringLiteral("Writing video - Please wait...");
    if (!m_bCounted)
        return FormatStatusText(GetRunTime(), -1, -1);
    return FormatStatusText(GetRunTime(), m_recorder.GetWritten(), m_recorder.GetDropped());
}

double CPlayCap::GetCaptureFramesPerSec() const
{
    if (!m_bCounted)
        return m_dFrameRate;
    return EffectiveFrameRate(m_dFrameRate, m_recorder.GetWritten(), m_recorder.GetDropped());
}

void CPlayCap::SetTimeStampText(const QString& text)
{
    // Kept for the next BuildCaptureGraph, which hands it to the new drop filter; an existing
    // filter gets it right away.
    m_strTimeStampText = text;
    if (auto* drop = m_recorder.GetDropFilter())
        drop->SetText(text);
}
