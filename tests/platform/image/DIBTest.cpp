// CDIB: memory layout with exact bytes, the pixel rules per depth, line
// access, clipping, copies, CopyDIB/InsertDIB and Flip.
#include "platform/image/DIB.h"
#include "tests/platform/image/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using imagetest::MakePattern;
using imagetest::PatternValue;
using imagetest::SamePixels;

// Takes the whole pixel block, row padding included, so comparing two such copies also finds stray
// writes between the rows.
std::vector<BYTE> Bytes(const CDIB& image)
{
    const BYTE* bits = image.GetLPDIBBITS();
    return std::vector<BYTE>(bits, bits + image.GetSize());
}

TEST(DIB, StorageWidthAndSizeFollowFourBytePadding)
{
    struct Case { int w, h, bits; DWORD stride, size; };
    // Rows are filled up to a multiple of four bytes: 641 * 3 = 1923 becomes 1924, and three rows
    // take 5772. 641 * 4 = 2564 needs no filling.
    const Case cases[] = {
        {641, 3, 24, 1924, 5772}, {641, 3, 8, 644, 1932}, {641, 3, 32, 2564, 7692},
        {1, 1, 8, 4, 4},          {3, 2, 24, 12, 24},     {4, 5, 8, 4, 20},
    };
    for (const Case& c : cases) {
        CDIB image;
        ASSERT_TRUE(image.InitDIB(c.w, c.h, c.bits));
        EXPECT_EQ(image.GetStorageWidth(), c.stride) << c.w << "x" << c.h << "x" << c.bits;
        EXPECT_EQ(image.GetEffWidth(), c.stride);
        EXPECT_EQ(image.GetSize(), c.size);
        EXPECT_EQ(image.GetBytes(), DWORD(c.bits / 8));
        EXPECT_EQ(image.GetBitCount(), DWORD(c.bits));
        EXPECT_EQ(image.GetWidth(), DWORD(c.w));
        EXPECT_EQ(image.GetHeight(), DWORD(c.h));
        // Header, colour table and pixels form one block. Only 8-bit images have the table: 256
        // entries of 4 bytes, the 1024 below.
        const BITMAPINFOHEADER* header = image.GetLPDIB();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biSize, 40u);
        EXPECT_EQ(header->biWidth, c.w);
        EXPECT_EQ(header->biHeight, c.h); // positive: bottom-up
        EXPECT_EQ(header->biBitCount, c.bits);
        EXPECT_EQ(header->biSizeImage, c.size);
        // The pixels follow the header and, for 8 bits, the colour table.
        EXPECT_EQ(image.GetLPDIBBITS(),
                  reinterpret_cast<const BYTE*>(header) + 40 + (c.bits == 8 ? 1024 : 0));
    }
}

TEST(DIB, PixelZeroLivesAtTheStartOfTheLastStoredRow)
{
    CDIB image;
    // Rows are stored bottom-up with a stride of 1924, so row y starts at (3 - 1 - y) * 1924: row
    // 0 at 3848, row 2 at 0. Pixel 5 lies 5 * 3 = 15 bytes into its row.
    ASSERT_TRUE(image.InitDIB(641, 3, 24));
    // RGB puts red in the lowest byte, which makes this value 0x00332211; the stored order is the
    // reverse, with 0x33, the blue, first.
    image.SetPixel(0, 0, RGB(0x11, 0x22, 0x33));
    image.SetPixel(5, 1, 0x00ABCDEF);
    const BYTE* bits = image.GetLPDIBBITS();
    EXPECT_EQ(image.GetPixelAddr(0, 0), bits + 2 * 1924);
    EXPECT_EQ(image.GetPixelAddr(5, 1), bits + 1924 + 15);
    EXPECT_EQ(image.GetPixelAddr(640, 2), bits + 640 * 3);
    // Stored blue, green, red.
    EXPECT_EQ(bits[2 * 1924 + 0], 0x33);
    EXPECT_EQ(bits[2 * 1924 + 1], 0x22);
    EXPECT_EQ(bits[2 * 1924 + 2], 0x11);
    EXPECT_EQ(bits[1924 + 15], 0xAB);
    EXPECT_EQ(bits[1924 + 16], 0xCD);
    EXPECT_EQ(bits[1924 + 17], 0xEF);
    EXPECT_EQ(image.GetPixel(0, 0), 0x00332211u);
    EXPECT_EQ(image.GetPixel(CPoint(5, 1)), 0x00ABCDEFu);
}

