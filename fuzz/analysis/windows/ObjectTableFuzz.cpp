// Object tables (".xml"), opened as the table window opens them. The
// document refuses damage with its own message; anything else is a finding.
#include "fuzz/common/FuzzGui.h"
#include "fuzz/common/FuzzSupport.h"

#include "analysis/windows/ObjDataDoc.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    fuzzsupport::EnsureGuiApplication();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("table.xml"), data, size);
    {
        CObjDataDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.OnOpenDocument(path);
    }
    fuzzsupport::EndInput();
    return 0;
}
