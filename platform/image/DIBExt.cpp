/*
 * Sums images of equal size and depth in 32-bit values and turns the result back into a byte
 * image. InitDIB comes first, since Add and WriteBack fail on an empty buffer; Add then raises
 * m_count, by which WriteBack divides for an average. Rows run top-down here but bottom-up in
 * CDIB, so both have to translate the row position.
 */
#include "platform/image/DIBExt.h"

#include "platform/image/DIB.h"

#include <algorithm>
#include <limits>

BOOL CDIBExt::InitDIB(int width, int height, int depth)
{
    // Both notations give a channel count: 24 and 3 mean three. A depth of 12 would pass as one
    // channel, hence the remainder test below.
    const int channels = depth >= 8 ? depth / 8 : depth;
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4) ||
        (depth >= 8 && depth % 8 != 0))
        return FALSE;
    if (std::int64_t(width) * height * channels > std::numeric_limits<int>::max())
        return FALSE;
    m_values.assign(std::size_t(width) * std::size_t(height) * std::size_t(channels), 0);
    m_width = width;
    m_height = height;
    m_channels = channels;
    m_count = 0;
    return TRUE;
}

WORD CDIBExt::GetPix(int x, int y) const
{
    // Sums can exceed 16 bits; they are capped at 65535 instead of wrapping.
    return Contains(x, y) ? WORD(std::min<DWORD>(m_values[std::size_t(Offset(x, y))], 0xFFFFu)) : WORD(0);
}

void CDIBExt::SetPix(int x, int y, WORD value)
{
    if (Contains(x, y))
        m_values[std::size_t(Offset(x, y))] = value;
}

BOOL CDIBExt::Add(const CDIB& image)
{
    if (m_values.empty() || int(image.GetWidth()) != m_width || int(image.GetHeight()) != m_height ||
        int(image.GetBytes()) != m_channels)
        return FALSE;
    const std::size_t rowValues = std::size_t(m_width) * std::size_t(m_channels);
    const BYTE* bits = image.GetLPDIBBITS();
    for (int y = 0; y < m_height; ++y) {
        const BYTE* src = bits + std::size_t(image.GetStorageWidth()) * std::size_t(m_height - 1 - y);
        DWORD* dst = m_values.data() + std::size_t(y) * rowValues;
        // Lowering the old sum first makes the addition stop at 0xFFFFFFFF: 0xFFFFFFFE plus 5
        // becomes 0xFFFFFFFA + 5.
        for (std::size_t i = 0; i < rowValues; ++i)
            dst[i] = std::min<DWORD>(dst[i], 0xFFFFFFFFu - src[i]) + src[i];
    }
    ++m_count;
    return TRUE;
}

BOOL CDIBExt::WriteBack(CDIB& image, int mode) const
{
    if (m_values.empty())
        return FALSE;
    const bool sameSize = int(image.GetWidth()) == m_width && int(image.GetHeight()) == m_height;
    const int targetBytes = int(image.GetBytes());
    // One channel fits an image of any depth, so only a wrong size re-creates it then, as 8-bit.
    if (!sameSize || (m_channels != targetBytes && m_channels != 1)) {
        if (!image.InitDIB(m_width, m_height, m_channels * 8))
            return FALSE;
    }
    const unsigned divisor = mode == WRITEBACK_SUM ? 1u : unsigned(std::max(m_count, 1));
    // Adding half the divisor rounds to nearest: a sum of 11 over 4 images gives (11 + 2) / 4 = 3.
    // The 64-bit step keeps that addition from wrapping near the top.
    auto toByte = [divisor](DWORD v) {
        return BYTE(std::min<std::uint64_t>((std::uint64_t(v) + divisor / 2) / divisor, 255u));
    };

    const int bytes = int(image.GetBytes());
    for (int y = 0; y < m_height; ++y) {
        BYTE* dst = image.GetPixelAddr(0, y);
        const DWORD* src = m_values.data() + std::size_t(y) * std::size_t(m_width) * std::size_t(m_channels);
        for (int x = 0; x < m_width; ++x) {
            BYTE* p = dst + std::size_t(x) * std::size_t(bytes);
            if (m_channels == bytes) {
                for (int c = 0; c < bytes; ++c)
                    p[c] = toByte(src[std::size_t(x) * std::size_t(bytes) + std::size_t(c)]);
            } else { // one channel into a colour image
                const BYTE v = toByte(src[x]);
                p[0] = p[1] = p[2] = v;
            }
            if (bytes == 4)
                p[3] = 0;
        }
    }
    return TRUE;
}
