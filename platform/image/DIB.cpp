/*
 * Keeps a bitmap in one memory block and does all pixel access as arithmetic on that block.
 * InitDIB lays out header, grey ramp and zeroed rows, and sets the size members that Row and
 * Contains calculate with, so block and members have to change together. Destroy sets them all to
 * 0, and the bounds tests then turn away every coordinate of an empty image. Single pixels go
 * through GetPixel and SetPixel, whole runs through ReadLine and WriteLine, on which CopyDIB and
 * InsertDIB build.
 */
#include "platform/image/DIB.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr std::size_t kColourTableBytes = 256 * sizeof(RGBQUAD);
// Images beyond this many pixel bytes are refused rather than overflowing
// the 32-bit sizes of the header and of GetSize.
constexpr std::int64_t kMaxPixelBytes = std::numeric_limits<std::int32_t>::max();

// Only 8-bit images carry a table, so their pixels start at byte 40 + 1024 = 1064 and those of
// colour images at byte 40.
std::size_t TableBytes(int bpp)
{
    return bpp == 8 ? kColourTableBytes : 0;
}

} // namespace

CDIB::CDIB() = default;

CDIB::CDIB(const CDIB& other) = default;

CDIB& CDIB::operator=(const CDIB& other) = default;

CDIB::~CDIB() = default;

std::size_t CDIB::BitsOffset() const
{
    return kHeaderBytes + TableBytes(m_bpp);
}

BOOL CDIB::InitDIB(int width, int height, int bits)
{
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 24 && bits != 32))
        return FALSE;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, so 16 bytes of which 15 hold pixels.
    const std::int64_t stride = ((std::int64_t(width) * bits + 31) / 32) * 4;
    if (stride * height > kMaxPixelBytes)
        return FALSE;

    // The new block is completed aside and swapped in at the end, so a failed allocation leaves
    // the old image intact.
    std::vector<BYTE> dib(kHeaderBytes + TableBytes(bits) + std::size_t(stride * height), 0);
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = WORD(bits);
    header.biSizeImage = DWORD(stride * height);
    header.biClrUsed = bits == 8 ? 256 : 0;
    std::memcpy(dib.data(), &header, kHeaderBytes);
    if (bits == 8) {
        auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + kHeaderBytes);
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    m_dib.swap(dib);
    m_width = width;
    m_height = height;
    m_bpp = bits;
    m_stride = int(stride);
    return TRUE;
}

void CDIB::Destroy()
{
    // Swapping with a temporary frees the memory, whereas clear() would keep the capacity.
    std::vector<BYTE>().swap(m_dib);
    m_width = m_height = m_bpp = m_stride = 0;
}

// The size members are copied before Destroy zeroes them in other. Without the self test, that
// call would wipe the image itself.
void CDIB::TakePixels(CDIB& other)
{
    if (this == &other)
        return;
    m_dib = std::move(other.m_dib);
    m_width = other.m_width;
    m_height = other.m_height;
    m_bpp = other.m_bpp;
    m_stride = other.m_stride;
    other.Destroy();
}

BITMAPINFOHEADER* CDIB::GetLPDIB()
{
    return m_dib.empty() ? nullptr : reinterpret_cast<BITMAPINFOHEADER*>(m_dib.data());
}

const BITMAPINFOHEADER* CDIB::GetLPDIB() const
{
    return m_dib.empty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_dib.data());
}

BYTE* CDIB::GetLPDIBBITS()
{
    return m_dib.empty() ? nullptr : m_dib.data() + BitsOffset();
}

const BYTE* CDIB::GetLPDIBBITS() const
{
    return m_dib.empty() ? nullptr : m_dib.data() + BitsOffset();
}

std::vector<RGBQUAD> CDIB::CreateGDIPalette() const
{
    // Covers the empty image too: its depth is 0, so the table behind a missing header is not
    // read.
    if (m_bpp != 8)
        return {};
    const auto* table = reinterpret_cast<const RGBQUAD*>(m_dib.data() + kHeaderBytes);
    return std::vector<RGBQUAD>(table, table + 256);
}

void CDIB::Clear(BYTE value)
{
    if (!m_dib.empty())
        std::memset(GetLPDIBBITS(), value, GetSize());
}

void CDIB::SetAllGray(BYTE grey)
{
    if (m_bpp != 32) {
        Clear(grey);
        return;
    }
    // Grey 0x40 becomes 0x404040. Filling 32-bit rows with Clear would also set the fourth byte,
    // which StorePixel keeps 0.
    const DWORD value = DWORD(grey) * 0x010101u;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            SetPixel(x, y, value);
}

