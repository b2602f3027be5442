// The object-start scan: walks a region on a grid of the scan step and stops
// on the next pixel where an object starts. Object analysis traces the object
// from there, paints its contour in the threshold's mark colour and calls
// again; the run state then carries the scan over the traced inside.
//
// Pixels are read through the row's address, never one virtual call per
// pixel; with a threshold that hands out its limits the tests are inline.
//
// The pixels a scan examines are the region's own: each span of a row (a
// ring's hole and a concave polygon's notches are left out), cut to the
// image. The tracer accepts the same pixels (CAOI::PtInSpans), so every
// start the scan returns lies on a contour the tracer can close and paint.
// The mark is compared as the image's pixels keep it (Device::StoredValue):
// a painted contour always reads back as the mark, whatever the picture's
// depth and the mark's colour.

#include "image/engine/AOI.h"
#include "image/engine/PixelBlocks.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/Device.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <type_traits>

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

// The four tests through the threshold's virtual functions, on pixels of
// that many bytes.
struct VirtualTests {
    const ISegThresTests* t;
    DWORD bytes;
    bool Mark(COLORREF c) const { return t->IsMarkPixel(c, bytes) != FALSE; }
    bool InRange(COLORREF c) const { return t->IsInRange(c) != FALSE; }
    bool MarkGrey(BYTE g) const { return t->IsMarkGrey(g) != FALSE; }
    bool InRangeGrey(BYTE g) const { return t->IsInRangeGrey(g) != FALSE; }
};

// Calls f with the fastest form of the threshold's tests of the row's
// pixels.
template <typename F>
BOOL WithTests(const ISegThresTests* threshold, const ScanRow& row, F&& f)
{
    const auto throughThreshold = [&] { return f(VirtualTests{threshold, DWORD(row.bytes)}); };
    sSegThresLimits limits;
    if (threshold->GetLimits(limits))
        return WithSegThresModeTests(SegThresLimitsAsStored(limits, DWORD(row.bytes)), f, throughThreshold);
    return throughThreshold();
}

// Most of a frame is background: no pixel there is a mark or passes the
// threshold. A scan at step 1 reads the pixels 16 at a time: one test of a
// block gives the masks of its marks and of its passing pixels, a quiet block
// is passed over whole and the run state walks a busy one bit by bit instead
// of pixel by pixel. Through the threshold's own virtual tests there are no
// blocks.
template <bool Grey, typename Tests>
class PixelBlockTests {
public:
    static constexpr bool kAvailable = false;
    explicit PixelBlockTests(const Tests&) {}
    bool For(const Tests&) const { return true; }
    bool FindStart(const BYTE*, bool&, int&, int) const { return false; }
    bool FindFirst(const BYTE*, int&) const { return false; }
};

