/*
 * Lays out two matching columns of speed and linearity limits and exchanges them with the members.
 * One table drives both columns, so a change to the loop alters the two alike. OnInitDialog
 * replaces the "Units/s" placeholders with the caller's unit, which must be set by then.
 */
#include "tracking/windows/TrackThresholds2.h"

#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "tracking/windows/TrackDialogControls.h"

#include <QLabel>

CTrackThresholds2::CTrackThresholds2(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Extended Sperm Class Thresholds"));
    setFixedSize(kit::DluSize(250, 120));
    // The initialisers below are matched by position, so the order of these fields must stay in
    // step with them.
    struct Column {
        const char* group;
        int x, vcl, vclUnit, vsl, vslUnit, linearity;
    };
    const Column columns[] = {
        {"Hyperactivated sperm", 7, IDC_VCL_HYPER, IDC_UNIT_VCL_HYPER, IDC_VSL_HYPER, IDC_UNIT_VSL_HYPER, IDC_LIN_HYPER},
        {"Transitional sperm", 122, IDC_VCL_TRANS, IDC_UNIT_VCL_TRANS, IDC_VSL_TRANS, IDC_UNIT_VSL_TRANS, IDC_LIN_TRANS},
    };
    // Offsets count from the column's x: the VCL fields stand at 7 + 38 = 45 and 122 + 38 = 160.
    // The groups are 110 wide, which leaves a gap of 5 between 117 and 122.
    for (const Column& c : columns) {
        trackdlg::Group(this, QString::fromLatin1(c.group), QRect(c.x, 7, 110, 72));
        trackdlg::Label(this, QStringLiteral("VCL >"), QRect(c.x + 6, 22, 30, 8));
        trackdlg::Edit(this, c.vcl, QRect(c.x + 38, 20, 36, 12));
        trackdlg::Label(this, QStringLiteral("Units/s"), QRect(c.x + 77, 22, 30, 8), c.vclUnit);
        trackdlg::Label(this, QStringLiteral("VSL <"), QRect(c.x + 6, 40, 30, 8));
        trackdlg::Edit(this, c.vsl, QRect(c.x + 38, 38, 36, 12));
        trackdlg::Label(this, QStringLiteral("Units/s"), QRect(c.x + 77, 40, 30, 8), c.vslUnit);
        trackdlg::Label(this, QStringLiteral("Linearity <"), QRect(c.x + 6, 58, 30, 8));
        trackdlg::Edit(this, c.linearity, QRect(c.x + 38, 56, 36, 12));
        trackdlg::Label(this, QStringLiteral("%"), QRect(c.x + 77, 58, 30, 8));
    }
    trackdlg::Buttons(this, QRect(70, 92, 50, 14), true);
}

bool CTrackThresholds2::OnInitDialog()
{
    // SetWhoUnitLabels would not do here: it gives 2155 the bare unit, while in this dialog 2155
    // stands beside a speed.
    const QString speed = m_strUnit + QStringLiteral("/s");
    for (int id : {IDC_UNIT_VCL_HYPER, IDC_UNIT_VSL_HYPER, IDC_UNIT_VSL_TRANS, IDC_UNIT_VCL_TRANS})
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(UINT(id))))
            label->setText(speed);
    return CDialog::OnInitDialog();
}

void CTrackThresholds2::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The linearities are whole numbers and the speeds are doubles, so the two sorts of field take
    // different input.
    DDX_Text(pDX, IDC_LIN_HYPER, m_nLinearityHyper);
    DDX_Text(pDX, IDC_LIN_TRANS, m_nLinearityTrans);
    DDX_Text(pDX, IDC_VCL_HYPER, m_dVCLHyper);
    DDX_Text(pDX, IDC_VCL_TRANS, m_dVCLTrans);
    DDX_Text(pDX, IDC_VSL_HYPER, m_dVSLHyper);
    DDX_Text(pDX, IDC_VSL_TRANS, m_dVSLTrans);
}
