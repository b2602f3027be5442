/*
 * Carries one tracking run from opening the track file to reading it back. The calls build on each
 * other: OpenFile sets the frame rate and interval, SetLimits or SetScanLimits turns them into
 * limits, and Begin starts the clock. The caller's loop then takes frames with NextFrame, writes
 * pieces with WriteBatch and applies a stop test while IsRunning holds. The document's m_bRun is
 * the shared stop signal, cleared by limits, Escape and failed writes alike. Finish or Abandon
 * ends the run, and the destructor releases the document.
 */
#include "tracking/windows/TrackRun.h"

#include "capture/FGBoard.h"
#include "platform/archive/Archive.h"
#include "platform/archive/FileException.h"
#include "platform/archive/WholeFile.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/tracks/FolDoc.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/RunServices.h"
#include "tracking/tracks/TrackFile.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr double kDefaultFps = 25.0;
constexpr int kMaxFrameInterval = 65535;
constexpr long kParamFrameCount = 200;
constexpr long kParamPosition = 201;
constexpr long kParamPositionPercent = 202;
constexpr UINT kFreezeCommand = 40002;

} // namespace

CTrackRun::CTrackRun(COrvanDoc& doc, CRunServices& services) : m_Doc(doc), m_Services(services)
{
    m_pGrabber = services.GetGrabber();
    // Paired with EndRun in the destructor, so the document is held for exactly as long as this
    // object lives.
    m_Doc.BeginRun();
}

CTrackRun::~CTrackRun()
{
    // The archive writes through m_File and goes first. EndRun comes last because the document may
    // be closed after it, so nothing here touches the document later.
    m_pArchive.reset();
    m_Doc.m_bRun = FALSE;
    if (m_pGrabber)
        m_pGrabber->Lock(0);
    m_Doc.EndRun();
}

int CTrackRun::FrameIntervalOf(double fps, double* usedFps)
{
    if (!std::isfinite(fps) || fps <= 0.0)
        fps = kDefaultFps;
    if (usedFps)
        *usedFps = fps;
    // Fractions of a millisecond are dropped: 25 fps give 40, 30 fps give 33. The lower bound
    // matters as well: 2000 fps would give 0, and NextFrame divides by the interval. The rate
    // handed back through usedFps is not limited this way.
    const double interval = std::trunc(1000.0 / fps);
    return int(std::clamp(interval, 1.0, double(kMaxFrameInterval)));
}

BOOL CTrackRun::OpenFile()
{
    m_Doc.m_nWidth = int(m_pGrabber->GetWidth());
    m_Doc.m_nHeight = int(m_pGrabber->GetHeight());
    const QDateTime now = QDateTime::currentDateTime();
    m_Doc.m_strDate = now.toString(QStringLiteral("MM/dd/yy"));
    m_Doc.m_strTime = now.toString(QStringLiteral("HH:mm:ss"));
    m_Doc.m_nFrameInterval = FrameIntervalOf(m_pGrabber->GetFramesPerSec(120), &m_dFps);

    // A document that already holds objects is continued, so its file is opened without truncation
    // and gets no second head.
    const bool append = m_Doc.GetObjectCount() > 0;
    const QString path = m_Doc.GetPathName();
    m_File.setFileName(path);
    m_Doc.m_strRunFileError.clear();
    // The run fills the document's own file batch by batch, so that what it
    // found is kept should the program end. A file marked read-only is not
    // written, by any user.
    const QString refusal = path.isEmpty() ? QString() : RefusalToWriteOver(path);
    const bool opened = !path.isEmpty() && refusal.isEmpty() &&
                        m_File.open(append ? QIODevice::ReadWrite : (QIODevice::WriteOnly | QIODevice::Truncate));
    if (!opened) {
        // A file that cannot be made is a failed write, and the user is told
        // why; the caller learns it from the document.
        m_Doc.m_strRunFileError = path.isEmpty()       ? QStringLiteral("The track file has no name.")
                                  : !refusal.isEmpty() ? refusal
                                                       : m_File.errorString();
        AfxMessageBox(QStringLiteral("File: %1 could not be written - %2")
                          .arg(QDir::toNativeSeparators(path), m_Doc.m_strRunFileError),
                      MB_OK);
        return FALSE;
    }
    m_pArchive = std::make_unique<CArchive>(&m_File, CArchive::store, path);
    if (!append) {
        m_Doc.WriteFowHeader(*m_pArchive);
        m_Doc.Serialize(*m_pArchive); // no tracks: class record and interval
        // Flushed at once, so the head does not wait in the archive's buffer for the first batch.
        m_pArchive->Flush();
    }
    // Tracks are shown, not the rose; the windows catch up.
    m_Doc.m_nChartSwitch = 1;
    // Events handled here can include a close of the window, which clears the run flag before the
    // first frame.
    m_Services.ProcessEvents();
    return TRUE;
}

