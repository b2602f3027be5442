// Masks painted from a region into another image, and the coloured pixel
// positions of a region. Both walk the spans, so a ring's hole stays out.

#include "image/engine/AOI.h"
#include "image/engine/ColorPositionArray.h"
#include "image/engine/PixelRow.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes value into the pixels x0..x1 of target row ty, clipped to the target.
void FillTargetRun(Device* target, int ty, int x0, int x1, const BYTE value[4], int bytes)
{
    if (ty < 0 || ty >= int(target->GetHeight()))
        return;
    // Clipping comes before the address is taken, so GetPixelAddr is asked only for a pixel inside
    // the target. A run wholly to one side ends up with x0 > x1 and writes nothing.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, int(target->GetWidth()) - 1);
    if (x0 > x1)
        return;
    BYTE* p = target->GetPixelAddr(x0, ty);
    if (bytes == 1) {
        std::memset(p, value[0], std::size_t(x1 - x0 + 1));
        return;
    }
    for (int x = x0; x <= x1; ++x, p += bytes)
        std::memcpy(p, value, std::size_t(bytes));
}

} // namespace

void CAOI::DrawMask(Device* target, int ox, int oy, DWORD value) const
{
    const int bytes = int(target->GetBytes());
    BYTE pixel[4];
    PixelValueBytes(value, bytes, pixel);
    // Shifts region columns so that m_x lands on ox: with m_x = 100 and ox = 5, dx is -95 and
    // column 120 is painted at 25.
    const int dx = ox - m_x;
    for (int y = m_y; y < m_y + m_nHeight; ++y) {
        const int ty = y - m_y + oy;
        int xs = 0, xe = 0;
        for (int n = 0; GetSpanStart(n, y, xs) && GetSpanEnd(n, y, xe); ++n)
            FillTargetRun(target, ty, xs + dx, xe + dx, pixel, bytes);
    }
}

void CAOI::DrawMaskInterior(Device* target, int ox, int oy, DWORD value) const
{
    const int bytes = int(target->GetBytes());
    BYTE pixel[4];
    PixelValueBytes(value, bytes, pixel);
    const int dx = ox - m_x;
    // The first and last rows are left out, and below each span loses its two end pixels. On a
    // ring this also takes away the pixels along the hole. A span 10..11 becomes 11..10, which
    // FillTargetRun drops as empty.
    for (int y = m_y + 1; y < m_y + m_nHeight - 1; ++y) {
        const int ty = y - m_y + oy;
        int xs = 0, xe = 0;
        for (int n = 0; GetSpanStart(n, y, xs) && GetSpanEnd(n, y, xe); ++n)
            FillTargetRun(target, ty, xs + 1 + dx, xe - 1 + dx, pixel, bytes);
    }
}

void CAOI::CollectColorPositions(Device* image, CColorPositionArray* out, int threshold, int step) const
{
    // A step of zero would keep both loops from advancing.
    if (step < 1)
        step = 1;
    for (int y = m_y; y < m_y + m_nHeight; y += step) {
        const PixelRow row(image, y);
        int xs = 0, xe = 0;
        for (int n = 0; GetSpanStart(n, y, xs) && GetSpanEnd(n, y, xe); ++n) {
            // Sampling restarts at each span's own start: with step 4, a span from 7 gives 7, 11,
            // 15, whatever the rows above used.
            for (int x = xs; x <= xe; x += step) {
                const COLORREF c = row.Colour(x);
                if (int(GetGValue(c)) > threshold)
                    out->Add(c, x, y);
            }
        }
    }
}
