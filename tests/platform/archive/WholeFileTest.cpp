// A user's file is replaced only by a whole new one: the writes through a
// temporary file, with a full disk played by a file-size limit in a child
// process, and the binary archive that stores by path.
#include "platform/archive/Archive.h"
#include "platform/archive/WholeFile.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QProcess>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>
#include <memory>
#include <stdexcept>

namespace {

const QByteArray kEarlier("the earlier file, 56 bytes long, which must stay as is.");
const QByteArray kLarge(64 * 1024, 'n');

class WholeFile : public testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Put(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // A process saving target is killed once it has written; true when it
    // got that far.
    static bool KilledDuringASave(const QString& target)
    {
        const pid_t killed = fork();
        if (killed == 0) {
            const std::unique_ptr<QFileDevice> file = OpenWholeFile(target);
            if (file && file->write(kLarge) == kLarge.size() && file->flush())
                kill(getpid(), SIGKILL);
            _exit(1);
        }
        int status = 0;
        return killed > 0 && waitpid(killed, &status, 0) == killed && WIFSIGNALED(status);
    }

    QTemporaryDir m_dir;
};


} // namespace

TEST_F(WholeFile, ANewFileTakesThePlaceOfTheOldOnlyWhenItIsWhole)
{
    const QString source = Put(QStringLiteral("source.bin"), kLarge);
    using Write = std::function<bool(const QString& target, QString* error)>;
    const struct {
        const char* name;
        Write write;
        QByteArray expected;
    } writers[] = {
        {"bytes", [](const QString& t, QString* e) { return WriteWholeFile(t, kLarge, e); }, kLarge},
        {"empty bytes", [](const QString& t, QString* e) { return WriteWholeFile(t, QByteArray(), e); },
         QByteArray()},
        {"copy", [&](const QString& t, QString* e) { return CopyWholeFile(source, t, e); }, kLarge},
        {"archive",
         [](const QString& t, QString* e) {
             try {
                 CArchive ar(t, CArchive::store);
                 ar.Write(kLarge.constData(), kLarge.size());
                 ar.Close();
                 return true;
             } catch (const CArchiveException& x) {
                 *e = x.GetErrorMessage();
                 return false;
             }
         },
         kLarge},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const QString target = Put(QStringLiteral("target.bin"), kEarlier);
        const QStringList before = Files();

        // A full disk in the middle: the earlier file stays byte for byte and
        // no temporary file is left.
        if (!w.expected.isEmpty()) {
            const auto answer = testsupport::RunWithFileSizeLimit(1024, [&] {
                QString error;
                return w.write(target, &error);
            });
            EXPECT_EQ(answer, std::optional<bool>(false));
            EXPECT_EQ(Read(target), kEarlier);
            EXPECT_EQ(Files(), before);
        }

        // With room it replaces the file.
        QString error;
        EXPECT_TRUE(w.write(target, &error)) << error.toStdString();
        EXPECT_EQ(Read(target), w.expected);
        EXPECT_EQ(Files(), before);

        // Into a folder that is missing: nothing is made.
        EXPECT_FALSE(w.write(Path(QStringLiteral("none/target.bin")), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("none"))));
    }
}

TEST_F(WholeFile, ACopyFromAMissingSourceOrOntoItselfChangesNothing)
{
    const QString target = Put(QStringLiteral("target.bin"), kEarlier);
    QString error;
    EXPECT_FALSE(CopyWholeFile(Path(QStringLiteral("missing.bin")), target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.bin"))) << error.toStdString();
    EXPECT_EQ(Read(target), kEarlier);
    EXPECT_TRUE(CopyWholeFile(target, target, &error));
    EXPECT_EQ(Read(target), kEarlier);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("target.bin")});
}

TEST_F(WholeFile, AnArchiveLeftByAnExceptionDiscardsItsFile)
{
    const QString target = Put(QStringLiteral("doc.fow"), kEarlier);
    try {
        CArchive ar(target, CArchive::store);
        ar << DWORD(7);
        throw std::runtime_error("the document could not be stored");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Read(target), kEarlier);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("doc.fow")});

    // An archive that simply ends (no exception) puts its file in place.
    {
        CArchive ar(target, CArchive::store);
        ar << DWORD(7);
    }
    EXPECT_EQ(Read(target), QByteArray("\x07\0\0\0", 4));
}

