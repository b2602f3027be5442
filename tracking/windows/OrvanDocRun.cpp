// The Start and Stop commands of the tracking document and the run of the
// contour tracking mode.

#include "tracking/windows/OrvanDoc.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/FormThres.h"
#include "analysis/engine/SegThres.h"
#include "capture/FGBoard.h"
#include "capture/FGImageLock.h"
#include "capture/FGParamId.h"
#include "data/engine/BaseObj.h"
#include "image/engine/AOI.h"
#include "image/engine/AOIDoc.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "tracking/engine/FolDocI.h"
#include "tracking/windows/RunServices.h"
#include "tracking/windows/TrackRun.h"
#include "analysis/engine/WorkingThreshold.h"

#include <QDir>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The still-camera sources, which cannot deliver a run.
constexpr int kStillSourceA = 3;
constexpr int kStillSourceB = 4;

// The centres of the objects that the segmentation finds in the grabber's
// frame, on a copy so that the run's frame keeps its pixels. Objects on the
// region's border are left out: the object search refuses them anyway.
std::vector<CPoint> CentresOfSegmentedObjects(CBV* bv, FGBoard& grabber, CAOI* aoi, const CSegThres& threshold)
{
    std::vector<CPoint> centres;
    CDIB* frame = grabber.GetDIB();
    if (!bv || !frame)
        return centres;
    CDIB copy = *frame;
    bv->EscapeMarkColor(&copy, aoi, threshold);
    bv->SegmentObjects(&copy, aoi);
    for (const sSegObj& object : bv->m_arrSegObj)
        if (!object.border)
            centres.emplace_back(object.x, object.y);
    return centres;
}

CRunServices*& InstalledRunServices()
{
    static CRunServices* services = nullptr;
    return services;
}

} // namespace

void COrvanDoc::SetRunServices(CRunServices* services)
{
    InstalledRunServices() = services;
}

CRunServices& COrvanDoc::RunServices()
{
    static CRunServices defaults;
    CRunServices* installed = InstalledRunServices();
    return installed ? *installed : defaults;
}

void COrvanDoc::BindRunCommands()
{
    OnCommand(ID_TRACK_START, [this] { Start(); });
    OnUpdateCommandUI(ID_TRACK_START, [this](CCmdUI* ui) {
        FGBoard* grabber = RunServices().GetGrabber();
        ui->Enable(grabber && grabber->IsInit() && !m_bRun);
    });
    OnCommand(ID_TRACK_STOP, [this] { m_bRun = FALSE; });
    OnUpdateCommandUI(ID_TRACK_STOP, [this](CCmdUI* ui) { ui->Enable(m_bRun == TRUE); });
}

BOOL COrvanDoc::ScreenToImage(CPoint* pt)
{
    FGBoard* grabber = RunServices().GetGrabber();
    QWidget* live = grabber ? grabber->GetWnd() : nullptr;
    if (!live || m_nWidth <= 0 || m_nHeight <= 0)
        return FALSE;
    const QPoint origin = live->mapToGlobal(QPoint(0, 0));
    const CRect client(origin.x(), origin.y(), origin.x() + live->width(), origin.y() + live->height());
    if (pt->x < client.left || pt->x >= client.right || pt->y < client.top || pt->y >= client.bottom)
        return FALSE;
    const double xFactor = double(client.Width()) / m_nWidth;
    const double yFactor = double(client.Height()) / m_nHeight;
    pt->x = int((pt->x - client.left) / xFactor);
    pt->y = int((pt->y - client.top) / yFactor);
    return TRUE;
}

bool COrvanDoc::HasFramesToFollow(long frameCount, long position)
{
    constexpr long kFramesForASpeed = 3;
    // A source that does not know its frames is left to the run.
    if (frameCount <= 0)
        return true;
    return frameCount - 1 - position >= kFramesForASpeed;
}

QString COrvanDoc::NoFramesLeftText()
{
    return QStringLiteral("The video has reached its end: no frames are left to follow.\n"
                          "Rewind it in the Player (First frame) and start again.");
}

