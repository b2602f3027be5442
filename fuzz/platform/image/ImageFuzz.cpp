// Image files through CDIB::Read, which decodes whatever format the content
// is; a refused file leaves the image as it was.
#include "fuzz/common/FuzzSupport.h"

#include "platform/image/DIB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("input.img"), data, size);
    CDIB image;
    image.InitDIB(3, 2, 8);
    if (!image.Read(path)) {
        // A refusal changes nothing.
        if (image.GetWidth() != 3 || image.GetHeight() != 2 || image.GetBitCount() != 8)
            std::abort();
    } else if (image.IsEmpty()) {
        std::abort();
    }
    fuzzsupport::EndInput();
    return 0;
}
