// Point lists: bounding data, rotation, sorting and the stored layout.
#include "image/engine/GeometryUtils.h"
#include "image/engine/RPolygon.h"
#include "image/engine/ScanPolygon.h"
#include "platform/archive/Archive.h"
#include "tests/common/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>

namespace {

// Adds the points one at a time, so the bounding data grows in list order. That order decides
// which point is kept when several share an extreme.
CRPointArray ListOf(std::initializer_list<CPoint> points)
{
    CRPointArray list;
    for (const CPoint& p : points)
        list.Add(p);
    return list;
}

// Checks the rectangle and the four extreme points separately, because lists with equal rectangles
// can still differ in the points that touch the sides. Right and bottom hold the largest
// coordinates themselves, not one past them.
void ExpectBounds(const CBoundingRect& r, CRect rect, CPoint left, CPoint top, CPoint right, CPoint bottom)
{
    EXPECT_EQ(static_cast<const CRect&>(r), rect);
    EXPECT_EQ(r.m_ptLeft, left);
    EXPECT_EQ(r.m_ptTop, top);
    EXPECT_EQ(r.m_ptRight, right);
    EXPECT_EQ(r.m_ptBottom, bottom);
}

TEST(BoundingRect, KeepsTheFirstExtremePointOfEachSide)
{
    // Three points share x = 1, and (1, 1) comes first, so it is the leftmost. For y = 1 and x = 3
    // the first is (3, 1), for y = 3 it is (1, 3).
    const CRPointArray list = ListOf({{3, 1}, {1, 1}, {1, 3}, {1, 2}, {3, 3}});
    ExpectBounds(list.GetBoundingRect(), CRect(1, 1, 3, 3), {1, 1}, {3, 1}, {3, 1}, {1, 3});
}

TEST(BoundingRect, AFirstPointAtTheOriginLeavesItEmpty)
{
    // The rectangle (0, 0, 0, 0) counts as empty, so the next point starts
    // the bounding data afresh.
    const CRPointArray list = ListOf({{0, 0}, {5, 5}});
    ExpectBounds(list.GetBoundingRect(), CRect(5, 5, 5, 5), {5, 5}, {5, 5}, {5, 5}, {5, 5});
}

TEST(PointArray, EditingOperationsKeepOrRebuildTheBoundingData)
{
    CRPointArray list = ListOf({{2, 2}, {6, 3}, {4, 8}});
    list.AddDistinct({4, 8}); // equal to the last point
    list.AddDistinct({2, 2}); // equal to the first point
    EXPECT_EQ(list.GetSize(), 3);
    // Differs from both the first and the last point, so it is appended.
    list.AddDistinct({1, 5});
    EXPECT_EQ(list.GetSize(), 4);

    // The extreme points move along with the rectangle: the leftmost (1, 5) becomes (11, 3) and
    // the bottommost (4, 8) becomes (14, 6).
    list.Offset(10, -2);
    EXPECT_EQ(list[0], CPoint(12, 0));
    ExpectBounds(list.GetBoundingRect(), CRect(11, 0, 16, 6), {11, 3}, {12, 0}, {16, 1}, {14, 6});

    CRPointArray copy;
    copy.Copy(list);
    EXPECT_EQ(copy.Points(), list.Points());
    EXPECT_EQ(copy.GetBoundingRect(), list.GetBoundingRect());

    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.GetBoundingRect().IsEmpty());
    // Reading from an empty list throws instead of returning a default point.
    EXPECT_THROW(list.GetAt(0), CInvalidArgException);
}

TEST(PointArray, RotationTruncatesAndOnlyGrowsTheBoundingData)
{
    CRPointArray list = ListOf({{10, 0}, {12, 0}});
    // For the second point dx = 2 and dy = 0, so a quarter turn gives x' = 10 + t(0.5) = 10. The
    // centre itself stays where it is.
    list.Rotate(10, 0, g_dDataPi / 2);
    // x' = cx + t(cos a dx + sin a dy + 0.5), y' = cy + t(cos a dy - sin a dx + 0.5)
    EXPECT_EQ(list[0], CPoint(10, 0));
    EXPECT_EQ(list[1], CPoint(10, -1)); // t(-2 + 0.5) = -1, truncated toward zero
    // The old extent stays in the rectangle.
    EXPECT_EQ(static_cast<const CRect&>(list.GetBoundingRect()), CRect(10, -1, 12, 0));
}

TEST(PointArray, SortsByRowThenColumn)
{
    CRPointArray list = ListOf({{5, 2}, {1, 3}, {2, 2}, {0, 1}});
    // Rows come first: y = 1, then the two points of row 2 ordered by x, then y = 3.
    list.SortByRow();
    EXPECT_EQ(list.Points(), (std::vector<CPoint>{{0, 1}, {2, 2}, {5, 2}, {1, 3}}));
}

// (3, 1), (1, 1), (-2, 5): bounding rectangle (-2, 1, 3, 5), leftmost
// (-2, 5), topmost (3, 1), rightmost (3, 1), bottommost (-2, 5).
const char* const kListBytes = "FEFF 0500 0300 0100 0300 0100 FEFF 0500 FEFF 0100 0300 0500"
                               " 0300"
                               " 03000000 01000000 01000000 01000000 FEFFFFFF 05000000";

