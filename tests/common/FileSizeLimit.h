#pragma once
// A full disk for one piece of work: it runs in a child process whose files
// may not grow past a limit (SIGXFSZ ignored, so a write past it fails with
// EFBIG instead of ending the child). Tests check what the work left on disk
// and what it answered.

#include "tests/common/ChildProcess.h"

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <optional>

namespace testsupport {

// The answer of work run under the file-size limit; empty when the child
// did not end normally (a crash). work must not rely on GoogleTest's checks,
// which the child cannot report.
inline std::optional<bool> RunWithFileSizeLimit(rlim_t limitBytes, const std::function<bool()>& work)
{
    return RunInChild(
        [limitBytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limitBytes, limitBytes};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        work);
}

} // namespace testsupport
