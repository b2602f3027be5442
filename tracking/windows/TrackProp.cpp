/*
 * Edits four evaluation settings held in public members: the constructor lays out the controls,
 * and DoDataExchange moves the values between them and the members and checks the ranges.
 */
#include "tracking/windows/TrackProp.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "tracking/windows/TrackDialogControls.h"

#include <QCheckBox>

CTrackProp::CTrackProp(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Track Evaluation Properties"));
    setFixedSize(kit::DluSize(220, 92));
    trackdlg::Label(this, QStringLiteral("Aspect Ratio:"), QRect(7, 9, 110, 8));
    trackdlg::Edit(this, IDC_SCALE, QRect(120, 7, 40, 12));
    auto* check = new QCheckBox(QStringLiteral("Interpolation"), this);
    // DoDataExchange reaches the check box through this id.
    SetControlId(check, IDC_INTERPOLATION);
    check->setGeometry(kit::DluRect(7, 26, 110, 10));
    trackdlg::Label(this, QStringLiteral("Min. Segment Length:"), QRect(7, 45, 110, 8));
    trackdlg::Edit(this, IDC_MIN_SEGMENT, QRect(120, 43, 40, 12));
    trackdlg::Label(this, QStringLiteral("Stop Reaction Thres. [Frames]:"), QRect(7, 63, 110, 8));
    trackdlg::Edit(this, IDC_STOP_THRESHOLD, QRect(120, 61, 40, 12));
    trackdlg::Buttons(this, QRect(166, 7, 47, 14), false);
}

// The scale, segment length and threshold start at 0, which is below their lower limits of 0.5, 1
// and 1. The caller therefore has to fill them before showing the dialog, or OK is refused until
// the user corrects them.
void CTrackProp::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SCALE, m_fScale);
    DDV_MinMaxFloat(pDX, m_fScale, 0.5f, 2.0f);
    DDX_Check(pDX, IDC_INTERPOLATION, m_bInterpolation);
    DDX_Text(pDX, IDC_MIN_SEGMENT, m_nMinSegment);
    DDV_MinMaxInt(pDX, m_nMinSegment, 1, 100);
    DDX_Text(pDX, IDC_STOP_THRESHOLD, m_nStopThreshold);
    DDV_MinMaxInt(pDX, m_nStopThreshold, 1, 50);
}
