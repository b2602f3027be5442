// Built into every program of the sanitizer build (TORVEX_SANITIZE).
//
// With g++ the address and the undefined-behaviour sanitizers are two
// runtime libraries, each with a report file of its own. The
// undefined-behaviour runtime sets its file through an entry point that the
// address runtime, loaded first, answers: it moves the address runtime's
// file to UBSAN_OPTIONS' log_path, and its own reports stay on standard
// error, where a report of a child process is lost unless its parent shows
// the child's error output. So each program sets that runtime's own report
// file when it starts: UBSAN_OPTIONS' log_path with ".ubsan" added (the
// runtime adds ".<pid>"), beside the address runtime's files. A forked child
// keeps the setting and writes a file of its own.
//
// Where one runtime serves both (clang), log_path already holds for both and
// nothing is changed.

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using SetReportPath = void (*)(const char*);

// The value of log_path in UBSAN_OPTIONS; empty when it is not set. The
// runtime separates its options by ':', ',' or white space.
std::string UbsanLogPath()
{
    const char* options = std::getenv("UBSAN_OPTIONS");
    if (!options)
        return {};
    const std::string text(options);
    const std::string separators = ":, \t\r\n";
    const std::string key = "log_path=";
    std::string path;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        if (text.compare(at, key.size(), key) == 0)
            path = text.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return path;
}

__attribute__((constructor)) void SendUbsanReportsToFiles()
{
    const std::string path = UbsanLogPath();
    if (path.empty() || path == "stderr" || path == "stdout")
        return;
    // The runtime that holds the undefined-behaviour handlers.
    Dl_info where{};
    void* handler = dlsym(RTLD_DEFAULT, "__ubsan_handle_add_overflow");
    if (!handler || !dladdr(handler, &where) || !where.dli_fname)
        return;
    void* runtime = dlopen(where.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!runtime)
        return;
    auto own = reinterpret_cast<SetReportPath>(dlsym(runtime, "__sanitizer_set_report_path"));
    auto first = reinterpret_cast<SetReportPath>(dlsym(RTLD_DEFAULT, "__sanitizer_set_report_path"));
    if (own && own != first)
        own((path + ".ubsan").c_str());
    dlclose(runtime);
}

} // namespace