BOOL CDIB::Flip()
{
    if (m_dib.empty())
        return FALSE;
    // The two indexes meet in the middle; with an odd height the centre row stays where it is.
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(Row(top), Row(top) + m_stride, Row(bottom));
    return TRUE;
}

DWORD CDIB::GetPixel(int x, int y) const
{
    if (!Contains(x, y))
        return 0;
    const BYTE* p = Row(y) + std::size_t(x) * (m_bpp / 8);
    if (m_bpp == 8)
        return DWORD(p[0]) * 0x010101u;
    // Stored blue, green, red; the value holds red in the low byte.
    return DWORD(p[2]) | (DWORD(p[1]) << 8) | (DWORD(p[0]) << 16);
}

void CDIB::SetPixel(int x, int y, DWORD value)
{
    if (!Contains(x, y))
        return;
    StorePixel(Row(y) + std::size_t(x) * (m_bpp / 8), m_bpp / 8, value);
}

// Stepping from this address is good only within the row: a higher y lies at a lower address,
// because rows are stored bottom-up.
BYTE* CDIB::GetPixelAddr(int x, int y)
{
    if (!Contains(x, y))
        return nullptr;
    return Row(y) + std::size_t(x) * (m_bpp / 8);
}

void CDIB::ReadLine(int x, int y, int count, BYTE* buffer) const
{
    if (count <= 0 || !buffer || m_dib.empty())
        return;
    const int bytes = m_bpp / 8;
    // Cleared before the row test, so a row above or below the image reads as zeros, as do the
    // pixels left and right of it.
    std::memset(buffer, 0, std::size_t(count) * std::size_t(bytes));
    if (y < 0 || y >= m_height)
        return;
    // Clips the run to the row: x = -2 and count = 5 give from = 0 and to = 3, so three pixels
    // land in the buffer from its third pixel on. The sum is 64-bit because x + count may exceed
    // an int.
    const int from = std::max(x, 0);
    const int to = int(std::min<std::int64_t>(std::int64_t(x) + count, m_width));
    if (from >= to)
        return;
    std::memcpy(buffer + std::size_t(from - x) * bytes, Row(y) + std::size_t(from) * bytes,
                std::size_t(to - from) * bytes);
}

void CDIB::WriteLine(int x, int y, int count, const BYTE* buffer)
{
    // An empty image has height 0, so the row test rejects it as well.
    if (count <= 0 || !buffer || y < 0 || y >= m_height)
        return;
    const int bytes = m_bpp / 8;
    const int from = std::max(x, 0);
    const int to = int(std::min<std::int64_t>(std::int64_t(x) + count, m_width));
    if (from >= to)
        return;
    std::memcpy(Row(y) + std::size_t(from) * bytes, buffer + std::size_t(from - x) * bytes,
                std::size_t(to - from) * bytes);
}

BOOL CDIB::CopyDIB(const CRect& rect, CDIB* dest) const
{
    if (!dest || m_dib.empty() || rect.IsRectEmpty())
        return FALSE;
    CDIB out;
    if (!out.InitDIB(rect.Width(), rect.Height(), m_bpp))
        return FALSE;
    // Whole rows of the part that lies inside the image; the rest stays 0.
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, m_height); ++y)
        out.WriteLine(-rect.left, y - rect.top, m_width, Row(y));
    // Handing over only now lets dest be this very image: its rows are read until the loop ends.
    dest->TakePixels(out);
    return TRUE;
}

BOOL CDIB::InsertDIB(int x, int y, const CDIB* source)
{
    if (!source || source->IsEmpty() || m_dib.empty())
        return FALSE;
    const CDIB* src = source;
    CDIB copy;
    // Pasting an image into itself works from a copy; otherwise rows already overwritten would be
    // read again as source.
    if (source == this) {
        copy = *source;
        src = &copy;
    }
    const int left = std::max(x, 0);
    const int right = int(std::min<std::int64_t>(std::int64_t(x) + src->m_width, m_width));
    const int top = std::max(y, 0);
    const int bottom = int(std::min<std::int64_t>(std::int64_t(y) + src->m_height, m_height));
    if (left >= right || top >= bottom)
        return FALSE;
    for (int row = top; row < bottom; ++row) {
        // With equal depths the stored bytes are copied row by row, and WriteLine clips the
        // columns itself. Otherwise the pixel value converts: grey fills all three colour bytes,
        // while colour into 8 bits keeps only the green byte.
        if (src->m_bpp == m_bpp) {
            WriteLine(x, row, src->m_width, src->Row(row - y));
        } else {
            for (int col = left; col < right; ++col)
                SetPixel(col, row, src->GetPixel(col - x, row - y));
        }
    }
    return TRUE;
}
