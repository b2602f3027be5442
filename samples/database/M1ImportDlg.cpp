/*
 * Builds the import dialog in code and, on Import, reads the chosen BDT file into m_record and
 * checks it before closing. The control ids tie the widgets to DoDataExchange and to the browse
 * helper. The caller has to set m_pConnection before Import is pressed, and takes the patient from
 * m_record after IDOK. The file is read again at each press, so a corrected file or another path
 * can be tried without reopening the dialog.
 */
#include "samples/database/M1ImportDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/ExchangeDialogSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr UINT kFilePath = 2402, kBrowseBdt = 2403;
} // namespace

CM1ImportDlg::CM1ImportDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Torvex M1 Import"));
    setFixedSize(kit::DluSize(255, 94));
    AddExchangeLogo(this, QStringLiteral("BDT"), 40, 30);
    auto* label = new QLabel(QStringLiteral("Import File:"), this);
    label->setGeometry(kit::DluRect(7, 48, 50, 8));
    auto* edit = new QLineEdit(this);
    SetControlId(edit, kFilePath);
    edit->setGeometry(kit::DluRect(58, 46, 164, 12));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    SetControlId(browse, kBrowseBdt);
    // Keeps this button from becoming the default when it has the focus, so that Enter stays with
    // Import.
    browse->setAutoDefault(false);
    browse->setGeometry(kit::DluRect(226, 46, 20, 12));
    auto* ok = new QPushButton(QStringLiteral("Import"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(140, 72, 50, 14));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setAutoDefault(false);
    cancel->setGeometry(kit::DluRect(196, 72, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

void CM1ImportDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kFilePath, m_strFilePath);
}

// The helper changes just the edit; UpdateData then copies the new path into m_strFilePath.
void CM1ImportDlg::OnBrowse()
{
    if (BrowseFileInto(this, kFilePath, QStringLiteral("mdb"),
                       QStringLiteral("Recdate Import (*.bdt)|*.bdt|All Files (*.*)|*.*||")))
        UpdateData(TRUE);
}

BOOL CM1ImportDlg::ReadImportFile()
{
    // Cleared first, so that a failed read cannot leave the patient of an earlier try behind.
    m_record = {};
    QByteArray bytes;
    if (!ReadExchangeFile(m_strFilePath, bytes))
        return FALSE;
    ImportFileError error;
    if (!ReadBdtFile(bytes, m_record, error)) {
        AfxMessageBox(error.Message());
        return FALSE;
    }
    return TRUE;
}

void CM1ImportDlg::OnOK()
{
    if (!UpdateData(TRUE) || !ReadImportFile())
        return;
    if (m_record.contents.isEmpty()) {
        AfxMessageBox(QStringLiteral("No patient selected - push Read Import File first!"));
        return;
    }
    // A missing field 3110 compares unequal to "1" as well, so such a record is also refused.
    if (m_record.Field("3110") != QStringLiteral("1")) {
        AfxMessageBox(QStringLiteral("Patient should be masculine"));
        return;
    }
    const QString number = m_record.Field("3000").value_or(QString());
    try {
        if (PatientNumberExists(m_pConnection, number)) {
            AfxMessageBox(QStringLiteral("Patient with ID:%1 already in the database").arg(number));
            // Ends as a cancel, so that the caller does not add the patient a second time.
            EndDialog(IDCANCEL);
            return;
        }
    } catch (const CComError& e) {
        ReportComError(m_pConnection, e);
        // Whether the number is taken is unknown here, so the dialog stays open.
        return;
    }
    EndDialog(IDOK);
}
