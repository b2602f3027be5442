// Starting programs and opening documents, and what the user is told when it fails.
#include "platform/util/ShellExecute.h"

#include "platform/msgbox/MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Takes the URLs the desktop would open, so no real application starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, which lets the test match each entry to the call that caused it.
    QList<QUrl> urls;
public slots:
    // Has to be a slot, since QDesktopServices finds the handler by its name "open" through the
    // meta-object.
    void open(const QUrl& url) { urls.append(url); }
};

// Polls for a file that a separately started process writes, because the launch does not wait for
// that process to finish. Text counts as complete once it ends in the "end" line. After 500 tries
// 10 ms apart, about 5 seconds, it gives up and returns a null string, which then fails the
// caller's comparison.
QString ReadWhenComplete(const QString& path)
{
    for (int i = 0; i < 500; ++i) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(file.readAll());
            if (text.endsWith("end\n"))
                return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return QString();
}

QString WriteScript(const QString& folder)
{
    const QString path = folder + "/record.sh";
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    // Puts each argument in brackets on a line of its own, so that wrong splitting shows, then the
    // working folder, then the end mark. The output goes to out.tmp first and is renamed, so
    // out.txt appears with its full content. Both names are relative and land in the folder the
    // program was started in.
    script.write("#!/bin/sh\n"
                 "{ for a in \"$@\"; do echo \"[$a]\"; done; pwd; echo end; } > out.tmp\n"
                 "mv out.tmp out.txt\n");
    // Closed before anyone runs it: the content must be on disk, and Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return path;
}

// Must match the wording of the message box exactly. %1 is the file as the caller passed it, and
// the system's reason is expected after the line break.
const QString kFailurePrefix = "Beim Start von '%1' ist ein Fehler aufgetreten:\n";

} // namespace

TEST(ShellExecuteWithMessage, StartsAProgramWithArgumentsInItsFolder)
{
    QTemporaryDir home, work;
    const QString script = WriteScript(home.path());
    // The quotes group two words into one argument and are dropped. The semicolon arrives as plain
    // text, which shows that no shell interprets the argument string.
    EXPECT_EQ(ShellExecuteWithMessage(script, "one \"two words\" x;y", work.path(), SW_SHOWMINIMIZED),
              TRUE);
    // The canonical path is used because the temporary folder may be reached through a symbolic
    // link, which pwd can print resolved.
    const QString expected = "[one]\n[two words]\n[x;y]\n" + QDir(work.path()).canonicalPath() + "\nend\n";
    EXPECT_EQ(ReadWhenComplete(work.path() + "/out.txt").toStdString(), expected.toStdString());
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST(ShellExecuteWithMessage, FindsABareProgramNameOnThePath)
{
    EXPECT_EQ(ShellExecuteWithMessage("true", "", "", SW_SHOWNORMAL), TRUE);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST(ShellExecuteWithMessage, FailuresAreReportedWithTheReason)
{
    QTemporaryDir home;
    const QString script = WriteScript(home.path());
    // In the third case the script itself exists and is executable, so the missing working folder
    // alone has to make the start fail.
    const struct { QString file, folder; } cases[] = {
        {"/no/such/program", ""},
        {"no-such-document.pdf", ""},
        {script, "/no/such/folder"},
    };
    for (const auto& c : cases) {
        auto& recorder = MessageBoxRecorder::Instance();
        // The recorder is shared by the whole process. Clearing it per case makes the count of 1
        // below speak for this call alone.
        recorder.Clear();
        EXPECT_EQ(ShellExecuteWithMessage(c.file, "", c.folder, SW_SHOWMINIMIZED), FALSE);
        // Stops the test here, as the lines below read the recorded message and index the first
        // request.
        ASSERT_EQ(recorder.Count(), 1) << c.file.toStdString();
        const QString prefix = kFailurePrefix.arg(c.file);
        EXPECT_TRUE(recorder.LastText().startsWith(prefix)) << recorder.LastText().toStdString();
        EXPECT_GT(recorder.LastText().size(), prefix.size()) << "no reason given";
        // The type also carries other flags, such as the buttons, so the icon bits are masked out
        // before comparing.
        EXPECT_EQ(recorder.Requests()[0].type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
    }
}

TEST(ShellExecuteWithMessage, DocumentsAndUrlsGoToTheDesktop)
{
    QTemporaryDir home;
    const QString document = home.path() + "/report.html";
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    UrlCatcher catcher;
    // Handlers are registered for the whole process and point at the local catcher. They are
    // removed before the checks, because a failed ASSERT leaves the function at once and would
    // keep a handler to a destroyed object.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    // A document has nowhere to put program arguments: the call still succeeds, and the URL caught
    // below carries no trace of them.
    const BOOL openedFile = ShellExecuteWithMessage(document, "ignored", "", SW_SHOWMINIMIZED);
    const BOOL openedUrl = ShellExecuteWithMessage("https://example.invalid/page", "", "", SW_SHOWNORMAL);
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");

    EXPECT_EQ(openedFile, TRUE);
    EXPECT_EQ(openedUrl, TRUE);
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(document));
    EXPECT_EQ(catcher.urls[1], QUrl("https://example.invalid/page"));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

#include "ShellExecuteTest.moc"
