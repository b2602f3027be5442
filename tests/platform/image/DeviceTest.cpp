// Device: palette entries, the line algorithm's exact pixel sets, the raster
// modes and clipping of pixel access outside the surface.
#include "platform/image/DIB.h"
#include "tests/platform/image/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;

// A surface that records every pixel write, in order.
class RecordingDevice : public Device {
public:
    // The size is only reported, not enforced: SetPixel below stores whatever coordinate it is
    // given without a bounds check, so a test sees each pixel the line code hands over.
    DWORD GetWidth() const override { return 100; }
    DWORD GetHeight() const override { return 100; }
    DWORD GetBitCount() const override { return 24; }
    DWORD GetBytes() const override { return 3; }
    DWORD GetSize() const override { return 100 * 300; }
    CDIB* GetDIB() override { return nullptr; }
    using Device::GetPixel;
    using Device::SetPixel;
    DWORD GetPixel(int x, int y) const override
    {
        // A pixel that was never written reads as 0. The lookup uses find because operator[] would
        // insert an entry and cannot be called in a const method.
        const auto it = values.find({x, y});
        return it == values.end() ? 0 : it->second;
    }
    void SetPixel(int x, int y, DWORD value) override
    {
        // The vector keeps repeated writes, while the map keeps only the last colour of a pixel.
        // Tests compare the vector's size with that of a set to find pixels written twice.
        writes.push_back({x, y});
        values[{x, y}] = value;
    }
    // There is no pixel memory behind this surface, so address lookup gives null and the line
    // transfers do nothing. Tests can observe drawing through SetPixel only.
    BYTE* GetPixelAddr(int, int) override { return nullptr; }
    void ReadLine(int, int, int, BYTE*) const override {}
    void WriteLine(int, int, int, const BYTE*) override {}

    BYTE* MakePalette() { return CreatePaletteBuffer(); }
    BYTE* Palette() const { return GetPaletteBuffer(); }

    std::vector<Pixel> writes;
    std::map<Pixel, DWORD> values;
};

TEST(Device, PaletteEntryIsGreyOfTheLowIndexByte)
{
    RecordingDevice d;
    // Only the low eight bits of the index count, repeated in three bytes: 263 & 0xFF is 7 and
    // gives 0x070707, and -1 has all low bits set and gives white.
    const std::vector<std::pair<int, DWORD>> cases{
        {0, 0x000000}, {200, 0xC8C8C8}, {255, 0xFFFFFF}, {256, 0x000000}, {256 + 7, 0x070707}, {-1, 0xFFFFFF}};
    for (const auto& [index, expected] : cases)
        EXPECT_EQ(d.GetPalEntry(index), expected) << "index " << index;
}

struct LineCase {
    const char* name;
    Pixel from;
    Pixel to;
    std::set<Pixel> pixels;
};

