/*
 * Builds the export settings dialog and carries its three paths between the edits and the public
 * members. The constructor creates the controls and wires the buttons. OnInitDialog then shows the
 * patient line from the surname, first name and number, which the caller must have set by then.
 * DoDataExchange names the edits that are read back, and the browse handlers offer a choice for
 * one edit each.
 */
#include "samples/database/RecdateExportDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "samples/database/ExchangeDialogSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr UINT kExportFile = 2341, kData = 2343, kCall = 2240, kWorkDir = 2242;
constexpr UINT kBrowseExport = 2342, kBrowseCall = 2250, kBrowseDir = 2251, kExport = 2993;
} // namespace

CRecdateExportDlg::CRecdateExportDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Torvex Recdate Export"));
    setFixedSize(kit::DluSize(302, 140));
    AddExchangeLogo(this, QStringLiteral("RecDate"), 60, 40);
    // One row per edit, y in dialog units. A browse id of 0 makes the row read-only and gives it
    // no button, so the patient line cannot be edited.
    const struct {
        UINT edit;
        const char* label;
        UINT browse;
        int y;
    } rows[] = {{kExportFile, "Export File:", kBrowseExport, 56},
                {kData, "Data:", 0, 74},
                {kCall, "Recdate Call:", kBrowseCall, 92},
                {kWorkDir, "Working Directory:", kBrowseDir, 110}};
    for (const auto& r : rows) {
        auto* label = new QLabel(QLatin1String(r.label), this);
        label->setGeometry(kit::DluRect(7, r.y + 2, 72, 8));
        auto* edit = new QLineEdit(this);
        SetControlId(edit, r.edit);
        edit->setGeometry(kit::DluRect(80, r.y, 190, 12));
        if (r.browse) {
            auto* button = new QPushButton(QStringLiteral("..."), this);
            SetControlId(button, r.browse);
            // Without this a focused "..." button would become the default in Qt, and Enter would
            // open a file choice instead of exporting.
            button->setAutoDefault(false);
            button->setGeometry(kit::DluRect(274, r.y, 20, 12));
        } else {
            edit->setReadOnly(true);
        }
    }
    auto* exportButton = new QPushButton(QStringLiteral("Export"), this);
    SetControlId(exportButton, kExport);
    exportButton->setDefault(true);
    exportButton->setGeometry(kit::DluRect(190, 7, 50, 14));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setAutoDefault(false);
    cancel->setGeometry(kit::DluRect(245, 7, 50, 14));
    // The button has the id kExport, not IDOK, so OnOK is called explicitly here.
    connect(exportButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The browse buttons are found by id and the result is not checked, so the rows must have been
    // created before this point.
    connect(static_cast<QPushButton*>(GetDlgItem(kBrowseExport)), &QPushButton::clicked, this,
            [this] { OnBrowseExportFile(); });
    connect(static_cast<QPushButton*>(GetDlgItem(kBrowseCall)), &QPushButton::clicked, this,
            [this] { OnBrowseRecdate(); });
    connect(static_cast<QPushButton*>(GetDlgItem(kBrowseDir)), &QPushButton::clicked, this,
            [this] { OnBrowseWorkingDir(); });
}

bool CRecdateExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Surname "A", first name "B" and number "12" show as "A, B, 12".
    if (auto* data = qobject_cast<QLineEdit*>(GetDlgItem(kData)))
        data->setText(QStringList{m_strSurname, m_strFirstName, m_strPatientNumber}.join(QStringLiteral(", ")));
    return true;
}

// kData is left out on purpose: it is display text built from three members and must not be read
// back.
void CRecdateExportDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kExportFile, m_strExportFile);
    DDX_Text(pDX, kCall, m_strRecdateCall);
    DDX_Text(pDX, kWorkDir, m_strWorkingDir);
}

void CRecdateExportDlg::OnBrowseExportFile()
{
    BrowseFileInto(this, kExportFile, QStringLiteral("Recdate"),
                   QStringLiteral("Recdate Export (*.mer;*.mer)|*.mer;*.mer|All Files (*.*)|*.*||"));
}

// After a choice all three members are exchanged at once. The other two browse handlers run no
// exchange of their own.
void CRecdateExportDlg::OnBrowseRecdate()
{
    if (BrowseFileInto(this, kCall, QStringLiteral("Recdate"),
                       QStringLiteral("Recdate (*.FP5)|*.FP5|Executable (*.exe)|*.exe|All Files (*.*)|*.*||")))
        UpdateData(TRUE);
}

void CRecdateExportDlg::OnBrowseWorkingDir()
{
    BrowseFolderInto(this, kWorkDir);
}
