#pragma once
// The system's special folders, the program's data folder, folders that must
// take files, and free disk space.

#include <QString>

// Folder ids of the calls that ask for a special folder.
enum : int {
    CSIDL_DESKTOP = 0x00,
    CSIDL_PERSONAL = 0x05,
    CSIDL_APPDATA = 0x1A,
    CSIDL_LOCAL_APPDATA = 0x1C,
    CSIDL_COMMON_APPDATA = 0x23,
};

// The folder of that id without a trailing '/'; empty for an id without a
// folder on this system.
QString GetSpecialFolderPath(int csidl);

// The folder that holds the data of all programs: the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), without a trailing '/'.
QString GetCommonAppDataFolder();

// The program's data folder, "Kalvosys/Torvex/" under the common data folder,
// with a trailing '/'. The one place that names it; it is not created here.
QString GetTorvexDataFolder();

// Free space of the volume that holds the path, in MB (bytes >> 20). On
// failure a message box names the error and the path, and -1 is returned.
int GetFreeDiskSpaceMB(const QString& path);

// Makes the folder with every missing level and writes (and removes) a probe
// file in it, so that a folder the user names for files later written there
// is known to take them. False when either fails, with the reason (the
// system's words) in `reason` when given.
bool MakeWritableFolder(const QString& folder, QString* reason = nullptr);
