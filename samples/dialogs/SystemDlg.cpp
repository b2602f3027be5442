/*
 * Edits the folders and two switches of the program and manages its analysis profiles. Folders and
 * switches travel through DoDataExchange, which checks each folder on the way back, and reach the
 * caller only after OK. The profile buttons work differently: they act on the shared profile
 * operations at once, and closing the dialog does not undo them. FillProfiles rereads the list
 * after each save or delete, so the box shows what is really stored.
 */
#include "samples/dialogs/SystemDlg.h"

#include "samples/dialogs/SaveProfileDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/ProfileOperations.h"
#include "platform/kit/DialogUnits.h"
#include "platform/kit/PathDialog.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/FolderUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSystemDlg::CSystemDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("System Options"));
    setFixedSize(kit::DluSize(352, 118));

    const struct {
        const char* label;
        UINT edit;
        UINT browse;
        int y;
    } folders[] = {{"Track Files:", IDC_TRACK_FOLDER, IDC_BROWSE_TRACK, 9},
                   {"Image Files:", IDC_IMAGE_FOLDER, IDC_BROWSE_IMAGE, 27}};
    for (const auto& f : folders) {
        auto* label = new QLabel(QString::fromLatin1(f.label), this);
        label->setGeometry(kit::DluRect(7, f.y + 2, 48, 8));
        auto* edit = new QLineEdit(this);
        SetControlId(edit, f.edit);
        edit->setGeometry(kit::DluRect(57, f.y, 262, 12));
        auto* browse = new QPushButton(QStringLiteral("..."), this);
        SetControlId(browse, f.browse);
        browse->setAutoDefault(false);
        browse->setGeometry(kit::DluRect(323, f.y, 22, 12));
        // The handler keeps a copy of the id, because f refers to a local table that is gone by
        // the time a button is clicked.
        const UINT editId = f.edit;
        connect(browse, &QPushButton::clicked, this, [this, editId] { BrowseFolder(editId); });
    }
    auto* windowMode = new QCheckBox(QStringLiteral("Window Mode"), this);
    SetControlId(windowMode, IDC_WINDOW_MODE);
    windowMode->setGeometry(kit::DluRect(57, 45, 80, 10));
    auto* autoThreshold = new QCheckBox(QStringLiteral("Auto Threshold On"), this);
    SetControlId(autoThreshold, IDC_AUTO_THRESHOLD);
    autoThreshold->setGeometry(kit::DluRect(145, 45, 90, 10));

    auto* group = new QGroupBox(QStringLiteral("Analysis Profiles"), this);
    group->setGeometry(kit::DluRect(7, 60, 280, 34));
    m_pProfiles = new QComboBox(this);
    SetControlId(m_pProfiles, IDC_PROFILES);
    m_pProfiles->setGeometry(kit::DluRect(14, 73, 150, 14));
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    SetControlId(save, IDC_SAVE_PROFILE);
    save->setAutoDefault(false);
    save->setGeometry(kit::DluRect(172, 73, 50, 14));
    auto* remove = new QPushButton(QStringLiteral("&Delete"), this);
    SetControlId(remove, IDC_DELETE_PROFILE);
    remove->setAutoDefault(false);
    remove->setGeometry(kit::DluRect(228, 73, 50, 14));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(295, 97, 50, 14));

    // Only the user's choice selects a profile, not the refilling.
    connect(m_pProfiles, &QComboBox::activated, this, [this] { OnSelectProfile(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveProfile(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteProfile(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

bool CSystemDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillProfiles();
    return true;
}

void CSystemDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, int(IDC_TRACK_FOLDER), m_strTrackFolder);
    // Checked straight after its own exchange, while the member holds the text just read. When the
    // dialog is being filled, the check returns at once.
    ValidateFolder(pDX, m_strTrackFolder, QStringLiteral("track files"));
    DDX_Text(pDX, int(IDC_IMAGE_FOLDER), m_strImageFolder);
    ValidateFolder(pDX, m_strImageFolder, QStringLiteral("image files"));
    DDX_Check(pDX, int(IDC_WINDOW_MODE), m_bWindowMode);
    DDX_Check(pDX, int(IDC_AUTO_THRESHOLD), m_bAutoThreshold);
}

void CSystemDlg::ValidateFolder(CDataExchange* pDX, const QString& folder, const QString& kind)
{
    // The program writes its files there later, where a refusal could no
    // longer name the folder: a folder it can neither make nor write in is
    // refused here. An empty field is left to the application.
    if (!pDX->m_bSaveAndValidate || folder.trimmed().isEmpty())
        return;
    QString reason;
    // On failure reason receives the cause, which becomes the third line of the message, below the
    // folder itself.
    if (MakeWritableFolder(folder.trimmed(), &reason))
        return;
    ShowMessageBox(QStringLiteral("The folder for %1 cannot be used:\n%2\n%3").arg(kind, folder, reason), {},
                   MB_OK | MB_ICONEXCLAMATION, this);
    pDX->Fail();
}

void CSystemDlg::FillProfiles()
{
    const IProfileOperations& profiles = GetProfileOperations();
    m_pProfiles->clear();
    for (const QString& name : profiles.GetProfileNames()) {
        // Nameless profiles are left out, so a position in the box need not be the position in the
        // profile list. The handlers therefore pass names, never box indexes, to the profile
        // operations.
        if (!name.isEmpty())
            m_pProfiles->addItem(name);
    }
    // Qt selects the first item added to an empty box; without this reset, that profile would look
    // chosen when no profile is current.
    m_pProfiles->setCurrentIndex(-1);
    const QString current = profiles.GetCurrentProfileName();
    // findText gives -1 for a name that is not in the list, which leaves the box without a
    // selection. Upper and lower case must match.
    if (!current.isEmpty())
        m_pProfiles->setCurrentIndex(m_pProfiles->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Changes only the edit; the member follows when the dialog's data is read back, and the folder is
// checked then. Cancelling the picker keeps the old text.
void CSystemDlg::BrowseFolder(UINT editId)
{
    auto* edit = FindControlAs<QLineEdit>(this, editId);
    if (!edit)
        return;
    CPathDialog picker(QStringLiteral("Select Directory"), QStringLiteral("Please select directory:"), QString(),
                       nullptr);
    if (picker.DoModal() == IDOK)
        edit->setText(picker.GetPathName());
}

void CSystemDlg::OnBrowseTrackFolder() { BrowseFolder(IDC_TRACK_FOLDER); }

void CSystemDlg::OnBrowseImageFolder() { BrowseFolder(IDC_IMAGE_FOLDER); }

// The profile takes effect as soon as it is picked, without waiting for OK. Its name is remembered
// as the proposal for the next save.
void CSystemDlg::OnSelectProfile()
{
    const int index = m_pProfiles->currentIndex();
    if (index < 0)
        return;
    const QString name = m_pProfiles->itemText(index);
    GetProfileOperations().SelectProfile(name);
    m_strProfileName = name;
}

void CSystemDlg::OnSaveProfile()
{
    CSaveProfileDlg nameDialog(this);
    if (!m_strProfileName.isEmpty())
        nameDialog.m_strName = m_strProfileName;
    if (nameDialog.DoModal() != IDOK)
        return;
    IProfileOperations& profiles = GetProfileOperations();
    // Starts at -1 so that a name Lookup does not find counts as new and is saved without a
    // question.
    int index = -1;
    profiles.Lookup(nameDialog.m_strName, index);
    // No is the default button, so a hasty Enter does not overwrite the profile.
    if (index >= 0
        && ShowMessageBox(QStringLiteral("This profile already exists. Do you want to overwrite it?"),
                          QStringLiteral("Profile exists"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, this)
               != IDYES)
        return;
    profiles.SaveProfile(nameDialog.m_strName);
    m_strProfileName = nameDialog.m_strName;
    // Comes after the save, so that a new name is in the list that is read again.
    FillProfiles();
}

void CSystemDlg::OnDeleteProfile()
{
    IProfileOperations& profiles = GetProfileOperations();
    const int index = m_pProfiles->currentIndex();
    if (index >= 0) {
        // The name is taken before the box is refilled, as FillProfiles clears the items.
        const QString name = m_pProfiles->itemText(index);
        profiles.DeleteProfile(name);
        // Otherwise the next save would propose the name of the profile just deleted.
        if (name == m_strProfileName)
            m_strProfileName.clear();
    }
    // Done even when nothing was selected. The current name is emptied before FillProfiles, which
    // would otherwise look for the old name and try to select it again.
    profiles.SetCurrentProfileName(QString());
    m_pProfiles->setCurrentIndex(-1);
    FillProfiles();
}
