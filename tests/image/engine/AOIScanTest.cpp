// The object-start scan over regions: which pixels it returns, which it
// skips, and the pixels it never examines.
#include "image/engine/AOI2.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/DIB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kRejected = RGB(10, 10, 10);
constexpr COLORREF kAccepted = RGB(200, 200, 200);
constexpr COLORREF kMark = RGB(255, 0, 0);

// A band threshold 128..255 with a red mark; inline limits on request.
// Bright pixels pass; the mark colour is kMark.
class FakeThreshold : public CSegThresLimitsTests {
public:
    explicit FakeThreshold(bool giveLimits)
        : CSegThresLimitsTests({RGB(128, 128, 128), RGB(255, 255, 255), 2, kMark}, giveLimits)
    {
    }
};

// Row 0 of the fixture: rejected x3, mark, accepted, mark, rejected,
// accepted, rejected x2.
CDIB FixtureImage(int bits)
{
    CDIB image;
    image.InitDIB(12, 4, bits);
    const COLORREF row0[10] = {kRejected, kRejected, kRejected, kMark,     kAccepted,
                               kMark,     kRejected, kAccepted, kRejected, kRejected};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x)
            image.SetPixel(x, y, kRejected);
    for (int x = 0; x < 10; ++x)
        image.SetPixel(x, 0, row0[x]);
    return image;
}

class ScanBothTests : public ::testing::TestWithParam<bool> {};

TEST_P(ScanBothTests, RunStateSkipsBehindAMarkBufferScanDoesNot)
{
    CDIB image = FixtureImage(24);
    FakeThreshold threshold(GetParam());
    CAOI2 rect(CRect(0, 0, 10, 3));

    CPoint p;
    rect.BeginScan(&p);
    EXPECT_EQ(p, CPoint(0, 0));
    EXPECT_EQ(rect.m_nScanProgress, 0);
    ASSERT_TRUE(rect.ScanNext(&image, &threshold, &p));
    EXPECT_EQ(p, CPoint(7, 0));

    rect.BeginScan(&p);
    ASSERT_TRUE(rect.ScanNextBuffer(&image, &threshold, &p));
    EXPECT_EQ(p, CPoint(4, 0));
}

TEST_P(ScanBothTests, PaintedContourIsPassedOverOnItsRow)
{
    CDIB image;
    image.InitDIB(20, 3, 24);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 3; ++y)
            image.SetPixel(x, y, (x >= 5 && x <= 12) ? kAccepted : kRejected);
    FakeThreshold threshold(GetParam());
    CAOI2 rect(CRect(0, 0, 20, 3));
    CPoint p;
    rect.BeginScan(&p);
    ASSERT_TRUE(rect.ScanNext(&image, &threshold, &p));
    ASSERT_EQ(p, CPoint(5, 0));
    // The caller traces the object and paints its contour.
    image.SetPixel(5, 0, kMark);
    image.SetPixel(12, 0, kMark);
    EXPECT_FALSE(rect.ScanNext(&image, &threshold, &p));
    EXPECT_GE(p.x, 19);
    EXPECT_LT(rect.m_nScanProgress, AOI_SCAN_DONE);
}

TEST_P(ScanBothTests, GreyScanReadsTheByteRow)
{
    CDIB image = FixtureImage(8);
    FakeThreshold threshold(GetParam());
    // 8-bit pixels hold the green byte: the mark reads as grey 0.
    CAOI2 rect(CRect(0, 0, 10, 3));
    CPoint p;
    rect.BeginScan(&p);
    ASSERT_TRUE(rect.ScanNextByte(&image, &threshold, &p));
    EXPECT_EQ(p, CPoint(7, 0));
    rect.BeginScan(&p);
    ASSERT_TRUE(rect.ScanNextBuffer(&image, &threshold, &p));
    EXPECT_EQ(p, CPoint(4, 0));
}

INSTANTIATE_TEST_SUITE_P(VirtualAndInline, ScanBothTests, ::testing::Values(false, true));

// Every start a scan variant finds over an image, walking to the end.
template <typename Scan>
std::vector<CPoint> AllStarts(CAOI& aoi, Scan scan)
{
    std::vector<CPoint> found;
    CPoint p;
    aoi.BeginScan(&p);
    for (int guard = 0; guard < 10000 && aoi.m_nScanProgress < AOI_SCAN_DONE; ++guard) {
        if (scan(&p)) {
            found.push_back(p);
            ++p.x; // step past without painting
        }
    }
    return found;
}

