/*
 * Checks the archive records of chart header, data item and data group, byte by byte and by
 * loading them again. Store and Load run a record's Serialize on a byte array in memory, and Bytes
 * builds the expected or older layouts by hand. A record begins with a class entry whose schema
 * number decides which fields follow, so the older schemas are loaded from such hand-made arrays.
 * The group tests also cover copying between groups, visibility, and records that are cut short or
 * claim too many items.
 */
#include "data/engine/ChartHeader.h"
#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "tests/common/Bytes.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The record is not const because Serialize handles both directions. The archive is closed before
// the bytes are returned, so that nothing stays in its buffer.
template <class T>
QByteArray Store(T& record)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return bytes;
}

// The bytes are taken by value because the archive needs an array it may change, and callers pass
// temporaries. Exceptions from Serialize pass through to the test.
template <class T>
void Load(T& record, QByteArray bytes)
{
    CArchive ar(&bytes, CArchive::load);
    record.Serialize(ar);
}

CDataItemAttrib Item(const char* name, BOOL visible)
{
    return CDataItemAttrib(QString::fromLatin1(name), RGB(1, 2, 3), 1, 2, visible, 7);
}

} // namespace

TEST(ChartHeader, RecordAndOlderSchema)
{
    CChartHeader header;
    EXPECT_GT(header.m_Time.m_dt, 40000.0); // days since 1899: a date of this century
    // A fixed time replaces the one taken at construction, so that the bytes can be foretold. The
    // fraction .25 is exact in binary, so comparing with EXPECT_EQ is sound.
    header.m_Time.m_dt = 45000.25;
    EXPECT_EQ(Store(header), Bytes().newClass(1, "CChartHeader").i32(0).f64(45000.25).data());

    CChartHeader loaded;
    Load(loaded, Store(header));
    EXPECT_EQ(loaded.m_nVersion, 1);
    EXPECT_EQ(loaded.m_Time.m_dt, 45000.25);

    CChartHeader old;
    // A schema 2 header carries no time, so the loaded object keeps the one it was built with. It
    // is noted before loading for that reason.
    const double builtWith = old.m_Time.m_dt;
    Load(old, Bytes().newClass(2, "CChartHeader").data());
    EXPECT_EQ(old.m_nVersion, 2);
    EXPECT_EQ(old.m_Time.m_dt, builtWith);
}

TEST(DataItemAttrib, RecordLayoutAndWhatIsNotStored)
{
    CDataItemAttrib item(QStringLiteral("Speed"), 0x00FF8000, 3, 4, TRUE, 9);
    // Each field gets its own value, so that two swapped fields would show in the bytes.
    item.m_nLineWidth = 5;
    item.m_wStyle1 = 0x11;
    item.m_wStyle2 = 0x22;
    item.m_wStyle3 = 0x33;
    item.m_wStyle4 = 0x44;
    item.m_wExtra = 8;
    const QByteArray bytes = Store(item);
    // The order of the style words is 2, 4, 1, 3, then the parameter. Changing it would make
    // records already stored load wrongly.
    EXPECT_EQ(bytes, Bytes()
                         .newClass(3, "CDataItemAttrib")
                         .str("Speed").u32(0x00FF8000).u16(3).u16(4).u16(1)
                         .u16(0x22).u16(0x44).u16(0x11).u16(0x33).u16(9)
                         .data());
    CDataItemAttrib loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.m_strName, QStringLiteral("Speed"));
    EXPECT_EQ(loaded.m_Color, 0x00FF8000u);
    EXPECT_EQ(loaded.m_nAOI, 4);
    EXPECT_EQ(loaded.m_wStyle1, 0x11);
    EXPECT_EQ(loaded.m_wStyle4, 0x44);
    EXPECT_EQ(loaded.m_wParam, 9);
    EXPECT_EQ(loaded.m_nLineWidth, 1); // not stored
    EXPECT_EQ(loaded.m_wExtra, 0);

    CDataItemAttrib schema2;
    // Set beforehand to show that loading leaves the field alone. In the bytes below the third
    // style word is 2, and it lands in m_wStyle1 by the same order as above.
    schema2.m_wParam = 77;
    Load(schema2, Bytes().newClass(2, "CDataItemAttrib").str("Old").u32(5).u16(1).u16(0).u16(0)
                      .u16(0).u16(0).u16(2).u16(0).data());
    EXPECT_EQ(schema2.m_strName, QStringLiteral("Old"));
    EXPECT_EQ(schema2.m_bVisible, 0);
    EXPECT_EQ(schema2.m_wStyle1, 2);
    EXPECT_EQ(schema2.m_wParam, 77); // schema 2 has no parameter word
}

