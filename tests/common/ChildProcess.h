#pragma once
// Work done in a child process made for it, so that what the child changes
// about itself (its limits, its user) leaves the test process as it was.
// Tests check what the work left on disk and what it answered.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace testsupport {

// The answer of work, run in a child process after prepare; empty when
// prepare failed or the child did not end normally (a crash). Neither may
// rely on GoogleTest's checks, which the child cannot report.
inline std::optional<bool> RunInChild(const std::function<bool()>& prepare, const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (!prepare())
            _exit(2);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

} // namespace testsupport