TEST(DIB, EightBitPixelsTakeTheGreenByteAndReadAsGrey)
{
    CDIB image;
    ASSERT_TRUE(image.InitDIB(7, 2, 8));
    // The value holds red 0x56, green 0x34 and blue 0x12. Only the green is stored, and reading
    // spreads it over all three channels.
    image.SetPixel(3, 0, 0x00123456);
    EXPECT_EQ(*image.GetPixelAddr(3, 0), 0x34);
    EXPECT_EQ(image.GetPixel(3, 0), 0x00343434u);
    image.SetPixel(CPoint(6, 1), 0xFFFFFFFF);
    EXPECT_EQ(image.GetPixel(6, 1), 0x00FFFFFFu);
    // The colour table is the grey ramp.
    const std::vector<RGBQUAD> table = image.CreateGDIPalette();
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table[0x34].rgbRed, 0x34);
    EXPECT_EQ(table[0x34].rgbGreen, 0x34);
    EXPECT_EQ(table[0x34].rgbBlue, 0x34);
    EXPECT_EQ(table[0x34].rgbReserved, 0);
}

TEST(DIB, ThirtyTwoBitWritesClearTheFourthByte)
{
    CDIB image;
    ASSERT_TRUE(image.InitDIB(3, 3, 32));
    BYTE* p = image.GetPixelAddr(1, 1);
    // Written directly, not through SetPixel, to show that reading leaves this byte out and that
    // the next SetPixel sets it to 0.
    p[3] = 0xAA;
    EXPECT_EQ(image.GetPixel(1, 1), 0u) << "the fourth byte is not part of the value";
    image.SetPixel(1, 1, 0xEE112233);
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    EXPECT_EQ(p[3], 0x00);
    EXPECT_EQ(image.GetPixel(1, 1), 0x00112233u);
}

TEST(DIB, AccessOutsideTheImageIsClipped)
{
    for (int bits : {8, 24, 32}) {
        CDIB image = MakePattern(9, 4, bits);
        const std::vector<BYTE> before = Bytes(image);
        // The first four lie one step beyond each edge. The others would turn into points inside
        // if cut to 16 bits: 65538 and -65534 both become 2.
        const CPoint outside[] = {{-1, 0}, {0, -1}, {9, 0}, {0, 4}, {65536 + 2, 1}, {2, 65536 + 1}, {-65534, 1}};
        for (const CPoint& p : outside) {
            image.SetPixel(p, 0x00FFFFFF);
            EXPECT_EQ(image.GetPixel(p), 0u) << p.x << "," << p.y;
            EXPECT_EQ(image.GetPixelAddr(p.x, p.y), nullptr) << p.x << "," << p.y;
        }
        EXPECT_EQ(Bytes(image), before) << bits << " bits: nothing written";
    }
}

TEST(DIB, LinesCopyStoredBytesAndClipAtTheEdges)
{
    CDIB image = MakePattern(9, 4, 24);
    BYTE buffer[8 * 3];

    image.ReadLine(2, 1, 3, buffer);
    EXPECT_EQ(std::memcmp(buffer, image.GetPixelAddr(2, 1), 9), 0);

    // Two pixels to the left of the image read as 0, then pixels 0..2.
    std::memset(buffer, 0x5A, sizeof buffer);
    // Five pixels from x = -2: the first two fill 6 bytes with 0, the other three take the 9 bytes
    // after them. The 0x5A filling shows that the zeros were written.
    image.ReadLine(-2, 3, 5, buffer);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(std::memcmp(buffer + 6, image.GetPixelAddr(0, 3), 9), 0);

    // Past the right edge only the pixels inside are written.
    CDIB target;
    ASSERT_TRUE(target.InitDIB(9, 4, 24));
    image.ReadLine(0, 0, 8, buffer);
    // Of eight pixels from x = 5 only four fit into a width of 9, so target x = 8 gets source
    // pixel 3 and the rest is dropped.
    target.WriteLine(5, 2, 8, buffer);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(target.GetPixel(x, 2), x < 5 ? 0u : image.GetPixel(x - 5, 0)) << x;
    EXPECT_EQ(target.GetPixel(0, 3), 0u);

    // One row below the image, one above it and one column past its right edge: none may change a
    // byte.
    const std::vector<BYTE> before = Bytes(target);
    target.WriteLine(0, 4, 8, buffer);
    target.WriteLine(0, -1, 8, buffer);
    target.WriteLine(9, 0, 8, buffer);
    EXPECT_EQ(Bytes(target), before);
}

