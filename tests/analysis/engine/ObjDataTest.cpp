/*
 * Checks the texts, derived measures and archive bytes of measured objects, region statistics and
 * feature records. The tests build their own objects, but the calibration is static and outlives a
 * test, so those that compare areas set its factor first. The feature tests serialize into a byte
 * array and hold it against bytes put together by hand, which also serve as input for the older
 * schema. The statistics test follows a fixed order: pixel total, pixels, finish, then the row
 * texts.
 */
#include "analysis/engine/AOIStat.h"
#include "analysis/engine/Feature.h"
#include "analysis/engine/ObjData.h"
#include "platform/archive/Archive.h"
#include "platform/object/InvalidArgException.h"

#include <QByteArray>
#include <gtest/gtest.h>

// The titles are fetched with all mask bits set, and a column is found by its title, so the test
// does not depend on column numbers.
TEST(ObjData, FreshObjectShowsDefaultTexts)
{
    CObjData o;
    o.m_Type = 0xFFFFFFFF;
    QStringList titles;
    o.GetColumnTitles(titles, o.m_Type);
    auto text = [&](const char* title) { return o.GetText(int(titles.indexOf(QString::fromUtf8(title)))); };
    EXPECT_EQ(text("Index"), "0");
    EXPECT_EQ(text("Form"), "1.00");
    EXPECT_EQ(text("Curvature"), "-");
    EXPECT_EQ(text("Tail/Moving"), "False");
    EXPECT_EQ(text("Border"), "False");
}

// The hole is taken off and the factor counts twice: (100 - 10) * 2.0 * 2.0 = 360. The factor then
// goes back to 1.0 because other tests share it. A rectangle of height 0 has roundness 0.
TEST(ObjData, AreaAndRoundnessGuards)
{
    CObjData o;
    o.m_lArea = 100;
    o.m_lHoleArea = 10;
    CBaseObj::m_Calibration.Factor = 2.0;
    EXPECT_DOUBLE_EQ(o.GetArea(), 360.0);
    CBaseObj::m_Calibration.Factor = 1.0;
    o.m_MinRect.width = 5.0;
    o.m_MinRect.height = 0.0;
    EXPECT_EQ(o.GetRoundness(), 0.0);
}

// The 16 is a feature number, not a mask: 0x10 equals 16 and still gives false. The answer depends
// on bits 4 and 5 together, which only 0x30 has.
TEST(ObjData, FeatureRoundnessNeedsLengthAndWidth)
{
    CObjData o;
    o.m_Type = 0x10;
    EXPECT_FALSE(o.HasFeature(16));
    o.m_Type = 0x30;
    EXPECT_TRUE(o.HasFeature(16));
}

// Three colour classes take indexes 0 to 2, so the main class answers at index 3 with number 255,
// and index 4 is out of range.
TEST(AOIStat, MainClassAfterColourClasses)
{
    CAOIStat s;
    for (int i = 0; i < 3; ++i)
        s.AddColorClass(i + 1, QStringLiteral("c"));
    EXPECT_EQ(s.GetClassName(3), "Normal");
    EXPECT_EQ(s.GetClassNumber(3), 255);
    EXPECT_THROW(s.GetClassName(4), CInvalidArgException);
}

// The class record is measured in an archive of its own and subtracted. The 78 bytes are two
// DWORDs, seven floats, five doubles and one WORD: 8 + 28 + 40 + 2.
TEST(Feature, RecordIsClassRecordPlus78Bytes)
{
    CFeature f;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        f.Serialize(ar);
        ar.Close();
    }
    QByteArray classOnly;
    {
        CArchive ar(&classOnly, CArchive::store);
        ar.WriteClass(RUNTIME_CLASS(CFeature));
        ar.Close();
    }
    EXPECT_EQ(bytes.size(), classOnly.size() + 78);
}

namespace {
// The type named in the call fixes the width: Put<WORD> of 3 appends two bytes, where a deduced
// int would append four.
template <class T>
void Put(QByteArray& bytes, T v)
{
    bytes.append(reinterpret_cast<const char*>(&v), sizeof v); // little-endian host
}
} // namespace

