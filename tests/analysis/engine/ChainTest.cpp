/*
 * Checks CChain8, which holds a contour as a start point and one code from 0 to 7 per step to a
 * neighbouring pixel. Chains are built from codes, point lists or direction numbers, then turned
 * into polygons and pixels, archived, and smoothed. A closed chain leads back to m_ptStart when
 * its codes are walked, and the smoothing cases use that to verify their results. Smoothing works
 * in place and returns the number of codes that still count, so the array size is not the length
 * of the result.
 */
#include "analysis/engine/Chain.h"

#include "image/engine/RPointArray.h"
#include "image/engine/RPolygon.h"
#include "platform/archive/Archive.h"
#include "platform/image/DIB.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a chain from literal codes; without a start point it begins at the origin, which the
// smoothing cases expect.
CChain8 ChainOf(const std::vector<BYTE>& codes, CPoint start = {0, 0})
{
    CChain8 chain;
    for (const BYTE c : codes)
        chain.Add(c);
    chain.m_ptStart = start;
    return chain;
}

// Takes the first n codes instead of the whole array, because Smooth leaves old codes behind its
// result. n must not exceed the array size.
std::vector<BYTE> CodesOf(const CChain8& chain, int n)
{
    return std::vector<BYTE>(chain.GetData(), chain.GetData() + n);
}

// The point reached after walking the first n codes.
CPoint EndOf(const CChain8& chain, int n)
{
    CPoint p = chain.m_ptStart;
    for (int i = 0; i < n; ++i)
        p = CChain8::NextPoint(chain[i], p.x, p.y);
    return p;
}

// The codes run counter-clockwise from east, with y growing downwards: 0 is east, 2 is north (y -
// 1), 4 west and 6 south. CodeFromStep is the inverse of NextPoint and gives -1 for a step that
// doesn't end on one of the eight neighbours.
TEST(Chain, DirectionTableAndStepCodes)
{
    const CPoint steps[8] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int code = 0; code < 8; ++code) {
        EXPECT_EQ(CChain8::NextPoint(BYTE(code), 5, 5), CPoint(5 + steps[code].x, 5 + steps[code].y));
        EXPECT_EQ(CChain8::CodeFromStep(5, 5, 5 + steps[code].x, 5 + steps[code].y), code);
    }
    EXPECT_EQ(CChain8::NextPoint(200, 5, 5), CPoint(6, 5)); // other values step east
    EXPECT_EQ(CChain8::CodeFromStep(5, 5, 7, 5), -1);
    EXPECT_EQ(CChain8::CodeFromStep(5, 5, 5, 5), -1);
}

// The fifth point repeats the first, so five points give four codes: east, south, west, north.
TEST(Chain, FromPointListClosesBackToTheStart)
{
    CRPointArray points;
    for (const CPoint p : {CPoint(0, 0), CPoint(1, 0), CPoint(1, 1), CPoint(0, 1), CPoint(0, 0)})
        points.Add(p);
    const CChain8 chain(points);
    EXPECT_EQ(CodesOf(chain, chain.GetSize()), (std::vector<BYTE>{0, 6, 4, 2}));
    EXPECT_EQ(chain.m_ptStart, CPoint(0, 0));

    // Neither the jump of three pixels nor the closing step back reaches a neighbour. Both are
    // stored as 255, the byte form of -1.
    CRPointArray gap;
    gap.Add(CPoint(0, 0));
    gap.Add(CPoint(3, 0));
    const CChain8 broken(gap);
    EXPECT_EQ(CodesOf(broken, 2), (std::vector<BYTE>{255, 255}));
    EXPECT_EQ(CChain8(CRPointArray()).GetSize(), 0);
}

