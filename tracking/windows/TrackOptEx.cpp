/*
 * Shows five extended settings and moves them directly between the fields and the public members,
 * with no parameter record in between. The constructor builds the controls and gives them the ids
 * by which DoDataExchange finds them. Range checks run when the dialog is saved, and a refused
 * value keeps it open. Members read before the refused one may already have changed by then, so a
 * caller should take the values only after IDOK.
 */
#include "tracking/windows/TrackOptEx.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "tracking/windows/TrackDialogControls.h"

#include <QButtonGroup>
#include <QRadioButton>

CTrackOptEx::CTrackOptEx(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Extended Tracking Options"));
    setFixedSize(kit::DluSize(230, 188));
    trackdlg::Group(this, QStringLiteral("3D-Options"), QRect(7, 7, 160, 28));
    trackdlg::Label(this, QStringLiteral("Y-Shift:"), QRect(14, 20, 80, 8));
    trackdlg::Edit(this, IDC_YSHIFT, QRect(100, 18, 50, 12));
    trackdlg::Group(this, QStringLiteral("Speed Check"), QRect(7, 39, 160, 28));
    trackdlg::Label(this, QStringLiteral("Max. Acceleration:"), QRect(14, 52, 84, 8));
    trackdlg::Edit(this, IDC_ACCEL, QRect(100, 50, 30, 12));
    trackdlg::Label(this, QStringLiteral("Units/sec."), QRect(132, 52, 34, 8));
    trackdlg::Group(this, QStringLiteral("Object Position"), QRect(7, 71, 160, 62));
    auto* group = new QButtonGroup(this);
    // The order is the meaning of m_nPosCalc: index 0 is the first entry and 3 the last, so
    // reordering the texts would change what a stored value selects.
    const char* const positions[] = {"Center of gravity", "Head position", "Worm single", "Worm double"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(positions[i]), this);
        // The ids must run on from IDC_POSITION without a gap, because DDX_Radio is given only the
        // first one. Button 2, for example, has id 2366 and stands at y 82 + 24 = 106.
        SetControlId(radio, UINT(IDC_POSITION + i));
        radio->setGeometry(kit::DluRect(14, 82 + 12 * i, 140, 10));
        group->addButton(radio, i);
    }
    trackdlg::Group(this, QStringLiteral("Shape Tracking"), QRect(7, 137, 160, 44));
    trackdlg::Label(this, QStringLiteral("Quality Search:"), QRect(14, 150, 80, 8));
    trackdlg::Edit(this, IDC_QUALITY, QRect(100, 148, 50, 12));
    trackdlg::Label(this, QStringLiteral("Distance Search:"), QRect(14, 166, 80, 8));
    trackdlg::Edit(this, IDC_DISTANCE, QRect(100, 164, 50, 12));
    trackdlg::Buttons(this, QRect(174, 7, 50, 14), false);
}

void CTrackOptEx::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_YSHIFT, m_nYShift);
    DDV_MinMaxInt(pDX, m_nYShift, 0, 10);
    DDX_Text(pDX, IDC_ACCEL, m_fAccel);
    DDV_MinMaxFloat(pDX, m_fAccel, 0.0f, 30.0f);
    DDX_Radio(pDX, IDC_POSITION, m_nPosCalc);
    // The feature finder refuses a quality outside (0, 1] and a negative
    // distance.
    DDX_Text(pDX, IDC_QUALITY, m_dQuality);
    // Checked only on saving, since the member's initial 0.0 would fail while the fields are being
    // filled. Written as a negated range, the test also refuses a NaN, for which both comparisons
    // are false. 1.0 passes and 0 does not.
    if (pDX->m_bSaveAndValidate && !(m_dQuality > 0.0 && m_dQuality <= 1.0)) {
        AfxMessageBox(QStringLiteral("Please enter a number above 0 and at most 1."), MB_ICONEXCLAMATION);
        // The message has to come before this call, because Fail ends the exchange.
        pDX->Fail();
    }
    DDX_Text(pDX, IDC_DISTANCE, m_dDistance);
    // Zero is accepted; only a value below it is refused.
    if (pDX->m_bSaveAndValidate && m_dDistance < 0.0) {
        AfxMessageBox(QStringLiteral("Please enter a number of at least 0."), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
