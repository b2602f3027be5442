// The binary archive read as a document reads an object it does not know in
// advance: ReadObject with every storable class registered, so the class
// records, the object table and the class lookup by name are all input.
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/StorableClasses.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "platform/object/Object.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    // Referencing the table keeps every library of a storable class loaded,
    // so each class is registered under its name.
    (void)fuzzsupport::StorableClasses();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        CArchive ar(&bytes, CArchive::load);
        std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CObject)));
    } catch (const CArchiveException&) {
        // The archive's refusal of a damaged record.
    }
    fuzzsupport::EndInput();
    return 0;
}
