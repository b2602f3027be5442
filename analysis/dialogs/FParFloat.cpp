/*
 * Edits a lower and an upper limit, each with an on/off check, in the fields the caller fills
 * before DoModal. The constructor builds both rows, OnInitDialog applies the caller's visibility
 * and texts, and DoDataExchange moves the values. OnDefault copies the default fields over the
 * current ones.
 */
#include "analysis/dialogs/FParFloat.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/msgbox/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

CFParFloat::CFParFloat(QWidget* parent) : CKitDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Filter Dialog"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Filter"), this);
    auto* grid = new QGridLayout(group);
    // Row 0 is the lower limit and row 1 the upper; both arrays have to keep that order so each
    // check sits beside its own edit.
    const UINT checks[2] = {IDC_CHECK_LOWER, IDC_CHECK_UPPER};
    const UINT edits[2] = {IDC_EDIT_LOWER, IDC_EDIT_UPPER};
    for (int row = 0; row < 2; ++row) {
        auto* check = new QCheckBox(group);
        SetControlId(check, checks[row]);
        auto* edit = new QLineEdit(group);
        SetControlId(edit, edits[row]);
        grid->addWidget(check, row, 0);
        grid->addWidget(edit, row, 1);
    }
    outer->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    SetControlId(ok, IDOK);
    auto* deflt = new QPushButton(QStringLiteral("&Default"), this);
    deflt->setAutoDefault(false);
    SetControlId(deflt, IDC_DEFAULT);
    buttons->addWidget(ok);
    buttons->addWidget(deflt);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(deflt, &QPushButton::clicked, this, [this] { OnDefault(); });
}

// Visibility and captions are read here rather than in the constructor, because the caller sets
// these fields only after constructing the dialog. The text of a hidden check is left unset.
bool CFParFloat::OnInitDialog()
{
    GetDlgItem(IDC_EDIT_LOWER)->setVisible(m_bShowEditLower);
    GetDlgItem(IDC_EDIT_UPPER)->setVisible(m_bShowEditUpper);
    auto* lower = FindControlAs<QCheckBox>(this, IDC_CHECK_LOWER);
    auto* upper = FindControlAs<QCheckBox>(this, IDC_CHECK_UPPER);
    lower->setVisible(m_bShowCheckLower);
    upper->setVisible(m_bShowCheckUpper);
    if (m_bShowCheckLower)
        lower->setText(m_strCheckLower);
    if (m_bShowCheckUpper)
        upper->setText(m_strCheckUpper);
    return CKitDialog::OnInitDialog();
}

// Hidden controls are exchanged as well, so a limit the caller chose not to show still passes
// through its edit field.
void CFParFloat::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_CHECK_UPPER, m_bUpper);
    DDX_Check(pDX, IDC_CHECK_LOWER, m_bLower);
    DDX_Text(pDX, IDC_EDIT_UPPER, m_fUpper);
    DDX_Text(pDX, IDC_EDIT_LOWER, m_fLower);
}

// Overwrites the current values and redisplays them without closing the dialog, so the user can
// still change them before OK.
void CFParFloat::OnDefault()
{
    m_fUpper = m_fDefaultUpper;
    m_fLower = m_fDefaultLower;
    m_bLower = m_bDefaultLower;
    m_bUpper = m_bDefaultUpper;
    UpdateData(FALSE);
}
