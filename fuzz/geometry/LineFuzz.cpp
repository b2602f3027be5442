// The text form of lines: lines are loaded one after the other until the
// text ends or fails, and each one read is used.
#include "fuzz/common/FuzzSupport.h"

#include "geometry/Line.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("lines.txt"), data, size);
    std::ifstream in(path.toStdString());
    Line previous;
    Line line;
    while (line.Load(in)) {
        (void)line.GetAtan2Direction();
        (void)line.GetEnd();
        (void)line.IntersectionPointWithLine(previous, 1);
        previous = line;
    }
    fuzzsupport::EndInput();
    return 0;
}
