/*
 * Runs the exchange with RecDate: a number goes out in a PNR file, the program is opened, and its
 * answer is read back and checked against the database. The handlers share the members that
 * DoDataExchange fills, so those that need current paths or the number call UpdateData(TRUE)
 * first. OnReadImportFile leaves the parsed patient in m_record and m_values, and OnOK accepts
 * only when m_values is filled. m_pConnection must be set by the caller before a number is written
 * or a patient imported, because both look the number up.
 */
#include "samples/database/RecdateImportDlg.h"

#include "platform/archive/WholeFile.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/ExchangeDialogSupport.h"
#include "samples/database/RecDateCall.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr UINT kPnrPath = 2237, kImportFile = 2214, kRecdate = 2240, kPatId = 2226, kPatients = 2246;
constexpr UINT kBrowsePnr = 2244, kBrowseImport = 2213, kBrowseRecdate = 2250;
constexpr UINT kWritePnr = 2228, kRun = 2253, kRead = 2248;
constexpr int kRaiseDelayMs = 4000;
} // namespace

CRecdateImportDlg::CRecdateImportDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Torvex Recdate Import"));
    setFixedSize(kit::DluSize(293, 206));
    AddExchangeLogo(this, QStringLiteral("RecDate"), 60, 40);
    const struct {
        UINT edit;
        const char* label;
        UINT browse;
        int y;
    } rows[] = {{kPnrPath, "PNR File Path:", kBrowsePnr, 56},
                {kImportFile, "Import File:", kBrowseImport, 74},
                {kRecdate, "Recdate:", kBrowseRecdate, 92}};
    for (const auto& r : rows) {
        auto* label = new QLabel(QLatin1String(r.label), this);
        label->setGeometry(kit::DluRect(7, r.y + 2, 56, 8));
        auto* edit = new QLineEdit(this);
        SetControlId(edit, r.edit);
        edit->setGeometry(kit::DluRect(64, r.y, 196, 12));
        auto* button = new QPushButton(QStringLiteral("..."), this);
        SetControlId(button, r.browse);
        button->setAutoDefault(false);
        button->setGeometry(kit::DluRect(264, r.y, 20, 12));
    }
    auto* group = new QGroupBox(QStringLiteral("Import Patient Data from Recdate"), this);
    group->setGeometry(kit::DluRect(7, 110, 279, 70));
    auto* idLabel = new QLabel(QStringLiteral("Pat.-ID:"), this);
    idLabel->setGeometry(kit::DluRect(14, 126, 40, 8));
    auto* id = new QLineEdit(this);
    SetControlId(id, kPatId);
    id->setGeometry(kit::DluRect(56, 124, 70, 12));
    const struct {
        UINT id;
        const char* step;
        const char* text;
        int y;
    } steps[] = {{kWritePnr, "1.", "Write PNR File", 124}, {kRun, "2.", "Run Recdate", 142}, {kRead, "3.", "Read Import File", 160}};
    for (const auto& s : steps) {
        auto* label = new QLabel(QLatin1String(s.step), this);
        label->setGeometry(kit::DluRect(134, s.y + 3, 10, 8));
        auto* button = new QPushButton(QLatin1String(s.text), this);
        SetControlId(button, s.id);
        // Keeps Enter on "Import": in Qt a focused auto-default button would otherwise take over
        // as the default.
        button->setAutoDefault(false);
        button->setGeometry(kit::DluRect(146, s.y, 70, 14));
    }
    m_pPatients = new QComboBox(this);
    SetControlId(m_pPatients, kPatients);
    m_pPatients->setGeometry(kit::DluRect(14, 160, 112, 12));
    auto* ok = new QPushButton(QStringLiteral("Import"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(180, 186, 50, 14));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setAutoDefault(false);
    cancel->setGeometry(kit::DluRect(236, 186, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    // Connects a button, found by its id, to a member function. The lookup is not checked, so each
    // id passed below must belong to a button created above.
    const auto click = [this](UINT control, void (CRecdateImportDlg::*handler)()) {
        connect(static_cast<QPushButton*>(GetDlgItem(control)), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    click(kRead, &CRecdateImportDlg::OnReadImportFile);
    click(kBrowseImport, &CRecdateImportDlg::OnBrowseImportFile);
    click(kBrowseRecdate, &CRecdateImportDlg::OnBrowseRecdate);
    click(kBrowsePnr, &CRecdateImportDlg::OnBrowsePnrPath);
    click(kWritePnr, &CRecdateImportDlg::OnWritePnrFile);
    click(kRun, &CRecdateImportDlg::OnRunRecdate);
    // textEdited reports typing only, not setText, so text set by the program does not start
    // another exchange.
    connect(id, &QLineEdit::textEdited, this, [this] { OnChangePatId(); });
}

// Works on the text alone and does not look at the disk. An empty setting gives the bare name,
// which is relative to the current directory.
QString CRecdateImportDlg::PnrFilePath(const QString& pnrPath)
{
    const QString pnr = QStringLiteral("PNR.DAT");
    if (pnrPath.isEmpty())
        return pnr;
    if (pnrPath.endsWith(QLatin1Char('/')))
        return pnrPath + pnr;
    // The last component is dropped even if it is a folder: "/data/recdate" gives "/data/PNR.DAT",
    // while "/data/recdate/" was handled above and gives "/data/recdate/PNR.DAT".
    return QDir(QFileInfo(pnrPath).path()).filePath(pnr);
}

void CRecdateImportDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kImportFile, m_strImportFile);
    DDX_Text(pDX, kRecdate, m_strRecdateProgram);
    DDX_Text(pDX, kPatId, m_nPatientId);
    DDX_Text(pDX, kPnrPath, m_strPnrPath);
}

void CRecdateImportDlg::OnReadImportFile()
{
    UpdateData(TRUE);
    // The earlier patient is dropped before anything can fail, so after a failed reading OnOK
    // finds m_values empty and cannot import the previous one.
    m_pPatients->clear();
    m_values.clear();
    m_record = {};
    QByteArray bytes;
    if (!ReadExchangeFile(m_strImportFile, bytes))
        return;
    // Kept before parsing, so m_contents also holds a file that is then refused.
    m_contents = bytes;
    ImportFileError error;
    if (!ReadRecDateImportFile(m_contents, m_record, error)) {
        AfxMessageBox(error.Message());
        return;
    }
    // Filled only once the file is accepted. It stays empty for a file with a header alone, which
    // is accepted too but gives no patient to import.
    m_values = m_record.values;
    if (!m_record.leftOut.isEmpty())
        AfxMessageBox(m_record.leftOut.join(QLatin1Char('\n')), MB_OK | MB_ICONWARNING);
    // The last column of a name counts, as in the reader. Both names were found there, or the file
    // would have been refused, so neither index is -1.
    const int surname = m_record.columns.lastIndexOf(QStringLiteral("Nachname"));
    const int firstName = m_record.columns.lastIndexOf(QStringLiteral("Vorname"));
    // With a header alone m_values has size 0, so even index 0 fails the test and the list stays
    // empty.
    if (surname < m_values.size() && firstName < m_values.size())
        m_pPatients->addItem(m_values[surname] + QStringLiteral(", ") + m_values[firstName]);
    if (m_pPatients->count() > 0)
        m_pPatients->setCurrentIndex(0);
}

void CRecdateImportDlg::OnBrowseImportFile()
{
    if (BrowseFileInto(this, kImportFile, QStringLiteral("mdb"),
                       QStringLiteral("Recdate Import (*.mer)|*.mer|All Files (*.*)|*.*||")))
        UpdateData(TRUE);
}

void CRecdateImportDlg::OnBrowseRecdate()
{
    if (BrowseFileInto(this, kRecdate, QStringLiteral("mdb"),
                       QStringLiteral("Recdate (*.FP5)|*.FP5|All Files (*.*)|*.*||")))
        UpdateData(TRUE);
}

void CRecdateImportDlg::OnBrowsePnrPath()
{
    // No exchange follows here; OnWritePnrFile runs one before it uses the path.
    BrowseFolderInto(this, kPnrPath);
}

// The steps run in this order so that the file is written only for a valid entry whose number is
// new. A database error also ends the method before the file is touched.
void CRecdateImportDlg::OnWritePnrFile()
{
    if (!UpdateData(TRUE))
        return;
    try {
        if (PatientNumberExists(m_pConnection, QString::number(m_nPatientId))) {
            AfxMessageBox(QStringLiteral("Patient with ID:%1 already in the data base").arg(m_nPatientId));
            return;
        }
    } catch (const CComError& e) {
        ReportComError(m_pConnection, e);
        return;
    }
    QString error;
    // The file holds the decimal digits alone, without a line end: 4711 is written as the four
    // bytes "4711".
    if (!WriteWholeFile(PnrFilePath(m_strPnrPath), QByteArray::number(qint64(m_nPatientId)), &error))
        AfxMessageBox(QStringLiteral("Fehler: Exportfunktion kann Datei nicht öffnen\n") + error);
}

void CRecdateImportDlg::OnRunRecdate()
{
    UpdateData(TRUE);
    // Changing a window flag makes Qt hide the window, so the geometry is kept and show() is
    // called again. The test skips all this on later runs, when the flag is already set.
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) {
        const QRect frame = geometry();
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        setGeometry(frame);
        show();
    }
    OpenRecDate(m_strRecdateProgram, QString());
    // Give RecDate time to answer without blocking this window, then bring
    // the main window back to the front.
    QTimer::singleShot(kRaiseDelayMs, this, [this] {
        // The timer is bound to this dialog, so the call is dropped if the dialog is destroyed
        // before the delay ends. Without a parent there is no window to raise.
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
            owner->raise();
            owner->activateWindow();
        }
    });
}

void CRecdateImportDlg::OnChangePatId()
{
    // An emptied field is skipped, so m_nPatientId keeps its last value while the user clears the
    // field to type a new number.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kPatId)); edit && !edit->text().isEmpty())
        UpdateData(TRUE);
}

void CRecdateImportDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_values.isEmpty()) {
        AfxMessageBox(QStringLiteral("No patient selected - push Read Import File first!"));
        return;
    }
    // The number comes from the file that was read, not from the Pat.-ID field, so the two may
    // differ. Without a "Patient_ID" column the lookup gets an empty text.
    const QString number = RecDatePatient(m_record).number.value_or(QString());
    // A number already present closes the dialog with Cancel, so the caller imports nothing. A
    // database error leaves it open, and the user can try again.
    try {
        if (PatientNumberExists(m_pConnection, number)) {
            AfxMessageBox(QStringLiteral("Patient with ID:%1 already in the database").arg(number));
            EndDialog(IDCANCEL);
            return;
        }
    } catch (const CComError& e) {
        ReportComError(m_pConnection, e);
        return;
    }
    EndDialog(IDOK);
}
