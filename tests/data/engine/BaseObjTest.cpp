/*
 * Checks the engine's small records: type bits, copying and XML form of the base object, the
 * titles shared by rows, and the unit texts, volume and stored forms of a calibration. The round
 * trips write one object, read into another and compare the two. For XML both archives work on the
 * same QBuffer, and the storing one is closed before the loading one opens. Column titles are
 * static state, so the test that sets them also checks that they are emptied again.
 */
#include "data/engine/BaseObj.h"
#include "data/engine/BaseObjII.h"
#include "data/engine/Calibration.h"
#include "tests/common/TestSupport.h"

#include "platform/xml/XMLArchive.h"
#include "platform/profile/PrivateProfile.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

TEST(BaseObj, TypeBitsCopyAndDefaults)
{
    CBaseObj obj;
    // A last argument of 1 sets the bits, any other value clears them: 0x0F without 0x03 leaves
    // 0x0C, and without 0x04 leaves 0x08.
    obj.SetTypeBits(0x0F, 1);
    EXPECT_EQ(obj.m_Type, 0x0Fu);
    obj.SetTypeBits(0x03, 2); // any value but 1 clears
    EXPECT_EQ(obj.m_Type, 0x0Cu);
    obj.SetTypeBits(0x04, 0);
    EXPECT_EQ(obj.m_Type, 0x08u);

    CBaseObj src;
    src.m_ID = 5;
    src.m_Type = 0x11;
    src.m_dClass = 3;
    src.m_strClassName = QStringLiteral("Cells");
    src.m_ClassColor = 0x00FF00;
    src.m_bHidden = TRUE;
    CBaseObj target;
    target.Copy(src);
    EXPECT_EQ(target.m_ID, 5);
    EXPECT_EQ(target.m_Type, 0x11u);
    EXPECT_EQ(target.m_dClass, 3);
    EXPECT_EQ(target.m_strClassName, QStringLiteral("Cells"));
    EXPECT_EQ(target.m_ClassColor, 0x00FF00u);
    // Copy leaves the hidden flag out: it is TRUE in the source and still FALSE in the target.
    EXPECT_FALSE(target.m_bHidden);
    EXPECT_TRUE(target.GetValue(0).IsEmpty());
    EXPECT_EQ(target.GetRowCount(), 1);
}

TEST(BaseObjII, TextsAndSharedTitlesLiveAsLongAsTheRows)
{
    // The titles are static and are set before any row exists. They go when the row in the block
    // below is destroyed.
    CBaseObjII::m_ColumnTitles = {QStringLiteral("A"), QStringLiteral("B")};
    QStringList titles{QStringLiteral("kept")};
    {
        CBaseObjII row;
        EXPECT_EQ(row.m_ID, 16);
        row.m_strValues = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        EXPECT_EQ(row.GetText(2), QStringLiteral("z"));
        // Three texts make 3 the first index past the end. It and -1 give the filler text instead
        // of an error.
        EXPECT_EQ(row.GetText(3), QStringLiteral("####"));
        EXPECT_EQ(row.GetText(-1), QStringLiteral("####"));
        // The caller's list is replaced, not added to: "kept" is gone afterwards.
        row.GetColumnTitles(titles, 0);
        EXPECT_EQ(titles, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }
    EXPECT_TRUE(CBaseObjII::m_ColumnTitles.isEmpty());
    CBaseObjII next;
    titles = {QStringLiteral("kept")};
    // With no shared titles left and 0xFFFFFFFF as argument, the caller's list stays as it was.
    next.GetColumnTitles(titles, 0xFFFFFFFF);
    EXPECT_EQ(titles, QStringList{QStringLiteral("kept")});
}

TEST(BaseObj, XmlRecordRoundTrip)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        CBaseObj obj;
        obj.m_ID = 7;
        // The top bit is set, so the value survives only if it is written and read as unsigned.
        obj.m_Type = 0x80000001u;
        obj.m_strClassName = QStringLiteral("Bee");
        obj.m_ClassColor = 0x123456;
        CXMLArchive ar(QStringLiteral("obj.xml"), CArchive::store, &buffer);
        obj.Serialize(ar);
        ar.Close();
    }
    EXPECT_TRUE(buffer.data().contains("<CBaseObj><m_ID>7</m_ID>"));
    CBaseObj loaded;
    // The test does not rewind the buffer, so the loading archive has to find the start of the
    // record itself.
    CXMLArchive ar(QStringLiteral("obj.xml"), CArchive::load, &buffer);
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.m_ID, 7);
    EXPECT_EQ(loaded.m_Type, 0x80000001u);
    EXPECT_EQ(loaded.m_strClassName, QStringLiteral("Bee"));
    EXPECT_EQ(loaded.m_ClassColor, 0x123456u);
}

