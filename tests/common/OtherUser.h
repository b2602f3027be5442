#pragma once
// Work done as another user of the machine: in a child process that takes
// the user's id and groups (which only the administrator may do), so that
// the system checks permissions as it would for that user. Tests check what
// the work left on disk and what it answered.

#include "tests/common/ChildProcess.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

struct User {
    std::string name;
    uid_t uid;
    gid_t gid; // the user's first group
};

// The user of that name, when the machine has one and this process may act
// as them.
inline std::optional<User> OtherUser(const char* name)
{
    const passwd* user = getpwnam(name);
    if (!user || geteuid() != 0)
        return std::nullopt;
    return User{user->pw_name, user->pw_uid, user->pw_gid};
}

// The answer of work run as user; empty when the child could not become
// the user or did not end normally (a crash). work must not rely on
// GoogleTest's checks, which the child cannot report.
inline std::optional<bool> RunAsUser(const User& user, const std::function<bool()>& work)
{
    return RunInChild(
        [&user] {
            return initgroups(user.name.c_str(), user.gid) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
        },
        work);
}

} // namespace testsupport
