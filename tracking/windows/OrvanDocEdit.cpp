// The document's menu: tracking modes, browsing, deleting and restoring,
// classifying, merging, filtering and the evaluation properties.
#include "tracking/windows/OrvanDoc.h"

#include "data/engine/BaseObj.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackContext.h"
#include "tracking/windows/TrackProp.h"
#include "tracking/windows/TrackThresholds2.h"
#include "tracking/windows/TrackThresholds5.h"
#include "tracking/tracks/WhoThresholds.h"

#include <QApplication>

#include <set>

namespace {
// The by-frame reading is refused for tracks this long.
constexpr int kMaxByFramePoints = 2000;
} // namespace

// Ties each menu id to its action and to the rule that enables or checks it. The On... methods
// mostly rely on these rules instead of testing again, so a new caller must keep to the same
// conditions.
void COrvanDoc::BindCommands()
{
    BeginCommandMap();
    // Tracking modes: only set; a run reads the mode once at its start.
    for (UINT id = ID_TRACK_CONTOUR; id <= ID_TRACK_BEE; ++id) {
        // The mode is the distance from ID_TRACK_CONTOUR, so the ids must stay consecutive and in
        // the order of the switch in Start: contour gives 0 and RunContour, the fourth id gives 3
        // and RunBee.
        const int mode = int(id - ID_TRACK_CONTOUR);
        OnCommand(id, [this, mode] { m_nTrackingMode = mode; });
        OnUpdateCommandUI(id, [this, mode](CCmdUI* ui) { ui->SetCheck(m_nTrackingMode == mode); });
    }
    OnCommand(ID_TRACK_MANUAL, [this] { m_bManualMode = !m_bManualMode; });
    OnUpdateCommandUI(ID_TRACK_MANUAL, [this](CCmdUI* ui) { ui->SetCheck(m_bManualMode ? 1 : 0); });

    OnCommand(ID_TRACK_ALL, [this] { OnAllTracks(); });
    OnUpdateCommandUI(ID_TRACK_ALL, [this](CCmdUI* ui) { ui->SetCheck(GetMode() == 0); });
    OnCommand(ID_TRACK_NEXT, [this] { OnNextTrack(); });
    OnUpdateCommandUI(ID_TRACK_NEXT, [this](CCmdUI* ui) {
        int current = GetCurrentIndex();
        if (current < 0)
            current = 0;
        // No current track (-1) counts as the first one. With three tracks the command is enabled
        // at -1, 0 and 1, and disabled at 2.
        ui->Enable(GetMode() == 1 && current < GetObjectCount() - 1);
    });
    OnCommand(ID_TRACK_PREVIOUS, [this] { OnPreviousTrack(); });
    OnUpdateCommandUI(ID_TRACK_PREVIOUS, [this](CCmdUI* ui) { ui->Enable(GetMode() == 1 && GetCurrentIndex() > 0); });

    // While a run writes the file, nothing may change the list or the file.
    OnCommand(ID_TRACK_DELETE, [this] { OnDeleteTrack(); });
    OnUpdateCommandUI(ID_TRACK_DELETE, [this](CCmdUI* ui) { ui->Enable(!m_bRun && GetObjectCount() > 1); });
    OnCommand(ID_TRACK_UNDO_DELETE, [this] { OnUndoDeleteTrack(); });
    // The two counts differ exactly when something is hidden, whether by deleting or by filtering.
    OnUpdateCommandUI(ID_TRACK_UNDO_DELETE,
                      [this](CCmdUI* ui) { ui->Enable(!m_bRun && GetVisibleCount() != GetObjectCount()); });
    OnCommand(ID_TRACK_CLASSIFY, [this] { OnClassifyTracks(); });
    OnCommand(ID_TRACK_MERGE, [this] { OnMergeTracks(); });
    OnCommand(ID_TRACK_FILTER, [this] { OnFilterTracks(); });
    OnCommand(ID_TRACK_PROPERTIES, [this] { OnProperties(); });
    // The range goes by number: any id placed between these two is disabled during a run as well.
    OnUpdateCommandUIRange(ID_TRACK_CLASSIFY, ID_TRACK_PROPERTIES, [this](CCmdUI* ui) { ui->Enable(!m_bRun); });
    // Only the running case is decided here. Otherwise the update is routed on, so that the usual
    // rule for saving still applies.
    OnUpdateCommandUI(ID_FILE_SAVE, [this](CCmdUI* ui) {
        if (m_bRun)
            ui->Enable(FALSE);
        else
            ui->ContinueRouting();
    });
    OnUpdateCommandUI(ID_FILE_SAVE_AS, [this](CCmdUI* ui) {
        if (m_bRun)
            ui->Enable(FALSE);
        else
            ui->ContinueRouting();
    });

    OnCommand(ID_TRACK_CIRCULAR, [this] { OnCircular(); });
    OnUpdateCommandUI(ID_TRACK_CIRCULAR, [this](CCmdUI* ui) { ui->SetCheck(m_nChartSwitch == 0); });

    BindWindowCommands();
    BindRunCommands();
}