TEST(Device, LineToDrawsTheFixedPixelSet)
{
    // Each set leaves out the end point and rounds the minor coordinate to the nearest pixel. In
    // the shallow case y is 0.4 * x, so x = 4 gives 1.6 and lands on 2, while x = 6 gives 2.4 and
    // also lands on 2. Reversed lines have the same pixels between the ends and differ only in
    // which end is drawn.
    const std::vector<LineCase> cases{
        {"horizontal", {10, 5}, {20, 5}, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}, {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 5}}},
        {"horizontal right to left", {20, 5}, {10, 5}, {{11, 5}, {12, 5}, {13, 5}, {14, 5}, {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 5}, {20, 5}}},
        {"vertical", {3, 2}, {3, 6}, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
        {"shallow", {0, 0}, {10, 4}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}}},
        {"shallow reversed", {10, 4}, {0, 0}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}}},
        {"steep", {2, 1}, {4, 8}, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {4, 7}}},
        {"steep reversed", {4, 8}, {2, 1}, {{2, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {4, 7}, {4, 8}}},
        {"steep leaning left", {6, 1}, {4, 8}, {{6, 1}, {6, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {4, 7}}},
        {"dx = dy is y-major", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        // y-major with falling y: the pixels between the ends are those of
        // the line drawn downwards, the pen's own start (1, 4) is drawn.
        {"dx = dy upwards", {1, 4}, {4, 1}, {{1, 4}, {2, 3}, {3, 2}}},
        {"zero length", {7, 7}, {7, 7}, {{7, 7}}},
    };
    for (const LineCase& c : cases) {
        RecordingDevice d;
        d.MoveTo({c.from.first, c.from.second});
        // Moving the pen must not write, or the pixel sets below would contain points that LineTo
        // did not draw.
        EXPECT_TRUE(d.writes.empty()) << c.name << ": MoveTo draws nothing";
        d.LineTo({c.to.first, c.to.second}, 0x123456, R2_COPYPEN);
        const std::set<Pixel> drawn(d.writes.begin(), d.writes.end());
        EXPECT_EQ(drawn, c.pixels) << c.name;
        // The set hides repeats, so the raw count is compared as well. A pixel written twice would
        // go unnoticed with R2_COPYPEN but would cancel itself out with R2_NOT.
        EXPECT_EQ(d.writes.size(), drawn.size()) << c.name << ": every pixel exactly once";
        // The pen moves to the end point although that pixel is not drawn, so that a following
        // LineTo starts there and draws it.
        EXPECT_EQ(d.GetPenPosition(), CPoint(c.to.first, c.to.second)) << c.name;
        for (const auto& [p, v] : d.values)
            EXPECT_EQ(v, 0x123456u) << c.name;
    }
}

// Whichever way a line runs, its start (the pen) is drawn and its end is
// not, and it writes one pixel per step of its major coordinate.
TEST(Device, LineIncludesItsStartAndLeavesOutItsEndInEveryDirection)
{
    const Pixel centre{50, 50};
    // The eight compass ends lie 10 steps from the centre. The four slanted ones differ by 9 in
    // one coordinate and by 3 or 4 in the other, so they take 9 steps.
    const std::vector<std::pair<const char*, Pixel>> ends{
        {"east", {60, 50}},      {"north-east", {60, 40}}, {"north", {50, 40}},        {"north-west", {40, 40}},
        {"west", {40, 50}},      {"south-west", {40, 60}}, {"south", {50, 60}},        {"south-east", {60, 60}},
        {"shallow west", {41, 46}}, {"steep north", {47, 41}}, {"shallow east", {59, 54}}, {"steep south", {53, 59}},
    };
    for (const auto& [name, end] : ends) {
        // Running each line both ways swaps which end is left out, so a rule that favoured, say,
        // the left or upper end would fail one of the two runs.
        for (const bool outward : {true, false}) {
            const Pixel from = outward ? centre : end;
            const Pixel to = outward ? end : centre;
            RecordingDevice d;
            d.MoveTo({from.first, from.second});
            d.LineTo({to.first, to.second}, 1, R2_COPYPEN);
            const std::set<Pixel> drawn(d.writes.begin(), d.writes.end());
            // The major coordinate is the one that changes more. From (50, 50) to (41, 46) the
            // differences are 9 and 4, which makes 9 pixels with the start included and the end
            // left out.
            const std::size_t steps =
                std::size_t(std::max(std::abs(to.first - from.first), std::abs(to.second - from.second)));
            EXPECT_TRUE(drawn.count(from)) << name << (outward ? " outward" : " inward") << ": start drawn";
            EXPECT_FALSE(drawn.count(to)) << name << (outward ? " outward" : " inward") << ": end left out";
            EXPECT_EQ(drawn.size(), steps) << name << (outward ? " outward" : " inward");
            EXPECT_EQ(d.writes.size(), steps) << name << ": every pixel once";
        }
    }
}

// A closed polyline burns a closed outline: its four corners and every edge
// pixel once, so a fill inside it stays inside even across the diagonals.
TEST(Device, ClosedPolylineHasNoGap)
{
    CDIB image;
    // With corners at 0 and 11, the 14 x 14 image keeps two free columns and rows beyond the
    // outline. A fill that leaked would spread into them and raise the count at the end.
    ASSERT_TRUE(image.InitDIB(14, 14, 8));
    image.SetAllGray(0);
    image.MoveTo({0, 0});
    for (const CPoint corner : {CPoint(11, 0), CPoint(11, 11), CPoint(0, 11), CPoint(0, 0)})
        image.LineTo(corner, 0xFFFFFF, R2_COPYPEN);
    std::set<Pixel> burnt;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            if (image.GetPixel(x, y) != 0)
                burnt.insert({x, y});
    // Each of the four edges contributes 11 pixels, its start but not its end, and the next edge
    // supplies the missing corner: 4 * 11 = 44.
    EXPECT_EQ(burnt.size(), 44u);
    for (const Pixel corner : {Pixel{0, 0}, Pixel{11, 0}, Pixel{11, 11}, Pixel{0, 11}})
        EXPECT_TRUE(burnt.count(corner)) << corner.first << "," << corner.second;
    // An 8-connected fill from inside reaches exactly the 10 x 10 inside.
    std::set<Pixel> filled{{5, 5}};
    std::vector<Pixel> todo{{5, 5}};
    while (!todo.empty()) {
        const Pixel p = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // The insert fails for a pixel already reached, so each one is queued at most once
                // and the loop ends. Diagonal neighbours are tried too, which makes a gap at a
                // corner show.
                const Pixel q{p.first + dx, p.second + dy};
                if (q.first < 0 || q.second < 0 || q.first >= 14 || q.second >= 14 || burnt.count(q) ||
                    !filled.insert(q).second)
                    continue;
                todo.push_back(q);
            }
    }
    EXPECT_EQ(filled.size(), 100u);
}

