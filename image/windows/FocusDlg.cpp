/*
 * Measures image sharpness in a modeless dialog and shows it as a number, as a percentage of the
 * best value so far and on a meter. While the measurement runs, a timer calls Step, which takes a
 * snapshot, computes the contrast of the default region, raises the maximum and refreshes the
 * display. The dialog can be closed during a snapshot, so the steps check afterwards that it still
 * exists and is still running. m_pDoc and m_pAOIDoc are expected to be set before the dialog is
 * shown; the code that uses them tests for null.
 */
#include "image/windows/FocusDlg.h"

#include "capture/FGBoard.h"
#include "capture/FGParamId.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/ToolWindow.h"
#include "image/windows/VUMeter.h"
#include "platform/framework/ControlId.h"
#include "platform/image/DIB.h"
#include "platform/kit/DialogUnits.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// A COLORREF holds red in the lowest byte and green in the next, so 255 is pure red and 65280
// (0xFF00) pure green.
constexpr COLORREF kMeterRed = 255;
constexpr COLORREF kMeterGreen = 65280;
// Handed to the meter as the second value, on the same 0 to 100 scale as the percentage.
constexpr double kFocusMark = 95.0;
constexpr DWORD kVisibleChild = 0x50000000; // WS_CHILD | WS_VISIBLE

QLineEdit* FocusField(QWidget* parent, UINT id, const QRect& rect)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setReadOnly(true);
    edit->setGeometry(rect);
    return edit;
}

} // namespace

CFocusDlg::CFocusDlg(QWidget* owner) : CDialog(IDD, owner), m_pOwner(owner)
{
    setWindowTitle(QStringLiteral("Set Focus"));
    setFixedSize(kit::DluSize(186, 120));
    setModal(false);

    (new QLabel(QStringLiteral("Focus value:"), this))->setGeometry(kit::DluRect(7, 9, 60, 8));
    FocusField(this, IDC_VALUE, kit::DluRect(70, 7, 50, 12));
    (new QLabel(QStringLiteral("Focus Maximum :"), this))->setGeometry(kit::DluRect(7, 27, 60, 8));
    FocusField(this, IDC_PERCENT, kit::DluRect(70, 25, 30, 12));
    (new QLabel(QStringLiteral("%"), this))->setGeometry(kit::DluRect(103, 27, 10, 8));
    auto* frame = new QLabel(this);
    SetControlId(frame, IDC_METER_FRAME);
    frame->setGeometry(kit::DluRect(130, 7, 49, 106));

    auto* start = new QPushButton(QStringLiteral("Start"), this);
    SetControlId(start, IDC_START);
    start->setGeometry(kit::DluRect(7, 99, 50, 14));
    connect(start, &QPushButton::clicked, this, &CFocusDlg::OnStartStop);
    auto* roi = new QPushButton(QStringLiteral("Set ROI"), this);
    SetControlId(roi, IDC_SET_ROI);
    roi->setGeometry(kit::DluRect(7, 81, 50, 14));
    connect(roi, &QPushButton::clicked, this, &CFocusDlg::OnSetROI);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(70, 99, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CFocusDlg::OnOK);

    // With 1 ms the next step follows almost as soon as the event loop is free again, so the
    // snapshot sets the real pace.
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &CFocusDlg::Step);
}

// Also covers destruction without DestroyWindow, for instance along with the parent, so the
// default region does not stay displayed.
CFocusDlg::~CFocusDlg()
{
    m_timer.stop();
    if (m_pAOIDoc)
        m_pAOIDoc->m_bShowDefaultAOI = FALSE;
}

BOOL CFocusDlg::Create(QWidget* owner)
{
    m_pOwner = owner;
    // setParent hides the widget and replaces its window flags. The flags are therefore passed
    // along with Qt::Dialog, which keeps it a separate window, and show() has to come afterwards.
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags() | Qt::Dialog);
    show();
    return TRUE;
}

bool CFocusDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pAOIDoc)
        m_pAOIDoc->m_bShowDefaultAOI = TRUE;
    // Returns at once while no measurement is running, in which case ShowFields shows the values
    // as they stand.
    MeasureFocus();
    ShowFields();
    m_pMeter = new CVUMeter(this);
    m_pMeter->SetScaleColor(kMeterRed, kMeterGreen);
    const QRect r = GetDlgItem(IDC_METER_FRAME)->geometry();
    // QRect::right() is the last column inside, while CRect expects the one after it: left 10 and
    // width 20 give 29, thus 30 here.
    m_pMeter->Create(QStringLiteral("Value"), kVisibleChild, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                     this, 1);
    m_pMeter->SetScale(0, 0.0, 100.0);
    m_pMeter->SetScale(1, 0.0, 100.0);
    m_pMeter->SetValue(0.0, kFocusMark);
    return true;
}