TEST(AOIScan, RowEndsAreExaminedTheLastBoxRowOnlyByTheBufferScan)
{
    // Accepted pixels only at the row end column and on the last box row.
    CDIB image;
    image.InitDIB(8, 6, 24);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            image.SetPixel(x, y, (x == 5 || y == 4) ? kAccepted : kRejected);
    FakeThreshold threshold(true);
    CAOI2 rect(CRect(0, 0, 6, 5)); // rows 0..4, row end x = 5
    // An object whose top lies only in the last column is found at its top.
    auto next = [&](CPoint* p) { return rect.ScanNext(&image, &threshold, p); };
    EXPECT_EQ(AllStarts(rect, next), (std::vector<CPoint>{{5, 0}, {5, 1}, {5, 2}, {5, 3}}));
    // The buffer scan reads the last box row too (its progress is then
    // done, so the walk stops after that row's first start).
    auto buffer = [&](CPoint* p) { return rect.ScanNextBuffer(&image, &threshold, p); };
    EXPECT_EQ(AllStarts(rect, buffer), (std::vector<CPoint>{{5, 0}, {5, 1}, {5, 2}, {5, 3}, {0, 4}}));
}

TEST(AOIScan, StepAlignsColumnsAndRowsAndProgressEnds)
{
    CDIB image;
    image.InitDIB(40, 30, 24);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetPixel(x, y, kAccepted);
    FakeThreshold threshold(true);
    CAOI2 rect(CRect(10, 5, 30, 25));
    rect.m_nScanStep = 4;
    CPoint p;
    rect.BeginScan(&p);
    EXPECT_EQ(p, CPoint(12, 8));
    std::vector<int> progress;
    for (int guard = 0; guard < 1000 && rect.m_nScanProgress < AOI_SCAN_DONE; ++guard) {
        if (rect.ScanNext(&image, &threshold, &p)) {
            EXPECT_EQ(p.x % 4, 0);
            EXPECT_EQ(p.y % 4, 0);
            p.x += 4;
        }
        progress.push_back(rect.m_nScanProgress);
    }
    EXPECT_EQ(rect.m_nScanProgress, AOI_SCAN_DONE);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(rect.ScanNext(&image, &threshold, &p));
}

TEST(AOIScan, RegionOfOneRowIsFinishedAtOnce)
{
    CAOI2 rect(CRect(0, 3, 10, 4));
    CPoint p;
    rect.BeginScan(&p);
    EXPECT_EQ(rect.m_nScanProgress, AOI_SCAN_DONE);
}

// Pixels outside the image read as 0, and a start there could never be
// covered by a painted contour: a region reaching past the image is
// scanned on its pixels inside it only, with either form of the tests.
TEST_P(ScanBothTests, RegionBeyondTheImageIsScannedOnItsPixelsInTheImage)
{
    CDIB image;
    image.InitDIB(4, 4, 24);
    FakeThreshold threshold(GetParam());
    threshold.m_limits.mode = 0; // at most the lower limit: black passes
    CAOI2 rect(CRect(-5, -2, 20, 10));
    CPoint p;
    rect.BeginScan(&p);
    while (rect.m_nScanProgress < AOI_SCAN_DONE && !rect.ScanNext(&image, &threshold, &p)) {
    }
    ASSERT_LT(rect.m_nScanProgress, AOI_SCAN_DONE);
    EXPECT_EQ(p, CPoint(0, 0));
}

TEST(AOIScan, InlineAndVirtualTestsAgreeInEveryMode)
{
    for (int mode = 0; mode < 4; ++mode) {
        FakeThreshold threshold(false);
        threshold.m_limits.mode = mode;
        threshold.m_limits.lower = RGB(60, 100, 20);
        threshold.m_limits.upper = RGB(180, 150, 90);
        CDIB image;
        image.InitDIB(64, 8, 24);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x)
                image.SetPixel(x, y, RGB(x * 4, (x * 7 + y * 30) % 256, (y * 40 + x) % 256));
        CAOI2 a(CRect(0, 0, 64, 8));
        CAOI2 b(CRect(0, 0, 64, 8));
        FakeThreshold inlineThreshold(true);
        inlineThreshold.m_limits = threshold.m_limits;
        const auto virtualStarts = AllStarts(a, [&](CPoint* p) { return a.ScanNextBuffer(&image, &threshold, p); });
        const auto inlineStarts =
            AllStarts(b, [&](CPoint* p) { return b.ScanNextBuffer(&image, &inlineThreshold, p); });
        EXPECT_EQ(virtualStarts, inlineStarts) << "mode " << mode;
        EXPECT_FALSE(virtualStarts.empty()) << "mode " << mode;
    }
}

