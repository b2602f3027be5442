// The engine's object scan and image preparations, without any window.

#include "analysis/engine/BV.h"

#include "data/engine/BaseObj.h"
#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"
#include "tests/analysis/engine/EngineImages.h"

#include <gtest/gtest.h>

namespace {


// Stands in for the frame grabber. A fresh one reports itself uninitialised with width 0, so a
// case has to set both fields to look like a working device.
struct FakeGrabber : IGrabberQuery {
    bool init = false;
    int width = 0;
    bool IsInit() const override { return init; }
    int GetWidth() const override { return width; }
};

} // namespace

// One engine scans all three images because the capacity is state that stays in m_Kontur between
// scans. An image of 3,000,000 bytes still gets 30000 points, a larger one gets 120000, and a
// later small image must not bring the number down again.
TEST(BVEngine, TracerCapacityFollowsImageSizeAndNeverShrinks)
{
    CBV bv;
    CDIB exact; // 1000 x 1000 x 3 = exactly 3,000,000 bytes
    WhiteImage(exact, 1000, 1000);
    // The case lies right on the boundary only if the rows carry no padding. 1000 pixels of 3
    // bytes give 3000, a multiple of 4, so the size comes out exact.
    ASSERT_EQ(exact.GetSize(), 3000000u);
    bv.SegmentObjects(&exact, nullptr);
    EXPECT_EQ(bv.m_Kontur.GetPointCount(), 30000);

    CDIB larger;
    // One row more adds 3000 bytes. The resulting 3,003,000 are just past the boundary and call
    // for the larger capacity.
    WhiteImage(larger, 1000, 1001);
    bv.SegmentObjects(&larger, nullptr);
    EXPECT_EQ(bv.m_Kontur.GetPointCount(), 120000);

    CDIB small;
    WhiteImage(small, 64, 64);
    bv.SegmentObjects(&small, nullptr);
    EXPECT_EQ(bv.m_Kontur.GetPointCount(), 120000);
}

// Mode 1 answers TRUE even with an uninitialised grabber, while 2 and -1 answer FALSE even with a
// fitting one. Only mode 0 asks the grabber, which must be initialised and deliver a width of 768
// or 576; 640 does not count.
TEST(BVEngine, FieldModeByValueAndGrabber)
{
    struct Case {
        int mode;
        bool init;
        int width;
        BOOL expected;
    } cases[] = {
        {1, false, 0, TRUE},    {2, true, 768, FALSE}, {-1, true, 768, FALSE}, {0, false, 768, FALSE},
        {0, true, 768, TRUE},   {0, true, 576, TRUE},  {0, true, 640, FALSE},
    };
    for (const Case& c : cases) {
        CBV bv;
        FakeGrabber grabber;
        grabber.init = c.init;
        grabber.width = c.width;
        bv.SetGrabberQuery(&grabber);
        bv.m_nFieldMode = c.mode;
        EXPECT_EQ(bv.IsFieldMode(), c.expected) << c.mode << " " << c.width;
    }
    // With no grabber query set there is nothing to ask, and the untouched mode must still give
    // FALSE.
    CBV noGrabber;
    EXPECT_FALSE(noGrabber.IsFieldMode());
}

// A pixel in the mark colour would be confused with a contour mark, so its green byte is changed
// while red and blue stay. In mode 0 green 0 becomes 1, 0x34 and 0xFF become 254, and 254 itself
// steps down to 253. In mode 2 green goes up by one and wraps: 0x34 gives 0x35, 0xFF gives 0.
TEST(BVEngine, EscapeMovesMarkColourOffByGreenByte)
{
    struct Case {
        COLORREF mark;
        WORD mode;
        BYTE green;
    } cases[] = {
        {0x000000, 0, 1}, {0x00FF00, 0, 254}, {0x123456, 0, 254}, {0x00FE00, 0, 253}, {0x003400, 2, 0x35},
        {0x00FF00, 2, 0},
    };
    for (const Case& c : cases) {
        CBV bv;
        CDIB image;
        WhiteImage(image, 20, 10);
        // Just one pixel has the mark colour. Its white neighbour at (6, 5) is checked below to
        // show that nothing else is touched.
        image.SetPixel(5, 5, c.mark);
        CSegThres thres;
        thres.m_crMark = c.mark;
        thres.m_wMode = c.mode;
        CAOI2 aoi(CRect(0, 0, 20, 10));
        bv.EscapeMarkColor(&image, &aoi, thres);
        const DWORD after = image.GetPixel(5, 5);
        EXPECT_EQ(GetGValue(after), c.green) << std::hex << c.mark;
        EXPECT_EQ(GetRValue(after), GetRValue(c.mark));
        EXPECT_EQ(GetBValue(after), GetBValue(c.mark));
        EXPECT_EQ(image.GetPixel(6, 5), 0xFFFFFFu);
    }
}