TEST_F(WholeFile, ASpecialFileIsWrittenNotReplaced)
{
    // A pipe stands for any device: the bytes go through it and it stays a
    // pipe (a temporary file renamed over it would turn it into a file).
    const QString fifo = Path(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QString error;
    EXPECT_TRUE(WriteWholeFile(fifo, QByteArray("through"), &error)) << error.toStdString();
    char buffer[16] = {};
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 7);
    EXPECT_EQ(QByteArray(buffer), QByteArray("through"));
    close(reader);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A file marked read-only is not replaced, whether it was so before the save
// began or became so while it ran, and whoever runs the program.
TEST_F(WholeFile, AFileMarkedReadOnlyIsNotReplaced)
{
    const QString target = Put(QStringLiteral("kept.csv"), kEarlier);
    const QStringList before = Files();
    const auto readOnly = [&] { ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0444), 0); };
    const auto writable = [&] { ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0644), 0); };

    readOnly();
    QString error;
    EXPECT_EQ(OpenWholeFile(target, &error), nullptr);
    EXPECT_EQ(error, target + QStringLiteral(": Permission denied"));
    EXPECT_FALSE(WriteWholeFile(target, kLarge, &error));
    EXPECT_FALSE(CopyWholeFile(Put(QStringLiteral("source.bin"), kLarge), target, &error));
    EXPECT_EQ(Read(target), kEarlier);

    writable();
    const std::unique_ptr<QFileDevice> file = OpenWholeFile(target, &error);
    ASSERT_NE(file, nullptr) << error.toStdString();
    ASSERT_EQ(file->write(kLarge), kLarge.size());
    readOnly();
    EXPECT_FALSE(CommitWholeFile(*file, &error));
    EXPECT_EQ(error, target + QStringLiteral(": Permission denied"));
    EXPECT_EQ(Read(target), kEarlier);
    QFile::remove(Path(QStringLiteral("source.bin")));
    EXPECT_EQ(Files(), before) << "no temporary file stays";
}

