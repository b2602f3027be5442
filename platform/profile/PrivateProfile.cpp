/*
 * Offers INI settings as free functions that keep no document between calls. Each call goes
 * through ReadFile or EditFile, which lock one shared mutex, load the file into a fresh CIniFile
 * and run a small lambda on it. An edit's lambda reports whether the document changed, and that
 * decides whether the file is written.
 */
#include "platform/profile/PrivateProfile.h"

#include "platform/profile/IniFile.h"

#include <mutex>

namespace {

// One mutex for all files and not recursive, so a lambda run under it must not call the functions
// below.
std::mutex g_profileMutex;

enum class Edit { Refused, Unchanged, Changed };

// Runs `edit` on the file's contents and saves them when it changed something.
template <typename EditFn>
bool EditFile(const QString& iniFile, EditFn edit)
{
    // Held from load to save; otherwise two writers could load the same contents and the later
    // save would drop the other's entry.
    std::lock_guard lock(g_profileMutex);
    CIniFile ini;
    // A file that exists but cannot be read must not be replaced by the one
    // entry being written.
    if (ini.Load(iniFile) == CIniFile::LoadResult::Failed)
        return false;
    // A missing file gets this far as an empty document: setting a key then creates the file,
    // while deleting from it is Unchanged and writes nothing.
    switch (edit(ini)) {
    case Edit::Refused: return false;
    case Edit::Unchanged: return true;
    case Edit::Changed: break;
    }
    return ini.Save(iniFile);
}

// The plain auto return type gives the result by value, so it outlives the local document.
template <typename Read>
auto ReadFile(const QString& iniFile, Read read)
{
    std::lock_guard lock(g_profileMutex);
    CIniFile ini;
    ini.Load(iniFile); // an unreadable file reads as an empty one
    return read(ini);
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& iniFile)
{
    return ReadFile(iniFile, [&](const CIniFile& ini) { return ini.GetString(section, key, def); });
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& iniFile)
{
    return ReadFile(iniFile, [&](const CIniFile& ini) { return ini.GetInt(section, key, def); });
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& iniFile)
{
    return EditFile(iniFile, [&](CIniFile& ini) {
        return ini.SetString(section, key, value) ? Edit::Changed : Edit::Refused;
    });
}

bool WritePrivateProfileInt(const QString& section, const QString& key, long value, const QString& iniFile)
{
    return WritePrivateProfileString(section, key, QString::number(value), iniFile);
}

bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& iniFile)
{
    return EditFile(iniFile, [&](CIniFile& ini) {
        return ini.DeleteKey(section, key) ? Edit::Changed : Edit::Unchanged;
    });
}

bool DeletePrivateProfileSection(const QString& section, const QString& iniFile)
{
    return EditFile(iniFile, [&](CIniFile& ini) {
        return ini.DeleteSection(section) ? Edit::Changed : Edit::Unchanged;
    });
}

QStringList GetPrivateProfileSectionNames(const QString& iniFile)
{
    return ReadFile(iniFile, [](const CIniFile& ini) { return ini.SectionNames(); });
}

QStringList GetPrivateProfileKeys(const QString& section, const QString& iniFile)
{
    return ReadFile(iniFile, [&](const CIniFile& ini) { return ini.Keys(section); });
}
