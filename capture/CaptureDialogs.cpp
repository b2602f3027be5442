/*
 * Builds three small modal dialogs on the same pattern: the constructor creates the controls and
 * gives them ids, and DoDataExchange ties those ids to public members. A caller presets the
 * members, runs DoModal and reads them back when it returns IDOK. The file size dialog also
 * gathers its figures from the disk when it opens, and the compressor dialog wraps the whole
 * sequence in Pick.
 */
#include "capture/CaptureDialogs.h"

#include "capture/Compressors.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/FolderUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Routes both buttons through the dialog's virtual OnOK and OnCancel and gives them the standard
// ids, so they act like any other OK and Cancel in this framework.
void AddOkCancel(CDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->OnCancel(); });
    layout->addWidget(buttons);
}

} // namespace

CCapFileSpaceDlg::CCapFileSpaceDlg(const QString& captureFile, QWidget* parent)
    : CDialog(IDD, parent), m_strCaptureFile(captureFile)
{
    setWindowTitle(QStringLiteral("Set File Size"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter the amount of disk space to set \n"
                                                "aside for the capture file.  Existing video\n"
                                                "data in the file will be lost."),
                                 this));
    auto* form = new QFormLayout;
    auto* free = new QLabel(this);
    SetControlId(free, IDC_FREE_SPACE);
    auto* freeRow = new QHBoxLayout;
    freeRow->addWidget(free);
    freeRow->addWidget(new QLabel(QStringLiteral("MBytes"), this));
    form->addRow(QStringLiteral("Free disk space:"), freeRow);
    auto* size = new QLineEdit(this);
    SetControlId(size, IDC_FILE_SIZE);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(size);
    sizeRow->addWidget(new QLabel(QStringLiteral("MBytes"), this));
    form->addRow(QStringLiteral("Capture file size:"), sizeRow);
    layout->addLayout(form);
    AddOkCancel(this, layout);
}

bool CCapFileSpaceDlg::OnInitDialog()
{
    QFile file(m_strCaptureFile);
    // The shift by 20 divides by 1048576 and rounds down, so a file of 5767168 bytes (5.5 MB)
    // shows as 5. A file that is missing or cannot be opened counts as 0. Opening it read-only
    // leaves its content alone.
    m_nFileSize = file.open(QIODevice::ReadOnly) ? int(file.size() >> 20) : 0;
    const int freeMB = GetFreeDiskSpaceMB(QFileInfo(m_strCaptureFile).absolutePath());
    auto* free = qobject_cast<QLabel*>(GetDlgItem(IDC_FREE_SPACE));
    // A negative result means the free space is unknown; the label then stays empty and is greyed
    // out.
    if (freeMB >= 0) {
        free->setText(QString::number(freeMB));
    } else {
        free->setEnabled(false);
    }
    // Called last so that the size computed above is what the edit field shows.
    return CDialog::OnInitDialog();
}

void CCapFileSpaceDlg::DoDataExchange(CDataExchange* pDX)
{
    // The free space is display only and takes no part in the exchange.
    DDX_Text(pDX, IDC_FILE_SIZE, m_nFileSize);
}

CFrameRateDlg::CFrameRateDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Choose Frame Rate"));
    auto* layout = new QVBoxLayout(this);
    auto* use = new QCheckBox(QStringLiteral("Use Frame Rate"), this);
    SetControlId(use, IDC_USE_FRAME_RATE);
    layout->addWidget(use);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("&Frame Rate:"), this));
    auto* rate = new QLineEdit(this);
    SetControlId(rate, IDC_FRAME_RATE);
    row->addWidget(rate);
    row->addWidget(new QLabel(QStringLiteral("f/sec"), this));
    layout->addLayout(row);
    AddOkCancel(this, layout);
}

void CFrameRateDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_USE_FRAME_RATE, m_bUseFrameRate);
    DDX_Text(pDX, IDC_FRAME_RATE, m_dFrameRate);
}

// Passes 0 as the dialog id, having no IDD of its own. The entries are added here, before
// DoDataExchange selects one by index.
CCompressorPickDlg::CCompressorPickDlg(QWidget* parent) : CDialog(0, parent)
{
    setWindowTitle(QStringLiteral("Video Compression"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose a video compressor for the output file:"), this));
    auto* list = new QComboBox(this);
    SetControlId(list, IDC_COMPRESSOR);
    list->addItem(QStringLiteral("No Compressor"));
    for (const CCompressor& compressor : GetCompressorList())
        list->addItem(compressor.name);
    layout->addWidget(list);
    AddOkCancel(this, layout);
}

void CCompressorPickDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_COMPRESSOR, m_nCompressor);
}

int CCompressorPickDlg::Pick(int preset, QWidget* parent)
{
    CCompressorPickDlg dialog(parent);
    // Entry 0 is "No Compressor", so the upper limit is the list size itself: with three
    // compressors 3 is valid, while 4 or -1 falls back to 0.
    dialog.m_nCompressor = preset >= 0 && preset <= int(GetCompressorList().size()) ? preset : 0;
    // Callers must keep 0 and -1 apart: 0 is an accepted choice of no compressor, -1 means the
    // dialog was cancelled.
    return dialog.DoModal() == IDOK ? dialog.m_nCompressor : -1;
}
