// "MorphologyResult.txt", the analyser's file in a sample folder, read into
// the report's percentages. The reader refuses by its return value; a
// percentage outside 0..100 after a read it accepted, a crash or a
// sanitizer report is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "samples/reports/MorphologyResult.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("MorphologyResult.txt"), data, size);
    MorphologyPercentages morphology;
    if (ReadMorphologyResult(path, morphology)) {
        for (int value : {morphology.normal, morphology.head, morphology.midpiece, morphology.tail,
                          morphology.leukocytes, morphology.roundCells})
            if (value < 0 || value > 100)
                std::abort();
    }
    fuzzsupport::EndInput();
    return 0;
}