// Long rows are passed over in blocks: every mark pixel inside the region is
// escaped wherever it falls in a block, pixels that differ from the mark in
// one channel and pixels outside the region keep their colour.
TEST(BVEngine, EscapeFindsEveryMarkPixelOfLongRowsAndNothingElse)
{
    for (int bits : {24, 8}) {
        // The 8-bit image gets grey colours with three equal channels. The 24-bit mark has three
        // different ones, so a comparison that mixed up the channels would show.
        const COLORREF mark = bits == 8 ? RGB(40, 40, 40) : RGB(10, 20, 30);
        // At 24 bits this differs from the mark by one in the blue byte only, at 8 bits by one
        // grey level. A scan that compared too loosely would change these pixels as well.
        const COLORREF nearMark = bits == 8 ? RGB(41, 41, 41) : RGB(10, 20, 31);
        CBV bv;
        CDIB image;
        image.InitDIB(100, 6, bits);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 100; ++x)
                image.SetPixel(x, y, (x + y) % 7 == 0 ? nearMark : RGB(200, 200, 200));
        // The columns lie on both sides of 16, 32 and 64, where blocks may meet, and on both sides
        // of the region's edges: 2 and 3 on the left, 98 and 99 on the right.
        const int markColumns[] = {0, 2, 3, 15, 16, 17, 18, 31, 32, 47, 50, 63, 64, 95, 98, 99};
        bool isMark[6][100] = {};
        // Leaving out every third diagonal gives neighbouring rows different mark patterns. Column
        // 3 is unmarked in row 0 (3 % 3 = 0) but marked in row 1.
        for (int y = 0; y < 6; ++y)
            for (int x : markColumns)
                if ((x + y) % 3 != 0) {
                    image.SetPixel(x, y, mark);
                    isMark[y][x] = true;
                }
        // The comparison needs the pixels as they were, so this copy must not share its pixels
        // with the image that is escaped next.
        const CDIB before = image;
        CSegThres thres;
        thres.m_crMark = mark;
        CAOI2 aoi(CRect(3, 0, 99, 6)); // the region leaves out columns 0 to 2 and 99
        bv.EscapeMarkColor(&image, &aoi, thres);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 100; ++x) {
                // Only the fact of a change is checked here; which colour comes out is fixed by
                // the test of the green byte above.
                if (isMark[y][x] && x >= 3 && x < 99)
                    EXPECT_NE(image.GetPixel(x, y), before.GetPixel(x, y)) << bits << " bits at " << x << "," << y;
                else
                    EXPECT_EQ(image.GetPixel(x, y), before.GetPixel(x, y)) << bits << " bits at " << x << "," << y;
            }
        }
    }
}

// The right and bottom edges of a CRect are exclusive, so the first region is 1 pixel wide and 6
// high, the second 10 wide and 1 high. Both contain (2, 2), which has to stay black.
TEST(BVEngine, RegionsBelowTwoPixelsAreLeftAlone)
{
    CBV bv;
    CDIB image;
    WhiteImage(image, 20, 10);
    FillRect(image, 0, 0, 20, 10, 0x000000);
    CSegThres thres;
    for (const CRect r : {CRect(2, 2, 3, 8), CRect(2, 2, 12, 3)}) {
        CAOI2 aoi(r);
        bv.EscapeMarkColor(&image, &aoi, thres);
        EXPECT_EQ(image.GetPixel(2, 2), 0u);
    }
    bv.EscapeMarkColor(nullptr, nullptr, thres); // no image: nothing
}