TEST(DataGroupAttrib, CopiesNormaliseKindsAndFilterVisibleItems)
{
    CDataGroupAttrib src(QStringLiteral("Time"), 512, QStringLiteral("Speed"), 3, 1.0f, 5.0f);
    src.m_nType2 = 4;
    src.m_dMax2 = 99.0;
    src.AddItem(Item("a", TRUE));
    src.AddItem(Item("b", FALSE));
    src.AddItem(Item("c", TRUE));
    src.AddBinaryItem(Item("bin", TRUE));

    CDataGroupAttrib copy;
    // CopyFrom maps the kinds: 512 becomes 1, and 3 becomes 2. As the loops below show, 0, 1, 2
    // and 4 stay and the other values tried become 2.
    copy.CopyFrom(src);
    EXPECT_EQ(copy.m_nXType, 1);
    EXPECT_EQ(copy.m_nYType, 2);
    EXPECT_EQ(copy.m_nType2, 0);    // the second block keeps its values
    EXPECT_EQ(copy.m_dMax2, 20.0);
    EXPECT_EQ(copy.m_Items.size(), 3u);
    EXPECT_EQ(copy.m_BinItems.size(), 1u);
    EXPECT_EQ(copy.m_strYTitle, QStringLiteral("Speed"));
    // The comma expression sets the kind in the source, copies again and yields the result, so
    // each turn is a single check.
    for (int kind : {-1, 5, 511, 513, 1024})
        EXPECT_EQ((src.m_nXType = kind, copy.CopyFrom(src), copy.m_nXType), 2) << kind;
    for (int kind : {0, 1, 2, 4})
        EXPECT_EQ((src.m_nXType = kind, copy.CopyFrom(src), copy.m_nXType), kind) << kind;

    CDataGroupAttrib visible;
    visible.AddBinaryItem(Item("mine", TRUE));
    // Unlike CopyFrom, this takes only the visible items a and c, leaves kind 3 as it is and
    // brings the second block along. The binary list still has one entry, so the source's is not
    // added to it.
    visible.CopyVisibleFrom(src);
    ASSERT_EQ(visible.m_Items.size(), 2u);
    EXPECT_EQ(visible.m_Items[1]->m_strName, QStringLiteral("c"));
    EXPECT_EQ(visible.m_nYType, 3);
    EXPECT_EQ(visible.m_dMax2, 99.0);
    EXPECT_EQ(visible.m_BinItems.size(), 1u);

    // A null list hides all items; otherwise the list holds the indexes of the items to show. With
    // two items, index 2 is the first one outside and is refused.
    visible.SetVisibleItems(nullptr);
    EXPECT_FALSE(visible.m_Items[0]->m_bVisible || visible.m_Items[1]->m_bVisible);
    const std::vector<WORD> second{1};
    visible.SetVisibleItems(&second);
    EXPECT_TRUE(visible.m_Items[1]->m_bVisible);
    const std::vector<WORD> outside{2};
    EXPECT_THROW(visible.SetVisibleItems(&outside), std::invalid_argument);
}