template <bool Grey, int Mode>
class PixelBlockTests<Grey, SegThresModeTests<Mode>> {
    using Pattern = CPixelBlockPattern<Grey ? 1 : 3>;
    // Bits per pixel in the pixel masks of Pattern.
    static constexpr int kStride = Grey ? 1 : 3;

public:
    static constexpr bool kAvailable = true;
    explicit PixelBlockTests(const SegThresModeTests<Mode>& t)
        : m_lower(Make(t.lo[0], t.lo[1], t.lo[2])), m_upper(Make(t.hi[0], t.hi[1], t.hi[2])),
          m_mark(Make(GetRValue(t.mark), GetGValue(t.mark), GetBValue(t.mark))),
          // A colour pixel holds no fourth byte, so a mark with one never matches.
          m_bMarkPossible(Grey || (t.mark >> 24) == 0),
          // A mark that passes the threshold lies among the passing pixels: a
          // block without passing pixels then needs no mark test.
          m_bMarkPasses(Grey ? t.InRangeGrey(GetGValue(t.mark)) : t.InRange(t.mark)), m_limits(t)
    {
    }
    // Whether these are the block tests of those limits.
    bool For(const SegThresModeTests<Mode>& t) const
    {
        return std::equal(t.lo, t.lo + 3, m_limits.lo) && std::equal(t.hi, t.hi + 3, m_limits.hi) &&
               t.mark == m_limits.mark;
    }
    // The run state over the block: a start is a passing pixel (not the
    // mark) not behind a mark; a mark puts the run behind it, a pixel that
    // neither passes nor is the mark ends that. True with the start's pixel
    // index in the block; false with the run state after the block. The
    // first skip pixels were scanned before (a block that ends a row starts
    // inside the run): they neither start nor change the run.
    bool FindStart(const BYTE* block, bool& behindMark, int& at, int skip = 0) const
    {
        uint64_t mark = 0, pass = 0;
        if (!Classify(block, mark, pass)) {
            behindMark = false;
            return false;
        }
        const uint64_t unscanned = ~((uint64_t(1) << (skip * kStride)) - 1);
        mark &= unscanned;
        pass &= unscanned;
        const uint64_t other = Pattern::kAllPixels & unscanned & ~pass & ~mark;
        const uint64_t changes = mark | other; // the pixels that set the run state
        uint64_t starts = pass & ~mark;
        while (starts) {
            const int b = std::countr_zero(starts);
            const uint64_t before = changes & ((uint64_t(1) << b) - 1);
            const bool behind = before ? ((mark >> (63 - std::countl_zero(before))) & 1) != 0 : behindMark;
            if (!behind) {
                at = b / kStride;
                return true;
            }
            // Behind a mark up to the next pixel that ends the run.
            const uint64_t ends = other & ~((uint64_t(2) << b) - 1);
            if (!ends)
                break;
            starts &= ~((uint64_t(2) << std::countr_zero(ends)) - 1);
        }
        if (changes)
            behindMark = ((mark >> (63 - std::countl_zero(changes))) & 1) != 0;
        return false;
    }
    // The first passing pixel of the block that is not the mark.
    bool FindFirst(const BYTE* block, int& at) const
    {
        uint64_t mark = 0, pass = 0;
        if (!Classify(block, mark, pass))
            return false;
        const uint64_t starts = pass & ~mark;
        if (!starts)
            return false;
        at = std::countr_zero(starts) / kStride;
        return true;
    }

private:
    // Whether some byte of the block passes the threshold's test of its
    // channel: a pixel passes only then (outside the band: one byte outside
    // is enough).
    bool MayPass(const BYTE* block) const
    {
        if constexpr (Mode == 0)
            return m_lower.AnyByteAtMost(block);
        else if constexpr (Mode == 1)
            return m_upper.AnyByteAtLeast(block);
        else if constexpr (Mode == 2)
            return Pattern::AnyByteWithin(block, m_lower, m_upper);
        else
            return Pattern::AnyByteOutside(block, m_lower, m_upper);
    }
    // The block's marks and passing pixels; false when it has neither.
    bool Classify(const BYTE* block, uint64_t& mark, uint64_t& pass) const
    {
        // Most blocks of a frame are background where no byte passes: one
        // test of all their bytes settles them.
        if (!MayPass(block)) {
            pass = 0;
            if (m_bMarkPasses)
                return false;
            mark = m_bMarkPossible ? m_mark.PixelsEqual(block) : 0;
            return mark != 0;
        }
        if constexpr (Mode == 0)
            pass = Pattern::PixelsWithAllBytes(m_lower.BytesAtMost(block));
        else if constexpr (Mode == 1)
            pass = Pattern::PixelsWithAllBytes(m_upper.BytesAtLeast(block));
        else if constexpr (Mode == 2)
            pass = Pattern::PixelsWithAllBytes(Pattern::BytesWithin(block, m_lower, m_upper));
        else // outside the band
            pass = Pattern::kAllPixels & ~Pattern::PixelsWithAllBytes(Pattern::BytesWithin(block, m_lower, m_upper));
        if (!pass && m_bMarkPasses)
            return false;
        mark = m_bMarkPossible ? m_mark.PixelsEqual(block) : 0;
        return (pass | mark) != 0;
    }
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
    bool m_bMarkPasses;
    SegThresModeTests<Mode> m_limits;
};

// The block tests of a threshold's limits, made once and kept while the
// limits stay: the scan is called once per row and once per object, and
// building the tests each time would cost more than the blocks save on a
// short row.
template <bool Grey, typename Tests>
const PixelBlockTests<Grey, Tests>& BlockTestsFor(const Tests& tests)
{
    thread_local std::optional<PixelBlockTests<Grey, Tests>> kept;
    if (!kept || !kept->For(tests))
        kept.emplace(tests);
    return *kept;
}

// The block tests of a run from x to end, or null when no block fits: a
// block lies wholly inside the image (below blockEnd, the run's end inside
// it), in the pixel layout the block tests read. The tests are fetched only
// when a block fits: a scan of a few pixels (around a followed object)
// never needs them. exact: the run holds a whole block from its start
// (ScanEvery's form); otherwise the run's last block may begin before the
// run (ScanRun's tail).
template <bool Grey, typename Tests>
const PixelBlockTests<Grey, Tests>* BlocksOfRow(const ScanRow& row, const Tests& tests, int x, int end,
                                                int& blockEnd, bool exact)
{
    blockEnd = std::min(end, row.width);
    if constexpr (!PixelBlockTests<Grey, Tests>::kAvailable)
        return nullptr;
    if (!row.bits || row.bytes != (Grey ? 1 : 3) || blockEnd < kPixelBlock ||
        (exact && std::max(x, 0) + kPixelBlock > blockEnd))
        return nullptr;
    return &BlockTestsFor<Grey>(tests);
}

