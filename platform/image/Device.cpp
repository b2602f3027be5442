#include "platform/image/Device.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
constexpr int kPaletteBytes = 256 * 4;
} // namespace

Device::Device() = default;

Device::Device(const Device& other)
    : m_aspectRatio(other.m_aspectRatio), m_penX(other.m_penX), m_penY(other.m_penY)
{
    if (other.m_palette) {
        m_palette = std::make_unique<BYTE[]>(kPaletteBytes);
        std::memcpy(m_palette.get(), other.m_palette.get(), kPaletteBytes);
    }
}

Device& Device::operator=(const Device& other)
{
    if (this == &other)
        return *this;
    m_aspectRatio = other.m_aspectRatio;
    m_penX = other.m_penX;
    m_penY = other.m_penY;
    if (other.m_palette) {
        if (!m_palette)
            m_palette = std::make_unique<BYTE[]>(kPaletteBytes);
        std::memcpy(m_palette.get(), other.m_palette.get(), kPaletteBytes);
    } else {
        m_palette.reset();
    }
    return *this;
}

Device::~Device() = default;

BYTE* Device::CreatePaletteBuffer()
{
    if (!m_palette)
        m_palette = std::make_unique<BYTE[]>(kPaletteBytes);
    return m_palette.get();
}

DWORD Device::GetPalEntry(int index) const
{
    return DWORD(index & 0xFF) * 0x010101u;
}

DWORD Device::GetPixel(CPoint pt) const
{
    return GetPixel(pt.x, pt.y);
}

void Device::SetPixel(CPoint pt, DWORD value)
{
    SetPixel(pt.x, pt.y, value);
}

void Device::MoveTo(CPoint pt)
{
    m_penX = pt.x;
    m_penY = pt.y;
}

void Device::LineTo(CPoint pt, DWORD value, int rop)
{
    auto plot = [&](int x, int y) {
        const CPoint p(x, y);
        if (rop == R2_NOT)
            SetPixel(p, ~GetPixel(p) & 0x00FFFFFFu);
        else
            SetPixel(p, value);
    };

    CPoint a(m_penX, m_penY);
    CPoint b = pt;
    m_penX = pt.x;
    m_penY = pt.y;

    // x-major only when strictly wider than high; the ends are ordered so
    // that the major coordinate grows, which keeps the pixels between them
    // the same whichever way the line runs.
    const bool xMajor = std::abs(b.x - a.x) > std::abs(b.y - a.y);
    const bool reversed = xMajor ? b.x < a.x : b.y < a.y;
    if (reversed)
        std::swap(a, b);

    // A line includes its start and leaves out its end in every direction,
    // so that the lines of a closed outline join without a gap and every
    // corner is written once.
    const CPoint start = reversed ? b : a;
    plot(start.x, start.y);
    const int majorStart = xMajor ? a.x : a.y;
    const int majorEnd = xMajor ? b.x : b.y;
    const int minorStart = xMajor ? a.y : a.x;
    const int minorEnd = xMajor ? b.y : b.x;
    const std::int64_t majorDelta = std::int64_t(majorEnd) - majorStart;
    if (majorDelta == 0)
        return;

    // Minor coordinate in 16.16 fixed point, starting half a pixel in; the
    // step divides with truncation. 64 bits keep long lines from overflowing.
    // The loop runs only over the part of the major range that lies on the
    // surface: pixels elsewhere are skipped anyway.
    const std::int64_t step = ((std::int64_t(minorEnd) - minorStart) * 65536) / majorDelta;
    const int extent = int(xMajor ? GetWidth() : GetHeight());
    const int first = std::max(majorStart + 1, 0);
    const int last = std::min(majorEnd, extent); // exclusive
    std::int64_t acc = (std::int64_t(minorStart) << 16) + 0x8000 + step * (std::int64_t(first) - majorStart - 1);
    for (int major = first; major < last; ++major) {
        acc += step;
        const int minor = int(acc >> 16);
        if (xMajor)
            plot(major, minor);
        else
            plot(minor, major);
    }
}
