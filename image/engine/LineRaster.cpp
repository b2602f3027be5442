#include "image/engine/LineRaster.h"

#include <cstdint>
#include <cstdlib>

namespace {
// 16.16 fixed point; the running value is kept in 64 bits so that lines
// beyond the 16-bit range still come out as the same points would.
constexpr std::int64_t kOne = 65536;
constexpr std::int64_t kHalf = 0x8000;

int IntegerPart(std::int64_t fixed)
{
    // Arithmetic shift: the integer part rounds towards minus infinity.
    return int(fixed >> 16);
}
} // namespace

int CLineRaster::Create(int x1, int y1, int x2, int y2)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int adx = std::abs(dx);
    const int ady = std::abs(dy);
    m_points.clear();
    m_points.shrink_to_fit();
    m_points.reserve(std::size_t(adx) + std::size_t(ady) + 1);
    m_points.emplace_back(x1, y1);

    if (adx > ady) {
        std::int64_t acc = std::int64_t(y1) * kOne + kHalf;
        const std::int64_t step = (std::int64_t(dy) * kOne) / adx;
        const int sx = x2 < x1 ? -1 : 1;
        for (int x = x1; x != x2 - sx;) {
            acc += step;
            x += sx;
            m_points.emplace_back(x, IntegerPart(acc));
        }
    } else {
        if (ady == 0)
            return 1;
        std::int64_t acc = std::int64_t(x1) * kOne + kHalf;
        const std::int64_t step = (std::int64_t(dx) * kOne) / ady;
        const int sy = y2 < y1 ? -1 : 1;
        for (int y = y1; y != y2 - sy;) {
            acc += step;
            y += sy;
            m_points.emplace_back(IntegerPart(acc), y);
        }
    }
    m_points.emplace_back(x2, y2);
    return 1;
}