TEST(DataGroupAttrib, RecordWithItemsAsArchiveObjects)
{
    CDataGroupAttrib group(QStringLiteral("X"), 2, QStringLiteral("Y"), 1, -1.0f, 1.0f);
    group.AddItem(CDataItemAttrib(QStringLiteral("c"), 0xFF, 0, 1, TRUE, 0));
    group.AddBinaryItem(Item("bin", TRUE));
    const QByteArray bytes = Store(group);
    // Classes and objects are numbered as they appear in the archive: the group's class is 1, the
    // item's class 2 and the item itself 3. A class met again is written as 0x8000 plus its
    // number, hence 0x8002.
    const QByteArray expected = Bytes()
                                    .newClass(5, "CDataGroupAttrib")
                                    .str("X").i32(2).str("Y").i32(1).f64(-1.0).f64(1.0)
                                    .str("Undefined").i32(0).f64(0.0).f64(20.0)
                                    .str("Binary").i32(0)
                                    .u16(1)
                                    .newClass(3, "CDataItemAttrib") // the object's class record
                                    .u16(0x8002)                    // the item's own class tag
                                    .str("c").u32(0xFF).u16(0).u16(1).u16(1).u16(0).u16(0).u16(1).u16(0).u16(0)
                                    .data();
    EXPECT_EQ(bytes, expected);

    CDataGroupAttrib loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.m_strXTitle, QStringLiteral("X"));
    EXPECT_EQ(loaded.m_dYMin, -1.0);
    ASSERT_EQ(loaded.m_Items.size(), 1u);
    EXPECT_EQ(loaded.m_Items[0]->m_nAOI, 1);
    EXPECT_TRUE(loaded.m_BinItems.empty()); // binary items are not stored
}

TEST(DataGroupAttrib, OlderLayouts)
{
    // Schema 4: ranges as floats.
    CDataGroupAttrib four;
    // The float ranges are widened to double on loading; the values used are exact in both types,
    // so EXPECT_EQ holds.
    Load(four, Bytes().newClass(4, "CDataGroupAttrib").str("T").i32(0).str("V").i32(1).f32(2.5f).f32(7.5f)
                   .str("S").i32(4).f32(-3.0f).f32(3.0f).str("B").i32(6).u16(0).data());
    EXPECT_EQ(four.m_dYMax, 7.5);
    EXPECT_EQ(four.m_dMin2, -3.0);
    EXPECT_EQ(four.m_nBinary, 6);

    // Schema 2: kinds 1024 and 512 mapped, items read one by one.
    CDataGroupAttrib two;
    // The mapping is not that of CopyFrom: here 512 becomes 0, there it becomes 1. The item
    // follows its count directly, without the object tag of schema 5, and its own schema 3
    // supplies the parameter 5.
    Load(two, Bytes().newClass(2, "CDataGroupAttrib").str("T").i32(1024).str("V").i32(512).f32(0.0f).f32(4.0f)
                  .u16(1).newClass(3, "CDataItemAttrib").str("i").u32(7).u16(0).u16(0).u16(1)
                  .u16(0).u16(0).u16(1).u16(0).u16(5).data());
    EXPECT_EQ(two.m_nXType, 2);
    EXPECT_EQ(two.m_nYType, 0);
    ASSERT_EQ(two.m_Items.size(), 1u);
    EXPECT_EQ(two.m_Items[0]->m_wParam, 5);

    // Schema 3 without items: a word dropped, then the object array.
    CDataGroupAttrib three;
    // 0xABCD is the dropped word; the range behind it still reads as 1 and 2, so exactly one word
    // is skipped. The two zeros at the end are the item count and the count of the object array.
    Load(three, Bytes().newClass(3, "CDataGroupAttrib").str("T").i32(2).str("V").i32(0).u16(0xABCD)
                    .f32(1.0f).f32(2.0f).u16(0).u16(0).data());
    EXPECT_EQ(three.m_dYMax, 2.0);
    EXPECT_TRUE(three.m_Items.empty());
}

