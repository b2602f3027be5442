/*
 * Covers CClasses, a set of class prototypes (CVectorNormal) whose features each keep running
 * statistics. Features are added with a range that may seed these statistics, values are then
 * learned into them, and distances measured in deviations decide which class a measured vector
 * belongs to. The second half checks the archive format, both by round trip and against bytes put
 * together by hand, and what is left of a set when its file is missing, empty or damaged.
 */
#include "analysis/engine/Classes.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "platform/object/InvalidArgException.h"
#include "tests/common/TestSupport.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Deletes what an earlier run left under this name; the test for a missing file depends on that.
QString ClassesPath(const char* name)
{
    const QString path = testsupport::HomeFolder() + QLatin1Char('/') + QLatin1String(name);
    QFile::remove(path);
    return path;
}

// Fills both classes alike, with two values learned for Area and none for the other features, so a
// round trip covers learned and merely seeded statistics. The umlaut in the third name takes a
// non-ASCII string through the archive.
CClasses TwoClassesOfThreeFeatures()
{
    CClasses set;
    set.AddClass(QStringLiteral("Round"));
    set.AddClass(QStringLiteral("Long"));
    set[1].m_Color = 0x00FF00;
    for (CVectorNormal& v : set) {
        v.AddFeature(QStringLiteral("Area"), 1, 0.0, 60.0);
        v.AddFeature(QStringLiteral("Red"), 32, 0.0, 255.0);
        v.AddFeature(QStringLiteral("Länge"), 4, 1.0, 3.0);
        v.AddValue(7.0, 0);
        v.AddValue(9.0, 0);
    }
    return set;
}

} // namespace

TEST(ClassesTest, NumbersGrowPastRemovedClassesAndNamesAreUnique)
{
    CClasses set;
    ASSERT_TRUE(set.AddClass(QStringLiteral("A")));
    ASSERT_TRUE(set.AddClass(QStringLiteral("B")));
    EXPECT_EQ(set[0].m_nClass, 1);
    EXPECT_EQ(set[1].m_nClass, 2);
    // With A gone the set holds one class, numbered 2. The next number follows the highest in use,
    // not the count, which would give C the 2 that B already has.
    set.RemoveAt(0);
    ASSERT_TRUE(set.AddClass(QStringLiteral("C")));
    EXPECT_EQ(set[1].m_nClass, 3);
    // Names are compared with regard to case: a second B is refused, while b is accepted.
    EXPECT_FALSE(set.AddClass(QStringLiteral("B")));
    EXPECT_TRUE(set.AddClass(QStringLiteral("b")));
    EXPECT_EQ(set.GetLastIndex(), 2);
}

TEST(ClassesTest, DistancesAndStatisticsOfLearnedFeatures)
{
    CVectorNormal v;
    v.AddFeature(QStringLiteral("F"), 5, 0.0, 10.0);
    // Drops the statistics seeded by the range 0 to 10, so the single value 5.0 alone sets the
    // mean.
    v.ResetFeatures();
    v.AddValue(5.0, 0);
    EXPECT_EQ(v.GetNormDistance(5.0, 0), 0.0);
    // One value has no spread, so the divisor falls back to 1e-8 instead of zero: a value on the
    // mean gives 0, any other a huge distance.
    EXPECT_DOUBLE_EQ(v.GetNormDistance(6.0, 0), 1.0 / 1e-8);
    // Statistic 4 is the deviation and 3 the mean; an unknown number such as 9 gives 0.
    EXPECT_EQ(v.GetFeatureStat(0, 4), 0.0);
    EXPECT_EQ(v.GetFeatureStat(0, 3), 5.0);
    EXPECT_EQ(v.GetFeatureStat(0, 9), 0.0);
    // Searches by the type number given to AddFeature, not by position, and returns the position
    // or -1.
    EXPECT_EQ(v.FindFeature(5), 0);
    EXPECT_EQ(v.FindFeature(6), -1);
    v.AddValue(7.0, 0); // mean 6, variance 2
    // A distance of 1 means three deviations from the mean. 5 and 7 give variance (1 + 1) / (2 -
    // 1) = 2, so the deviation is sqrt(2).
    EXPECT_DOUBLE_EQ(v.GetNormDistance(6.0 + 3.0 * std::sqrt(2.0), 0), 1.0);
    EXPECT_THROW(v.GetNormDistance(1.0, 1), CInvalidArgException);
    EXPECT_THROW(v.RemoveFeature(-1), CInvalidArgException);
}