TEST(Calibration, UnitTextsAndVolume)
{
    CCalibration cal;
    const QString micro = QString::fromUtf8("\u00B5m");
    // The argument is the power: 0 gives the bare unit, 1 to 3 the unit in brackets with its
    // exponent, and 4 an empty text.
    EXPECT_EQ(cal.GetUnitText(0), micro);
    EXPECT_EQ(cal.GetUnitText(1), "[" + micro + "]");
    EXPECT_EQ(cal.GetUnitText(2), QString::fromUtf8("[\u00B5m\u00B2]"));
    EXPECT_EQ(cal.GetUnitText(3), QString::fromUtf8("[\u00B5m\u00B3]"));
    EXPECT_EQ(cal.GetUnitText(4), QString());
    // The default sizes multiply to 640 * 480 * 10 = 3,072,000. In cubic micrometres, 10^12 to the
    // millilitre, that is 3.072e-6 ml; in cubic millimetres, 1000 to the millilitre, it is 3072.
    EXPECT_DOUBLE_EQ(cal.GetVolumeMl(), 3.072e-6);
    cal.Unit = 1;
    EXPECT_EQ(cal.GetUnitText(2), QString::fromUtf8("[mm\u00B2]"));
    EXPECT_DOUBLE_EQ(cal.GetVolumeMl(), 3072.0);
    cal.Unit = 2;
    EXPECT_DOUBLE_EQ(cal.GetVolumeMl(), 3072000.0);
    // For an unknown unit the power no longer matters: even 0 and 4 give the undefined text.
    cal.Unit = 5;
    for (int power : {0, 1, 4})
        EXPECT_EQ(cal.GetUnitText(power), QStringLiteral("[undefined]"));
}

TEST(Calibration, ProfileRoundTripAndMissingSection)
{
    const QString ini = testsupport::HomeFolder() + "/calibration.ini";
    CCalibration cal;
    cal.Factor = 0.3125;
    cal.Unit = 1;
    cal.xSize = 1.5;
    cal.ySize = 2.25;
    cal.zSize = 0.1;
    cal.WriteProfile(QStringLiteral("Calibration"), ini);
    // The factor is written with an exponent and the sizes in fixed notation, each with six
    // decimals. The values chosen above fit into that, so they come back equal.
    EXPECT_EQ(GetPrivateProfileString("Calibration", "Factor", "", ini), QStringLiteral("3.125000e-01"));
    EXPECT_EQ(GetPrivateProfileString("Calibration", "xSize", "", ini), QStringLiteral("1.500000"));

    CCalibration read;
    read.ReadProfile(QStringLiteral("Calibration"), ini);
    EXPECT_FALSE(read != cal);

    // Starts from values other than the defaults, so that a missing section is seen to keep the
    // fields rather than reset them.
    CCalibration untouched = cal;
    untouched.ReadProfile(QStringLiteral("Nowhere"), ini);
    EXPECT_FALSE(untouched != cal);
}

TEST(Calibration, XmlRecordOfTheDefaults)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        CCalibration cal;
        CXMLArchive ar(QStringLiteral("cal.xml"), CArchive::store, &buffer);
        cal.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(buffer.data(), QByteArray("<CCalibration><Factor>1</Factor><Unit>0</Unit><xSize>640</xSize>"
                                        "<ySize>480</ySize><zSize>10</zSize></CCalibration>"));
    CCalibration loaded;
    // Set away from the defaults first, so that they can only return by being read from the
    // record.
    loaded.Factor = 9.0;
    loaded.Unit = 2;
    CXMLArchive ar(QStringLiteral("cal.xml"), CArchive::load, &buffer);
    loaded.Serialize(ar);
    EXPECT_FALSE(loaded != CCalibration());
}