// A full disk is named as the system names it, whichever writer met it: a
// write cut short leaves the file object itself at "Unknown error".
TEST_F(WholeFile, AFullDiskIsNamedInTheSystemsWords)
{
    const QString source = Put(QStringLiteral("source.bin"), kLarge);
    using Write = std::function<bool(const QString& target, QString* error)>;
    const struct {
        const char* name;
        Write write;
    } writers[] = {
        {"bytes", [](const QString& t, QString* e) { return WriteWholeFile(t, kLarge, e); }},
        {"copy", [&](const QString& t, QString* e) { return CopyWholeFile(source, t, e); }},
        {"archive",
         [](const QString& t, QString* e) {
             try {
                 CArchive ar(t, CArchive::store);
                 for (int i = 0; i < 64; ++i)
                     ar.Write(kLarge.constData(), 1000);
                 ar.Close();
                 return true;
             } catch (const CArchiveException& x) {
                 *e = x.GetErrorMessage();
                 return false;
             }
         }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const QString target = Put(QStringLiteral("target.bin"), kEarlier);
        for (const rlim_t limit : {rlim_t(1000), rlim_t(40000)}) {
            const auto named = testsupport::RunWithFileSizeLimit(limit, [&] {
                QString error;
                return !w.write(target, &error) && error.contains(QStringLiteral("File too large")) &&
                       error.contains(QStringLiteral("target.bin"));
            });
            EXPECT_EQ(named, std::optional<bool>(true)) << "limit " << limit;
        }
        EXPECT_EQ(Read(target), kEarlier);
    }
}

// A save killed before it could finish leaves its new file beside the
// target; the next save of that file removes it, but not the file of a save
// another process is running now, nor the user's own files of like names.
TEST_F(WholeFile, LeftoversOfAKilledSaveGoAtTheNextSave)
{
    const QString target = Put(QStringLiteral("track.fow"), kEarlier);
    const QStringList users = {QStringLiteral("track.fow.backup"), QStringLiteral("track.fow.saving"),
                               QStringLiteral("other.fow")};
    for (const QString& name : users)
        Put(name, "the user's");
    const QStringList before = Files();

    ASSERT_TRUE(KilledDuringASave(target)) << "the save did not get as far as writing";
    ASSERT_EQ(Files().size(), before.size() + 1) << Files().join(QLatin1Char(' ')).toStdString();

    QString error;
    EXPECT_TRUE(WriteWholeFile(target, "the next save", &error)) << error.toStdString();
    EXPECT_EQ(Read(target), QByteArray("the next save"));
    EXPECT_EQ(Files(), before);

    // Another process saves the same file and waits before it finishes; a
    // save meanwhile leaves its file alone.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        close(toParent[0]);
        close(toChild[1]);
        const std::unique_ptr<QFileDevice> file = OpenWholeFile(target);
        const bool written = file && file->write("the running save") == 16 && file->flush();
        char go = 0;
        if (write(toParent[1], "w", 1) != 1 || read(toChild[0], &go, 1) != 1 || !written)
            _exit(1);
        _exit(CommitWholeFile(*file) ? 0 : 1);
    }
    close(toParent[1]);
    close(toChild[0]);
    // Whatever happens below, the child is let go and waited for.
    struct Release {
        pid_t child;
        int go;
        int ready;
        int status = -1;
        void operator()()
        {
            if (go < 0)
                return;
            if (write(go, "g", 1) != 1) {
            }
            close(go);
            close(ready);
            go = -1;
            waitpid(child, &status, 0);
        }
        ~Release() { (*this)(); }
    } release{running, toChild[1], toParent[0]};
    char ready = 0;
    ASSERT_EQ(read(toParent[0], &ready, 1), 1);
    ASSERT_EQ(Files().size(), before.size() + 1);

    EXPECT_TRUE(WriteWholeFile(target, "a save meanwhile", &error)) << error.toStdString();
    EXPECT_EQ(Read(target), QByteArray("a save meanwhile"));
    EXPECT_EQ(Files().size(), before.size() + 1) << "the running save's file stays";

    release();
    EXPECT_TRUE(WIFEXITED(release.status) && WEXITSTATUS(release.status) == 0) << "the running save could not finish";
    EXPECT_EQ(Read(target), QByteArray("the running save"));
    EXPECT_EQ(Files(), before);
    for (const QString& name : users)
        EXPECT_EQ(Read(Path(name)), QByteArray("the user's")) << name.toStdString();
}

// Processes save one file over and over: neither takes the other's
// running save for a leftover, so no save fails and, once both are done,
// nothing but the file is left. A save from another machine that shares
// the folder (its process cannot be seen from here) is never removed.
TEST_F(WholeFile, ProcessesSavingOneFileNeverDisturbEachOther)
{
    const QString target = Put(QStringLiteral("track.fow"), kEarlier);
    const QString elsewhere = Path(QStringLiteral(".track.fow.0anothermachi-4026531836-1-1.AbCdEf.saving.fow"));
    Put(QFileInfo(elsewhere).fileName(), "a save running on another machine");
    const QStringList before = Files();

    const QByteArray contents[] = {QByteArray(4096, 'a'), QByteArray(3000, 'b'), QByteArray(2000, 'c'),
                                   QByteArray(1000, 'd')};
    pid_t writers[std::size(contents)];
    for (size_t w = 0; w < std::size(contents); ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            for (int i = 0; i < 1000; ++i) {
                QString error;
                if (!WriteWholeFile(target, contents[w], &error)) {
                    fprintf(stderr, "save %d of writer %zu failed: %s\n", i, w, qPrintable(error));
                    _exit(1);
                }
            }
            _exit(0);
        }
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const QByteArray last = Read(target);
    EXPECT_NE(std::find(std::begin(contents), std::end(contents), last), std::end(contents))
        << "the file is not one whole save";
    EXPECT_EQ(Files(), before) << Files().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Read(elsewhere), QByteArray("a save running on another machine"));
}

namespace {

// The access list of a file as the system stores it; empty without one.
QByteArray AccessList(const QString& path)
{
    char list[1024];
    const ssize_t size = getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", list, sizeof list);
    return size > 0 ? QByteArray(list, size) : QByteArray();
}

} // namespace

