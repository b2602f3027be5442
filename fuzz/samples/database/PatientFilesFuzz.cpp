// The two patient exchange files: the same bytes go to the RecDate patient
// file reader and to the BDT reader, and each record they accept becomes the
// patient the form would add. Both readers refuse by their return value; any
// crash or sanitizer report is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "samples/database/BdtFile.h"
#include "samples/database/RecDateImportFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ImportFileError error;
    RecDateRecord recdate;
    if (ReadRecDateImportFile(bytes, recdate, error))
        (void)RecDatePatient(recdate);
    else
        (void)error.Message();
    (void)ReadRecDateRecord(bytes, 2);
    BdtRecord bdt;
    if (ReadBdtFile(bytes, bdt, error))
        (void)BdtPatient(bdt);
    else
        (void)error.Message();
    fuzzsupport::EndInput();
    return 0;
}
