// The binary archive as each storable class reads its own record: the first
// byte picks the class (see StorableClasses.h), the rest is the archive.
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/StorableClasses.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "platform/object/Object.h"
#include "platform/object/RuntimeClass.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzzsupport::BeginInput();
    const auto& classes = fuzzsupport::StorableClasses();
    const CRuntimeClass* cls = classes[data[0] % classes.size()];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    std::unique_ptr<CObject> object = cls->CreateObject();
    try {
        CArchive ar(&bytes, CArchive::load);
        object->Serialize(ar);
    } catch (const CArchiveException&) {
        // The archive's refusal of a damaged record.
    }
    fuzzsupport::EndInput();
    return 0;
}