void CTrackRun::SetLimits(DWORD runTimeMs)
{
    m_bPlayback = m_pGrabber->IsPlayback() == TRUE;
    m_nRunSeconds = int(runTimeMs / 1000);
    // Uses m_dFps, so OpenFile has to come first; 60 s at 25 fps give 1500 frames.
    m_nFrameLimit = int(m_nRunSeconds * m_dFps);
    if (m_bPlayback) {
        m_nFrameLimit = int(m_pGrabber->GetParameter(kParamFrameCount));
        const int videoSeconds = int(double(m_nFrameLimit) * m_Doc.m_nFrameInterval / 1000.0);
        // The run time is only ever lengthened: 1500 frames of 40 ms last 60 s, which replaces a
        // setting of 30 s but not one of 90 s.
        if (videoSeconds > m_nRunSeconds)
            m_nRunSeconds = videoSeconds;
    }
}

void CTrackRun::SetScanLimits(DWORD runTimeMs)
{
    m_bPlayback = m_pGrabber->IsPlayback() == TRUE;
    m_nRunSeconds = int(runTimeMs / 1000);
    m_nFrameLimit = int(m_nRunSeconds * m_dFps);
    m_nStartPosition = m_pGrabber->GetParameter(kParamPosition);
    m_nVideoFrames = m_pGrabber->GetParameter(kParamFrameCount);
    // With a video of 1000 frames at 25 fps, 15 s give 375 frames and stay; 30 s give 750, more
    // than 500, and become the whole 1000.
    if (m_nFrameLimit > m_nVideoFrames / 2) {
        m_nFrameLimit = int(m_nVideoFrames);
        const int videoSeconds = int(double(m_nVideoFrames) * m_Doc.m_nFrameInterval / 1000.0);
        if (videoSeconds > m_nRunSeconds)
            m_nRunSeconds = videoSeconds;
    }
}

void CTrackRun::Begin()
{
    m_pGrabber->Lock(1);
    m_Services.SetMainFrameRun(TRUE);
    m_Services.BeginInput();
    m_Services.StartClock();
    m_dPaced = 0.0;
    m_Doc.m_nFrameCounter = 0;
    m_bFirstFrame = true;
}

bool CTrackRun::IsRunning() const
{
    return m_Doc.m_bRun == TRUE;
}

DWORD CTrackRun::NextFrame()
{
    // With the shown picture as first frame no grab is made and the time origin is 0, so later
    // frames are timed by their own snapshot times.
    const bool useShown = m_bFirstFrame && !m_bGrabFirst && m_bPlayback;
    const double t = useShown ? 0.0 : m_pGrabber->Snapshot(1);
    if (m_bFirstFrame) {
        m_dStart = m_dPrevious = t;
        m_bFirstFrame = false;
    }
    ++m_Doc.m_nFrameCounter;
    // Adding half a millisecond before the cut rounds to the nearest one: 0.0398 s become 40 and
    // not 39.
    int shown = int((t - m_dPrevious + 0.0005) * 1000.0);
    m_dPrevious = t;
    const int interval = m_Doc.m_nFrameInterval;
    if (m_bPlayback) {
        // Never faster than the recording: wait for the nominal interval.
        const double next = m_dPaced + interval / 1000.0;
        m_Services.WaitUntil(next);
        m_dPaced = next;
        shown = interval;
        if (m_pGrabber->GetParameter(kParamPositionPercent) == 100)
            m_Doc.m_bRun = FALSE;
    } else {
        // Live frames are not held back; the clock's reading serves the status text and the time
        // limit.
        m_dPaced = m_Services.Elapsed();
    }
    m_Services.SetStatusText(
        QString::asprintf("Calculation running - Frames: %4d - Interval [ms]: %4d - RunTime:[s] %d - [Frames] %d - "
                          "Please wait...",
                          shown / interval, shown, int(m_dPaced), m_Doc.m_nFrameCounter));
    return DWORD((t - m_dStart + 0.0005) * 1000.0);
}

