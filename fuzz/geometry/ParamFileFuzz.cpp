// The optimizer's parameter file; its result codes are the refusals.
#include "fuzz/common/FuzzSupport.h"

#include "geometry/DecGradOpt.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("optimizer.txt"), data, size);
    CDecGradOpt optimizer;
    (void)optimizer.ReadParamFile(path.toLocal8Bit().constData());
    fuzzsupport::EndInput();
    return 0;
}
