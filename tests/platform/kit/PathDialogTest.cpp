/*
 * Tests choosing a folder at two levels: the static CreatePath, which checks or creates a path and
 * answers with a code, and the modal browser built around it. For the browser, a script is queued
 * with OnModal before DoModal is called, because DoModal blocks and the script runs inside its
 * event loop. Answers to message boxes are queued ahead for the same reason, and the recorder is
 * read afterwards or within the script. Files and folders are made in a temporary directory owned
 * by the fixture.
 */
#include "platform/framework/ControlId.h"
#include "platform/kit/PathDialog.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/platform/kit/KitTestUtil.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// This and the two functions below spell out the expected messages in full, path included, so a
// change to the dialog's wording has to be repeated here.
QString InvalidText(const QString& path)
{
    return QStringLiteral("The folder:\n\n%1\n\nis invalid. Please reenter.").arg(path);
}

QString CannotCreateText(const QString& path)
{
    return QStringLiteral("The folder:\n\n%1\n\ncan not be created. Please double check.").arg(path);
}

QString QuestionText(const QString& path)
{
    return QStringLiteral("The folder:\n\n%1\n\ndoes not exist. Do you want the folder to be created?").arg(path);
}

QLineEdit* Edit(QWidget* browser)
{
    return FindControlAs<QLineEdit>(browser, CPathDialog::kEditId);
}

QPushButton* OkButton(QWidget* browser)
{
    return FindControlAs<QPushButton>(browser, IDOK);
}

// Types the path into the browser's edit field and presses OK.
void TypeAndConfirm(QWidget* browser, const QString& path)
{
    QLineEdit* edit = Edit(browser);
    // A failed ASSERT leaves just this helper, and the calling script carries on with its next
    // statement.
    ASSERT_NE(edit, nullptr);
    // The field may already hold the initial folder or a refused path, to which the new text would
    // otherwise be added.
    edit->clear();
    QTest::keyClicks(edit, path);
    QTest::mouseClick(OkButton(browser), Qt::LeftButton);
}

class PathDialogTest : public testing::Test {
protected:
    // Created anew for each test and removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    // The name may contain separators, which is how the tests address deeper levels such as a/b/c.
    QString Under(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
};

} // namespace

