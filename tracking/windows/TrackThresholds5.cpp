/*
 * Lays out the two limits of the track filter and exchanges them as doubles, without a range check
 * or a button for defaults.
 */
#include "tracking/windows/TrackThresholds5.h"

#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "tracking/windows/TrackDialogControls.h"

CTrackThresholds5::CTrackThresholds5(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Track Filter"));
    setFixedSize(kit::DluSize(186, 84));
    trackdlg::Group(this, QStringLiteral("Exclude Tracks"), QRect(7, 7, 172, 48));
    trackdlg::Label(this, QStringLiteral("Distance <"), QRect(14, 21, 60, 8));
    trackdlg::Edit(this, IDC_DISTANCE, QRect(76, 19, 50, 12));
    // Here 2152 stands beside a distance, whereas SetWhoUnitLabels treats it as a speed, so that
    // function does not suit this dialog. The class itself leaves both unit texts as created.
    trackdlg::Label(this, QStringLiteral("Units"), QRect(130, 21, 40, 8), 2152);
    trackdlg::Label(this, QStringLiteral("Speed (VCL) <"), QRect(14, 38, 60, 8));
    trackdlg::Edit(this, IDC_SPEED, QRect(76, 36, 50, 12));
    trackdlg::Label(this, QStringLiteral("Units/s"), QRect(130, 38, 40, 8), 2151);
    trackdlg::Buttons(this, QRect(70, 62, 50, 14), true);
}

void CTrackThresholds5::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SPEED, m_dSpeed);
    DDX_Text(pDX, IDC_DISTANCE, m_dDistance);
}
