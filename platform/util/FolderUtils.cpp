/*
 * Finds the folders the program works with and checks what they can hold. The folder lookups build
 * on one another, from a folder id through the common data folder to the program's own, and create
 * nothing. Only MakeWritableFolder changes the disk. It reports failure through its result and
 * leaves telling the user to the caller, whereas GetFreeDiskSpaceMB shows a message box itself.
 */
#include "platform/util/FolderUtils.h"

#include "platform/msgbox/MessageBox.h"
#include "platform/util/PathUtils.h"

#include <QFile>
#include <QTemporaryFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <sys/statvfs.h>

QString GetSpecialFolderPath(int csidl)
{
    QStandardPaths::StandardLocation location;
    switch (csidl) {
    case CSIDL_DESKTOP: location = QStandardPaths::DesktopLocation; break;
    case CSIDL_PERSONAL: location = QStandardPaths::DocumentsLocation; break;
    // Three ids share one folder, so files stored under them must not rely on the id to keep them
    // apart.
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA: location = QStandardPaths::GenericDataLocation; break;
    default: return QString();
    }
    return RemoveTrailingBackslash(QStandardPaths::writableLocation(location));
}

QString GetCommonAppDataFolder()
{
    return GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
}

QString GetTorvexDataFolder()
{
    return GetCommonAppDataFolder() + QStringLiteral("/Kalvosys/Torvex/");
}

namespace {
// The system's error number for a path whose volume cannot be read.
unsigned long FreeSpaceError(const QString& path)
{
    struct statvfs info {};
    errno = 0;
    // Asked only after QStorageInfo has failed; if this call succeeds, the message shows error 0.
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return static_cast<unsigned long>(errno);
    return 0;
}
} // namespace

int GetFreeDiskSpaceMB(const QString& path)
{
    // The shift rounds down to whole MB: 5,368,709,120 bytes give 5120, and anything below
    // 1,048,576 gives 0.
    const QStorageInfo storage(path);
    if (storage.isValid() && storage.isReady())
        return static_cast<int>(storage.bytesFree() >> 20);

    const QString text = QStringLiteral("error: %1:  could not get free space for \"%2\"\n")
                             .arg(FreeSpaceError(path))
                             .arg(path);
    AfxMessageBox(text, MB_OK);
    return -1;
}

bool MakeWritableFolder(const QString& folder, QString* reason)
{
    const QString path = RemoveTrailingBackslash(folder);
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No folder is named."));
    std::error_code error;
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    // With an error code passed in, a failure does not throw. The return value is no test, as it
    // is also false for a folder that already exists.
    std::filesystem::create_directories(native, error);
    if (error)
        return fail(QString::fromLocal8Bit(error.message().c_str()));
    if (!std::filesystem::is_directory(native, error))
        return fail(QStringLiteral("It is not a folder."));
    // Opening a real file shows whether the folder takes one. The X's become a unique name, and
    // the file is deleted when the probe goes out of scope.
    QTemporaryFile probe(path + QStringLiteral("/.torvex-probe-XXXXXX"));
    if (!probe.open())
        return fail(probe.errorString());
    return true;
}
