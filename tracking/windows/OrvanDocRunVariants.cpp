// The runs of the feature-point, single-object and scan tracking modes on
// the skeleton of the contour run, and the frame notification step.

#include "tracking/windows/OrvanDoc.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/FormThres.h"
#include "analysis/engine/SegThres.h"
#include "capture/FGBoard.h"
#include "image/engine/AOI.h"
#include "image/engine/AOIDoc.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "tracking/engine/FolDocI.h"
#include "tracking/engine/FolDocLkPyr.h"
#include "tracking/engine/FolDocScan.h"
#include "tracking/windows/RunServices.h"
#include "tracking/windows/TrackRun.h"
#include "tracking/windows/TrackingHost.h"

#include <QFileInfo>
#include <QWidget>

#include <opencv2/core.hpp>

#include <cstring>

namespace {

// These values are compared with the grabber's video source. Source 2 makes the feature run copy
// the board's memory and the scan run take a snapshot; source 1 makes the scan run start
// continuous grabbing.
constexpr int kLiveBoardSource = 2;
constexpr int kContinuousSource = 1;
constexpr int kStillSource1 = 3;
constexpr int kStillSource2 = 4;
constexpr const char* kStartFileName = "Torvex-Tracking-Positions.txt";

// The feature and single-object runs refuse both still sources before a track file is opened.
bool IsStillSource(int source)
{
    return source == kStillSource1 || source == kStillSource2;
}

// OpenCV refused its input: the run ends and says why.
void ReportImageError(const QString& what)
{
    AfxMessageBox(QStringLiteral("Image processing error - Tracking stopped\n%1").arg(what), MB_OK);
}

// The feature-point run (bee = false) and the single-object run.
void RunFeatureEngine(COrvanDoc& doc, bool bee)
{
    CRunServices& services = COrvanDoc::RunServices();
    FGBoard* grabber = services.GetGrabber();
    if (!grabber || !services.m_pAOIDoc)
        return;
    const int source = grabber->GetVideoSource();
    if (IsStillSource(source)) {
        AfxMessageBox(LoadStringResource(IDS_PLAYBACK_ONLY), MB_OK);
        return;
    }
    CTrackRun run(doc, services);
    if (!run.OpenFile())
        return;

    // Set only once the file is open, so the early returns above leave the flag alone. From here
    // on the run ends when something handled during a pass clears it.
    doc.m_bRun = TRUE;
    // The region must live until the run is over: the engine's parameters carry just the raw
    // pointer taken from it.
    const CImageAOI region = services.m_pAOIDoc->GetActiveAOIFor(grabber, FALSE);
    CAOI* aoi = region.Get();
    sFolLkPyrParams params = TrackingHost().GetLkPyrParams();
    params.pGrabber = grabber;
    params.pAOI = aoi;
    CFolDocLkPyr engine;
    engine.m_nPieces = DWORD(doc.GetObjectCount());
    engine.SetParams(&params);
    // Decides two things that belong together: the row order announced to InitFlow and whether
    // each pass copies the board's memory into the target image.
    const bool boardMemory = !grabber->IsPlayback() && source == kLiveBoardSource;
    // Frames of the board's memory come top-down; the target image's rows
    // are stored bottom-up.
    engine.InitFlow(boardMemory ? FALSE : TRUE);
    run.SetLimits(services.FeatureRunTime());
    if (!bee && doc.m_bManualMode)
        services.IsLeftButtonDown(); // a click before the run does not count

    CBV* bv = services.m_App.pBV;
    const QString startFile = services.GetAppDataFolder() + QLatin1String(kStartFileName);
    QString failure;
    run.Begin();
    int lastStart = 0;
    try {
        while (doc.m_bRun) {
            const DWORD time = run.NextFrame();
            CDC* dc = grabber->GetDC();
            CDIB* target = grabber->GetDIB();
            // Deinterlacing changes the target in place, so it has to come before CopyFrame hands
            // that image to the flow. The single-object run skips it.
            if (!bee && bv && target)
                bv->DeinterlaceAOI(target, aoi);
            if (boardMemory && target) {
                if (QWidget* live = grabber->GetWnd())
                    live->repaint();
                // The board's frame memory over the target image; a grabber
                // that answers with the target image itself has nothing to
                // copy (and its row 0 is not the start of the buffer).
                BYTE* bits = target->GetLPDIBBITS();
                const BYTE* memory = grabber->GetPixelAddr(0, 0);
                // A target buffer of 1000 bytes at address 5000 skips the copy for a memory
                // address from 5000 to 5999. Otherwise the board must supply GetSize() bytes from
                // its row 0 on.
                if (memory && bits && (memory < bits || memory >= bits + target->GetSize()))
                    std::memcpy(bits, memory, target->GetSize());
            }
            int active = 0;
            if (bee) {
                active = engine.BeeStep(time, dc);
            } else {
                engine.m_Flow.CopyFrame(target);
                active = engine.Step(time, dc);
                if (doc.m_bManualMode) {
                    // Each click is used only if its position converts to image coordinates.
                    // Adding an object updates the active count at once; removing one leaves the
                    // count as it is for this pass.
                    CPoint pt = services.GetCursorPos();
                    if (services.IsLeftButtonDown() && doc.ScreenToImage(&pt))
                        active = engine.AddObjectAt(pt.x, pt.y);
                    pt = services.GetCursorPos();
                    if (services.IsRightButtonDown() && doc.ScreenToImage(&pt))
                        engine.RemoveObjectAt(pt.x, pt.y);
                } else if (active == 0) {
                    const QFileInfo file(startFile);
                    // The start file is tried only while the last start gave nothing. If it yields
                    // 5 objects, lastStart is 5; when Step later reports 3, Refill runs because 3
                    // differs from 5; when Step reports 0, the features are used instead. If those
                    // give 0 too, the next pass may read the file again.
                    if (lastStart == 0 && file.exists() && !file.isDir())
                        lastStart = engine.StartObjectsFromFile(startFile);
                    else
                        lastStart = engine.StartObjectsFromFeatures();
                    active = lastStart;
                } else if (active != lastStart) {
                    active = engine.Refill();
                }
            }
            if (dc)
                grabber->ReleaseDC(dc);
            grabber->UpDateScreen();
            services.DrawLive(doc, &engine, doc.m_nWidth, doc.m_nHeight);
            run.StopTests();
            services.ProcessEvents();
            // Tested after the events were processed, so a stop that arrives there still ends its
            // segments and writes them in the same pass. A pass with no active objects writes its
            // batch too, but the loop goes on.
            if (active == 0 || !doc.m_bRun) {
                engine.EndAllSegments();
                run.WriteBatch(engine);
            }
        }
    } catch (const cv::Exception& e) {
        // The loop's own end-of-batch steps are repeated here, because the exception jumped over
        // them; the segments tracked so far still reach the file.
        failure = QString::fromStdString(e.what());
        doc.m_bRun = FALSE;
        engine.EndAllSegments();
        run.WriteBatch(engine);
    }
    engine.m_Flow.ReleaseImages();
    run.Finish(engine, 0, false);
    // Shown after Finish, so the message box does not hold up the closing of the run.
    if (!failure.isEmpty())
        ReportImageError(failure);
    services.BroadcastChanged(doc);
}

} // namespace

