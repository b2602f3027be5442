// CDIBExt: 16-bit accumulation, average and sum written back, value layout.
#include "platform/image/DIBExt.h"

#include "platform/image/DIB.h"
#include "tests/platform/image/ImageTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Failures are noted with EXPECT_TRUE because ASSERT macros return without a value and cannot
// stand in a function that returns an image.
CDIB Filled(int w, int h, int bits, DWORD value)
{
    CDIB image;
    EXPECT_TRUE(image.InitDIB(w, h, bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, value);
    return image;
}

TEST(DIBExt, DepthIsTakenInBytesOrBits)
{
    struct Case { int depth; int channels; };
    // Up to 4 the depth is read as bytes per pixel, from 8 on as bits: 3 and 24 both mean three
    // channels.
    for (const Case& c : {Case{1, 1}, Case{8, 1}, Case{3, 3}, Case{24, 3}, Case{4, 4}, Case{32, 4}}) {
        CDIBExt work;
        ASSERT_TRUE(work.InitDIB(5, 3, c.depth)) << c.depth;
        EXPECT_EQ(work.GetChannels(), c.channels) << c.depth;
    }
    CDIBExt work;
    ASSERT_TRUE(work.InitDIB(5, 3, 1));
    // Each is refused before the work image is touched, so the width stays 5 and does not become
    // 7.
    for (int bad : {0, 2, 16, 12, -8}) {
        EXPECT_FALSE(work.InitDIB(7, 7, bad)) << bad;
        EXPECT_EQ(work.GetWidth(), 5) << "unchanged";
    }
    EXPECT_FALSE(work.InitDIB(0, 3, 8));
}

TEST(DIBExt, PixOffsetsAreRowMajorFromTheTop)
{
    CDIBExt work;
    ASSERT_TRUE(work.InitDIB(5, 3, 3));
    EXPECT_EQ(work.Offset(0, 0), 0);
    // Counted in channel values with no row padding: (1 * 5 + 2) * 3 = 21.
    EXPECT_EQ(work.Offset(2, 1), (1 * 5 + 2) * 3);
    work.SetPix(2, 1, 1000);
    EXPECT_EQ(work.GetPix(2, 1), 1000);
    EXPECT_EQ(work.GetPix(1, 2), 0);
    // Unchecked, (5, 0) would give offset 5 * 3 = 15, which is also that of (0, 1).
    work.SetPix(5, 0, 7);
    work.SetPix(-1, 0, 7);
    EXPECT_EQ(work.GetPix(5, 0), 0);
    EXPECT_EQ(work.GetPix(0, 1), 0) << "x = 5 must not wrap into the next row";
}

TEST(DIBExt, AverageAndSumOfFrames)
{
    CDIBExt work;
    ASSERT_TRUE(work.InitDIB(3, 2, 3));
    ASSERT_TRUE(work.Add(Filled(3, 2, 24, RGB(10, 100, 200))));
    ASSERT_TRUE(work.Add(Filled(3, 2, 24, RGB(21, 101, 250))));
    EXPECT_EQ(work.GetCount(), 2);
    // Values run blue, green, red per pixel.
    EXPECT_EQ(work.GetPix(1, 1), 450);

    CDIB average = Filled(3, 2, 24, 0);
    // Green is 201 / 2 = 100.5, again rounded up; blue is 450 / 2 = 225.
    ASSERT_TRUE(work.WriteBack(average, CDIBExt::WRITEBACK_AVERAGE));
    EXPECT_EQ(average.GetPixel(2, 1), RGB(16, 101, 225)); // 15.5 rounds to 16

    CDIB sum = Filled(3, 2, 24, 0);
    ASSERT_TRUE(work.WriteBack(sum, CDIBExt::WRITEBACK_SUM));
    EXPECT_EQ(sum.GetPixel(0, 0), RGB(31, 201, 255)) << "sums stop at 255";
}

TEST(DIBExt, AddRefusesAnotherSizeOrDepth)
{
    CDIBExt work;
    ASSERT_TRUE(work.InitDIB(3, 2, 1));
    // Wrong depth, wrong width, no image at all: a refused frame adds neither to the count nor to
    // the values.
    EXPECT_FALSE(work.Add(Filled(3, 2, 24, 1)));
    EXPECT_FALSE(work.Add(Filled(4, 2, 8, 1)));
    EXPECT_FALSE(work.Add(CDIB()));
    EXPECT_EQ(work.GetCount(), 0);
    EXPECT_EQ(work.GetPix(0, 0), 0);
}

TEST(DIBExt, LongAccumulationsAverageExactlyAndReadBackSaturated)
{
    CDIBExt work;
    ASSERT_TRUE(work.InitDIB(2, 1, 8));
    const CDIB white = Filled(2, 1, 8, 0xFFFFFF);
    // The sum is 300 * 255 = 76500. GetPix stops at 65535, but the average must come from the full
    // sum: a total cut to 65535 would give 218.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(work.Add(white));
    EXPECT_EQ(work.GetPix(1, 0), 65535);
    CDIB average = Filled(2, 1, 8, 0);
    ASSERT_TRUE(work.WriteBack(average, CDIBExt::WRITEBACK_AVERAGE));
    EXPECT_EQ(average.GetPixel(1, 0) & 0xFF, 255u);
}

TEST(DIBExt, WriteBackOfHandSetValuesFillsColourAndResizes)
{
    CDIBExt work;
    ASSERT_TRUE(work.InitDIB(4, 2, 1));
    work.SetPix(3, 1, 254);
    work.SetPix(0, 0, 300);

    // No image added: the values go back as they are (clamped to 255).
    CDIB colour = Filled(4, 2, 24, 0x123456);
    ASSERT_TRUE(work.WriteBack(colour));
    // One channel fills all three: 254 is 0xFE in each. Pixels that were never set replace the old
    // colour with 0.
    EXPECT_EQ(colour.GetPixel(3, 1), 0xFEFEFEu);
    EXPECT_EQ(colour.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(colour.GetPixel(1, 0), 0u);

    CDIB other = Filled(9, 9, 24, 0x123456);
    ASSERT_TRUE(work.WriteBack(other));
    EXPECT_EQ(other.GetWidth(), 4u);
    EXPECT_EQ(other.GetHeight(), 2u);
    EXPECT_EQ(other.GetPixel(3, 1), 0xFEFEFEu);

    CDIBExt empty;
    EXPECT_FALSE(empty.WriteBack(colour));
}

TEST(DIBExt, CopiesAreDeep)
{
    CDIBExt a;
    ASSERT_TRUE(a.InitDIB(2, 2, 1));
    a.SetPix(1, 1, 9);
    CDIBExt b = a;
    b.SetPix(1, 1, 5);
    EXPECT_EQ(a.GetPix(1, 1), 9);
    EXPECT_EQ(b.GetPix(1, 1), 5);
}

} // namespace