// A file shared through its access list stays shared whoever saves it; the
// administrator's save leaves it its owner; a save that would shut out the
// owner is refused, with the reason, and the file stays as it was.
TEST_F(WholeFile, ASavedFileKeepsWhoMayUseIt)
{
    const std::optional<testsupport::User> a = testsupport::OtherUser("nobody");
    const std::optional<testsupport::User> b = testsupport::OtherUser("daemon");
    if (!a || !b)
        GTEST_SKIP() << "needs the administrator and the users nobody and daemon to act as";
    ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    const QByteArray target = QFile::encodeName(Put(QStringLiteral("shared.csv"), kEarlier));
    const auto setOwner = [&](uid_t user, gid_t group, mode_t mode) {
        ASSERT_EQ(chown(target.constData(), user, group), 0);
        ASSERT_EQ(chmod(target.constData(), mode), 0);
    };
    const auto saveAs = [&](const testsupport::User& user, const QByteArray& bytes, QString* reason) {
        QFile told(Path(QStringLiteral("reason.txt")));
        told.remove();
        const auto saved = testsupport::RunAsUser(user, [&] {
            QString error;
            const bool ok = WriteWholeFile(QFile::decodeName(target), bytes, &error);
            QFile out(Path(QStringLiteral("reason.txt")));
            return out.open(QIODevice::WriteOnly) && out.write(error.toUtf8()) >= 0 && ok;
        });
        *reason = QString::fromUtf8(Read(told.fileName()));
        told.remove();
        return saved;
    };

    // Shared through the list: a's file, which b may write too (and a's
    // group may not use).
    setOwner(a->uid, a->gid, 0600);
    const int listed = QProcess::execute(QStringLiteral("setfacl"),
                                         {QStringLiteral("-m"), QStringLiteral("u:%1:rw,u:%2:rw")
                                                                    .arg(QString::fromStdString(a->name),
                                                                         QString::fromStdString(b->name)),
                                          QFile::decodeName(target)});
    const QByteArray list = AccessList(QFile::decodeName(target));
    if (listed != 0 || list.isEmpty())
        GTEST_SKIP() << "setfacl is missing or the file system keeps no access lists";
    QString reason;
    for (const auto& user : {*b, *a, *b}) {
        SCOPED_TRACE(user.name);
        const QByteArray bytes = QByteArray("saved by ") + user.name.c_str();
        EXPECT_EQ(saveAs(user, bytes, &reason), std::optional<bool>(true)) << reason.toStdString();
        EXPECT_EQ(Read(QFile::decodeName(target)), bytes);
        EXPECT_EQ(AccessList(QFile::decodeName(target)), list) << "the access list is kept";
    }

    // The administrator's save keeps the owner, the group and the mode.
    ASSERT_EQ(removexattr(target.constData(), "system.posix_acl_access"), 0);
    setOwner(a->uid, a->gid, 0640);
    EXPECT_TRUE(WriteWholeFile(QFile::decodeName(target), "saved by the administrator", &reason))
        << reason.toStdString();
    struct stat st {};
    ASSERT_EQ(stat(target.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, a->uid);
    EXPECT_EQ(st.st_gid, a->gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Shared through a group its owner is not in: b's save would leave a
    // without access.
    setOwner(a->uid, b->gid, 0660);
    ASSERT_EQ(stat(target.constData(), &st), 0);
    const QByteArray kept = Read(QFile::decodeName(target));
    EXPECT_EQ(saveAs(*b, "saved by daemon", &reason), std::optional<bool>(false));
    EXPECT_TRUE(reason.startsWith(QFile::decodeName(target) + QStringLiteral(": ")) &&
                reason.contains(QStringLiteral("Operation not permitted")) &&
                reason.contains(QString::fromStdString(a->name)))
        << reason.toStdString();
    struct stat after {};
    ASSERT_EQ(stat(target.constData(), &after), 0);
    EXPECT_EQ(Read(QFile::decodeName(target)), kept);
    EXPECT_EQ(after.st_ino, st.st_ino);
    EXPECT_EQ(after.st_uid, a->uid);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("shared.csv")});
}