TEST(Feature, StoredFieldsInOrderAndSchemaOneReadsBack)
{
    // The field list by hand: features, area, form, length, width, colour,
    // homogeneity, convexity, curvature, N/C, nuclei, three values.
    QByteArray body;
    Put<DWORD>(body, 0x30);
    Put<float>(body, 2.5f);
    Put<float>(body, 0.5f);
    Put<float>(body, 3.0f);
    Put<float>(body, 4.0f);
    Put<DWORD>(body, 0x123456);
    Put<double>(body, 0.75);
    Put<double>(body, 0.8);
    Put<float>(body, 90.0f);
    Put<float>(body, 0.2f);
    Put<WORD>(body, 3);
    Put<double>(body, 1.0);
    Put<double>(body, 2.0);
    Put<double>(body, 3.0);

    CFeature f;
    f.SetFeatureBits(0x30, 1);
    f.SetFlagBits(0x7, 1); // never stored
    f.SetArea(2.5f);
    f.SetFF(0.5f);
    f.SetLength(3.0f);
    f.SetWidth(4.0f);
    f.SetMeanColor(0x123456);
    f.SetHomogenity(0.75);
    f.SetConvexity(0.8);
    f.SetCurvature(90.0f);
    f.SetNC(0.2f);
    f.SetNuclei(3);
    f.SetValue1(1.0);
    f.SetValue2(2.0);
    f.SetValue3(3.0);
    f.SetAreaHoles(6.5f);
    QByteArray stored;
    {
        CArchive ar(&stored, CArchive::store);
        f.Serialize(ar);
        ar.Close();
    }
    QByteArray classRecord;
    {
        CArchive ar(&classRecord, CArchive::store);
        ar.WriteClass(RUNTIME_CLASS(CFeature));
        ar.Close();
    }
    // The 74 bytes of the body follow the class record, and the holes' area comes last, which
    // makes the 78 bytes.
    QByteArray expected = classRecord + body;
    Put<float>(expected, 6.5f);
    EXPECT_EQ(stored.toHex(), expected.toHex());

    // Schema 1: the same values without the holes' area.
    QByteArray schema1;
    // A class record by hand: the new-class tag, the schema number, the length of the name and its
    // 8 letters without a terminator.
    Put<WORD>(schema1, 0xFFFF);
    Put<WORD>(schema1, 1);
    Put<WORD>(schema1, 8);
    schema1.append("CFeature");
    schema1 += body;
    CFeature read;
    read.SetAreaHoles(0.0f);
    {
        CArchive ar(&schema1, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.m_dwFeatures, 0x30u);
    EXPECT_EQ(read.m_lMeanColor, 0x123456u);
    EXPECT_EQ(read.m_wNuclei, 3);
    // This is the last value in the record, so a wrong width in an earlier field would shift it.
    EXPECT_EQ(read.m_dValue3, 3.0);
    EXPECT_EQ(read.m_fAreaHoles, 0.0f);
    // The flags set on the stored object are not in the bytes, so the object read keeps 0.
    EXPECT_EQ(read.m_dwFlags, 0u);
}

TEST(Feature, FlagsAloneMakeRecordsDifferentAndAssignmentCopiesThem)
{
    CFeature a;
    CFeature b;
    EXPECT_FALSE(a != b);
    b.SetFlagBits(0x2, 1);
    EXPECT_TRUE(a != b);
    a = b;
    EXPECT_FALSE(a != b);
    EXPECT_EQ(a.m_dwFlags, 0x2u);
    b.SetFlagBits(0x2, 0);
    EXPECT_EQ(b.m_dwFlags, 0u);
}

// Pixels added with 1 go to the colour class in row 0, those with 0 to the main class in row 1.
// Row 0 shows the channel means, (10 + 20) / 2 = 15, then 30 and 45, and two of four pixels make
// 50%.
TEST(AOIStat, FilledThroughTheResultInterfaceAnswersItsRows)
{
    CBaseObj::m_Calibration.Factor = 1.0;
    CAOIStat stat;
    stat.AddColorClass(7, QStringLiteral("Dark"));
    IAOIStatResult& result = stat;
    result.m_nPixelCount = 4;
    result.AddPixel(1, 1, RGB(10, 20, 30), 1);
    result.AddPixel(2, 1, RGB(20, 40, 60), 1);
    result.AddPixel(3, 1, RGB(100, 0, 0), 0);
    result.AddPixel(4, 1, RGB(100, 0, 0), 0);
    result.FinishStatistics();
    const QStringList row0 = {"0", "Dark", "2.00", "15", "30", "45", "---", "50%", "---", "---", "---"};
    const QStringList row1 = {"0", "Normal", "2.00", "100", "0", "0", "---", "50%", "---", "---", "---"};
    for (int col = 0; col < row0.size(); ++col) {
        EXPECT_EQ(stat.GetText(col, 0), row0[col]) << col;
        EXPECT_EQ(stat.GetText(col, 1), row1[col]) << col;
    }
    EXPECT_EQ(stat.GetClassNumber(0), 7);
    // Without a row the area covers both classes, 2.00 + 2.00.
    EXPECT_EQ(stat.GetText(2), QStringLiteral("4.00"));
}
