#pragma once
// What the object-start scan and the outline test of a region ask of a colour
// threshold: the four pixel tests of the segmentation threshold. The
// threshold of object analysis implements them; tests give their own.
//
// A threshold that also hands out its limits (GetLimits) lets the scan test
// each pixel inline on the row's bytes instead of calling a virtual test per
// pixel; the inline tests below give the same answers as the threshold's own
// tests of those limits.

#include "platform/image/Device.h"
#include "platform/types/WinTypes.h"

// The limits behind the tests. Colours are 0x00BBGGRR; a grey value is tested
// against the green bytes.
struct sSegThresLimits {
    COLORREF lower = 0;
    COLORREF upper = 0;
    // 0 at most the lower limit, 1 at least the upper one, 2 inside the band
    // (both limits included), 3 outside the band.
    int mode = 2;
    COLORREF mark = 0;
};

class ISegThresTests {
public:
    virtual ~ISegThresTests() = default;
    // Colour test of a 0x00BBGGRR pixel.
    virtual BOOL IsInRange(COLORREF colour) const = 0;
    // The colour equals the mark colour (all 32 bits).
    virtual BOOL IsMarkColor(COLORREF colour) const = 0;
    // The colour test of one grey value against the limits' green bytes.
    virtual BOOL IsInRangeGrey(BYTE grey) const = 0;
    // The grey value equals the mark colour's green byte.
    virtual BOOL IsMarkGrey(BYTE grey) const = 0;
    // Fills limits and returns true when the four tests are exactly the
    // inline tests of those limits; false makes the scan call the tests.
    virtual bool GetLimits(sSegThresLimits& limits) const { return false; }

    // Whether a pixel read from a surface of that many bytes per pixel is
    // the mark as such a pixel keeps it (Device::StoredValue): an 8-bit
    // pixel holds only the mark's green byte, so it is the mark when its
    // grey is that byte, whatever the mark's other bytes are. The object
    // scan passes over exactly these pixels.
    BOOL IsMarkPixel(COLORREF pixel, DWORD bytesPerPixel) const;
};

// The limits as the pixels of a surface of that many bytes per pixel meet
// them: the mark becomes what such a pixel keeps of it. A traced contour is
// painted in the mark and the scan passes over it only when it reads back
// as the mark; a mark that is no grey (a band set on a colour picture)
// painted into a grey picture would never be met again, and the scan would
// enter the traced object once more.
inline sSegThresLimits SegThresLimitsAsStored(sSegThresLimits limits, DWORD bytesPerPixel)
{
    limits.mark = Device::StoredValue(limits.mark, bytesPerPixel);
    return limits;
}

inline BOOL ISegThresTests::IsMarkPixel(COLORREF pixel, DWORD bytesPerPixel) const
{
    sSegThresLimits limits;
    if (GetLimits(limits))
        return pixel == SegThresLimitsAsStored(limits, bytesPerPixel).mark;
    return bytesPerPixel == 1 ? IsMarkGrey(BYTE(pixel >> 8)) : IsMarkColor(pixel);
}

// One channel value against the limits' channel values in a mode.
inline bool SegThresChannelInRange(int mode, int value, int lower, int upper)
{
    switch (mode) {
    case 0: return value <= lower;
    case 1: return value >= upper;
    case 2: return value >= lower && value <= upper;
    case 3: return !(value >= lower && value <= upper);
    default: return false;
    }
}

// The inline forms of the four tests.
inline bool SegThresInRange(const sSegThresLimits& l, COLORREF c)
{
    if (l.mode == 3) {
        // Outside the band: the negation of the whole band test.
        sSegThresLimits band = l;
        band.mode = 2;
        return !SegThresInRange(band, c);
    }
    for (int shift = 0; shift < 24; shift += 8) {
        if (!SegThresChannelInRange(l.mode, int((c >> shift) & 0xFF), int((l.lower >> shift) & 0xFF),
                                    int((l.upper >> shift) & 0xFF)))
            return false;
    }
    return true;
}
inline bool SegThresInRangeGrey(const sSegThresLimits& l, BYTE grey)
{
    return SegThresChannelInRange(l.mode, grey, GetGValue(l.lower), GetGValue(l.upper));
}
inline bool SegThresIsMark(const sSegThresLimits& l, COLORREF c) { return c == l.mark; }
inline bool SegThresIsMarkGrey(const sSegThresLimits& l, BYTE grey) { return grey == GetGValue(l.mark); }

// The same four tests with the mode fixed at compile time, for the loops
// that test a pixel per step (the object-start scan, contour tracing): they
// choose the mode once instead of once per channel of every pixel.
template <int Mode>
struct SegThresModeTests {
    BYTE lo[3]; // red, green, blue
    BYTE hi[3];
    COLORREF mark;
    explicit SegThresModeTests(const sSegThresLimits& l)
        : lo{GetRValue(l.lower), GetGValue(l.lower), GetBValue(l.lower)},
          hi{GetRValue(l.upper), GetGValue(l.upper), GetBValue(l.upper)}, mark(l.mark)
    {
    }
    static bool Channel(int v, int low, int high)
    {
        if constexpr (Mode == 0)
            return v <= low;
        else if constexpr (Mode == 1)
            return v >= high;
        else
            return v >= low && v <= high;
    }
    bool InRange(COLORREF c) const
    {
        const bool all = Channel(int(c & 0xFF), lo[0], hi[0]) && Channel(int((c >> 8) & 0xFF), lo[1], hi[1]) &&
                         Channel(int((c >> 16) & 0xFF), lo[2], hi[2]);
        return Mode == 3 ? !all : all;
    }
    bool Mark(COLORREF c) const { return c == mark; }
    bool InRangeGrey(BYTE g) const
    {
        const bool in = Channel(g, lo[1], hi[1]);
        return Mode == 3 ? !in : in;
    }
    bool MarkGrey(BYTE g) const { return g == GetGValue(mark); }
};

// Calls f with the tests of the limits' mode fixed at compile time, or
// otherwise() for a mode outside 0 .. 3; returns what the call returns.
template <typename F, typename Otherwise>
decltype(auto) WithSegThresModeTests(const sSegThresLimits& limits, F&& f, Otherwise&& otherwise)
{
    switch (limits.mode) {
    case 0: return f(SegThresModeTests<0>(limits));
    case 1: return f(SegThresModeTests<1>(limits));
    case 2: return f(SegThresModeTests<2>(limits));
    case 3: return f(SegThresModeTests<3>(limits));
    default: return otherwise();
    }
}

// A threshold given by nothing but its limits: the four tests are the inline
// tests of those limits. handOut false hides the limits, so a scan calls the
// tests instead of testing inline.
class CSegThresLimitsTests : public ISegThresTests {
public:
    explicit CSegThresLimitsTests(const sSegThresLimits& limits, bool handOut = true)
        : m_limits(limits), m_bHandOut(handOut)
    {
    }
    BOOL IsInRange(COLORREF c) const override { return SegThresInRange(m_limits, c); }
    BOOL IsMarkColor(COLORREF c) const override { return SegThresIsMark(m_limits, c); }
    BOOL IsInRangeGrey(BYTE g) const override { return SegThresInRangeGrey(m_limits, g); }
    BOOL IsMarkGrey(BYTE g) const override { return SegThresIsMarkGrey(m_limits, g); }
    bool GetLimits(sSegThresLimits& limits) const override
    {
        limits = m_limits;
        return m_bHandOut;
    }
    sSegThresLimits m_limits;
    bool m_bHandOut;
};
