/*
 * Asks for a profile name and keeps OK in step with it. The name travels between the edit and
 * m_strName through DoDataExchange; OnInitDialog sets the button for the name the caller put in,
 * and OnNameChange does so after each edit by the user.
 */
#include "samples/dialogs/SaveProfileDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSaveProfileDlg::CSaveProfileDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Save Profile"));
    setFixedSize(kit::DluSize(186, 61));
    auto* label = new QLabel(QStringLiteral("Save profile as:"), this);
    label->setGeometry(kit::DluRect(7, 9, 60, 8));
    auto* name = new QLineEdit(this);
    SetControlId(name, IDC_NAME);
    name->setGeometry(kit::DluRect(68, 7, 111, 12));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(39, 40, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setGeometry(kit::DluRect(97, 40, 50, 14));
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // textEdited reports the user's typing but not setText, so refilling the edit in OnNameChange
    // does not call the handler again.
    connect(name, &QLineEdit::textEdited, this, [this] { OnNameChange(); });
}

bool CSaveProfileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(IDOK)->setEnabled(!m_strName.isEmpty());
    return true;
}

void CSaveProfileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, int(IDC_NAME), m_strName);
}

void CSaveProfileDlg::OnNameChange()
{
    // Fetches the new text first; the test below would otherwise judge the name before the edit.
    UpdateData(TRUE);
    GetDlgItem(IDOK)->setEnabled(!m_strName.isEmpty());
    UpdateData(FALSE);
}