TEST(Device, PolylineContinuesFromThePen)
{
    RecordingDevice d;
    d.MoveTo({0, 0});
    d.LineTo({3, 0}, 1, R2_COPYPEN);
    d.LineTo({3, 3}, 1, R2_COPYPEN);
    const std::set<Pixel> drawn(d.writes.begin(), d.writes.end());
    // The corner (3, 0) comes from the second line, as its start. The final end (3, 3) stays
    // undrawn because no further line leaves from it.
    EXPECT_EQ(drawn, (std::set<Pixel>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
}

TEST(Device, InvertingTwiceRestoresTheImage)
{
    for (int bits : {8, 24, 32}) {
        CDIB image = imagetest::MakePattern(23, 17, bits);
        const CDIB original = image;
        // The triangle starts and ends at x = -4, outside the image, so clipping takes part in
        // both passes. It must drop the same pixels each time for the second pass to undo the
        // first.
        auto outline = [&image] {
            image.MoveTo({-4, 2});
            image.LineTo({21, 9}, 0, R2_NOT);
            image.LineTo({5, 16}, 0, R2_NOT);
            image.LineTo({-4, 2}, 0, R2_NOT);
        };
        // A line to the pen itself inverts exactly that pixel.
        image.MoveTo({2, 3});
        image.LineTo({2, 3}, 0x123456, R2_NOT);
        const DWORD before = original.GetPixel(2, 3);
        // R2_NOT ignores the colour passed in. An 8-bit image inverts its grey level, so 200
        // becomes 55 and reads as 0x373737; the deeper images invert the three colour bytes, and
        // the mask removes the unused top byte.
        const DWORD inverted = bits == 8 ? (255 - (before & 0xFF)) * 0x010101u : ~before & 0xFFFFFFu;
        EXPECT_EQ(image.GetPixel(2, 3), inverted) << bits;
        image.LineTo({2, 3}, 0x123456, R2_NOT);
        EXPECT_TRUE(imagetest::SamePixels(image, original)) << bits;

        outline();
        // The outline has to change something first, since otherwise the restored image below
        // would prove nothing.
        EXPECT_FALSE(imagetest::SamePixels(image, original)) << bits;
        outline();
        EXPECT_TRUE(imagetest::SamePixels(image, original)) << bits << " bits";
    }
}

TEST(Device, LinesOutsideTheImageAreClippedNotWrapped)
{
    CDIB image;
    ASSERT_TRUE(image.InitDIB(10, 10, 24));
    // A 16-bit coordinate would wrap 65541 to 5 and stop the line there.
    image.MoveTo({0, 0});
    image.LineTo({65541, 0}, 0xFFFFFF, R2_COPYPEN);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(image.GetPixel(x, 0), 0xFFFFFFu) << x;

    image.MoveTo({-5, -5});
    image.LineTo({15, 15}, 0x0000FF, R2_COPYPEN);
    // Row 0 is skipped because the first line left it white. On the other rows only the diagonal
    // is coloured, so clipping at the start must not shift the line.
    for (int y = 1; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(image.GetPixel(x, y), x == y ? 0x0000FFu : 0u) << x << "," << y;

    // Far away and entirely outside: nothing drawn, nothing touched.
    const CDIB before = image;
    // The line's y stays between 50 and 60, below an image of 10 rows. Inversion is used because
    // it would alter any pixel it touched, whatever that pixel's value.
    image.MoveTo({-100000, 50});
    image.LineTo({100000, 60}, 0x00FF00, R2_NOT);
    EXPECT_TRUE(imagetest::SamePixels(image, before));
    EXPECT_EQ(image.GetPenPosition(), CPoint(100000, 60));
}

TEST(Device, CopiesCarryAspectPenAndTheirOwnPalette)
{
    RecordingDevice a;
    a.SetAspectRatio(1.25f);
    a.MoveTo({4, 9});
    BYTE* palette = a.MakePalette();
    // Entries are four bytes wide, so this marks byte 29, the second byte of entry 7. The copies
    // below are recognised by it.
    palette[4 * 7 + 1] = 0x77;

    RecordingDevice b(a);
    EXPECT_FLOAT_EQ(b.GetAspectRatio(), 1.25f);
    EXPECT_EQ(b.GetPenPosition(), CPoint(4, 9));
    ASSERT_NE(b.Palette(), nullptr);
    // Equal content at a different address shows that the copy has a buffer of its own rather than
    // sharing the source's.
    EXPECT_NE(b.Palette(), a.Palette());
    EXPECT_EQ(b.Palette()[4 * 7 + 1], 0x77);

    RecordingDevice c;
    EXPECT_FLOAT_EQ(c.GetAspectRatio(), 1.0f);
    EXPECT_EQ(c.GetPenPosition(), CPoint(0, 0));
    EXPECT_EQ(c.Palette(), nullptr);
    c = a;
    EXPECT_EQ(c.Palette()[4 * 7 + 1], 0x77);
    // Assigning from a device without a palette must also remove the one that c received from the
    // assignment before.
    c = RecordingDevice();
    EXPECT_EQ(c.Palette(), nullptr);
}

} // namespace
