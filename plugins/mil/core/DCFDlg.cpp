/*
 * Lets the user replace a camera format by typing or by browsing for a file. The edit control
 * holds the working text: OnBrowse asks ChooseCameraFile for a path and writes it into the control
 * alone, and DoDataExchange carries the text to m_strPath, which GetPath returns.
 */
#include "plugins/mil/core/DCFDlg.h"

#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDCFDlg::CDCFDlg(const QString& format, QWidget* parent) : CKitDialog(IDD, parent), m_strPath(format)
{
    setWindowTitle(QStringLiteral("Available Digitizer Configurations"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_pPath = new QLineEdit(format, this);
    SetControlId(m_pPath, IDC_PATH);
    auto* browse = new QPushButton(QStringLiteral("Browse ..."), this);
    SetControlId(browse, IDC_BROWSE);
    row->addWidget(m_pPath, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    layout->addWidget(buttons);
}

void CDCFDlg::DoDataExchange(CDataExchange* pDX)
{
    // Until this exchange runs, m_strPath keeps the format given to the constructor.
    DDX_Text(pDX, IDC_PATH, m_strPath);
}

QString ChooseCameraFile(QWidget* parent, const char* filter, const QString& start)
{
    FileDialogRequest request;
    request.open = true;
    request.defaultExt = QStringLiteral("dcf");
    request.filter = QString::fromLatin1(filter);
    request.fileName = start;
    // The flag applies to the picker alone, so the edit control can also hold a format that is no
    // file, such as M_DEFAULT.
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    QStringList chosen;
    if (!ShowFileDialog(request, chosen, parent) || chosen.isEmpty())
        return {};
    return chosen.front();
}

void CDCFDlg::OnBrowse()
{
    // The current text is the starting file name; an empty answer means cancelled and leaves the
    // edit control as it was.
    const QString path = ChooseCameraFile(this, kDcfFilter, m_pPath->text());
    if (!path.isEmpty())
        m_pPath->setText(path);
}
