// The three image preparations before a scan. Each works on a rectangle of
// the image through row addresses: one address per row, the pixels of the
// row touched in place. Rows and columns outside the image are left out.

#include "analysis/engine/BV.h"

#include "image/engine/AOI.h"
#include "image/engine/PixelBlocks.h"
#include "platform/image/Device.h"

#include <algorithm>
#include <cstring>

namespace {

// The rectangle clipped to the image, in pixel columns and rows (end
// exclusive); empty when nothing of it lies on the image.
struct PixelSpan {
    int x0, x1, y0, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelSpan ClipToImage(const Device* image, int x0, int x1, int y0, int y1)
{
    const int w = int(image->GetWidth());
    const int h = int(image->GetHeight());
    return {std::max(x0, 0), std::min(x1, w), std::max(y0, 0), std::min(y1, h)};
}

// The new green byte of an escaped mark-coloured pixel: never the mark's own.
BYTE EscapedGreen(const CSegThres& threshold)
{
    const BYTE g = GetGValue(threshold.m_crMark);
    if (threshold.m_wMode == 2)
        return BYTE(g + 1);
    if (g == 0)
        return 1;
    // 254 is the usual replacement; a mark whose green byte is 254 itself
    // would keep its colour and its object would never be found.
    return g == 254 ? 253 : 254;
}

} // namespace

void CBV::EscapeMarkColor(Device* image, CAOI* aoi, const CSegThres& threshold)
{
    if (!image)
        return;
    const CImageAOI region = m_AOIDoc.GivenOrActiveFor(aoi, image);
    aoi = region.Get();
    if (!aoi || aoi->m_nWidth < 2 || aoi->m_nHeight < 2)
        return;
    const PixelSpan s = ClipToImage(image, aoi->m_x, aoi->m_x + aoi->m_nWidth, aoi->m_y, aoi->m_y + aoi->m_nHeight);
    if (s.Empty())
        return;
    const int bytes = int(image->GetBytes());
    const BYTE green = EscapedGreen(threshold);
    const COLORREF mark = threshold.m_crMark;
    if (bytes == 1) {
        // A grey pixel keeps the mark's green byte (Device::StoredValue), so
        // that grey is the mark on this picture whatever the mark's other
        // bytes: a traced contour painted here reads back as it.
        const BYTE g = GetGValue(mark);
        const CPixelBlockPattern<1> markBlock(g);
        for (int y = s.y0; y < s.y1; ++y) {
            BYTE* p = image->GetPixelAddr(s.x0, y);
            for (int x = s.x0; x < s.x1; ++x, ++p) {
                // Blocks without the mark value are passed over whole.
                while (x + kPixelBlock <= s.x1 && !markBlock.AnyByteEqual(p)) {
                    x += kPixelBlock;
                    p += kPixelBlock;
                }
                if (x < s.x1 && *p == g)
                    *p = green;
            }
        }
        return;
    }
    // Stored byte order blue, green, red.
    const BYTE b = GetBValue(mark), g = GetGValue(mark), r = GetRValue(mark);
    const CPixelBlockPattern<3> markBlock(b, g, r);
    const bool blocks = bytes == 3;
    for (int y = s.y0; y < s.y1; ++y) {
        BYTE* p = image->GetPixelAddr(s.x0, y);
        for (int x = s.x0; x < s.x1; ++x, p += bytes) {
            // A block none of whose bytes has its channel's mark value is
            // settled by one test; only the others need the pixel mask.
            while (blocks && x + kPixelBlock <= s.x1 &&
                   (!markBlock.AnyByteEqual(p) || !markBlock.PixelsEqual(p))) {
                x += kPixelBlock;
                p += 3 * kPixelBlock;
            }
            if (x < s.x1 && p[1] == g && p[0] == b && p[2] == r)
                p[1] = green;
        }
    }
}

void CBV::DeinterlaceAOI(Device* image, CAOI* aoi)
{
    if (!image)
        return;
    const CImageAOI region = m_AOIDoc.GivenOrActiveFor(aoi, image);
    aoi = region.Get();
    if (!aoi || aoi->m_nWidth < 2 || aoi->m_nHeight < 2)
        return;
    const int x = aoi->m_x, y = aoi->m_y, w = aoi->m_nWidth, h = aoi->m_nHeight;
    // Columns x .. x + w - 2; a row is copied down onto the next while that
    // one is not the rectangle's last row.
    const PixelSpan s = ClipToImage(image, x, x + w - 1, 0, int(image->GetHeight()));
    if (s.x0 >= s.x1)
        return;
    const std::size_t bytes = std::size_t(s.x1 - s.x0) * image->GetBytes();
    for (int r = y; r + 1 < y + h - 1; r += 2) {
        if (r < s.y0 || r + 1 >= s.y1)
            continue;
        const BYTE* from = image->GetPixelAddr(s.x0, r);
        BYTE* to = image->GetPixelAddr(s.x0, r + 1);
        std::memmove(to, from, bytes);
    }
}

void CBV::InvertAOI(Device* image, CAOI* aoi)
{
    if (!image)
        return;
    const CImageAOI region = m_AOIDoc.GivenOrActiveFor(aoi, image);
    aoi = region.Get();
    if (!aoi || aoi->m_nWidth < 2 || aoi->m_nHeight < 2)
        return;
    const PixelSpan s =
        ClipToImage(image, aoi->m_x, aoi->m_x + aoi->m_nWidth - 1, aoi->m_y, aoi->m_y + aoi->m_nHeight - 1);
    if (s.Empty())
        return;
    const int bytes = int(image->GetBytes());
    // Colour channels only; the fourth byte of a 32-bit pixel stays.
    const int channels = bytes >= 3 ? 3 : 1;
    for (int yy = s.y0; yy < s.y1; ++yy) {
        BYTE* p = image->GetPixelAddr(s.x0, yy);
        for (int xx = s.x0; xx < s.x1; ++xx, p += bytes)
            for (int c = 0; c < channels; ++c)
                p[c] = BYTE(255 - p[c]);
    }
}
