// Class files (".classes"), as a settings profile loads them, then every
// class named as the tables name it. A damaged file throws the archive's
// error (the profile selection reports it); anything else is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "analysis/engine/Classes.h"
#include "platform/archive/ArchiveException.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("profile.classes"), data, size);
    CClasses classes;
    try {
        classes.LoadFile(path);
        for (int i = 0; i <= classes.GetPrototypeCount() && i < 64; ++i)
            (void)classes.GetClassName(i);
    } catch (const CArchiveException&) {
    }
    fuzzsupport::EndInput();
    return 0;
}