// A feature added without a range, as the class dialog adds them, learns
// from its first value on: 4 and 6 give mean 5 and deviation sqrt(2).
TEST(ClassesTest, FeatureAddedWithoutRangeLearnsOnlyTheLearnedValues)
{
    CVectorNormal v;
    v.AddFeature(QStringLiteral("Area"), 1, 0.0, 0.0);
    EXPECT_EQ(v.GetFeatureStat(0, 3), 0.0);
    v.AddValue(4.0, 0);
    v.AddValue(6.0, 0);
    EXPECT_DOUBLE_EQ(v.GetFeatureStat(0, 3), 5.0);
    EXPECT_DOUBLE_EQ(v.GetFeatureStat(0, 4), std::sqrt(2.0));
    EXPECT_EQ(v.GetNormDistance(5.0, 0), 0.0);
    EXPECT_DOUBLE_EQ(v.GetNormDistance(5.0 + 3.0 * std::sqrt(2.0), 0), 1.0);
    // Had the empty range been counted as a sample, m_n would be above 2 and the mean would be
    // pulled below 5.
    EXPECT_EQ(v.m_FeatureVector[0].m_n, 2);
}

TEST(ClassesTest, NearestClassSearchRunsOverThePrototypes)
{
    CClasses set;
    set.AddClass(QStringLiteral("small"));
    set.AddClass(QStringLiteral("big"));
    set[0].AddFeature(QStringLiteral("Area"), 1, 0.0, 60.0);  // mean 30, sigma 10
    set[1].AddFeature(QStringLiteral("Area"), 1, 60.0, 120.0); // mean 90, sigma 10
    double value = 85.0;
    // 85 is 5 / 30 = 0.17 away from big and 55 / 30 = 1.83 from small, so the result is 2, the
    // number of big. Class numbers start at 1, which leaves 0 for no match: 500 is more than 13
    // units from both.
    EXPECT_EQ(set.FindNearestClass(&value, 1), 2);
    value = 500.0;
    EXPECT_EQ(set.FindNearestClass(&value, 1), 0);
}

TEST(ClassesTest, SavedSetStartsWithItsClassRecordAndRoundTrips)
{
    const QString path = ClassesPath("two.classes");
    CClasses set = TwoClassesOfThreeFeatures();
    ASSERT_TRUE(set.SaveFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(14).toHex(' '), QByteArray("ff ff 04 00 08 00 43 43 6c 61 73 73 65 73"));
    f.close();

    CClasses back;
    // Loading has to replace the content; if it appended, the count below would be 3.
    back.AddClass(QStringLiteral("stale"));
    ASSERT_TRUE(back.LoadFile(path));
    ASSERT_EQ(back.GetCount(), 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(back[c].m_nClass, set[c].m_nClass);
        EXPECT_EQ(back[c].m_strName, set[c].m_strName);
        EXPECT_EQ(back[c].m_Color, set[c].m_Color);
        ASSERT_EQ(back[c].GetFeatureCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const CNormFeature& a = set[c].m_FeatureVector[i];
            const CNormFeature& b = back[c].m_FeatureVector[i];
            EXPECT_EQ(b.m_strName, a.m_strName);
            EXPECT_EQ(b.m_nType, a.m_nType);
            EXPECT_EQ(b.m_n, a.m_n);
            // Exact comparison is right here, since the archive stores doubles as their full eight
            // bytes.
            EXPECT_EQ(b.m_dMean, a.m_dMean);
            EXPECT_EQ(b.m_dVariance, a.m_dVariance);
            EXPECT_EQ(b.m_dMin, a.m_dMin);
            EXPECT_EQ(b.m_nMaxPos, a.m_nMaxPos);
        }
    }
}

