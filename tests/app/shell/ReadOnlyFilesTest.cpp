// A file the user marked read-only stays as it was when the program saves
// over it, as the user saves: a track file through File > Save, a settings
// profile through System > Options' Save. The save fails with a message,
// and the file is the same file (same inode), not a new one renamed over it.
#include "tests/app/shell/RoadFixture.h"
#include "tests/platform/kit/KitTestUtil.h"

#include "app/profiles/ProfileOperationsAdapter.h"
#include "app/shell/CommandIds.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/ProfileOperations.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/dialogs/SaveProfileDlg.h"
#include "samples/dialogs/SystemDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace {

// The file's inode and its bytes: a file renamed over it has another inode.
std::string StateOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return "(missing)";
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    return "inode " + std::to_string(st.st_ino) + ", bytes " + bytes.toHex().left(64).toStdString();
}

void MarkReadOnly(const QString& path)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

} // namespace

class ReadOnlyFiles : public ProgramRoadFixture {
protected:
    void SetUp() override
    {
        ProgramRoadFixture::SetUp();
        // The profile operations the options dialog works on, as the
        // program's start sets them.
        m_profileOperations = std::make_unique<CProfileOperationsAdapter>(m_program->m_Profiles);
        SetProfileOperations(m_profileOperations.get());
        MessageBoxRecorder::Instance().Clear();
        CommonDialogRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        SetProfileOperations(nullptr);
        ProgramRoadFixture::TearDown();
    }
    void Trigger(UINT id)
    {
        Main()->UpdateCommandUI();
        QAction* action = Main()->FindCommandAction(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
        QApplication::processEvents();
        FlushDeletes();
    }
    // System > Options, Save with the name typed (and Yes to overwriting
    // the profile when it exists), then OK.
    void SaveProfileThroughOptions(const QString& name, bool exists)
    {
        QTimer::singleShot(0, [name, exists] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dynamic_cast<CSystemDlg*>(dialog), nullptr) << "no System Options dialog";
            kittest::OnModal([name](QWidget* modal) {
                auto* edit = FindControlAs<QLineEdit>(modal, CSaveProfileDlg::IDC_NAME);
                ASSERT_NE(edit, nullptr) << "no profile name dialog";
                edit->setText(name);
                static_cast<CDialog*>(modal)->OnOK();
            });
            if (exists)
                MessageBoxRecorder::Instance().QueueAnswer(IDYES);
            auto* save = FindControlAs<QAbstractButton>(dialog, CSystemDlg::IDC_SAVE_PROFILE);
            ASSERT_NE(save, nullptr);
            save->click();
            if (auto* ok = FindControlAs<QAbstractButton>(dialog, IDOK))
                ok->click();
            if (QWidget* still = QApplication::activeModalWidget())
                still->close();
        });
        Trigger(ID_SYSTEM_OPTIONS);
    }

    std::unique_ptr<CProfileOperationsAdapter> m_profileOperations;
};

TEST_F(ReadOnlyFiles, ATrackFileMarkedReadOnlyIsNotSavedOver)
{
    // The track file as the program writes it, opened through File > Open.
    const QString path = m_dir.filePath(QStringLiteral("track.fow"));
    {
        CDocument* doc =
            static_cast<CMultiDocTemplate*>(m_program->m_pTrackingTemplate)->OpenDocumentFile(QString());
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->OnSaveDocument(path));
        doc->OnCloseDocument();
        FlushDeletes();
    }
    CommonDialogRecorder::Instance().QueueFile(path);
    Trigger(ID_FILE_OPEN);
    ASSERT_NE(Main()->MDIGetActive(), nullptr) << "the track file did not open";
    MarkReadOnly(path);
    const std::string before = StateOf(path);
    MessageBoxRecorder::Instance().Clear();

    // Where the system tells the user the file is read-only, Save asks for
    // a name first: the same file is chosen.
    CommonDialogRecorder::Instance().QueueFile(path);
    Trigger(ID_FILE_SAVE);
    CommonDialogRecorder::Instance().Clear();
    EXPECT_EQ(StateOf(path), before) << "the read-only track file was replaced";
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("Permission denied")))
        << "the failed save did not say why: " << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("track.fow")).size(), 1)
        << "a temporary file was left";
}

TEST_F(ReadOnlyFiles, AProfileWhoseFileIsMarkedReadOnlyIsNotSavedOver)
{
    SaveProfileThroughOptions(QStringLiteral("Lab"), false);
    // The file of every profile's settings.
    const QString profiles = m_program->m_Profiles.GetDataRoot() + QStringLiteral("orvan.xml");
    ASSERT_TRUE(QFile::exists(profiles)) << profiles.toStdString();
    MarkReadOnly(profiles);
    const std::string before = StateOf(profiles);
    MessageBoxRecorder::Instance().Clear();

    SaveProfileThroughOptions(QStringLiteral("Lab"), true);
    EXPECT_EQ(StateOf(profiles), before) << "the read-only profiles file was replaced";
    bool named = false;
    for (const auto& request : MessageBoxRecorder::Instance().Requests())
        named = named || request.text.contains(profiles);
    EXPECT_TRUE(named) << "no message names " << profiles.toStdString() << "; last: "
                       << MessageBoxRecorder::Instance().LastText().toStdString();
}
