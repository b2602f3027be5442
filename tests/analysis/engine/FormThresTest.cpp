/*
 * Checks how a form threshold record is stored as XML, tested against values, copied, compared and
 * kept in a parameter file. One helper serialises a record through an in-memory archive; the other
 * gives a parameter file path with no file left from an earlier run. The first filter comes back
 * from both the XML and the parameter file, the second from neither. The program name is shared by
 * all records and decides which keys are written, so the parameter file test sets it before each
 * write.
 */
#include "analysis/engine/FormThres.h"

#include "platform/profile/PrivateProfile.h"
#include "platform/xml/XMLArchive.h"
#include "tests/common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The Root node is taken before Serialize so that the record lands beneath it, and it is closed
// before the archive. The byte array is declared first because the buffer writes into it and must
// not outlive it.
QByteArray StoreFormThres(CFormThres& form)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CXMLArchive ar(QStringLiteral("form.xml"), CArchive::store, &buffer);
    CXMLArchiveNode* root = ar.GetNode(QStringLiteral("Root"));
    form.Serialize(ar);
    root->Close();
    ar.Close();
    return bytes;
}

// Removes a file of the same name, since keys left by an earlier run would be read back as if this
// test had written them.
QString IniPath(const char* name)
{
    const QString path = testsupport::HomeFolder() + QLatin1Char('/') + QLatin1String(name);
    QFile::remove(path);
    return path;
}

} // namespace

TEST(FormThresTest, DefaultRecordWritesTypeAndAreaLimitAndFilterAsSibling)
{
    CFormThres form;
    const QString xml = QString::fromUtf8(StoreFormThres(form));
    // 524300 is 0x8000C, so a new record has type bits 2, 3 and 19 set. The range test below
    // relies on 2 and 19 being on from the start.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Type>524300</Type>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<MaxArea>500000.000000</MaxArea>"))) << xml.toStdString();
    // The filter follows the closed form element, not inside it.
    EXPECT_GT(xml.indexOf(QStringLiteral("<CClassVector>")), xml.indexOf(QStringLiteral("</CFormThres>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<MinN_C>")));
}

TEST(FormThresTest, XmlRoundTripRestoresStoredFieldsButNotFilterOne)
{
    CFormThres form;
    form.m_dwType2 = 1;
    form.m_dwModel = 3;
    form.m_nMaxDistance = 9;
    form.m_Filter0.m_dwFilter = 1u << 19;
    form.m_Filter0.m_Max.m_dHomogenity = 0.5;
    form.m_Filter0.m_Max.m_wNuclei = 7;
    form.m_Filter1.m_Min.m_fArea = 42.0f;
    QByteArray bytes = StoreFormThres(form);

    CFormThres back;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXMLArchive ar(QStringLiteral("form.xml"), CArchive::load, &buffer);
    CXMLArchiveNode* root = ar.GetNode(QStringLiteral("Root"));
    ASSERT_NE(root, nullptr);
    back.Serialize(ar);
    root->Close();
    // Compared on its own because Differs leaves this word out.
    EXPECT_EQ(back.m_dwType2, 1u);
    EXPECT_FALSE(back.m_Filter0.Differs(form.m_Filter0));
    // The 42 set above is not stored, so the loaded record keeps its default of 1.
    EXPECT_EQ(back.m_Filter1.m_Min.m_fArea, 1.0f);
    // With the one part that is not restored filled in by hand, Differs can compare the two
    // records as a whole.
    back.m_Filter1 = form.m_Filter1;
    EXPECT_FALSE(back.Differs(form));
}

TEST(FormThresTest, IsInRangeFollowsTypeBitsLimitsAndFilterWord)
{
    CFormThres form;
    // A feature bit puts the limit of that side in force. Bits 2 and 8 have a lower and an upper
    // limit here, bit 4 only a lower one.
    form.m_Filter0.m_Min.m_dwFeatures = (1u << 2) | (1u << 4) | (1u << 8);
    form.m_Filter0.m_Max.m_dwFeatures = (1u << 2) | (1u << 8);
    form.m_Filter0.m_Min.m_fLength = 2.0f;
    // The colour limit is held channel by channel: RGB(101, 10, 10) fails on red alone although
    // its other channels are well inside.
    form.m_Filter0.m_Max.m_lMeanColor = RGB(100, 200, 200);
    // Bit 2 is already on by default. Bit 5 stays clear, so its value passes whatever it is.
    form.SetTypeFlag((1u << 4) | (1u << 8), 1);
    struct Case {
        double value;
        int bit;
        BOOL expected;
    };
    const Case cases[] = {
        {1.0, 2, TRUE},        // equality passes the lower limit
        {0.99, 2, FALSE},
        {500000.0, 2, TRUE},
        {500001.0, 2, FALSE},
        {1e9, 4, TRUE},        // lower only: nothing above fails
        {1.5, 4, FALSE},
        {1e9, 5, TRUE},        // type bit clear
        {double(RGB(101, 10, 10)), 8, FALSE}, // red above, green and blue inside
        {double(RGB(100, 200, 10)), 8, TRUE},
        {1.0, 19, TRUE},       // border: "Filter" bit clear
    };
    for (const Case& c : cases)
        EXPECT_EQ(form.IsInRange(c.value, c.bit), c.expected) << c.value << " bit " << c.bit;

    // For these two bits the filter word decides which flag value is refused: with bit 19 the
    // value 1 fails, with bit 18 the value 0 fails. Both still need the type bit.
    form.m_Filter0.m_dwFilter = (1u << 19) | (1u << 18);
    EXPECT_FALSE(form.IsInRange(1.0, 19));
    EXPECT_TRUE(form.IsInRange(0.0, 19));
    EXPECT_TRUE(form.IsInRange(0.0, 18)); // type bit 18 clear
    form.SetTypeFlag(1u << 18, 1);
    EXPECT_FALSE(form.IsInRange(0.0, 18));
    EXPECT_TRUE(form.IsInRange(1.0, 18));
    // The middle between the default area limits: (1 + 500000) / 2 = 250000.5.
    EXPECT_DOUBLE_EQ(form.m_Filter0.GetLimit(2, 0), 250000.5);
    EXPECT_EQ(form.m_Filter0.GetLimit(3, 1), 0.0);
}

