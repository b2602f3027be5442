/*
 * Checks an object's default texts, area and roundness, the class list that counts colour classes,
 * and the stored size of a feature. The calibration factor is static and shared, so the area test
 * sets it to 1 again.
 */
#include "analysis/AOIStat.h"
#include "analysis/Feature.h"
#include "analysis/ObjData.h"
#include "platform/archive/Archive.h"
#include "platform/object/InvalidArgException.h"

#include <QByteArray>
#include <gtest/gtest.h>

TEST(ObjData, FreshObjectShowsDefaultTexts)
{
    CObjData o;
    o.m_Type = 0xFFFFFFFF;
    QStringList titles;
    o.GetColumnTitles(titles, o.m_Type);
    // Looks columns up by title, so their order may change.
    auto text = [&](const char* title) { return o.GetText(int(titles.indexOf(QString::fromUtf8(title)))); };
    EXPECT_EQ(text("Index"), "0");
    EXPECT_EQ(text("Form"), "1.00");
    EXPECT_EQ(text("Curvature"), "-");
    EXPECT_EQ(text("Tail/Moving"), "False");
    EXPECT_EQ(text("Border"), "False");
}

TEST(ObjData, AreaAndRoundnessGuards)
{
    CObjData o;
    o.m_lArea = 100;
    o.m_lHoleArea = 10;
    CBaseObj::m_Calibration.Factor = 2.0;
    // (100 - 10) times the factor squared, 90 * 4.
    EXPECT_DOUBLE_EQ(o.GetArea(), 360.0);
    CBaseObj::m_Calibration.Factor = 1.0;
    o.m_MinRect.width = 5.0;
    o.m_MinRect.height = 0.0;
    EXPECT_EQ(o.GetRoundness(), 0.0);
}

TEST(ObjData, FeatureRoundnessNeedsLengthAndWidth)
{
    CObjData o;
    o.m_Type = 0x10;
    // Bit 0x10 alone is not enough; 0x20 must be set too.
    EXPECT_FALSE(o.HasFeature(16));
    o.m_Type = 0x30;
    EXPECT_TRUE(o.HasFeature(16));
}

TEST(AOIStat, MainClassAfterColourClasses)
{
    CAOIStat s;
    for (int i = 0; i < 3; ++i)
        s.AddColorClass(i + 1, QStringLiteral("c"));
    // Three colour classes fill positions 0 to 2, leaving 3 for the main class.
    EXPECT_EQ(s.GetClassName(3), "Normal");
    EXPECT_EQ(s.GetClassNumber(3), 255);
    EXPECT_THROW(s.GetClassName(4), CInvalidArgException);
}

TEST(Feature, RecordIsClassRecordPlus78Bytes)
{
    CFeature f;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        f.Serialize(ar);
        ar.Close();
    }
    // The class record written alone gives the length to subtract.
    QByteArray classOnly;
    {
        CArchive ar(&classOnly, CArchive::store);
        ar.WriteClass(RUNTIME_CLASS(CFeature));
        ar.Close();
    }
    EXPECT_EQ(bytes.size(), classOnly.size() + 78);
}