// The scan takes pixels in the mark colour for contours already traced, so a black object is
// missed with a black mark. After the escape its green byte is 1, which is still dark enough for
// an object but no longer equals the mark.
TEST(BVEngine, ObjectAlreadyInMarkColourIsFoundAfterEscape)
{
    CBV bv;
    CDIB image;
    WhiteImage(image, 40, 30);
    FillRect(image, 10, 10, 6, 5, 0x000000); // the mark colour itself
    CAOI2 aoi(CRect(0, 0, 40, 30));
    bv.SegmentObjects(&image, &aoi);
    EXPECT_TRUE(bv.m_arrSegObj.empty());

    // The picture is drawn anew so that the second half starts from the same pixels as the first,
    // whatever the scan left in it.
    WhiteImage(image, 40, 30);
    FillRect(image, 10, 10, 6, 5, 0x000000);
    // The escape must get the thresholds the scan will use, or it would move a different colour
    // out of the way.
    bv.EscapeMarkColor(&image, &aoi, bv.Settings().m_SegThres);
    bv.SegmentObjects(&image, &aoi);
    ASSERT_EQ(bv.m_arrSegObj.size(), 1u);
    EXPECT_EQ(bv.m_arrSegObj[0].area, 5 * 4);
}

// Areas are those of the contour through the pixel centres, (width - 1) * (height - 1): 2 x 2
// pixels give 1 and 8 x 6 give 35. Records come in scan order, from the top down and from left to
// right within the same rows.
TEST(BVEngine, SegmentObjectsRecordsEachObjectOnce)
{
    CBV bv;
    CDIB image;
    WhiteImage(image, 60, 40);
    FillRect(image, 10, 10, 2, 2);  // the smallest object: area 1
    FillRect(image, 20, 10, 8, 6);  // a second object in the same rows
    FillRect(image, 40, 20, 10, 10); // a third one further down
    CAOI2 aoi(CRect(0, 0, 60, 40));
    bv.SegmentObjects(&image, &aoi);
    ASSERT_EQ(bv.m_arrSegObj.size(), 3u);
    const sSegObj& o = bv.m_arrSegObj[0];
    EXPECT_EQ(o.area, 1);
    EXPECT_EQ(o.perimeter, 4);
    // The position is the middle of the object cut to a whole pixel: columns 10 and 11 have their
    // middle at 10.5, which is stored as 10.
    EXPECT_EQ(o.x, 10);
    EXPECT_EQ(o.y, 10);
    EXPECT_EQ(o.startX, 0);
    EXPECT_EQ(o.border, 0);
    EXPECT_EQ(bv.m_arrSegObj[1].area, 7 * 5);
    EXPECT_EQ(bv.m_arrSegObj[2].area, 9 * 9);
    // The contours are marked into the image.
    EXPECT_EQ(image.GetPixel(10, 10), bv.Settings().m_SegThres.m_crMark);
}

TEST(BVEngine, BorderFlagAndEmptyImage)
{
    CBV bv;
    CDIB image;
    WhiteImage(image, 40, 30);
    CAOI2 aoi(CRect(0, 0, 40, 30));
    bv.SegmentObjects(&image, &aoi);
    EXPECT_TRUE(bv.m_arrSegObj.empty());
    // A scan that finds nothing still has to bring the progress to its end value.
    EXPECT_EQ(aoi.m_nScanProgress, 1000);

    // Column 0 is the left edge of the region, and touching it sets the border flag.
    FillRect(image, 0, 5, 6, 6);
    bv.SegmentObjects(&image, &aoi);
    ASSERT_EQ(bv.m_arrSegObj.size(), 1u);
    EXPECT_EQ(bv.m_arrSegObj[0].border, 1);
}

// The factor is a length per pixel, so it enters the area squared. 5 x 5 pixels have area 16,
// which becomes 16, 4 and 64 for the factors 1, 0.5 and 2. The engine is kept across the passes to
// show that no earlier factor lingers.
TEST(BVEngine, AreaInUnitsUsesTheCalibrationOfEveryScan)
{
    CBV bv;
    CAOI2 aoi(CRect(0, 0, 40, 30));
    for (const double factor : {1.0, 0.5, 2.0}) {
        // The scan marks contours into the image, so each pass needs a fresh one.
        CDIB image;
        WhiteImage(image, 40, 30);
        FillRect(image, 10, 10, 5, 5);
        bv.Settings().m_Calibration.Factor = factor;
        bv.SegmentObjects(&image, &aoi);
        ASSERT_EQ(bv.m_arrSegObj.size(), 1u);
        EXPECT_DOUBLE_EQ(bv.m_arrSegObj[0].areaInUnits, 16 * factor * factor);
    }
}