TEST(FormThresTest, CopyAndDiffersLeaveOutTheSecondTypeWord)
{
    CFormThres a, b;
    b.m_dwType2 = 5;
    EXPECT_FALSE(a.Differs(b));
    b.m_dwSpare = 1;
    EXPECT_TRUE(a.Differs(b));
    a.Copy(b);
    EXPECT_EQ(a.m_dwSpare, 1u);
    // Copy took the spare word but left the target's own second type word at 0, not 5.
    EXPECT_EQ(a.m_dwType2, 0u);
}

TEST(FormThresTest, ParameterFileRestoresTypeAndFilterZeroOnly)
{
    const QString ini = IniPath("form.ini");
    CFormThres::SetProgramName(QStringLiteral("orvan32"));
    CFormThres form;
    // 0x1C differs from the default 0x8000C, so finding it again proves that it was read.
    form.m_dwType = 0x1C;
    form.m_dwType2 = 1;
    form.m_dwModel = 2;
    form.m_Filter0.m_Min.m_fArea = 12.5f;
    form.m_Filter0.m_dwFilter = 1u << 19;
    form.m_Filter1.m_Min.m_fArea = 77.0f;
    form.WriteIni(QStringLiteral("Formparameter"), ini);
    const QStringList keys = GetPrivateProfileKeys(QStringLiteral("Formparameter"), ini);
    EXPECT_FALSE(keys.contains(QStringLiteral("Type2")));
    EXPECT_FALSE(keys.contains(QStringLiteral("Model")));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Formparameter"), QStringLiteral("MinArea"), {}, ini),
              QStringLiteral("12.500000"));

    CFormThres back;
    back.ReadIni(QStringLiteral("Formparameter"), ini);
    EXPECT_EQ(back.m_dwType, 0x1Cu);
    EXPECT_EQ(back.m_dwType2, 0u);
    EXPECT_EQ(back.m_dwModel, 0u);
    EXPECT_FALSE(back.m_Filter0.Differs(form.m_Filter0));
    EXPECT_EQ(back.m_Filter1.m_Min.m_fArea, 1.0f);

    // A missing key keeps the value.
    DeletePrivateProfileKey(QStringLiteral("Formparameter"), QStringLiteral("MaxArea"), ini);
    // 3 is neither the default nor the value written before, so it can only survive if the missing
    // key leaves the field alone.
    back.m_Filter0.m_Max.m_fArea = 3.0f;
    back.ReadIni(QStringLiteral("Formparameter"), ini);
    EXPECT_EQ(back.m_Filter0.m_Max.m_fArea, 3.0f);

    // Under this program name the model is written and read, unlike under the first one.
    CFormThres::SetProgramName(QStringLiteral("vortal32"));
    const QString ini2 = IniPath("form2.ini");
    form.WriteIni(QStringLiteral("Formparameter"), ini2);
    CFormThres model;
    model.ReadIni(QStringLiteral("Formparameter"), ini2);
    EXPECT_EQ(model.m_dwModel, 2u);
    CFormThres::SetProgramName({});
}

TEST(FormThresTest, LimitsReadInTheCLocaleWhateverTheUserLocale)
{
    const QString ini = IniPath("locale.ini");
    WritePrivateProfileString(QStringLiteral("F"), QStringLiteral("MaxFF"), QStringLiteral("2.75"), ini);
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // German uses a decimal comma, so a parser that follows the locale would stop at the point and
    // read 2 from 2.75.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CClassVector v;
    v.ReadIni(QStringLiteral("F"), ini);
    // The locale holds for the whole process, so it is put back before the expectation is checked.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(v.m_Max.m_fFF, 2.75f);
}
