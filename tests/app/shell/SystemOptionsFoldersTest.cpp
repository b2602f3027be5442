// System > Options in the program, as a user meets it: a track-file folder
// that can be neither made nor written in (one under /proc) is refused with
// a message that names it, the dialog stays open, and the program keeps its
// folder until the user names one that takes files.
#include "tests/app/shell/RoadFixture.h"

#include "app/shell/CommandIds.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/dialogs/SystemDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

void TypeFolderInto(QWidget* dialog, UINT id, const QString& text)
{
    auto* edit = FindControlAs<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << "edit " << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void PressOptionsOk(QWidget* dialog)
{
    auto* ok = FindControlAs<QAbstractButton>(dialog, IDOK);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

} // namespace

TEST_F(ProgramRoadFixture, SystemOptionsRefusesATrackFolderThatCannotBeMadeAndNamesIt)
{
    const QString before = m_program->GetTrackFolder();
    const QString refused = QStringLiteral("/proc/torvex/fow");
    const QString usable = m_dir.filePath(QStringLiteral("tracks/fow"));
    bool stayedOpen = false;
    QString said;
    QString kept;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dynamic_cast<CSystemDlg*>(dialog), nullptr) << "no System Options dialog";
        MessageBoxRecorder::Instance().Clear();
        TypeFolderInto(dialog, CSystemDlg::IDC_TRACK_FOLDER, refused);
        PressOptionsOk(dialog);
        stayedOpen = dialog->isVisible();
        said = MessageBoxRecorder::Instance().LastText();
        kept = m_program->GetTrackFolder();
        TypeFolderInto(dialog, CSystemDlg::IDC_TRACK_FOLDER, usable);
        PressOptionsOk(dialog);
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
    Main()->CommandAction(ID_SYSTEM_OPTIONS)->trigger();

    EXPECT_TRUE(stayedOpen) << "OK closed the dialog on a folder that cannot be made";
    EXPECT_TRUE(said.contains(refused)) << said.toStdString();
    EXPECT_EQ(kept, before);
    EXPECT_FALSE(QFileInfo::exists(refused));
    EXPECT_EQ(m_program->GetTrackFolder(), usable + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(usable).isDir());
}
