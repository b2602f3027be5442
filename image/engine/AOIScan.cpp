// The object-start scan: walks a region on a grid of the scan step and stops
// on the next pixel where an object starts. Object analysis traces the object
// from there, paints its contour in the threshold's mark colour and calls
// again; the run state then carries the scan over the traced inside.
//
// Pixels are read through the row's address, never one virtual call per
// pixel; with a threshold that hands out its limits the tests are inline.
// Pixels outside the image read as 0 (the image library's rule).

#include "image/engine/AOI.h"
#include "image/engine/PixelBlocks.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/Device.h"

#include <algorithm>
#include <optional>

namespace {

// One image row: its first byte, width and bytes per pixel. A row outside
// the image has no address and every pixel reads as 0.
struct ScanRow {
    const BYTE* bits = nullptr;
    int width = 0;
    int bytes = 1;

    ScanRow(Device* image, int y)
    {
        bytes = int(image->GetBytes());
        width = int(image->GetWidth());
        if (y >= 0 && y < int(image->GetHeight()))
            bits = image->GetPixelAddr(0, y);
    }
    bool Inside(int x) const { return bits && x >= 0 && x < width; }
    COLORREF Colour(int x) const
    {
        if (!Inside(x))
            return 0;
        const BYTE* p = bits + std::size_t(x) * std::size_t(bytes);
        if (bytes == 1)
            return COLORREF(p[0]) * 0x010101u;
        return COLORREF(p[2]) | (COLORREF(p[1]) << 8) | (COLORREF(p[0]) << 16);
    }
    BYTE Grey(int x) const { return Inside(x) ? bits[std::size_t(x) * std::size_t(bytes)] : BYTE(0); }
};

// The four tests through the threshold's virtual functions.
struct VirtualTests {
    const ISegThresTests* t;
    bool Mark(COLORREF c) const { return t->IsMarkColor(c) != FALSE; }
    bool InRange(COLORREF c) const { return t->IsInRange(c) != FALSE; }
    bool MarkGrey(BYTE g) const { return t->IsMarkGrey(g) != FALSE; }
    bool InRangeGrey(BYTE g) const { return t->IsInRangeGrey(g) != FALSE; }
};

// The same tests inline on the limits, with the mode fixed at compile time.
template <int Mode>
struct LimitTests {
    BYTE lo[3]; // red, green, blue
    BYTE hi[3];
    COLORREF mark;
    explicit LimitTests(const sSegThresLimits& l)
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

// Calls f with the fastest form of the threshold's tests.
template <typename F>
BOOL WithTests(const ISegThresTests* threshold, F&& f)
{
    sSegThresLimits limits;
    if (threshold->GetLimits(limits)) {
        switch (limits.mode) {
        case 0: return f(LimitTests<0>(limits));
        case 1: return f(LimitTests<1>(limits));
        case 2: return f(LimitTests<2>(limits));
        case 3: return f(LimitTests<3>(limits));
        default: break;
        }
    }
    return f(VirtualTests{threshold});
}

// Most of a frame is background: no pixel there is a mark or passes the
// threshold. A scan at step 1 jumps over blocks of pixels where no byte could
// make a pixel pass or be the mark, and tests pixel by pixel only where a
// block holds a candidate. Through the threshold's own virtual tests nothing
// is skipped.
template <bool Grey, typename Tests>
class QuietBlocks {
public:
    explicit QuietBlocks(const Tests&) {}
    bool For(const Tests&) const { return true; }
    bool Quiet(const BYTE*) const { return false; }
};

template <bool Grey, int Mode>
class QuietBlocks<Grey, LimitTests<Mode>> {
    using Pattern = CPixelBlockPattern<Grey ? 1 : 3>;

public:
    explicit QuietBlocks(const LimitTests<Mode>& t)
        : m_lower(Make(t.lo[0], t.lo[1], t.lo[2])), m_upper(Make(t.hi[0], t.hi[1], t.hi[2])),
          m_mark(Make(GetRValue(t.mark), GetGValue(t.mark), GetBValue(t.mark))),
          // A colour pixel holds no fourth byte, so a mark with one never matches.
          m_bMarkPossible(Grey || (t.mark >> 24) == 0), m_limits(t)
    {
    }
    // Whether these are the block tests of those limits.
    bool For(const LimitTests<Mode>& t) const
    {
        return std::equal(t.lo, t.lo + 3, m_limits.lo) && std::equal(t.hi, t.hi + 3, m_limits.hi) &&
               t.mark == m_limits.mark;
    }
    bool Quiet(const BYTE* block) const
    {
        if (m_bMarkPossible && m_mark.PixelsEqual(block))
            return false;
        if constexpr (Mode == 0)
            return !Pattern::PixelsWithAllBytes(m_lower.BytesAtMost(block));
        else if constexpr (Mode == 1)
            return !Pattern::PixelsWithAllBytes(m_upper.BytesAtLeast(block));
        const uint64_t inBand = Pattern::PixelsWithAllBytes(Pattern::BytesWithin(block, m_lower, m_upper));
        if constexpr (Mode == 2)
            return !inBand;
        else // outside the band
            return !(Pattern::kAllPixels & ~inBand);
    }

private:
    // Limits are red, green, blue; a grey pixel is tested on the green one.
    static Pattern Make(BYTE red, BYTE green, BYTE blue)
    {
        if constexpr (Grey)
            return Pattern(green);
        else
            return Pattern(blue, green, red);
    }
    Pattern m_lower;
    Pattern m_upper;
    Pattern m_mark;
    bool m_bMarkPossible;
    LimitTests<Mode> m_limits;
};

// The block tests of a threshold's limits, made once and kept while the
// limits stay: the scan is called once per row and once per object, and
// building the tests each time would cost more than the blocks save on a
// short row.
template <bool Grey, typename Tests>
const QuietBlocks<Grey, Tests>& BlockTestsFor(const Tests& tests)
{
    thread_local std::optional<QuietBlocks<Grey, Tests>> kept;
    if (!kept || !kept->For(tests))
        kept.emplace(tests);
    return *kept;
}

// Whether the block of pixels from x lies wholly inside the run and the
// image, in the pixel layout the block test reads, and is quiet. The block
// tests are fetched on first use: a scan of a few pixels (around a followed
// object) never needs them.
template <bool Grey, typename Tests>
bool SkipsBlock(const ScanRow& row, const Tests& tests, const QuietBlocks<Grey, Tests>*& quiet, int x, int end)
{
    if (x < 0 || x + kPixelBlock > end || x + kPixelBlock > row.width || !row.bits)
        return false;
    if (row.bytes != (Grey ? 1 : 3))
        return false;
    if (!quiet)
        quiet = &BlockTestsFor<Grey>(tests);
    return quiet->Quiet(row.bits + std::size_t(x) * std::size_t(row.bytes));
}

// The run of one row from p.x up to (not including) end, at the step, with
// the run state; grey or colour pixels.
template <bool Grey, typename Tests>
BOOL ScanRun(const ScanRow& row, const Tests& tests, CPoint* p, int end, int step)
{
    int x = p->x;
    bool behindMark = false;
    const QuietBlocks<Grey, Tests>* quiet = nullptr;
    // After a block that held a candidate, its pixels are tested one by one
    // before the next block test.
    int nextBlockTest = x;
    for (; x < end; x += step) {
        if (step == 1 && x >= nextBlockTest) {
            if (SkipsBlock<Grey>(row, tests, quiet, x, end)) {
                behindMark = false;
                x += kPixelBlock - 1;
                continue;
            }
            nextBlockTest = x + kPixelBlock;
        }
        bool mark;
        bool inRange;
        if constexpr (Grey) {
            const BYTE g = row.Grey(x);
            mark = tests.MarkGrey(g);
            inRange = !mark && tests.InRangeGrey(g);
        } else {
            const COLORREF c = row.Colour(x);
            mark = tests.Mark(c);
            inRange = !mark && tests.InRange(c);
        }
        if (mark)
            behindMark = true;
        else if (!inRange)
            behindMark = false;
        else if (!behindMark) {
            p->x = x;
            return TRUE;
        }
    }
    p->x = x;
    return FALSE;
}

// Pixel by pixel: marks are skipped, the first accepted pixel is a start.
template <bool Grey, typename Tests>
BOOL ScanEvery(const ScanRow& row, const Tests& tests, CPoint* p, int end)
{
    int x = p->x;
    const QuietBlocks<Grey, Tests>* quiet = nullptr;
    int nextBlockTest = x;
    for (; x < end; ++x) {
        if (x >= nextBlockTest) {
            if (SkipsBlock<Grey>(row, tests, quiet, x, end)) {
                x += kPixelBlock - 1;
                continue;
            }
            nextBlockTest = x + kPixelBlock;
        }
        if constexpr (Grey) {
            const BYTE g = row.Grey(x);
            if (!tests.MarkGrey(g) && tests.InRangeGrey(g)) {
                p->x = x;
                return TRUE;
            }
        } else {
            const COLORREF c = row.Colour(x);
            if (!tests.Mark(c) && tests.InRange(c)) {
                p->x = x;
                return TRUE;
            }
        }
    }
    p->x = x;
    return FALSE;
}

} // namespace

CPoint* CAOI::BeginScan(CPoint* p)
{
    const int step = m_nScanStep > 0 ? m_nScanStep : 1;
    m_nScanProgress = 0;
    p->y = m_y;
    int x = m_x;
    GetSpanStart(0, p->y, x);
    p->x = AOIAlignUp(x, step);
    p->y = AOIAlignUp(p->y, step);
    if (p->y >= m_y + m_nHeight - 1 || p->x > GetRowEnd(p->y))
        m_nScanProgress = AOI_SCAN_DONE;
    return p;
}

namespace {
// Moves the scan to the next grid row when the current one is done. False
// when the scan has ended (progress set to done). lastRowScanned: the last
// box row is still a scan row.
bool NextScanRow(CAOI& aoi, CPoint* p, int step, bool lastRowScanned)
{
    if (p->x < aoi.GetRowEnd(p->y))
        return true;
    const int last = aoi.m_y + aoi.m_nHeight - 1;
    p->y += step;
    aoi.m_nScanProgress = last > 0 ? int((long long)p->y * 1000 / last) : AOI_SCAN_DONE;
    if (lastRowScanned ? p->y > last : p->y >= last) {
        aoi.m_nScanProgress = AOI_SCAN_DONE;
        return false;
    }
    p->x = AOIAlignUp(aoi.GetRowStart(p->y), step);
    return true;
}
} // namespace

namespace {
// ScanNext and ScanNextByte: the rest of the current grid row at the step,
// with the run state; the last box row is not scanned.
template <bool Grey>
BOOL ScanGridRow(CAOI& aoi, Device* image, const ISegThresTests* threshold, CPoint* p)
{
    if (aoi.m_nScanProgress == AOI_SCAN_DONE)
        return FALSE;
    const int step = aoi.m_nScanStep > 0 ? aoi.m_nScanStep : 1;
    if (!NextScanRow(aoi, p, step, false))
        return FALSE;
    const int end = aoi.GetRowEnd(p->y);
    const ScanRow row(image, p->y);
    return WithTests(threshold, [&](const auto& tests) { return ScanRun<Grey>(row, tests, p, end, step); });
}
} // namespace

BOOL CAOI::ScanNext(Device* image, const ISegThresTests* threshold, CPoint* p)
{
    return ScanGridRow<false>(*this, image, threshold, p);
}

BOOL CAOI::ScanNextByte(Device* image, const ISegThresTests* threshold, CPoint* p)
{
    return ScanGridRow<true>(*this, image, threshold, p);
}

BOOL CAOI::ScanNextBuffer(Device* image, const ISegThresTests* threshold, CPoint* p)
{
    if (m_nScanProgress == AOI_SCAN_DONE)
        return FALSE;
    const int step = m_nScanStep > 0 ? m_nScanStep : 1;
    if (!NextScanRow(*this, p, step, true))
        return FALSE;
    const int end = GetRowEnd(p->y);
    const ScanRow row(image, p->y);
    if (image->GetBitCount() == 8)
        return WithTests(threshold, [&](const auto& tests) { return ScanEvery<true>(row, tests, p, end); });
    return WithTests(threshold, [&](const auto& tests) { return ScanEvery<false>(row, tests, p, end); });
}