void CTrackRun::StopTests()
{
    if (m_bPlayback) {
        // Playback stops two frames ahead of the limit: with 1500 frames, at counter 1498.
        if (m_Doc.m_nFrameCounter >= m_nFrameLimit - 2)
            m_Doc.m_bRun = FALSE;
    } else if (double(m_nRunSeconds) <= m_dPaced) {
        m_Doc.m_bRun = FALSE;
    }
    if (m_Services.IsEscapePressed())
        m_Doc.m_bRun = FALSE;
}

void CTrackRun::ScanStopTests()
{
    if (m_bPlayback) {
        const long position = m_pGrabber->GetParameter(kParamPosition);
        // The limit counts from where the scan started. A run over the whole video that starts at
        // frame 100 ends by the first test, at the last frame.
        if (position == m_nVideoFrames || position - m_nStartPosition >= m_nFrameLimit)
            m_Doc.m_bRun = FALSE;
    } else if (double(m_nRunSeconds) <= m_dPaced) {
        m_Doc.m_bRun = FALSE;
    }
    if (m_Services.IsEscapePressed())
        m_Doc.m_bRun = FALSE;
}

void CTrackRun::WriteBatch(CFolDoc& engine)
{
    // A full file is caught apart from other errors: it gets its own message and leaves
    // m_strRunFileError empty.
    try {
        engine.WriteTracks(*m_pArchive);
    } catch (const CTrackFileFullException&) {
        StopFull();
        return;
    } catch (const std::exception& error) {
        StopFailed(error);
        return;
    }
    // Catches the batch that filled the file exactly and so raised no exception.
    if (engine.m_nPieces >= DWORD(CTrackFile::kMaxTracks))
        StopFull();
}

void CTrackRun::StopFailed(const std::exception& error)
{
    // A write that failed (a full disk, a file too large) ends the run with
    // the system's reason, once; the tracks written before stay in the file.
    m_Doc.m_bRun = FALSE;
    // The flag is cleared on each call, but only the first error is kept and shown; OpenFile
    // empties the text for the next run.
    if (!m_Doc.m_strRunFileError.isEmpty())
        return;
    m_Doc.m_strRunFileError = FileErrorText(error);
    AfxMessageBox(QStringLiteral("File: %1 could not be written - %2")
                      .arg(QDir::toNativeSeparators(m_Doc.GetPathName()), m_Doc.m_strRunFileError),
                  MB_OK);
}

void CTrackRun::StopFull()
{
    m_Doc.m_bRun = FALSE;
    AfxMessageBox(QStringLiteral("Track file full: a track file holds at most %1 tracks - Tracking stopped")
                      .arg(CTrackFile::kMaxTracks),
                  MB_OK);
}

void CTrackRun::CloseFile()
{
    // Makes a second call harmless. The archive may also be null, when the file was never opened.
    if (m_bClosed)
        return;
    m_bClosed = true;
    // The last buffered bytes reach the file here; a write that fails now
    // is told like one during the run.
    try {
        if (m_pArchive)
            m_pArchive->Close();
    } catch (const std::exception& error) {
        StopFailed(error);
    }
    m_File.close();
}

void CTrackRun::Abandon()
{
    // Unlike Finish, this sends no freeze command and leaves the document's content as it stands.
    m_Doc.m_bRun = FALSE;
    m_pGrabber->Lock(0);
    m_Services.SetMainFrameRun(FALSE);
    CloseFile();
    ClearRunTraces();
}

void CTrackRun::ClearRunTraces()
{
    // The run's progress text and the crosses it drew over the live picture
    // end with it.
    m_Services.SetStatusText(QString());
    m_pGrabber->ClearOverlay();
}

void CTrackRun::Finish(CFolDoc& engine, int traceOverflows, bool takeProtocol)
{
    if (takeProtocol && m_Doc.m_nProtocol)
        m_Doc.m_strProtocol = engine.GetProtocol();
    // The file must be complete and closed before OnOpenDocument reads it back below.
    CloseFile();
    m_Services.SendAppCommand(kFreezeCommand);
    m_pGrabber->Lock(0);
    m_Services.SetMainFrameRun(FALSE);
    ClearRunTraces();
    m_Doc.m_bRun = FALSE;
    m_Doc.OnOpenDocument(m_Doc.GetPathName());
    if (!m_Doc.m_bTrackWndMode)
        m_Doc.UpdateAllViews(nullptr);
    if (traceOverflows > 0)
        AfxMessageBox(QStringLiteral("Kontur Trace Errors occured - Change Thresholds Mark Color"), MB_OK);
}
