// The AVI chunk counter, as the video dialog counts the frames a recorded
// file really holds: any RIFF structure, however nested or cut, gives a
// count or -1; a crash, a stack overflow or a hang is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "capture/AviFrameCount.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    (void)CountAviFrames(fuzzsupport::WriteScratchFile(QStringLiteral("video.avi"), data, size));
    fuzzsupport::EndInput();
    return 0;
}