void COrvanDoc::RunFeatures()
{
    RunFeatureEngine(*this, false);
}

void COrvanDoc::RunBee()
{
    RunFeatureEngine(*this, true);
}

void COrvanDoc::RunScan()
{
    CRunServices& services = RunServices();
    FGBoard* grabber = services.GetGrabber();
    if (!grabber || !services.m_pFolParams || !services.m_pThreshold || !services.m_pAOIDoc)
        return;
    const int source = grabber->GetVideoSource();
    if (source == kLiveBoardSource)
        grabber->Snapshot(1);
    else if (source == kContinuousSource)
        grabber->ContFrGr();
    // Everything below relies on playback. The refusal comes before OpenFile, so a refused run
    // opens no file.
    if (!grabber->IsPlayback()) {
        AfxMessageBox(LoadStringResource(IDS_PLAYBACK_ONLY), MB_OK);
        return;
    }
    CTrackRun run(*this, services);
    if (!run.OpenFile())
        return;

    const CImageAOI region = services.m_pAOIDoc->GetActiveAOIFor(grabber);
    CAOI* aoi = region.Get();
    // The shared parameters are copied into the document, and the run's own pointers are set on
    // that copy alone. The engine receives its address, so the fields are filled before Init.
    m_FolParams = *services.m_pFolParams;
    m_FolParams.pGrabber = grabber;
    m_FolParams.pAOI = aoi;
    m_FolParams.pThreshold = services.m_pThreshold;
    m_FolParams.pFormThres = services.m_pFormThres;
    m_FolParams.fAspectRatio = grabber->GetAspectRatio();
    m_bRun = TRUE;
    CFolDocScan engine;
    engine.Init(services.m_App.pBV, &m_FolParams);
    engine.m_nPieces = DWORD(GetObjectCount());
    run.SetScanLimits(m_FolParams.FolParamRunTime);
    run.UseShownFirstFrame();

    CBV* bv = services.m_App.pBV;
    // Read once, so that all frames of a run are treated alike even if the setting changes
    // meanwhile.
    const BOOL fieldMode = services.IsFieldMode();
    run.Begin();
    while (m_bRun) {
        const DWORD time = run.NextFrame();
        CDIB* target = grabber->GetDIB();
        if (fieldMode && bv && target)
            bv->DeinterlaceAOI(target, aoi);
        CDC* dc = run.IsPlayback() ? grabber->GetDC() : nullptr;
        // New objects are sought in the same frame in which the last ones were lost. If Step
        // returns 0 and StartObjects returns 4, n is 4 and no batch is closed; only a frame that
        // yields nothing from either closes one.
        int n = engine.Step(time, grabber, dc);
        if (n == 0)
            n = engine.StartObjects(grabber, dc);
        if (dc)
            grabber->ReleaseDC(dc);
        grabber->UpDateScreen();
        services.DrawLive(*this, &engine, m_nWidth, m_nHeight);
        run.ScanStopTests();
        services.ProcessEvents();
        if (n == 0 || !m_bRun) {
            engine.EndAllSegments();
            run.WriteBatch(engine);
        }
    }
    run.Finish(engine, 0);
    m_FolParams.pAOI = nullptr; // the region was the run's
    services.BroadcastChanged(*this);
}

