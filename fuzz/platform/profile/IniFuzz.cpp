// INI settings files: loaded, then every section and key read as the
// settings code reads them, and one key written into the document.
#include "fuzz/common/FuzzSupport.h"

#include "platform/profile/IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("settings.ini"), data, size);
    CIniFile ini;
    if (ini.Load(path) == CIniFile::LoadResult::Loaded) {
        for (const QString& section : ini.SectionNames()) {
            for (const QString& key : ini.Keys(section)) {
                (void)ini.GetString(section, key, QString());
                (void)ini.GetInt(section, key, 0);
            }
        }
        ini.SetString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("Value"));
        (void)ini.Text();
    }
    fuzzsupport::EndInput();
    return 0;
}
