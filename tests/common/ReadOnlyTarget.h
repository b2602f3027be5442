#pragma once
// A file the user marked read-only (mode 0444), and what a save over it must
// leave: the same file (inode), the same bytes and the same mode. The save is
// tried by the administrator (the tests run as root) and by an ordinary user
// in a child process, for whom renaming over the file would need only the
// folder's write right.

#include "tests/common/OtherUser.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// A file as a save must leave it.
struct FileState {
    bool exists = false;
    ino_t inode = 0;
    mode_t mode = 0;
    QByteArray bytes;

    bool operator==(const FileState&) const = default;
    std::string Describe() const
    {
        if (!exists)
            return "(missing)";
        return "inode " + std::to_string(inode) + ", mode " + std::to_string(mode & 07777) + ", " +
               std::to_string(bytes.size()) + " bytes " + bytes.left(32).toHex().toStdString();
    }
};

inline FileState StateOf(const QString& path)
{
    FileState state;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return state;
    state.exists = true;
    state.inode = st.st_ino;
    state.mode = st.st_mode;
    QFile file(path);
    state.bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    return state;
}

// Mode 0444: no one may write it.
inline bool MarkReadOnly(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0444) == 0;
}

// The ordinary user a test runs work as, when it may change its user.
inline std::optional<User> OrdinaryUser()
{
    return OtherUser("nobody");
}

// The answer of work run in a child process as the user "nobody"; empty
// when the child did not end normally. Only for a process that may change
// its user (OrdinaryUser()); work must not rely on GoogleTest's checks.
inline std::optional<bool> RunAsOrdinaryUser(const std::function<bool()>& work)
{
    const std::optional<User> nobody = OrdinaryUser();
    if (!nobody)
        return std::nullopt;
    return RunAsUser(*nobody, work);
}

} // namespace testsupport