TEST(ClassesTest, HandBuiltFileOfTheStoredLayoutReads)
{
    QByteArray bytes;
    // These helpers write the low byte first whatever the byte order of the machine, so the test
    // data is the same everywhere.
    auto le16 = [&](int v) { bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto le32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) bytes.append(char((v >> (8 * i)) & 0xFF)); };
    auto f64 = [&](double d) { quint64 u; memcpy(&u, &d, 8); for (int i = 0; i < 8; ++i) bytes.append(char((u >> (8 * i)) & 0xFF)); };
    // 0xFFFF announces a class seen for the first time, followed by its schema number, name length
    // and name. Such a class gets a running number, CClasses 1 and CVectorNormal 2, and a later
    // record refers to it by that number with the bit 0x8000 set.
    le16(0xFFFF); le16(4); le16(8); bytes.append("CClasses");
    le32(2);
    // First prototype: class record in full, one feature.
    le16(0xFFFF); le16(9); le16(13); bytes.append("CVectorNormal");
    // Class number 4, the name as a length byte and its characters, the colour, then the number of
    // features that follow.
    le32(4); bytes.append(char(1)).append('X'); le32(0x123456); le32(1);
    le16(0xFFFF); le16(1); le16(9); bytes.append("CNormStat");
    le32(1); f64(5.0); f64(25.0); f64(0.0); f64(5.0); f64(0.0); f64(5.0); le32(0); f64(5.0); le32(0); le16(1);
    le16(1); bytes.append(char(2)).append("Ar"); // names: count form, one string
    le16(1); le32(1);                            // types
    // Second prototype: back-reference to class index 2, no features; a
    // 16-bit archive string for its name.
    le16(0x8002);
    // The bytes 0xFF and 0xFFFE in front of the length switch the string to 16-bit characters; the
    // single character 0x00E4 is read back as the name.
    le32(7); bytes.append(char(0xFF)); le16(0xFFFE); bytes.append(char(1)); le16(0x00E4);
    le32(0xFF); le32(0);
    // The name and type lists are written even without features, each as a zero count.
    le16(0); le16(0);

    const QString path = ClassesPath("hand.classes");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    CClasses set;
    ASSERT_TRUE(set.LoadFile(path));
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set[0].m_nClass, 4);
    EXPECT_EQ(set[0].m_strName, QStringLiteral("X"));
    EXPECT_EQ(set[0].m_Color, 0x123456u);
    EXPECT_EQ(set[0].GetFeatureName(0), QStringLiteral("Ar"));
    EXPECT_EQ(set[0].m_FeatureVector[0].m_nType, 1);
    EXPECT_EQ(set[0].GetFeatureStat(0, 3), 5.0);
    EXPECT_EQ(set[1].m_nClass, 7);
    EXPECT_EQ(set[1].m_strName, QString(QChar(0xE4)));
}

TEST(ClassesTest, MissingEmptyAndDamagedFiles)
{
    CClasses set;
    // The class added before each load shows that the set is emptied even when the file has
    // nothing to offer. A missing or empty file counts as success.
    set.AddClass(QStringLiteral("A"));
    EXPECT_TRUE(set.LoadFile(ClassesPath("missing.classes")));
    EXPECT_EQ(set.GetCount(), 0);

    const QString empty = ClassesPath("empty.classes");
    QFile(empty).open(QIODevice::WriteOnly);
    set.AddClass(QStringLiteral("A"));
    EXPECT_TRUE(set.LoadFile(empty));
    EXPECT_EQ(set.GetCount(), 0);

    // A count that claims more prototypes than the bytes hold.
    const QString damaged = ClassesPath("damaged.classes");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A valid class record followed by the count 0x7FFFFFFF and then nothing.
    f.write(QByteArray::fromHex("ffff04000800") + "CClasses" + QByteArray::fromHex("ffffff7f"));
    f.close();
    set.AddClass(QStringLiteral("A"));
    // Unlike the two cases above this one throws, yet the set is empty afterwards as well: the old
    // class is gone and no half-read prototype remains.
    EXPECT_THROW(set.LoadFile(damaged), CArchiveException);
    EXPECT_EQ(set.GetCount(), 0);
}
