#include "platform/archive/FileAccess.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The access list as the system stores it: a version word, then entries of
// a tag, the permission bits and the user or group id, little-endian.
constexpr char kAccessList[] = "system.posix_acl_access";
constexpr quint16 kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20;

struct Entry {
    quint16 tag;
    quint16 perm;
    quint32 id;
};

QString ErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The access list of the file at path; empty when it has none (or its file
// system keeps none). False with the system's error when it cannot be read.
bool ReadAccessList(const QByteArray& path, QByteArray* list, int* error)
{
    list->clear();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.constData(), kAccessList, nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA || errno == ENOTSUP)
                return true;
            *error = errno;
            return false;
        }
        list->resize(size);
        const ssize_t read = ::getxattr(path.constData(), kAccessList, list->data(), list->size());
        if (read >= 0) {
            list->resize(read);
            return true;
        }
        if (errno != ERANGE) {
            *error = errno;
            return false;
        }
    }
    *error = ERANGE;
    return false;
}

// The entries of a stored access list, or those the permission bits alone
// stand for.
std::vector<Entry> Entries(const QByteArray& list, mode_t mode)
{
    std::vector<Entry> entries;
    const auto word = [&](qsizetype at, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | quint8(list.at(at + i));
        return value;
    };
    for (qsizetype at = 4; at + 8 <= list.size(); at += 8)
        entries.push_back({quint16(word(at, 2)), quint16(word(at + 2, 2)), word(at + 4, 4)});
    if (entries.empty())
        entries = {{kUserObj, quint16(mode >> 6 & 7), 0}, {kGroupObj, quint16(mode >> 3 & 7), 0},
                   {kOther, quint16(mode & 7), 0}};
    return entries;
}

// What a user (with those groups) may do with a file of that owner, group
// and entries, as the system decides it.
quint16 Access(const std::vector<Entry>& entries, uid_t owner, gid_t group, uid_t user, const QList<gid_t>& groups)
{
    quint16 mask = 7, userObj = 0, groupObj = 0, other = 0;
    for (const Entry& e : entries) {
        if (e.tag == kMask)
            mask = e.perm;
        else if (e.tag == kUserObj)
            userObj = e.perm;
        else if (e.tag == kGroupObj)
            groupObj = e.perm;
        else if (e.tag == kOther)
            other = e.perm;
    }
    if (user == owner)
        return userObj;
    for (const Entry& e : entries)
        if (e.tag == kUser && e.id == user)
            return e.perm & mask;
    bool member = false;
    quint16 granted = 0;
    if (groups.contains(group)) {
        member = true;
        granted |= groupObj;
    }
    for (const Entry& e : entries)
        if (e.tag == kGroup && groups.contains(gid_t(e.id))) {
            member = true;
            granted |= e.perm;
        }
    return member ? quint16(granted & mask) : other;
}

// The groups of a user as the system's user list gives them; this process's
// own for itself.
QList<gid_t> GroupsOf(uid_t user)
{
    QList<gid_t> groups;
    if (user == ::geteuid()) {
        groups.append(::getegid());
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> list(std::max(count, 0));
        if (count > 0 && ::getgroups(count, list.data()) == count)
            groups.append(QList<gid_t>(list.begin(), list.end()));
        return groups;
    }
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return groups;
    int count = 64;
    std::vector<gid_t> list(count);
    if (::getgrouplist(found->pw_name, found->pw_gid, list.data(), &count) < 0) {
        list.resize(count);
        if (::getgrouplist(found->pw_name, found->pw_gid, list.data(), &count) < 0)
            count = 0;
    }
    groups.append(QList<gid_t>(list.begin(), list.begin() + count));
    return groups;
}

// The users of a group: those it lists and those it is the first group of.
QList<uid_t> MembersOf(gid_t group)
{
    static QMutex userList; // the system's walk of its user list is shared
    const QMutexLocker lock(&userList);
    QList<uid_t> members;
    std::vector<char> buffer(65536);
    struct group found {};
    struct group* result = nullptr;
    if (::getgrgid_r(group, &found, buffer.data(), buffer.size(), &result) == 0 && result)
        for (char** name = result->gr_mem; name && *name; ++name)
            if (const passwd* user = ::getpwnam(*name))
                members.append(user->pw_uid);
    ::setpwent();
    while (const passwd* user = ::getpwent())
        if (user->pw_gid == group)
            members.append(user->pw_uid);
    ::endpwent();
    return members;
}

QString UserName(uid_t user)
{
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString::number(user);
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

bool KeepAccess(int newFile, const QString& target, QString* reason)
{
    const QByteArray path = QFile::encodeName(target);
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = QStringLiteral("%1: %2").arg(target, why);
        return false;
    };
    struct stat old {};
    if (::stat(path.constData(), &old) != 0)
        return true;
    QByteArray list;
    int error = 0;
    if (!ReadAccessList(path, &list, &error))
        return fail(QStringLiteral("its access list cannot be read (%1)").arg(ErrorText(error)));

    // Owner and group first: giving a file away clears bits that are set
    // again below.
    struct stat now {};
    if (::fstat(newFile, &now) != 0)
        return fail(ErrorText(errno));
    int ownerError = 0;
    if (now.st_uid != old.st_uid && ::fchown(newFile, old.st_uid, gid_t(-1)) != 0)
        ownerError = errno;
    int groupError = 0;
    if (now.st_gid != old.st_gid && ::fchown(newFile, uid_t(-1), old.st_gid) != 0)
        groupError = errno;

    if (!list.isEmpty()) {
        if (::fsetxattr(newFile, kAccessList, list.constData(), list.size(), 0) != 0)
            return fail(QStringLiteral("its access list cannot be kept (%1)").arg(ErrorText(errno)));
    } else if (::fremovexattr(newFile, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) {
        // A list the folder gave the new file, which the old one did not have.
        return fail(QStringLiteral("its permissions cannot be kept (%1)").arg(ErrorText(errno)));
    }
    if (::fchmod(newFile, old.st_mode & 07777) != 0)
        return fail(QStringLiteral("its permissions cannot be kept (%1)").arg(ErrorText(errno)));
    if (!ownerError && !groupError)
        return true;

    // The file changes hands: fine when no one who could use it loses by it.
    if (::fstat(newFile, &now) != 0)
        return fail(ErrorText(errno));
    const std::vector<Entry> entries = Entries(list, old.st_mode);
    QList<uid_t> concerned = {old.st_uid, now.st_uid};
    concerned += MembersOf(old.st_gid);
    if (now.st_gid != old.st_gid)
        concerned += MembersOf(now.st_gid);
    for (const uid_t user : concerned) {
        if (user == 0)
            continue; // the administrator is not held back by permissions
        const QList<gid_t> groups = GroupsOf(user);
        const quint16 before = Access(entries, old.st_uid, old.st_gid, user, groups);
        const quint16 after = Access(entries, now.st_uid, now.st_gid, user, groups);
        if ((after & before) != before)
            return fail(QStringLiteral("its %1 cannot be kept (%2), and %3 would lose access to it")
                            .arg(ownerError ? QStringLiteral("owner") : QStringLiteral("group"),
                                 ErrorText(ownerError ? ownerError : groupError), UserName(user)));
    }
    return true;
}