// Also returns 0 for an empty list, so callers compare the result with GetObjectCount() before
// using it.
int COrvanDoc::CurrentOrFirst()
{
    const int current = GetCurrentIndex();
    return current < 0 ? 0 : current;
}

// Rebuilds the speed data and the circular histogram from nothing, since AddSegmentSpeeds adds to
// both. Mode 1 takes the one current track, the other mode all visible ones. An empty list leaves
// both cleared.
void COrvanDoc::UpdateStatistics()
{
    m_CircHist.Clear();
    m_SpeedData.RemoveAll();
    if (GetObjectCount() == 0)
        return;
    if (GetMode() == 1) {
        const int i = CurrentOrFirst();
        if (i < GetObjectCount())
            if (CTrack* track = GetTrack(i))
                track->AddSegmentSpeeds(&m_SpeedData, &m_CircHist, m_dAngleRange, m_wMinDist, TRUE, 1.0f);
    } else {
        for (int n = 0; n < GetVisibleCount(); ++n)
            if (auto* track = dynamic_cast<CTrack*>(GetVisibleObject(n)))
                track->AddSegmentSpeeds(&m_SpeedData, &m_CircHist, m_dAngleRange, m_wMinDist, TRUE, 1.0f);
    }
}

// Joins greedily: each track takes its nearest partner until none is left for it, and the number
// of joins is returned. Every round either advances i or shortens the list, so the loop ends.
int COrvanDoc::MergeTracks()
{
    int merges = 0;
    int i = 0;
    // Joins are decided on the measures the pieces had; the joined tracks
    // are evaluated once all joins are done.
    std::set<CTrack*> joined;
    while (i < GetObjectCount()) {
        CTrack* a = GetTrack(i);
        int partner = -1;
        double best = 0.0;
        for (int j = 0; a && j < GetObjectCount(); ++j) {
            if (j == i)
                continue;
            const CTrack* b = GetTrack(j);
            const double d = b ? a->GetMergeDistance(*b) : -1.0;
            // -1.0 marks a pair that cannot be joined, and a missing track gets the same value. It
            // must be sorted out before the comparison, where it would win as the smallest
            // distance.
            if (d == -1.0)
                continue;
            // The strict comparison keeps the earlier of two equal partners: distances 7, 4, 4 at
            // indices 1, 2, 3 choose index 2.
            if (partner < 0 || d < best) {
                partner = j;
                best = d;
            }
        }
        if (partner < 0) {
            ++i;
            continue;
        }
        a->Append(*GetTrack(partner));
        // The partner may have taken in others before and then be in the set. It has to leave the
        // set before it is deleted, or the loop at the end would evaluate a track that is gone
        // from the list.
        joined.erase(GetTrack(partner));
        joined.insert(a);
        DeleteObject(partner);
        ++merges;
    }
    for (CTrack* track : joined)
        track->Evaluate(m_nStopReactThres, 1.0f);
    return merges;
}

void COrvanDoc::OnAllTracks()
{
    if (GetMode() == 0) {
        SetMode(1);
        // Index -1 means that no track was chosen yet, so the single view starts with the first.
        // An empty list keeps -1, and the status text then shows 0.
        if (GetCurrentIndex() == -1 && GetObjectCount() > 0)
            SetCurrentIndex(0);
        ShowStatusText(QString::asprintf("Show track nr: %d", GetCurrentIndex() + 1));
    } else {
        SetMode(0);
        ShowStatusText(QStringLiteral("Show all tracks"));
    }
    UpdateStatistics();
    UpdateAllViews(nullptr);
}

// Has no upper limit of its own; the menu rule in BindCommands keeps it from stepping past the
// last track.
void COrvanDoc::OnNextTrack()
{
    SetCurrentIndex(GetCurrentIndex() + 1);
    ShowStatusText(QString::asprintf("Show track nr: %d", GetCurrentIndex() + 1));
    UpdateStatistics();
    UpdateAllViews(nullptr, 1);
}

void COrvanDoc::OnPreviousTrack()
{
    if (GetCurrentIndex() != 0)
        SetCurrentIndex(GetCurrentIndex() - 1);
    ShowStatusText(QString::asprintf("Show track nr: %d", GetCurrentIndex() + 1));
    UpdateStatistics();
    UpdateAllViews(nullptr, 1);
}

// Deleting has two stages: the track is only hidden now, and the next delete removes it for good.
// Undo therefore reaches back to the latest delete only, and tracks hidden by the filter are also
// lost with the next delete.
void COrvanDoc::OnDeleteTrack()
{
    RemoveHiddenTracks();
    // Read after the removal, which can shift the indices or leave the list shorter.
    const int i = CurrentOrFirst();
    if (i < GetObjectCount())
        HideObject(i);
    UpdateStatistics();
    UpdateAllViews(nullptr);
    SetModifiedFlag();
}