void COrvanDoc::Start()
{
    CRunServices& services = RunServices();
    FGBoard* grabber = services.GetGrabber();
    if (!grabber || !grabber->IsInit()) {
        AfxMessageBox(LoadStringResource(IDS_VIDEO_NOT_INITIALIZED), MB_OK);
        return;
    }
    // A run at the end of its video would follow nothing, and an overwrite
    // would have emptied the tracks for that.
    if (grabber->IsPlayback() &&
        !HasFramesToFollow(grabber->GetParameter(FGPARAM_FRAME_COUNT), grabber->GetParameter(FGPARAM_FRAME_POSITION))) {
        AfxMessageBox(NoFramesLeftText(), MB_OK);
        return;
    }
    // The automatic band comes from the part of the user's region that the
    // grabber's image holds, read while the grabber does not write the
    // frame, and found before the tracks are touched.
    CImageAOI aoi;
    if (services.m_pAOIDoc)
        aoi = services.m_pAOIDoc->GetActiveAOIFor(grabber);
    std::optional<CWorkingThreshold> band;
    if (services.IsAutoThreshold() && services.m_pThreshold && services.m_pThreshold->HasAutomaticLimit()) {
        // A frame the grabber keeps past the wait has no band to give:
        // the run does not start with the stored band in its place, and
        // the tracks and the file stay as they are.
        const CFGImageLock lock(grabber, kFrameLockMs);
        if (!lock.IsLocked()) {
            AfxMessageBox(QStringLiteral("%1\nThe automatic threshold found no band: the run is not started.")
                              .arg(FrameNotReadText()),
                          MB_OK);
            return;
        }
        band.emplace(services.m_pThreshold, true, grabber, aoi.Get());
    }
    bool run = true;
    if (GetObjectCount() > 0) {
        // The question names the file, and only a deliberate Yes empties it:
        // No keeps the tracks and adds the new ones behind them.
        const QString file = GetPathName().isEmpty() ? GetTitle() : QDir::toNativeSeparators(GetPathName());
        const QString question = QStringLiteral("%1\n%2").arg(file, LoadStringResource(IDS_OVERWRITE_MEASUREMENT));
        switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_DEFBUTTON2)) {
        case IDYES:
            DeleteContents();
            UpdateAllViews(nullptr);
            services.ProcessEvents();
            break;
        case IDNO:
            // The file must hold exactly the kept tracks in the current
            // layout before new ones are appended behind them.
            if (GetVisibleCount() != GetObjectCount())
                RemoveHiddenTracks();
            run = OnSaveDocument(GetPathName()) == TRUE;
            break;
        default:
            return;
        }
    }
    if (run) {
        switch (m_nTrackingMode) {
        case 0:
            RunContour();
            break;
        case 1:
            RunFeatures();
            break;
        case 2:
            RunScan();
            break;
        case 3:
            RunBee();
            break;
        default:
            break;
        }
    }
    AfxMessageBox(m_strProtocol, MB_OK);
}

void COrvanDoc::RunContour(const sContourFrameHook* hook)
{
    CRunServices& services = RunServices();
    FGBoard* grabber = services.GetGrabber();
    if (!grabber || !services.m_pFolParams || !services.m_pThreshold || !services.m_pAOIDoc)
        return;
    const int source = grabber->GetVideoSource();
    if (source == kStillSourceA || source == kStillSourceB) {
        AfxMessageBox(LoadStringResource(IDS_PLAYBACK_OR_GRABBER_ONLY), MB_OK);
        return;
    }
    CTrackRun run(*this, services);
    if (!run.OpenFile())
        return;

    m_bRun = TRUE;
    auto engine = std::make_unique<CFolDocI>();
    engine->m_nPieces = DWORD(GetObjectCount());
    if (services.m_pCalibration)
        CBaseObj::m_Calibration = *services.m_pCalibration;

    CKonturParam contour;
    CKonturParam contour2;
    const bool doubleVideo = grabber->DoubleVideo() == 1;
    // The region the run follows, as the grabber's image has it; the region
    // document stays as the user left it.
    const CImageAOI region = services.m_pAOIDoc->GetActiveAOIFor(grabber);
    CAOI* aoi = region.Get();
    if (!aoi) {
        run.Abandon();
        return;
    }

    sFolParams params = *services.m_pFolParams;
    params.pGrabber = grabber;
    params.pAOI = aoi;
    params.pContour = &contour;
    params.pContour2 = doubleVideo ? &contour2 : nullptr;
    params.pThreshold = services.m_pThreshold;
    params.pFormThres = services.m_pFormThres;
    params.fAspectRatio = grabber->GetAspectRatio();
    engine->StartObjects(params);

    const BOOL fieldMode = services.IsFieldMode();
    if (fieldMode)
        engine->m_Tracer.m_nStep = 2;
    run.SetLimits(params.FolParamRunTime);

    const CRect bounds = aoi->GetRect();
    engine->InitSearchNet(params.FolParamSearchRadius, params.FolParamSearchStep, fieldMode);
    engine->m_Net.Create(&bounds, params.FolParamAnzNet, 2);

    run.Begin();
    for (;;) {
        if (!engine->m_Net.Shuffle(100)) {
            run.Abandon();
            return;
        }
        engine->BeginSequence();
        int active = 0;
        bool sequenceStart = true;
        do {
            const DWORD time = run.NextFrame();
            if (sequenceStart) {
                // Objects that never move may lie between all the net's
                // sample points: the objects of the sequence's first frame
                // (none of them followed yet) are entry positions too.
                engine->SetEntryCentres(
                    CentresOfSegmentedObjects(services.m_App.pBV, *grabber, aoi, *services.m_pThreshold));
                sequenceStart = false;
            }
            CDC* dc = run.IsPlayback() ? grabber->GetDC() : nullptr;
            active = engine->Step(time, dc);
            if (m_bManualMode) {
                if (services.IsLeftButtonDown()) {
                    CPoint pt = services.GetCursorPos();
                    // Only a started object counts: a pick that finds nothing
                    // must not end a sequence whose objects are running.
                    if (ScreenToImage(&pt) && engine->AddObjectAt(pt.x, pt.y, dc) == 1)
                        ++active;
                }
            } else {
                active += engine->FindNewObjects(int(params.FolParamAnzObjects) - active, dc);
            }
            if (hook && hook->afterPicks)
                hook->afterPicks(*engine, *aoi, *grabber);
            if (dc)
                grabber->ReleaseDC(dc);
            grabber->UpDateScreen();
            services.DrawLive(*this, engine.get(), m_nWidth, m_nHeight);
            if (hook && hook->afterDrawing)
                hook->afterDrawing(*engine);
            run.StopTests();
            services.ProcessEvents();
        } while (active != 0 && m_bRun);
        engine->EndAllSegments();
        run.WriteBatch(*engine);
        if (!m_bRun)
            break;
    }
    run.Finish(*engine, engine->m_Tracer.m_nOverflows);
}