TEST(PointArrayArchive, WritesBoundingDataThenTheCountedPoints)
{
    const CRPointArray list = ListOf({{3, 1}, {1, 1}, {-2, 5}});
    // Serialize both stores and loads and is therefore not const, hence the cast. The bytes hold
    // the left, top, right and bottom points, then the rectangle, all as 16-bit values; a 16-bit
    // count and 32-bit coordinates follow.
    const QByteArray bytes = Store([&](CArchive& ar) { const_cast<CRPointArray&>(list).Serialize(ar); });
    EXPECT_EQ(bytes.toHex(' '), Hex(kListBytes).toHex(' '));
}

TEST(PointArrayArchive, LoadingRebuildsTheBoundingDataFromThePoints)
{
    // The stored bounding values are nonsense here; only the points count.
    QByteArray bytes = Hex("0100 0200 0300 0400 0500 0600 0700 0800 0900 0A00 0B00 0C00"
                           " 0200 04000000 07000000 02000000 09000000");
    CRPointArray list;
    CArchive ar(&bytes, CArchive::load);
    // The twelve 16-bit values must still be read to reach the count of 2 behind them, although
    // the bounds are then computed from (4, 7) and (2, 9).
    list.Serialize(ar);
    EXPECT_EQ(list.Points(), (std::vector<CPoint>{{4, 7}, {2, 9}}));
    ExpectBounds(list.GetBoundingRect(), CRect(2, 7, 4, 9), {2, 9}, {4, 7}, {4, 7}, {2, 9});
}

TEST(PointArrayArchive, DerivedClassesStoreTheSameLayoutUnderTheirClassRecord)
{
    CRPolygon polygon;
    for (const CPoint& p : {CPoint(3, 1), CPoint(1, 1), CPoint(-2, 5)})
        polygon.Add(p);
    const QByteArray bytes = Store([&](CArchive& ar) { ar.WriteObject(&polygon); });
    // New class record: 0xFFFF, schema 0, name length 9, "CRPolygon".
    EXPECT_EQ(bytes.left(15).toHex(' '), QByteArray("ff ff 00 00 09 00 43 52 50 6f 6c 79 67 6f 6e"));
    // The record takes 2 + 2 + 2 + 9 = 15 bytes. Equality up to the end means that the polygon
    // adds nothing of its own after the points.
    EXPECT_EQ(bytes.mid(15).toHex(' '), Hex(kListBytes).toHex(' '));

    QByteArray copy = bytes;
    CArchive ar(&copy, CArchive::load);
    // The base class is requested, but the object is created from the class named in the record,
    // which the cast below confirms. The caller owns the returned object.
    std::unique_ptr<CObject> loaded(ar.ReadObject(RUNTIME_CLASS(CRPointArray)));
    auto* back = dynamic_cast<CRPolygon*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Points(), polygon.Points());
}

TEST(PointArrayArchive, RefusesCountsTheDataCannotHold)
{
    struct Case {
        const char* name;
        const char* bytes;
    };
    // The escaped count stands for 268435456 points, 2 GiB at eight bytes each, while the data
    // holds one. It has to end as an end-of-file error like the other cases.
    const Case cases[] = {
        {"count 3, two points", "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
                                " 0300 01000000 01000000 02000000 02000000"},
        {"escaped count 0x10000000", "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
                                     " FFFF 00000010 01000000 01000000"},
        {"half a point", "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0100 01000000"},
        {"bounding data cut short", "0000 0000 0000"},
    };
    for (const Case& c : cases) {
        QByteArray bytes = Hex(c.bytes);
        // Starts with one point, so that a load that fails halfway through would show up as a
        // changed list.
        CRPointArray list = ListOf({{1, 2}});
        CArchive ar(&bytes, CArchive::load);
        try {
            list.Serialize(ar);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << c.name;
        }
        // The list keeps what it had.
        EXPECT_EQ(list.Points(), (std::vector<CPoint>{{1, 2}})) << c.name;
    }
}

TEST(PointArrayArchive, LargeListsUseTheEscapedCount)
{
    CRPointArray list;
    // 0xFFFF is the smallest count that needs the escape, as that 16-bit value is itself the
    // marker.
    for (int i = 0; i < 0xFFFF; ++i)
        list.Add({i, 1});
    const QByteArray bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
    // Behind the 24 bytes of bounding data stand the marker ff ff and the count as a 32-bit
    // little-endian number.
    EXPECT_EQ(bytes.mid(24, 6).toHex(' '), QByteArray("ff ff ff ff 00 00"));
    QByteArray copy = bytes;
    CRPointArray back;
    CArchive ar(&copy, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.GetSize(), 0xFFFF);
    // The last x, 0xFFFE, does not fit a signed 16-bit value and returns intact because the points
    // are stored with 32 bits.
    EXPECT_EQ(back[0xFFFE], CPoint(0xFFFE, 1));
}

} // namespace