TEST(DIB, FailedInitLeavesTheImage)
{
    CDIB image = MakePattern(5, 3, 24);
    const CDIB original = image;
    struct Bad { int w, h, bits; };
    // Zero and negative sizes, depths that are not offered, and a size of 100000 * 100000 * 4
    // bytes, which does not fit in 32 bits. Each must be refused before the old pixels are given
    // up.
    for (const Bad& b : {Bad{0, 5, 24}, Bad{5, -1, 8}, Bad{5, 5, 16}, Bad{5, 5, 0}, Bad{100000, 100000, 32}}) {
        EXPECT_FALSE(image.InitDIB(b.w, b.h, b.bits)) << b.w << "x" << b.h << "x" << b.bits;
        EXPECT_TRUE(SamePixels(image, original));
        EXPECT_EQ(image.GetBitCount(), 24u);
    }
}

TEST(DIB, AssignmentIsADeepCopy)
{
    CDIB a = MakePattern(6, 4, 8);
    a.SetPathName("/tmp/a.bmp");
    CDIB b;
    b = a;
    EXPECT_TRUE(SamePixels(a, b));
    EXPECT_EQ(b.GetBitCount(), 8u);
    EXPECT_EQ(b.GetPathName(), a.GetPathName());
    EXPECT_NE(b.GetLPDIBBITS(), a.GetLPDIBBITS());
    b.SetPixel(1, 1, 0xFFFFFF);
    EXPECT_NE(a.GetPixel(1, 1), 0xFFFFFFu);

    b.Destroy();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.GetLPDIBBITS(), nullptr);
    EXPECT_EQ(b.GetPixel(0, 0), 0u);
    b.SetPixel(0, 0, 1); // harmless on an empty image
}

TEST(DIB, CopyAndInsertRoundTrip)
{
    for (int bits : {8, 24, 32}) {
        const CDIB source = MakePattern(37, 11, bits);
        CDIB part;
        // Right and bottom are exclusive: 18 - 5 = 13 wide and 9 - 2 = 7 high.
        ASSERT_TRUE(source.CopyDIB(CRect(5, 2, 18, 9), &part));
        ASSERT_EQ(part.GetWidth(), 13u);
        ASSERT_EQ(part.GetHeight(), 7u);
        EXPECT_EQ(part.GetBitCount(), DWORD(bits));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(part.GetPixel(x, y), source.GetPixel(x + 5, y + 2)) << bits << ": " << x << "," << y;

        CDIB canvas;
        // A new image is all 0, so whatever the insert leaves alone still reads as 0. Put back at
        // (5, 2), the part lies where it was cut, and source coordinates need no shift.
        ASSERT_TRUE(canvas.InitDIB(37, 11, bits));
        ASSERT_TRUE(canvas.InsertDIB(5, 2, &part));
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x) {
                const bool inside = x >= 5 && x < 18 && y >= 2 && y < 9;
                ASSERT_EQ(canvas.GetPixel(x, y), inside ? source.GetPixel(x, y) : 0u) << x << "," << y;
            }
    }
}