TEST(PathDialogCreatePath, CheckingSyntax)
{
    // 0 means the path is acceptable, 1 that its form is refused. With true as second argument
    // nothing is created, so these paths need not exist on the machine. A doubled separator in the
    // middle passes, one at the end does not, except for the root itself.
    const struct {
        const char* path;
        int expected;
    } cases[] = {
        {"", 1},            // nothing typed
        {"data", 1},        // relative: no place of its own
        {"~/data", 1},      // no shell expansion either
        {"/", 0},           // the root
        {"/data/new/", 1},  // ends in a separator
        {"/data/new", 0},
        {"/data//new", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPathDialog::CreatePath(QString::fromUtf8(c.path), true), c.expected) << c.path;
    // The root already exists, so the creating call succeeds too without making anything.
    EXPECT_EQ(CPathDialog::CreatePath(QStringLiteral("/"), false), 0);
}

TEST_F(PathDialogTest, CreatesEveryMissingLevel)
{
    const QString deep = Under(QStringLiteral("a/b/c"));
    EXPECT_EQ(CPathDialog::CreatePath(deep, true), 0);
    EXPECT_FALSE(QFileInfo::exists(deep)) << "checking syntax creates nothing";
    // One call makes a, then b, then c; none of them existed before.
    EXPECT_EQ(CPathDialog::CreatePath(deep, false), 0);
    EXPECT_TRUE(QFileInfo(deep).isDir());

    // A level that is a file cannot become a folder.
    QFile file(Under(QStringLiteral("plain")));
    // Opening for writing is what puts the file on disk; it stays there, empty, after close().
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Code 2 separates a failed creation from the malformed path reported as 1.
    EXPECT_EQ(CPathDialog::CreatePath(Under(QStringLiteral("plain/sub")), false), 2);
}

TEST_F(PathDialogTest, AcceptsAnExistingFolderWithoutAsking)
{
    CPathDialog dlg(QStringLiteral("Data folder"), QStringLiteral("Choose the data folder"), QString());
    kittest::OnModal([&](QWidget* browser) {
        // OnModal passes null when no modal dialog is active. The ASSERT then ends the script, not
        // the test.
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), QStringLiteral("Data folder"));
        auto* title = FindControlAs<QLabel>(browser, CPathDialog::kTitleId);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Choose the data folder"));
        // The edit field sits just above the text.
        EXPECT_EQ(Edit(browser)->geometry().bottom() + 1 + 4, title->geometry().top());
        TypeAndConfirm(browser, m_dir.path());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), m_dir.path());
    // No message at all: neither a question nor an error, since the folder exists.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST_F(PathDialogTest, CreatesANewFolderTwoLevelsDownWhenAsked)
{
    const QString target = Under(QStringLiteral("new/level"));
    // Has to be queued first, because the question comes up while the script is still inside its
    // click on OK.
    MessageBoxRecorder::Instance().QueueAnswer(IDYES);
    CPathDialog dlg({}, {}, m_dir.path());
    kittest::OnModal([&](QWidget* browser) { TypeAndConfirm(browser, target); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), target);
    EXPECT_TRUE(QFileInfo(target).isDir());
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    const MessageBoxRequest& question = MessageBoxRecorder::Instance().Requests().front();
    EXPECT_EQ(question.text, QuestionText(target));
    // The flags are converted to unsigned so that both sides of the comparison have the same
    // signedness.
    EXPECT_EQ(question.type, unsigned(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(PathDialogTest, DecliningCreationStillAcceptsThePath)
{
    const QString target = Under(QStringLiteral("later"));
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    CPathDialog dlg({}, {}, m_dir.path());
    kittest::OnModal([&](QWidget* browser) { TypeAndConfirm(browser, target); });
    // Answering No skips the creation but not the result, so a caller can receive IDOK together
    // with a folder that does not exist.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), target);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(PathDialogTest, RefusedPathsKeepTheBrowserOpen)
{
    QFile file(Under(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString trailing = Under(QStringLiteral("data/new/"));
    const QString belowFile = Under(QStringLiteral("plain/sub"));

    CPathDialog dlg({}, {}, m_dir.path());
    // Three refusals in the same open browser. Each attempt relies on the one before having left
    // it open, and the last step is Escape, which ends DoModal with -1.
    kittest::OnModal([&](QWidget* browser) {
        auto& recorder = MessageBoxRecorder::Instance();
        browser->activateWindow();
        // The focus check below needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
        TypeAndConfirm(browser, trailing);
        EXPECT_EQ(recorder.LastText(), InvalidText(trailing));
        EXPECT_EQ(recorder.Requests().back().type, unsigned(MB_ICONEXCLAMATION));
        EXPECT_TRUE(browser->isVisible());
        EXPECT_TRUE(Edit(browser)->hasFocus());

        // Yes is queued so that the attempt gets past the question and fails at the creation
        // itself: the form of the path is fine, but its parent is a file.
        recorder.QueueAnswer(IDYES);
        TypeAndConfirm(browser, belowFile);
        EXPECT_EQ(recorder.LastText(), CannotCreateText(belowFile));
        EXPECT_TRUE(browser->isVisible());

        // Refused for its form, so no question is asked and no answer needs queueing.
        TypeAndConfirm(browser, QStringLiteral("relative/name"));
        EXPECT_EQ(recorder.LastText(), InvalidText(QStringLiteral("relative/name")));
        EXPECT_TRUE(browser->isVisible());
        QTest::keyClick(browser, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), -1);
    // The path with the trailing separator must not have left even its first level behind.
    EXPECT_FALSE(QFileInfo::exists(Under(QStringLiteral("data"))));
}

TEST_F(PathDialogTest, TreeSelectionFillsTheEditAndEnablesOK)
{
    // Made before the browser opens, so that the tree can list it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("images")));
    const QString images = Under(QStringLiteral("images"));
    CPathDialog dlg({}, {}, m_dir.path());
    kittest::OnModal([&](QWidget* browser) {
        // Opening selects the initial folder.
        EXPECT_EQ(Edit(browser)->text(), m_dir.path());
        EXPECT_TRUE(OkButton(browser)->isEnabled());

        // An emptied edit field leaves nothing to accept.
        Edit(browser)->clear();
        // Clearing the text disables OK at once; the click on the tree further down has to enable
        // it again.
        EXPECT_FALSE(OkButton(browser)->isEnabled());

        auto* tree = browser->findChild<QTreeView*>(QStringLiteral("folderTree"));
        ASSERT_NE(tree, nullptr);
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        ASSERT_NE(model, nullptr);
        const QModelIndex index = model->index(images);
        ASSERT_TRUE(index.isValid());
        // Scrolling to an entry also expands its parents, without which it would have no rectangle
        // to click.
        tree->scrollTo(index);
        // QFileSystemModel reads folders in the background, so the entry may get its place in the
        // view only after some events have run.
        ASSERT_TRUE(kittest::WaitFor([&] { return tree->visualRect(index).isValid(); }));
        // visualRect uses viewport coordinates, so the click goes to the viewport and not to the
        // tree widget.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
        EXPECT_EQ(Edit(browser)->text(), images);
        EXPECT_TRUE(OkButton(browser)->isEnabled());
        QTest::mouseClick(OkButton(browser), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), images);
}
