/*
 * Builds a form that asks for a frame range, a name pattern and a folder, then runs
 * SaveImageSequence on the grabber. The controls and the dialog's public members mirror each other
 * through DoDataExchange: UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE)
 * writes them back. OnOK makes the request from the members and passes a SequenceReport, which
 * carries progress and messages from the writer back to this dialog. The writing runs inside OnOK,
 * which ends the dialog after the writer has returned.
 */
#include "capture/SaveSequenceDlg.h"

#include "capture/FGDShow.h"
#include "capture/FGParamId.h"
#include "capture/ImageSequence.h"
#include "capture/WorkReport.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/PathDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Adds the slash a folder needs before a file name is put after it. A folder that already ends in
// one is returned unchanged, so applying this twice is fine: /a/b and /a/b/ both give /a/b/.
QString WithSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

class SequenceReport : public CWorkReport {
public:
    explicit SequenceReport(CDialog* dialog) : m_pDialog(dialog) {}
    void SetProgress(int percent) override
    {
        // The bar is looked up by its id on each call, and the cast gives null when no progress
        // bar is found; the percentage is then dropped.
        if (auto* bar = qobject_cast<QProgressBar*>(m_pDialog->GetDlgItem(CSaveSequenceDlg::IDC_PROGRESS)))
            bar->setValue(percent);
    }
    int Message(const QString& text, unsigned type = MB_OK) override
    {
        return ShowMessageBox(text, {}, type, m_pDialog);
    }

private:
    CDialog* m_pDialog;
};

} // namespace

CSaveSequenceDlg::CSaveSequenceDlg(CFGDShow* grabber, QWidget* parent) : CDialog(IDD, parent), m_pGrabber(grabber)
{
    setWindowTitle(QStringLiteral("Image output filter"));
    auto* form = new QFormLayout(this);
    auto* prefix = new QLineEdit(this);
    SetControlId(prefix, IDC_PREFIX);
    form->addRow(QStringLiteral("Filename prefix:"), prefix);
    auto* extension = new QComboBox(this);
    extension->addItems({QStringLiteral(".bmp"), QStringLiteral(".tif"), QStringLiteral(".jpg")});
    SetControlId(extension, IDC_EXTENSION);
    form->addRow(QStringLiteral("Filename extension:"), extension);
    for (auto [id, label] : {std::pair{IDC_DIGITS, "Minimum number of digits in name:"},
                             std::pair{IDC_FIRST, "First frame filename:"},
                             std::pair{IDC_LAST, "Last frame filename:"}}) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, id);
        form->addRow(QString::fromLatin1(label), edit);
    }
    auto* folderRow = new QHBoxLayout;
    auto* folder = new QLineEdit(this);
    SetControlId(folder, IDC_FOLDER);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    SetControlId(browse, IDC_BROWSE);
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    form->addRow(QStringLiteral("Path to write files:"), folderRow);
    auto* progress = new QProgressBar(this);
    progress->setRange(0, 100);
    progress->setValue(0);
    SetControlId(progress, IDC_PROGRESS);
    form->addRow(progress);
    auto* start = new QPushButton(QStringLiteral("Start"), this);
    start->setDefault(true);
    SetControlId(start, IDOK);
    form->addRow(start);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(start, &QPushButton::clicked, this, [this] { OnOK(); });
}

bool CSaveSequenceDlg::OnInitDialog()
{
    // The members are filled before the base class runs, so that the values are in place when the
    // controls are filled. For /v/run.1.avi the folder becomes /v/ and the prefix run.1, as
    // completeBaseName cuts at the last dot.
    const QFileInfo input(m_pGrabber->m_strInputFile);
    m_strFolder = WithSeparator(input.absolutePath());
    m_strPrefix = input.completeBaseName();
    m_nFirst = 0;
    m_nLast = int(m_pGrabber->GetParameter(FGPARAM_FRAME_COUNT));
    return CDialog::OnInitDialog();
}

void CSaveSequenceDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_EXTENSION, m_nExtension);
    DDX_Text(pDX, IDC_DIGITS, m_nDigits);
    DDX_Text(pDX, IDC_PREFIX, m_strPrefix);
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
    DDX_Text(pDX, IDC_FIRST, m_nFirst);
    DDX_Text(pDX, IDC_LAST, m_nLast);
}

void CSaveSequenceDlg::OnBrowse()
{
    CPathDialog picker(QStringLiteral("Select Directory"), QStringLiteral("Please select directory:"),
                       QDir::currentPath(), this);
    if (picker.DoModal() != IDOK)
        return;
    // Takes over what the user has typed so far; without this the UpdateData(FALSE) below would
    // put older member values back into the other fields.
    UpdateData(TRUE);
    m_strFolder = WithSeparator(picker.GetPathName());
    UpdateData(FALSE);
}

void CSaveSequenceDlg::OnOK()
{
    // Input that cannot be taken over leaves the dialog open and starts nothing.
    if (!UpdateData(TRUE))
        return;
    if (!QFileInfo(m_strFolder).isDir()) {
        if (ShowMessageBox(QStringLiteral("Directory does not exist - Create?"), {}, MB_OKCANCEL, this) != IDOK)
            return;
        if (!QDir().mkpath(m_strFolder)) {
            ShowMessageBox(QStringLiteral("The folder %1 could not be created.").arg(m_strFolder), {}, MB_OK, this);
            return;
        }
        m_strFolder = WithSeparator(m_strFolder);
    }
    ImageSequenceRequest request;
    request.folder = WithSeparator(m_strFolder);
    request.prefix = m_strPrefix;
    // The request needs the extension as text, such as .tif, while DoDataExchange keeps just the
    // index of the choice in m_nExtension.
    request.extension = qobject_cast<QComboBox*>(GetDlgItem(IDC_EXTENSION))->currentText();
    request.digits = m_nDigits;
    request.first = m_nFirst;
    request.last = m_nLast;
    SequenceReport report(this);
    m_nWritten = SaveImageSequence(*m_pGrabber, request, report);
    EndDialog(IDOK);
}