namespace {

// Work run in a child process that has a process space (PID namespace) and
// a process list of its own, as a sandboxed start of the program has: its
// exit code, 77 when the system does not allow it, -1 after a crash.
int RunInOwnProcessSpace(const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(77);
        const pid_t first = fork(); // the first process of the new space
        if (first < 0)
            _exit(77);
        if (first == 0) {
            if (mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0 || getpid() != 1)
                _exit(77);
            _exit(work() ? 0 : 1);
        }
        int status = 0;
        _exit(waitpid(first, &status, 0) == first && WIFEXITED(status) ? WEXITSTATUS(status) : 3);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A save running in one process space is never taken for a leftover by a
// save in another on the same machine, which cannot see its process: both
// finish, whichever starts first.
TEST_F(WholeFile, SavesFromTwoProcessSpacesNeverSweepEachOther)
{
    const QString target = Put(QStringLiteral("walk1.fow"), kEarlier);
    const QStringList before = Files();
    if (RunInOwnProcessSpace([] { return true; }) == 77)
        GTEST_SKIP() << "this machine lets no process start a process space of its own here";

    // This process saves, and the other space saves meanwhile.
    {
        QString error;
        const std::unique_ptr<QFileDevice> file = OpenWholeFile(target, &error);
        ASSERT_NE(file, nullptr) << error.toStdString();
        ASSERT_EQ(file->write("saved here"), 10);
        EXPECT_EQ(RunInOwnProcessSpace([&] { return WriteWholeFile(target, "saved in the other space"); }), 0);
        EXPECT_EQ(Read(target), QByteArray("saved in the other space"));
        EXPECT_TRUE(CommitWholeFile(*file, &error)) << error.toStdString();
        EXPECT_EQ(Read(target), QByteArray("saved here"));
        EXPECT_EQ(Files(), before);
    }

    // The other space saves, and this process saves meanwhile.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    int result = -1;
    std::thread other([&] {
        result = RunInOwnProcessSpace([&] {
            close(toParent[0]);
            close(toChild[1]); // a test that fails before it says go ends this one
            const std::unique_ptr<QFileDevice> file = OpenWholeFile(target);
            const bool written = file && file->write("saved in the other space") == 24 && file->flush();
            char go = 0;
            if (write(toParent[1], "w", 1) != 1 || read(toChild[0], &go, 1) != 1 || !written)
                return false;
            return CommitWholeFile(*file);
        });
    });
    char ready = 0;
    const bool started = read(toParent[0], &ready, 1) == 1;
    QString error;
    if (started) {
        EXPECT_EQ(Files().size(), before.size() + 1);
        EXPECT_TRUE(WriteWholeFile(target, "saved here", &error)) << error.toStdString();
        EXPECT_EQ(Files().size(), before.size() + 1) << "the other space's save was swept";
    }
    EXPECT_EQ(write(toChild[1], "g", 1), 1);
    other.join();
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        close(fd);
    ASSERT_TRUE(started);
    EXPECT_EQ(result, 0) << "the other space's save could not finish";
    EXPECT_EQ(Read(target), QByteArray("saved in the other space"));
    EXPECT_EQ(Files(), before);
}

// Every name the file system takes can be saved, however little room it
// leaves for the temporary file's name, and the next save still knows the
// leftovers of a killed one.
TEST_F(WholeFile, EveryNameTheSystemTakesCanBeSaved)
{
    const struct {
        const char* what;
        QString name;
    } names[] = {
        {"200 characters", QString(196, QLatin1Char('n')) + QStringLiteral(".fow")},
        {"215 characters", QString(211, QLatin1Char('n')) + QStringLiteral(".fow")},
        {"240 characters", QString(236, QLatin1Char('n')) + QStringLiteral(".fow")},
        {"255 characters", QString(251, QLatin1Char('n')) + QStringLiteral(".fow")},
        {"255 bytes of two-byte letters", QString(125, QChar(0x00E4)) + QStringLiteral(".csv")},
        {"a long extension", QStringLiteral("x.") + QString(250, QLatin1Char('e'))},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.what);
        const QString target = Put(n.name, kEarlier);
        ASSERT_TRUE(QFileInfo::exists(target)) << "the system does not take the name";
        const QStringList before = Files();

        EXPECT_TRUE(KilledDuringASave(target)) << "the save did not get as far as writing";

        QString error;
        EXPECT_TRUE(WriteWholeFile(target, "saved", &error)) << error.toStdString();
        EXPECT_EQ(Read(target), QByteArray("saved"));
        EXPECT_EQ(Files(), before) << "a leftover was not known";
        QFile::remove(target);
    }
}