// The run of one row from p.x up to (not including) end, at the step, with
// the run state; grey or colour pixels.
template <bool Grey, typename Tests>
BOOL ScanRun(const ScanRow& row, const Tests& tests, CPoint* p, int end, int step)
{
    int x = p->x;
    bool behindMark = false;
    int blockEnd = 0;
    const PixelBlockTests<Grey, Tests>* blocks =
        step == 1 ? BlocksOfRow<Grey>(row, tests, x, end, blockEnd, false) : nullptr;
    while (x < end) {
        if (blocks && x >= 0 && x < blockEnd) {
            // The last pixels before blockEnd: the block that ends there,
            // without the pixels before x.
            const int first = std::min(x, blockEnd - kPixelBlock);
            int at = 0;
            if (blocks->FindStart(row.bits + std::size_t(first) * std::size_t(row.bytes), behindMark, at, x - first)) {
                p->x = first + at;
                return TRUE;
            }
            x = first + kPixelBlock;
            continue;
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
        x += step;
    }
    p->x = x;
    return FALSE;
}

// Pixel by pixel: marks are skipped, the first accepted pixel is a start.
template <bool Grey, typename Tests>
BOOL ScanEvery(const ScanRow& row, const Tests& tests, CPoint* p, int end)
{
    int x = p->x;
    int blockEnd = 0;
    const PixelBlockTests<Grey, Tests>* blocks = BlocksOfRow<Grey>(row, tests, x, end, blockEnd, true);
    for (; x < end; ++x) {
        if (blocks && x >= 0 && x + kPixelBlock <= blockEnd) {
            int at = 0;
            if (blocks->FindFirst(row.bits + std::size_t(x) * std::size_t(row.bytes), at)) {
                p->x = x + at;
                return TRUE;
            }
            x += kPixelBlock - 1;
            continue;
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
    p->y = AOIAlignUp(m_y, step);
    p->x = m_x;
    // A box without a row to scan is finished before any row is asked: a
    // shape answers only the rows of its box.
    if (p->y >= m_y + m_nHeight - 1) {
        m_nScanProgress = AOI_SCAN_DONE;
        return p;
    }
    int x = m_x;
    GetSpanStart(0, p->y, x);
    p->x = AOIAlignUp(x, step);
    if (p->x > GetRowEnd(p->y))
        m_nScanProgress = AOI_SCAN_DONE;
    return p;
}

namespace {
// Moves the scan to the next grid row when the current one is done. False
// when the scan has ended (progress set to done). lastRowScanned: the last
// box row is still a scan row.
bool NextScanRow(CAOI& aoi, CPoint* p, int step, bool lastRowScanned)
{
    if (p->x <= aoi.GetRowEnd(p->y))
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
// Walks the rest of row p->y span by span from p->x: each span cut to the
// row's pixels in the image, its first pixel raised to the grid of the
// step, handed to scanSpan(end) (end exclusive) with p->x on its first
// pixel to examine. A span starts with a fresh run state: the pixel before
// it is not the region's. TRUE when scanSpan found a start; otherwise p->x
// is left past the row end, so the next call goes on with the next row.
template <typename ScanSpan>
BOOL ScanSpans(const CAOI& aoi, const ScanRow& row, CPoint* p, int step, ScanSpan&& scanSpan)
{
    const int rowEnd = aoi.GetRowEnd(p->y);
    if (row.bits) {
        int xs = 0;
        int xe = 0;
        for (int n = 0; aoi.GetSpanStart(n, p->y, xs) && aoi.GetSpanEnd(n, p->y, xe); ++n) {
            const int last = std::min(xe, row.width - 1);
            const int first = std::max(p->x, AOIAlignUp(std::max(xs, 0), step));
            if (first > last)
                continue;
            p->x = first;
            if (scanSpan(last + 1))
                return TRUE;
        }
    }
    p->x = std::max(p->x, rowEnd + 1);
    return FALSE;
}

// ScanNext and ScanNextByte: the rest of the current grid row at the step,
// with the run state; the last box row is not scanned. Every span is
// scanned up to and including its end: an object whose top lies only there
// would otherwise be entered from below, part of it traced and the rest
// found again as a second object.
template <bool Grey>
BOOL ScanGridRow(CAOI& aoi, Device* image, const ISegThresTests* threshold, CPoint* p)
{
    if (aoi.m_nScanProgress == AOI_SCAN_DONE)
        return FALSE;
    const int step = aoi.m_nScanStep > 0 ? aoi.m_nScanStep : 1;
    if (!NextScanRow(aoi, p, step, false))
        return FALSE;
    const ScanRow row(image, p->y);
    return WithTests(threshold, row, [&](const auto& tests) {
        return ScanSpans(aoi, row, p, step, [&](int end) { return ScanRun<Grey>(row, tests, p, end, step); });
    });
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
    const ScanRow row(image, p->y);
    const auto every = [&](auto grey) {
        return WithTests(threshold, row, [&](const auto& tests) {
            return ScanSpans(*this, row, p, 1, [&](int end) { return ScanEvery<decltype(grey)::value>(row, tests, p, end); });
        });
    };
    if (image->GetBitCount() == 8)
        return every(std::true_type{});
    return every(std::false_type{});
}
