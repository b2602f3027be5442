// "orvan.xml", the named settings profiles: the file is loaded as the
// program loads it at start-up, then every profile it names is selected.
#include "fuzz/common/FuzzSupport.h"

#include "app/profiles/OrvanProfiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    fuzzsupport::WriteScratchFile(QStringLiteral("orvan.xml"), data, size);
    COrvanProfiles profiles;
    profiles.LoadProfiles(fuzzsupport::ScratchFolder() + QLatin1Char('/'));
    const QStringList names = profiles.m_Profiles.m_ProfileNames.keys();
    for (const QString& name : names)
        profiles.SelectProfile(name, TRUE);
    fuzzsupport::EndInput();
    return 0;
}