TEST(DIB, CopyAndInsertClipAtTheEdges)
{
    const CDIB source = MakePattern(10, 6, 24);
    // A rectangle reaching past the top-left corner: outside pixels are 0.
    CDIB part;
    // Source (0, 0) lands at (2, 1), as the rectangle starts two columns and one row before the
    // image; (4, 2) is therefore source (2, 1).
    ASSERT_TRUE(source.CopyDIB(CRect(-2, -1, 3, 2), &part));
    ASSERT_EQ(part.GetWidth(), 5u);
    ASSERT_EQ(part.GetHeight(), 3u);
    EXPECT_EQ(part.GetPixel(0, 0), 0u);
    EXPECT_EQ(part.GetPixel(1, 2), 0u);
    EXPECT_EQ(part.GetPixel(2, 1), source.GetPixel(0, 0));
    EXPECT_EQ(part.GetPixel(4, 2), source.GetPixel(2, 1));

    EXPECT_FALSE(source.CopyDIB(CRect(3, 3, 3, 5), &part)) << "empty rectangle";
    EXPECT_EQ(part.GetWidth(), 5u);

    // Cropping an image into itself.
    CDIB crop = source;
    // Source and target are one object, so its old pixels must still be readable while the new
    // image is made. (3, 2) comes from (3 + 2, 2 + 1).
    ASSERT_TRUE(crop.CopyDIB(CRect(2, 1, 6, 4), &crop));
    ASSERT_EQ(crop.GetWidth(), 4u);
    EXPECT_EQ(crop.GetPixel(3, 2), source.GetPixel(5, 3));

    // Pasting at a negative position keeps the visible part.
    CDIB canvas;
    ASSERT_TRUE(canvas.InitDIB(4, 4, 24));
    // Three columns and two rows fall off, so canvas (x, y) shows source (x + 3, y + 2).
    ASSERT_TRUE(canvas.InsertDIB(-3, -2, &source));
    EXPECT_EQ(canvas.GetPixel(0, 0), source.GetPixel(3, 2));
    EXPECT_EQ(canvas.GetPixel(3, 3), source.GetPixel(6, 5));
    EXPECT_FALSE(canvas.InsertDIB(4, 0, &source)) << "nothing overlaps";
    EXPECT_FALSE(canvas.InsertDIB(0, 0, nullptr));
}

TEST(DIB, InsertAcrossDepthsGoesThroughPixelValues)
{
    const CDIB colour = MakePattern(4, 3, 24);
    CDIB grey;
    ASSERT_TRUE(grey.InitDIB(4, 3, 8));
    ASSERT_TRUE(grey.InsertDIB(0, 0, &colour));
    // The 8-bit target keeps the green byte; the factor 0x010101 repeats it in all three channels.
    EXPECT_EQ(grey.GetPixel(2, 1), DWORD(GetGValue(PatternValue(2, 1))) * 0x010101u);

    CDIB wide;
    ASSERT_TRUE(wide.InitDIB(4, 3, 32));
    ASSERT_TRUE(wide.InsertDIB(0, 0, &grey));
    EXPECT_EQ(wide.GetPixel(2, 1), grey.GetPixel(2, 1));
    EXPECT_EQ(wide.GetPixelAddr(2, 1)[3], 0);
}

TEST(DIB, FlipTurnsTheRowsOver)
{
    const CDIB original = MakePattern(5, 4, 24);
    CDIB image = original;
    ASSERT_TRUE(image.Flip());
    // Row y trades places with 3 - y: 0 with 3, 1 with 2.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.GetPixel(x, y), original.GetPixel(x, 3 - y));
    CDIB empty;
    EXPECT_FALSE(empty.Flip());
}

TEST(DIB, SetAllGrayAndClear)
{
    for (int bits : {8, 24, 32}) {
        CDIB image = MakePattern(5, 3, bits);
        image.SetAllGray(0x42);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(image.GetPixel(x, y), 0x424242u) << bits;
        // Only this depth has a fourth byte, and the grey value must not reach it.
        if (bits == 32) {
            EXPECT_EQ(image.GetPixelAddr(4, 2)[3], 0);
        }
        image.Clear(0);
        EXPECT_EQ(image.GetPixel(4, 2), 0u);
    }
}

} // namespace