TEST(BVEngine, SmoothingChangesTheContourOnlyWhenOn)
{
    // A jagged staircase outline: smoothing changes its perimeter.
    auto perimeter = [](int smoothing) {
        CBV bv;
        bv.Settings().m_ObjectFilter.m_nSmoothing = smoothing;
        CDIB image;
        WhiteImage(image, 80, 60);
        // Each block is 6 x 5 and sits 4 to the right of and 3 below the one before. They overlap
        // by two columns and two rows, so the stairs form a single object.
        for (int k = 0; k < 10; ++k)
            FillRect(image, 10 + 4 * k, 10 + 3 * k, 6, 5);
        CAOI2 aoi(CRect(0, 0, 80, 60));
        bv.SegmentObjects(&image, &aoi);
        EXPECT_EQ(bv.m_arrSegObj.size(), 1u);
        // EXPECT_EQ does not leave the lambda when it fails, so an empty list has to be caught
        // before the first element is read.
        return bv.m_arrSegObj.empty() ? 0 : bv.m_arrSegObj[0].perimeter;
    };
    EXPECT_NE(perimeter(0), perimeter(1));
}

// Both operations stop one short of the region's right and bottom edges: in the 10 x 8 frame they
// work on columns 0 to 8 and rows 0 to 6.
TEST(BVEngine, InvertAndDeinterlaceLeaveLastRowAndColumn)
{
    CBV bv;
    CDIB image;
    ASSERT_TRUE(image.InitDIB(10, 8, 24));
    // No channel overflows (at most 90 and 140) and every pixel has a colour of its own, so a
    // wrong row or column would show.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            image.SetPixel(x, y, RGB(x * 10, y * 20, 7));
    CDIB original;
    original.InitDIB(10, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            original.SetPixel(x, y, image.GetPixel(x, y));
    bv.m_AOIDoc.SetImageSize(10, 8); // the frame is the active region

    bv.InvertAOI(&image);
    EXPECT_EQ(image.GetPixel(0, 0), DWORD(RGB(255, 255, 248)));
    EXPECT_EQ(image.GetPixel(9, 3), original.GetPixel(9, 3)); // last column
    EXPECT_EQ(image.GetPixel(4, 7), original.GetPixel(4, 7)); // last row
    // Inverting twice gives back the first picture, which the deinterlacing below also relies on
    // as its starting point.
    bv.InvertAOI(&image);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(image.GetPixel(x, y), original.GetPixel(x, y));

    // Odd rows take over the row above them, so 1 becomes a copy of 0 and 5 a copy of 4, while
    // even rows stay. Row 7 is odd too but is the last one and keeps its pixels.
    bv.DeinterlaceAOI(&image);
    EXPECT_EQ(image.GetPixel(3, 1), original.GetPixel(3, 0));
    EXPECT_EQ(image.GetPixel(3, 5), original.GetPixel(3, 4));
    EXPECT_EQ(image.GetPixel(3, 2), original.GetPixel(3, 2));
    EXPECT_EQ(image.GetPixel(3, 7), original.GetPixel(3, 7)); // last row stays
    EXPECT_EQ(image.GetPixel(9, 1), original.GetPixel(9, 1)); // last column stays
    bv.InvertAOI(nullptr);
    bv.DeinterlaceAOI(nullptr);
}

// Engine, region and image are reused for all frames, so objects left over from one frame would
// spoil the count of the next. The number of objects runs from 1 to 5 and their height in the
// image changes with each frame.
TEST(BVEngine, SuccessiveFramesAsATrackingRunScansThem)
{
    CBV bv;
    CAOI2 aoi(CRect(0, 0, 120, 90));
    CDIB image;
    for (int frame = 0; frame < 100; ++frame) {
        WhiteImage(image, 120, 90);
        const int n = 1 + frame % 5;
        // Objects start 22 columns apart and are at most 10 wide, so they never touch. The last
        // one ends at column 102, inside the region.
        for (int k = 0; k < n; ++k)
            FillRect(image, 5 + 22 * k, 10 + frame % 40, 6 + k, 5);
        bv.EscapeMarkColor(&image, &aoi, bv.Settings().m_SegThres);
        bv.SegmentObjects(&image, &aoi);
        ASSERT_EQ(int(bv.m_arrSegObj.size()), n) << frame;
        // The block covers five rows, so its middle lies 2 below its top row.
        EXPECT_EQ(bv.m_arrSegObj[0].y, 10 + frame % 40 + 2);
    }
}
