/*
 * Shows the folder tree and the edit field and keeps them in step with the owner's path. A new
 * tree item goes through OnSelChanged into the edit field, whose textChanged signal runs
 * OnPathChanged, and that writes the owner's m_path. Typing takes the same last step but does not
 * move the tree's selection. OK asks the owner to validate the path and closes the window only if
 * it is accepted.
 */
#include "platform/kit/PathDialogSub.h"

#include "platform/framework/ControlId.h"
#include "platform/kit/PathDialog.h"
#include "platform/msgbox/MessageBox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kEditHeight = 23;
constexpr int kEditGap = 4; // between the edit field and the text above the tree
} // namespace

CPathDialogSub::CPathDialogSub(CPathDialog* owner, QWidget* parent) : QDialog(parent), m_pOwner(owner)
{
    setWindowTitle(owner->m_caption.isEmpty() ? QStringLiteral("Browse For Folder") : owner->m_caption);

    m_pEdit = new QLineEdit(this);
    SetControlId(m_pEdit, CPathDialog::kEditId);
    m_pEdit->setFixedHeight(kEditHeight);

    m_pTitle = new QLabel(owner->m_title, this);
    SetControlId(m_pTitle, CPathDialog::kTitleId);
    m_pTitle->setWordWrap(true);

    m_pModel = new QFileSystemModel(this);
    m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_pModel->setRootPath(QStringLiteral("/"));
    m_pTree = new QTreeView(this);
    m_pTree->setObjectName(QStringLiteral("folderTree"));
    m_pTree->setModel(m_pModel);
    // Keeps only column 0, the folder name.
    for (int column = 1; column < m_pModel->columnCount(); ++column)
        m_pTree->hideColumn(column);
    m_pTree->header()->hide();

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("statusText"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOK = buttons->button(QDialogButtonBox::Ok);
    SetControlId(m_pOK, IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pEdit);
    layout->addSpacing(kEditGap - layout->spacing());
    layout->addWidget(m_pTitle);
    layout->addWidget(m_pTree, 1);
    layout->addWidget(m_pStatus);
    layout->addWidget(buttons);
    resize(360, 420);

    connect(m_pEdit, &QLineEdit::textChanged, this, &CPathDialogSub::OnPathChanged);
    // setModel gives the tree a new selection model, so this connection has to come after it.
    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                OnSelChanged(current.isValid() ? m_pModel->filePath(current) : QString());
            });
    // Connected to the button's click instead of the box's accepted signal, so that OnOK alone
    // decides whether the window closes.
    connect(m_pOK, &QPushButton::clicked, this, &CPathDialogSub::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Comes before SelectFolder: a valid start folder enables OK again through OnSelChanged, while
    // one that can't be selected leaves it disabled. The connections above must exist by then, or
    // the start folder would not reach the edit field and m_path.
    m_pOK->setEnabled(false);
    SelectFolder(owner->m_initialPath.isEmpty() ? QDir::currentPath() : owner->m_initialPath);
}

void CPathDialogSub::SelectFolder(const QString& path)
{
    // A path that is no existing folder leaves the current selection alone; during construction
    // that means an empty edit field.
    const QModelIndex index = QFileInfo(path).isDir() ? m_pModel->index(path) : QModelIndex();
    if (!index.isValid())
        return;
    m_pTree->setCurrentIndex(index);
    m_pTree->scrollTo(index);
}

void CPathDialogSub::OnSelChanged(const QString& path)
{
    // Anything but an absolute path becomes empty, which clears the edit field and disables OK.
    const QString folder = path.startsWith(QLatin1Char('/')) ? path : QString();
    m_pStatus->setText(folder);
    // Changing the text emits textChanged, and OnPathChanged then stores the folder in the owner.
    m_pEdit->setText(folder);
    m_pOK->setEnabled(!folder.isEmpty());
}

void CPathDialogSub::OnPathChanged(const QString& text)
{
    // The owner's path follows every edit, so it can hold unaccepted text after Cancel; only
    // DoModal's result tells whether it was accepted.
    m_pOwner->m_path = text;
    m_pOK->setEnabled(!text.isEmpty());
}

void CPathDialogSub::OnOK()
{
    m_pOwner->m_path = m_pEdit->text();
    if (m_pOwner->ValidatePath(m_pOwner->m_path) != 0) {
        m_pEdit->setFocus();
        return;
    }
    // DoModal looks at this flag and not at the result of exec, so it has to be set before the
    // window closes.
    m_pOwner->m_bSuccess = true;
    accept();
}
