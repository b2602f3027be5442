#include "platform/util/ColorUtils.h"

#include <array>

COLORREF GetIndexColor(int index)
{
    static constexpr std::array<COLORREF, 11> colours = {
        RGB(255, 0, 0),     // red
        RGB(0, 0, 255),     // blue
        RGB(255, 0, 255),   // magenta
        RGB(0, 255, 255),   // cyan
        RGB(128, 128, 0),   // olive
        RGB(255, 64, 64),   // light red
        RGB(64, 64, 255),   // light blue
        RGB(255, 64, 255),  // pink
        RGB(64, 128, 255),  // azure
        RGB(255, 128, 128), // salmon
        RGB(128, 128, 128), // grey
    };
    if (index < 0 || index >= int(colours.size()))
        return RGB(0, 0, 0);
    return colours[std::size_t(index)];
}
