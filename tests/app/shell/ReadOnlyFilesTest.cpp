// A file the user marked read-only stays as it was when the program saves
// over it, as the user saves: a track file through File > Save, a settings
// profile through System > Options' Save. The save fails with a message,
// and the file is the same file (same inode), not a new one renamed over it;
// a profile save goes on past a file it cannot write and lists it.
#include "tests/app/shell/RoadFixture.h"
#include "tests/common/ReadOnlyTarget.h"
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

#include <memory>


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
    ASSERT_TRUE(testsupport::MarkReadOnly(path));
    const testsupport::FileState before = testsupport::StateOf(path);
    MessageBoxRecorder::Instance().Clear();

    // Where the system tells the user the file is read-only, Save asks for
    // a name first: the same file is chosen.
    CommonDialogRecorder::Instance().QueueFile(path);
    Trigger(ID_FILE_SAVE);
    CommonDialogRecorder::Instance().Clear();
    EXPECT_TRUE(testsupport::StateOf(path) == before) << "the read-only track file was replaced";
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
    ASSERT_TRUE(testsupport::MarkReadOnly(profiles));
    const testsupport::FileState before = testsupport::StateOf(profiles);
    MessageBoxRecorder::Instance().Clear();

    SaveProfileThroughOptions(QStringLiteral("Lab"), true);
    EXPECT_TRUE(testsupport::StateOf(profiles) == before) << "the read-only profiles file was replaced";
    bool named = false;
    for (const auto& request : MessageBoxRecorder::Instance().Requests())
        named = named || request.text.contains(profiles);
    EXPECT_TRUE(named) << "no message names " << profiles.toStdString() << "; last: "
                       << MessageBoxRecorder::Instance().LastText().toStdString();
}

TEST_F(ReadOnlyFiles, AProfileWhoseClassesFileIsMarkedReadOnlySavesTheRestAndListsItWithItsReason)
{
    SaveProfileThroughOptions(QStringLiteral("Lab"), false);
    const QString root = m_program->m_Profiles.GetDataRoot();
    const QString classes = root + QStringLiteral("Lab.classes");
    const QString profiles = root + QStringLiteral("orvan.xml");
    ASSERT_TRUE(QFile::exists(classes)) << classes.toStdString();
    ASSERT_TRUE(testsupport::MarkReadOnly(classes));
    const testsupport::FileState before = testsupport::StateOf(classes);
    const testsupport::FileState profilesBefore = testsupport::StateOf(profiles);
    MessageBoxRecorder::Instance().Clear();

    SaveProfileThroughOptions(QStringLiteral("Lab"), true);
    EXPECT_TRUE(testsupport::StateOf(classes) == before) << "the read-only classes file was replaced";
    EXPECT_FALSE(testsupport::StateOf(profiles) == profilesBefore) << "the profile save stopped at the classes file";
    bool listed = false;
    for (const auto& request : MessageBoxRecorder::Instance().Requests())
        listed = listed || (request.text.contains(QStringLiteral("Not written")) &&
                            request.text.contains(classes + QStringLiteral(": Permission denied")));
    EXPECT_TRUE(listed) << "no message lists " << classes.toStdString() << " with its reason; last: "
                        << MessageBoxRecorder::Instance().LastText().toStdString();
}
