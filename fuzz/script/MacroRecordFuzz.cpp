// The stored macro record (a script with its names, type and code) read
// from an archive as its owner reads it: through the pointer with its class
// record, and as the bare record. The archive refuses damage with its
// error; anything else is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "script/ContScript.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        CArchive ar(&bytes, CArchive::load);
        CContScript* read = nullptr;
        ar >> read;
        std::unique_ptr<CContScript> script(read);
        if (script)
            (void)script->GetCookie();
    } catch (const CArchiveException&) {
    }
    try {
        CArchive ar(&bytes, CArchive::load);
        CContScript script;
        script.Serialize(ar);
        CContScript copy(script);
        copy.AppendCode(QStringLiteral("End Sub"));
    } catch (const CArchiveException&) {
    }
    fuzzsupport::EndInput();
    return 0;
}