// Per cent of a frame's pixels that are marks, random colours and random
// colours cut to multiples of 16 (the rest is the quiet background).
struct FrameMix {
    unsigned marks, random, coarse;
};

// Every scan, on colour and grey images and on regions that reach beyond the
// image, finds the same starts in frames of that mix whether it tests each
// pixel through the threshold or inline.
void ExpectInlineScansFindTheThresholdsStarts(const FrameMix& mix)
{
    const BYTE quietByMode[4] = {250, 10, 10, 120};
    for (int bits : {24, 8}) {
        for (int mode = 0; mode < 4; ++mode) {
            FakeThreshold virtualTests(false);
            virtualTests.m_limits.mode = mode;
            virtualTests.m_limits.lower = RGB(60, 60, 60);
            virtualTests.m_limits.upper = RGB(180, 180, 180);
            virtualTests.m_limits.mark = bits == 8 ? RGB(0, 33, 0) : RGB(33, 34, 35);
            FakeThreshold inlineTests(true);
            inlineTests.m_limits = virtualTests.m_limits;

            CDIB image;
            image.InitDIB(150, 24, bits);
            const BYTE q = quietByMode[mode];
            unsigned seed = 12345u + unsigned(mode);
            auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
            for (int y = 0; y < 24; ++y) {
                for (int x = 0; x < 150; ++x) {
                    COLORREF c = RGB(q, q, q);
                    const unsigned r = next() % 100;
                    if (r < mix.marks)
                        c = virtualTests.m_limits.mark;
                    else if (r < mix.marks + mix.random)
                        c = RGB(next() % 256, next() % 256, next() % 256);
                    else if (r < mix.marks + mix.random + mix.coarse)
                        c = RGB(next() % 256, next() % 256, next() % 256) & 0x00F0F0F0;
                    if (y % 5 == 0 && x >= 14 && x < 40) // a long run across a block boundary
                        c = x < 18 ? virtualTests.m_limits.mark : RGB(100, 100, 100);
                    if (bits == 8)
                        c = RGB(GetGValue(c), GetGValue(c), GetGValue(c));
                    image.SetPixel(x, y, c);
                }
            }
            for (const CRect box : {CRect(0, 0, 150, 24), CRect(-7, -2, 140, 20), CRect(3, 1, 149, 23)}) {
                CAOI2 a(box), b(box);
                const std::string what = "bits " + std::to_string(bits) + ", mode " + std::to_string(mode) +
                                         ", box left " + std::to_string(box.left);
                if (bits == 24) {
                    EXPECT_EQ(AllStarts(a, [&](CPoint* p) { return a.ScanNext(&image, &virtualTests, p); }),
                              AllStarts(b, [&](CPoint* p) { return b.ScanNext(&image, &inlineTests, p); }))
                        << what;
                } else {
                    EXPECT_EQ(AllStarts(a, [&](CPoint* p) { return a.ScanNextByte(&image, &virtualTests, p); }),
                              AllStarts(b, [&](CPoint* p) { return b.ScanNextByte(&image, &inlineTests, p); }))
                        << what;
                }
                CAOI2 c(box), d(box);
                const auto starts = AllStarts(c, [&](CPoint* p) { return c.ScanNextBuffer(&image, &virtualTests, p); });
                EXPECT_EQ(starts, AllStarts(d, [&](CPoint* p) { return d.ScanNextBuffer(&image, &inlineTests, p); }))
                    << what;
                EXPECT_FALSE(starts.empty()) << what;
            }
        }
    }
}

// Frames as the scan meets them: a quiet background that fails the test of
// the mode, with scattered passing pixels, marks, and runs of both that cross
// the boundaries of the blocks a scan may jump over.
TEST(AOIScan, ScansOfMostlyQuietFramesFindTheSameStartsInlineAsThroughTheThreshold)
{
    ExpectInlineScansFindTheThresholdsStarts({3, 4, 2});
}

// Busy frames: most blocks hold several marks, passing pixels and pixels
// that end a run behind a mark.
TEST(AOIScan, ScansOfBusyFramesFindTheSameStartsInlineAsThroughTheThreshold)
{
    for (const FrameMix mix : {FrameMix{15, 40, 20}, FrameMix{30, 30, 30}, FrameMix{5, 70, 20}})
        ExpectInlineScansFindTheThresholdsStarts(mix);
}

} // namespace
