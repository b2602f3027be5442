/*
 * Lets the user switch automatic thresholding, invert the mark colour and load or save threshold
 * parameters. The constructor builds the controls in code and gives them the ids by which
 * DoDataExchange finds them again. The button handlers work directly on m_Thres and then call
 * UpdateData(FALSE) to show the result.
 */
#include "analysis/ThresExtDlg.h"

#include "analysis/ParameterFileDialog.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/msgbox/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Load and Save share this section name; if they differed, a saved file would not be found again
// on loading.
const QString kThresholdSection = QStringLiteral("Threshold");
}

CThresExtDlg::CThresExtDlg(QWidget* parent) : CKitDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Threshold Expert Settings"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Mark Col.:"), this), 0, 0);
    auto* markValue = new QLineEdit(this);
    markValue->setReadOnly(true);
    SetControlId(markValue, IDC_MARK_VALUE);
    grid->addWidget(markValue, 0, 1);
    // The mark button carries the caption of its bitmaps ("THRES_MARKU" /
    // "THRES_MARKD"), which this build does not ship.
    auto* mark = new QPushButton(QStringLiteral("thres_mark"), this);
    SetControlId(mark, IDC_MARK);
    grid->addWidget(mark, 0, 2);
    auto* autoThreshold = new QCheckBox(QStringLiteral("Auto Threshold On"), this);
    SetControlId(autoThreshold, IDC_AUTO_THRESHOLD);
    grid->addWidget(autoThreshold, 1, 0, 1, 3);
    auto* load = new QPushButton(QStringLiteral("Load"), this);
    SetControlId(load, IDC_LOAD);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    SetControlId(save, IDC_SAVE);
    grid->addWidget(load, 2, 0);
    grid->addWidget(save, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    grid->addWidget(buttons, 3, 0, 1, 3);
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus.
    // With that off, Enter goes to the dialog's default button.
    for (QPushButton* b : {mark, load, save})
        b->setAutoDefault(false);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(mark, &QPushButton::clicked, this, [this] { OnMark(); });
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
}

// Only the check box moves in both directions. The mark field is refilled from m_Thres on saving
// exchanges too, and shows just the green byte of the colour: RGB(10, 200, 30) appears as 200.
void CThresExtDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_AUTO_THRESHOLD, m_bAutoThreshold);
    // The mark value is shown, never read back.
    if (auto* edit = FindControlAs<QLineEdit>(this, IDC_MARK_VALUE))
        edit->setText(QString::number(GetGValue(m_Thres.m_crMark)));
}

void CThresExtDlg::OnMark()
{
    m_Thres.InvertMarkColor();
    UpdateData(FALSE);
}

// A cancelled file choice leaves m_Thres and the controls alone; otherwise the parameters are
// replaced and shown at once.
void CThresExtDlg::OnLoad()
{
    const QString path = ChooseParameterFile(true, m_strParamDir, this);
    if (path.isEmpty())
        return;
    m_Thres.ReadIni(kThresholdSection, path);
    UpdateData(FALSE);
}

// Takes over the controls before the file is chosen, so m_bAutoThreshold follows the check box
// even when the choice is cancelled.
void CThresExtDlg::OnSave()
{
    UpdateData(TRUE);
    const QString path = ChooseParameterFile(false, m_strParamDir, this);
    if (!path.isEmpty())
        m_Thres.WriteIni(kThresholdSection, path);
}