TEST(DataGroupAttrib, RepeatedAndNullItemsBecomeItemsOfTheirOwn)
{
    // Items: a new object (index 3), a reference to it, and the null object.
    const QByteArray bytes = Bytes()
                                 .newClass(5, "CDataGroupAttrib")
                                 .str("X").i32(2).str("Y").i32(0).f64(0).f64(1)
                                 .str("S").i32(0).f64(0).f64(1).str("B").i32(0)
                                 .u16(3)
                                 .newClass(3, "CDataItemAttrib").u16(0x8002)
                                 .str("c").u32(1).u16(0).u16(0).u16(1).u16(0).u16(0).u16(1).u16(0).u16(0)
                                 .u16(3)
                                 .u16(0)
                                 .data();
    CDataGroupAttrib group;
    Load(group, bytes);
    ASSERT_EQ(group.m_Items.size(), 3u);
    // A repeated reference must not put one object into the list twice, as the group owns its
    // entries singly. The second entry is a copy with the same name, and the null object becomes a
    // default item.
    EXPECT_NE(group.m_Items[0].get(), group.m_Items[1].get());
    EXPECT_EQ(group.m_Items[1]->m_strName, QStringLiteral("c"));
    EXPECT_EQ(group.m_Items[2]->m_strName, QStringLiteral("Undefined"));

    // A truncated record is refused.
    CDataGroupAttrib cut;
    // Five bytes less take away the null tag, the reference and one byte of the first item's last
    // word, so reading ends in the middle of a field.
    EXPECT_THROW(Load(cut, bytes.left(bytes.size() - 5)), CArchiveException);
}

TEST(DataGroupAttrib, LegacyItemCountMustFitTheBytesLeft)
{
    // Schema 3 with two items: each reads the first item record; the second
    // then takes its name and colour from behind it.
    const QByteArray legacy = Bytes()
                                  .newClass(3, "CDataGroupAttrib")
                                  .str("T").i32(2).str("V").i32(0).u16(0).f32(0.0f).f32(1.0f)
                                  .u16(2)
                                  .newClass(2, "CDataItemAttrib")
                                  .str("a").u32(5).u16(0).u16(0).u16(1).u16(0).u16(0).u16(1).u16(0)
                                  .u16(0).str("b").u32(9)
                                  .data();
    CDataGroupAttrib group;
    Load(group, legacy);
    ASSERT_EQ(group.m_Items.size(), 2u);
    EXPECT_EQ(group.m_Items[0]->m_strName, QStringLiteral("a"));
    EXPECT_EQ(group.m_Items[0]->m_Color, 5u);
    EXPECT_EQ(group.m_Items[1]->m_strName, QStringLiteral("b"));
    EXPECT_EQ(group.m_Items[1]->m_Color, 9u);

    // 91 bytes claiming 0xFFFE items (behind the archive fuzz harness's
    // class byte, 03): refused at once instead of 65,534 copies of the item.
    const QByteArray damaged =
        QByteArray::fromHex("03ffff03001000434461746147726f75704174747269620000000000000000000000000000000000000000"
                            "feffffff02000f0043446174614974656d417474726962000000000000000000000000000000000000000000"
                            "0000000000")
            .mid(1);
    // The harness byte is dropped by mid(1) above, which leaves 91. Even at one byte each, 65,534
    // items could not fit into that.
    ASSERT_EQ(damaged.size(), 91);
    CDataGroupAttrib refused;
    // Caught by hand because the cause is checked too: an impossible count is reported like
    // running out of bytes. ADD_FAILURE does not leave the test, so the last check runs either
    // way.
    try {
        Load(refused, damaged);
        ADD_FAILURE() << "the damaged record loaded";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // The count is refused before an item is added, so the group is still empty after the failed
    // load.
    EXPECT_TRUE(refused.m_Items.empty());
}
