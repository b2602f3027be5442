// The tracking start-position file, read into the tracked list of a
// 160 x 120 frame as a feature run starts from it, then the points tracked
// over one more frame. The reader refuses by taking no points; anything
// else is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "platform/image/DIB.h"
#include "tracking/engine/FolLkPyrFlow.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("start.txt"), data, size);
    static CDIB frame = [] {
        CDIB image;
        image.InitDIB(160, 120, 8);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                image.SetPixel(x, y, ((x / 8 + y / 8) % 2) ? RGB(200, 200, 200) : RGB(20, 20, 20));
        return image;
    }();
    CFolLkPyrFlow flow;
    const CRect region(10, 20, 150, 110);
    flow.Init(&frame, &region, TRUE);
    if (flow.ReadStartPositions(path) > 0)
        flow.TrackPoints();
    fuzzsupport::EndInput();
    return 0;
}