TEST(Chain, AssignmentCopyFirstAndDirections)
{
    CChain8 source = ChainOf({0, 1, 2, 3}, {7, 8});
    CChain8 target;
    target.m_nStep = 3;
    target = source;
    EXPECT_EQ(target.m_nStep, 3); // the step length stays
    EXPECT_EQ(target.m_ptStart, CPoint(7, 8));
    EXPECT_EQ(target.GetSize(), 4);

    target.CopyFirst(source, 2);
    EXPECT_EQ(CodesOf(target, target.GetSize()), (std::vector<BYTE>{0, 1}));

    // Negative entries are skipped and the others are taken modulo 8: 3 stays 3, 9 becomes 1, 8
    // becomes 0 and 7 stays 7. The return value 4 counts the codes written; the two behind them
    // keep their old value.
    const int dirs[] = {3, -1, 9, 8, -5, 7};
    CChain8 written = ChainOf({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(written.FromDirections(6, dirs), 4);
    EXPECT_EQ(CodesOf(written, 6), (std::vector<BYTE>{3, 1, 0, 7, 0, 0}));
    // The array still has six entries, so 6 is the first index out of range.
    EXPECT_THROW(written.GetAt(6), CInvalidArgException);
}

TEST(Chain, PolygonsAndImagesFollowTheCodes)
{
    // Walks a square of four pixels: (10,10), (11,10), (11,11), (10,11). The polygon subtracts its
    // offset from each point and doesn't repeat the start at the end, whereas drawing uses the
    // unshifted points.
    const CChain8 chain = ChainOf({0, 6, 4, 2}, {10, 10});
    const CRPolygon polygon(chain, 1, 2); // start shifted by (-1, -2)
    ASSERT_EQ(polygon.GetSize(), 4);
    EXPECT_EQ(polygon[0], CPoint(9, 8));
    EXPECT_EQ(polygon[2], CPoint(10, 9));
    EXPECT_TRUE(polygon.IsClosed());

    CDIB image;
    ASSERT_TRUE(image.InitDIB(16, 16, 24));
    chain.DrawToImage(&image, 0x0000FF);
    int red = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            red += image.GetPixel(x, y) == 0x0000FF ? 1 : 0;
    EXPECT_EQ(red, 4);
    EXPECT_EQ(image.GetPixel(11, 11), 0x0000FFu);
}

TEST(Chain, BinaryFormIsStartThenByteArray)
{
    CChain8 chain = ChainOf({0, 6}, {3, 4});
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        chain.Serialize(ar);
        ar.Close();
    }
    // Two 32-bit coordinates, a 16-bit count and one byte per code, with the low byte first.
    EXPECT_EQ(bytes.toHex(' '), QByteArray("03 00 00 00 04 00 00 00 02 00 00 06"));

    CChain8 back;
    {
        CArchive ar(&bytes, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.m_ptStart, CPoint(3, 4));
    EXPECT_EQ(CodesOf(back, back.GetSize()), (std::vector<BYTE>{0, 6}));

    // Four bytes hold x but not y, so the read of the start point runs out of data halfway.
    QByteArray cut = bytes.left(4);
    CArchive ar(&cut, CArchive::load);
    try {
        back.Serialize(ar);
        FAIL() << "a start point cut short must not load";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(back.m_ptStart, CPoint(3, 4)); // unchanged
}

// Hand-worked cases of the smoothing state machine.
TEST(ChainSmooth, GoldenCases)
{
    // turns and grade go straight to Smooth. expect lists the codes that count afterwards, and
    // start is the start point after smoothing, which can move.
    struct Case {
        const char* name;
        std::vector<BYTE> codes;
        int turns, grade;
        std::vector<BYTE> expect;
        CPoint start;
    };
    const Case cases[] = {
        // Each 90-degree corner (0 then 2, ...) becomes one diagonal step; the
        // last corner wraps over the end, so the start moves one step east.
        {"square corners", {0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6}, 0, 2,
         {0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7}, {1, 0}},
        // A spike north and back south is removed; grade 0 leaves corners.
        {"spike", {0, 0, 0, 0, 2, 6, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6}, 0, 0,
         {0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6}, {0, 0}},
        // A staircase east/north straightens into diagonal steps until fewer
        // than 7 codes are left.
        {"staircase", {0, 2, 0, 2, 0, 2, 4, 6, 4, 6, 4, 6}, 1, 2, {1, 1, 1, 5, 5, 5}, {0, 0}},
        // Fewer than 7 codes: unchanged.
        {"short", {0, 0, 2, 4, 4, 6}, 5, 2, {0, 0, 2, 4, 4, 6}, {0, 0}},
    };
    for (const Case& c : cases) {
        CChain8 chain = ChainOf(c.codes);
        // Has to be taken before Smooth overwrites the codes. It checks the table itself: an input
        // that didn't close would make the closing check below meaningless.
        const CPoint end = EndOf(chain, chain.GetSize());
        // For the square corners n is 12 of 16 codes, for the spike 16 of 18; the entries from n
        // on are leftovers.
        const int n = chain.Smooth(c.turns, c.grade, chain.GetSize());
        EXPECT_EQ(CodesOf(chain, n), c.expect) << c.name;
        EXPECT_EQ(chain.m_ptStart, c.start) << c.name;
        EXPECT_EQ(chain.GetSize(), int(c.codes.size())) << c.name; // the array keeps its size
        // Closed chains stay closed.
        EXPECT_EQ(EndOf(chain, n), chain.m_ptStart) << c.name;
        EXPECT_EQ(end, CPoint(0, 0)) << c.name;
    }
}

} // namespace