// Handles one grabbed frame when the view receives the grabber's message; there is no loop here.
// Escape, an engine of another type, a missing grabber or a clock not yet started make it ignore
// the frame.
void COrvanDoc::OnGrabberFrame()
{
    CRunServices& services = RunServices();
    auto* engine = dynamic_cast<CFolDocI*>(m_pFrameEngine);
    FGBoard* grabber = services.GetGrabber();
    if (services.IsEscapePressed() || !engine || !grabber || !m_FrameClock.isValid())
        return;
    const double now = double(m_FrameClock.nsecsElapsed()) / 1e9;
    const double since = now - m_dFrameStart;
    // The run time is kept in milliseconds and since in seconds: with 5000, frames are evaluated
    // until since reaches 5. Later frames are dropped before they touch the previous-frame time.
    if (since >= double(m_FolParams.FolParamRunTime / 1000))
        return;
    // Time since the last accepted frame. An interval of 0.04 s shows as 25.000 frames per second;
    // zero is shown as rate 0 instead of being divided by.
    const double interval = now - m_dFramePrevious;
    m_dFramePrevious = now;
    services.SetStatusText(QString::asprintf("Framerate:%.3lf - Interval:%.2lf - Runtime[s]:%.2lf",
                                             interval > 0.0 ? 1.0 / interval : 0.0, interval, since));
    if (grabber->LockImage(5)) {
        // Half a millisecond is added because the cast cuts off: 1.2346 s becomes 1235 rather than
        // 1234. If the lock is refused, the frame is not evaluated, but the display below still
        // goes on.
        const DWORD time = DWORD((since + 0.0005) * 1000.0);
        const int active = engine->Step(time, nullptr);
        // Asks for just the shortfall: with 10 objects wanted and 7 active, for 3. The number is
        // zero or negative when enough are active.
        engine->FindNewObjects(int(m_FolParams.FolParamAnzObjects) - active, nullptr);
        grabber->UnlockImage();
    }
    if (grabber->IsPlayback() || !grabber->IsSnap())
        grabber->UpDateScreen();
    services.DrawLive(*this, engine, m_nWidth, m_nHeight);
    // In playback the next snapshot is requested here, after this frame has been evaluated and
    // drawn.
    if (grabber->IsPlayback())
        grabber->Snapshot(1);
    services.ProcessEvents();
}