// Cuts off the fraction: 47.9 of 50 is 95.8 and gives 95. A maximum of 0, as before the first
// useful measurement, gives 0 instead of a division by zero.
int CFocusDlg::FocusPercent(double value, double maximum)
{
    if (maximum == 0.0)
        return 0;
    return int(std::trunc(value / maximum * 100.0));
}

void CFocusDlg::OnStartStop()
{
    // The snapshots of a running measurement are silent; stopping turns
    // the snapshot sound back on.
    if (FGBoard* fg = m_pDoc ? m_pDoc->Grabber() : nullptr)
        fg->SetParameter(FGPARAM_SNAPSHOT_SOUND, m_bRunning ? 1 : 0);
    // Flipped only after the sound parameter is set, because that line reads the old state: 1 when
    // stopping, 0 when starting.
    m_bRunning = !m_bRunning;
    auto* button = qobject_cast<QPushButton*>(GetDlgItem(IDC_START));
    if (m_bRunning) {
        button->setText(QStringLiteral("Stop"));
        m_timer.start();
    } else {
        m_timer.stop();
        button->setText(QStringLiteral("Start"));
    }
}

void CFocusDlg::Step()
{
    if (!m_bRunning)
        return;
    // Becomes null when the dialog is destroyed, which can happen while MeasureFocus takes its
    // snapshot. No member may be touched before this check.
    const QPointer<CFocusDlg> alive(this);
    MeasureFocus();
    if (!alive || !m_bRunning)
        return;
    // The maximum is raised before the percentage is computed, so a new best value reads 100:
    // contrasts of 40, 50 and 25 show 100, 100 and 50. Stopping and starting again keeps the
    // maximum.
    if (m_dMaximum < m_dValue)
        m_dMaximum = m_dValue;
    m_nPercent = FocusPercent(m_dValue, m_dMaximum);
    ShowFields();
    if (m_pMeter)
        m_pMeter->SetValue(m_nPercent, kFocusMark);
}

// Replaces m_dValue only when the features could be computed; otherwise the previous value stands
// and Step shows it again.
void CFocusDlg::MeasureFocus()
{
    if (!m_bRunning || !m_pDoc)
        return;
    const QPointer<CFocusDlg> alive(this);
    m_pDoc->Snapshot(1);
    if (!alive || !m_bRunning || !m_pAOIDoc)
        return;
    CDIB* image = m_pDoc->GetCurrentImage();
    double contrast = 0.0;
    if (image && m_pAOIDoc->GetDefaultAOI().GetCooccurrenceFeatures(image, 0, nullptr, &contrast, nullptr,
                                                                    nullptr, 1))
        m_dValue = contrast;
}

void CFocusDlg::ShowFields()
{
    if (auto* value = qobject_cast<QLineEdit*>(GetDlgItem(IDC_VALUE)))
        value->setText(QString::number(m_dValue, 'f', 2));
    if (auto* percent = qobject_cast<QLineEdit*>(GetDlgItem(IDC_PERCENT)))
        percent->setText(QString::number(m_nPercent));
}

// Makes the image's active region the one that MeasureFocus evaluates from the next step on.
void CFocusDlg::OnSetROI()
{
    if (m_pAOIDoc)
        m_pAOIDoc->SetDefaultAOI(m_pAOIDoc->GetActiveAOI(FALSE));
}

void CFocusDlg::OnOK() { DestroyWindow(); }

void CFocusDlg::OnCancel() { DestroyWindow(); }

// Both OK and Cancel end here. The flag lets the closing run only once, so the owner gets a single
// message, with IDD telling it which tool window closed.
void CFocusDlg::DestroyWindow()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    // Cleared so that a Step or MeasureFocus interrupted by the closing returns at its next check.
    m_bRunning = FALSE;
    m_timer.stop();
    hide();
    if (m_pOwner)
        PostMessage(m_pOwner, WM_TOOLWINDOW_CLOSED, 1, IDD);
    if (m_pAOIDoc)
        m_pAOIDoc->m_bShowDefaultAOI = FALSE;
    // Deletion waits for the event loop, because a handler of this dialog may still be on the call
    // stack.
    deleteLater();
}
