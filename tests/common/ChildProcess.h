#pragma once
// A piece of work in a child process of the test, under conditions the test
// process itself must not take on (a file-size limit, another user). Tests
// check what the work left on disk and what it answered.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace testsupport {

// The answer of work in a child process that first runs enter (which sets
// the child's conditions; false ends the child as failed to start); empty
// when the child did not start or did not end normally (a crash). work must
// not rely on GoogleTest's checks, which the child cannot report.
inline std::optional<bool> RunInChildProcess(const std::function<bool()>& enter, const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (!enter())
            _exit(2);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

} // namespace testsupport
