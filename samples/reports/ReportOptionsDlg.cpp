/*
 * Lets the user enter or browse for two template paths. The rows table builds a label, an edit and
 * a browse button for each path, and the button hands its edit's id to OnBrowse, so one handler
 * serves both rows. A chosen file goes into the edit only; the two string members change when the
 * data exchange copies the edits back.
 */
#include "samples/reports/ReportOptionsDlg.h"

#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CReportOptionsDlg::CReportOptionsDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Report Options"));
    setFixedSize(kit::DluSize(260, 88));
    const struct {
        const char* label;
        UINT edit, browse;
        int y;
    } rows[] = {{"Report Name (Nativ):", kNativeEdit, kNativeBrowse, 7},
                {"Report Name (Processed):", kProcessedEdit, kProcessedBrowse, 37}};
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.label), this);
        label->setGeometry(kit::DluRect(7, r.y, 200, 8));
        auto* edit = new QLineEdit(this);
        SetControlId(edit, r.edit);
        edit->setGeometry(kit::DluRect(7, r.y + 10, 222, 12));
        auto* browse = new QPushButton(QStringLiteral("..."), this);
        SetControlId(browse, r.browse);
        browse->setAutoDefault(false);
        browse->setGeometry(kit::DluRect(233, r.y + 10, 20, 12));
        // Copied out of the loop and captured by value, because the lambda runs long after the
        // rows table is gone.
        const UINT editId = r.edit;
        connect(browse, &QPushButton::clicked, this, [this, editId] { OnBrowse(editId); });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(203, 68, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

// Runs in both directions: members to edits when the dialog opens, edits to members when it is
// confirmed.
void CReportOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, int(kNativeEdit), m_strNativeReport);
    DDX_Text(pDX, int(kProcessedEdit), m_strProcessedReport);
}

void CReportOptionsDlg::OnBrowse(UINT editId)
{
    FileDialogRequest request;
    request.open = true;
    request.defaultExt = QStringLiteral("html");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = QStringLiteral("HTML Report File (*.htm;*.html)|*.htm;*.html||");
    QStringList chosen;
    if (!ShowFileDialog(request, chosen, this) || chosen.isEmpty())
        return;
    // Sets only the text on screen, so cancelling the options dialog afterwards still leaves the
    // members as they were.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId)))
        edit->setText(chosen.front());
}