void COrvanDoc::OnUndoDeleteTrack()
{
    for (int i = 0; i < GetObjectCount(); ++i)
        ShowObject(i);
    UpdateStatistics();
    UpdateAllViews(nullptr);
    SetModifiedFlag();
}

void COrvanDoc::OnClassifyTracks()
{
    CTrackThresholds2 dlg(QApplication::activeWindow());
    dlg.m_strUnit = CBaseObj::m_Calibration.GetUnitText(1);
    dlg.m_dVCLHyper = m_Limits.dVCLHyper;
    dlg.m_dVSLHyper = m_Limits.dVSLHyper;
    dlg.m_nLinearityHyper = m_Limits.nLinearityHyper;
    dlg.m_dVCLTrans = m_Limits.dVCLTrans;
    dlg.m_dVSLTrans = m_Limits.dVSLTrans;
    dlg.m_nLinearityTrans = m_Limits.nLinearityTrans;
    // OK only decides whether the dialog's limits are taken over. The classification below runs
    // after Cancel too, with the stored limits.
    if (dlg.DoModal() == IDOK) {
        m_Limits.dVCLHyper = dlg.m_dVCLHyper;
        m_Limits.dVSLHyper = dlg.m_dVSLHyper;
        m_Limits.nLinearityHyper = dlg.m_nLinearityHyper;
        m_Limits.dVCLTrans = dlg.m_dVCLTrans;
        m_Limits.dVSLTrans = dlg.m_dVSLTrans;
        m_Limits.nLinearityTrans = dlg.m_nLinearityTrans;
    }
    ClassifyTracks(WhoThresholds());
    MarkHyperactivation();
    UpdateAllViews(nullptr);
}

void COrvanDoc::OnMergeTracks()
{
    const int merges = MergeTracks();
    if (merges > 0) {
        SetModifiedFlag();
        UpdateStatistics();
    }
    AfxMessageBox(QString::asprintf("%d Merge Operations", merges), MB_OK);
    UpdateAllViews(nullptr);
}

void COrvanDoc::OnFilterTracks()
{
    CTrackThresholds5 dlg(QApplication::activeWindow());
    dlg.m_dSpeed = 10.0;
    dlg.m_dDistance = 10.0;
    if (dlg.DoModal() != IDOK)
        return;
    for (int i = 0; i < GetObjectCount(); ++i) {
        // Every object is shown first, so each filtering starts afresh and can bring back tracks
        // hidden earlier, deleted ones included.
        ShowObject(i);
        const CTrack* track = GetTrack(i);
        // Falling short in one measure is enough: with both limits at 10, a distance of 12 and a
        // speed of 8 hide the track, while exactly 10 in both keeps it.
        if (track && (track->m_dDistance < dlg.m_dDistance || track->m_dVCL < dlg.m_dSpeed))
            HideObject(i);
    }
    SetModifiedFlag();
    UpdateStatistics();
    UpdateAllViews(nullptr);
}

void COrvanDoc::OnProperties()
{
    CTrackProp dlg(QApplication::activeWindow());
    dlg.m_fScale = 1.0f;
    dlg.m_bInterpolation = GetObjectCount() > 0 ? TrackContext().bByFrame : 0;
    dlg.m_nMinSegment = m_wMinDist;
    dlg.m_nStopThreshold = m_nStopReactThres;
    if (dlg.DoModal() != IDOK)
        return;
    m_wMinDist = WORD(dlg.m_nMinSegment);
    m_nStopReactThres = dlg.m_nStopThreshold;
    for (int i = 0; i < GetObjectCount(); ++i) {
        CTrack* track = GetTrack(i);
        if (!track)
            continue;
        // Set before the first evaluation so that all tracks are read the same way. The length of
        // the first track decides for the whole list: 2000 points keep the dialog's choice, 2001
        // turn it off.
        if (i == 0)
            TrackContext().bByFrame = track->GetPointCount() > kMaxByFramePoints ? FALSE : dlg.m_bInterpolation;
        track->Evaluate(m_nStopReactThres, 1.0f);
        if (dlg.m_fScale != 1.0f)
            for (int p = 0; p < track->GetPointCount(); ++p)
                track->GetElement(p).ScaleX(dlg.m_fScale);
    }
    if (dlg.m_fScale != 1.0f) {
        // The width follows the scaled x positions so that the points keep their place in the
        // image: 640 at 1.5 becomes 960. The fraction is cut off, and the height stays.
        m_nWidth = int(double(dlg.m_fScale) * m_nWidth);
        SetModifiedFlag();
    }
    UpdateAllViews(nullptr);
}

void COrvanDoc::OnCircular()
{
    m_nChartSwitch = m_nChartSwitch ? 0 : 1;
    UpdateAllViews(nullptr);
}
