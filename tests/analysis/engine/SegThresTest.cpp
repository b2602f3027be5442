#include "analysis/engine/SegThres.h"

#include "data/engine/DataAnalysis.h"
#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/xml/XMLArchive.h"
#include "tests/common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

CSegThres Threshold(WORD mode, COLORREF lower, COLORREF upper)
{
    CSegThres t;
    t.m_wMode = mode;
    t.m_crLower = lower;
    t.m_crUpper = upper;
    return t;
}

TEST(SegThres, DefaultsAreTheStartRecord)
{
    const CSegThres t;
    EXPECT_EQ(t.m_crLower, 0x505050u);
    EXPECT_EQ(t.m_crUpper, 0xF0F0F0u);
    EXPECT_EQ(t.m_wMode, 0);
    EXPECT_EQ(t.m_crMark, 0u);
    EXPECT_EQ(t.m_nChannelMode, 1);
    EXPECT_EQ(t.m_nAutoOffset, 20);
}

TEST(SegThres, ColourTestsChannelByChannel)
{
    struct Case {
        WORD mode;
        COLORREF lower, upper, colour;
        bool inRange;
    };
    const Case cases[] = {
        {0, 0x505050, 0xF0F0F0, 0x505050, true},
        {0, 0x505050, 0xF0F0F0, 0x505051, false}, // red one above
        {0, 0x505050, 0xF0F0F0, 0x515050, false}, // blue one above
        {1, 0x505050, 0xF0F0F0, 0xF0F0F0, true},
        {1, 0x505050, 0xF0F0F0, 0xF0EFF0, false},
        {2, 0x7F7F7F, 0x818181, 0x808080, true},
        {2, 0x7F7F7F, 0x818181, 0x7F7F7F, true},
        {2, 0x7F7F7F, 0x818181, 0x818181, true},
        {2, 0x7F7F7F, 0x818181, 0x828080, false},
        {3, 0x7F7F7F, 0x818181, 0x808080, false},
        {3, 0x7F7F7F, 0x818181, 0x7F7F7F, false},
        {3, 0x7F7F7F, 0x818181, 0x818181, false},
        {3, 0x7F7F7F, 0x818181, 0x828080, true}, // one channel out is enough
        {7, 0x7F7F7F, 0x818181, 0x808080, true}, // other modes test like 2
        {7, 0x7F7F7F, 0x818181, 0x828080, false},
    };
    for (const Case& c : cases) {
        const CSegThres t = Threshold(c.mode, c.lower, c.upper);
        EXPECT_EQ(bool(t.IsInRange(c.colour)), c.inRange) << "mode " << c.mode << " colour " << std::hex << c.colour;
        // The inline tests the scans use give the same answer.
        sSegThresLimits limits;
        ASSERT_TRUE(t.GetLimits(limits));
        EXPECT_EQ(SegThresInRange(limits, c.colour), c.inRange);
    }
}

TEST(SegThres, GreyTestsUseTheGreenByteOnly)
{
    const CSegThres dark = Threshold(0, 0x005000, 0xF0F0F0);
    EXPECT_TRUE(dark.IsInRangeGrey(80));
    EXPECT_FALSE(dark.IsInRangeGrey(81));
    const CSegThres band = Threshold(3, 0xFF10FF, 0x002000);
    EXPECT_FALSE(band.IsInRangeGrey(0x18));
    EXPECT_TRUE(band.IsInRangeGrey(0x21));
    CSegThres mark;
    mark.m_crMark = 0x00AB00;
    EXPECT_TRUE(mark.IsMarkGrey(0xAB));
    EXPECT_FALSE(mark.IsMarkColor(0x00AB00 | 0x01000000)); // all 32 bits count
    EXPECT_TRUE(mark.IsMarkColor(0x00AB00));
}

TEST(SegThres, CopyDiffersAndUpperChange)
{
    CSegThres a = Threshold(2, 0x101010, 0x202020);
    a.m_crMark = 0x123456;
    a.m_nChannelMode = 0;
    a.m_nAutoOffset = 7;
    CSegThres b;
    b.Copy(a);
    EXPECT_EQ(b.m_crMark, 0x123456u);
    EXPECT_EQ(b.m_nChannelMode, 0);
    EXPECT_EQ(b.m_nAutoOffset, 7);
    EXPECT_FALSE(b.Differs(a));
    b.m_crMark = 0;
    EXPECT_FALSE(b.Differs(a)); // mark colour is not compared
    b.m_crUpper = 0x303030;
    EXPECT_TRUE(b.Differs(a));
    EXPECT_TRUE(b.IsUpperChangeOnly(a));
    b.m_crLower = 0x111111;
    EXPECT_FALSE(b.IsUpperChangeOnly(a));
}

TEST(SegThres, ShiftLimitsClampsAndReportsChange)
{
    struct Case {
        WORD mode;
        COLORREF lower, upper;
        int dLower, dUpper;
        COLORREF expectLower, expectUpper;
        bool changed;
    };
    const Case cases[] = {
        // Driving all channels below 0 sets 0 and still counts as unchanged.
        {0, 0x050505, 0xF0F0F0, -10, 0, 0x000000, 0xF0F0F0, false},
        {0, 0x050505, 0xF0F0F0, -3, 0, 0x020202, 0xF0F0F0, true},
        // The band keeps a width of 3.
        {2, 0x101010, 0x141414, 5, 0, 0x111111, 0x141414, true},
        // Relax in mode 1 by 5.
        {1, 0x505050, 0x808080, 0, -5, 0x505050, 0x7B7B7B, true},
        // A lower limit pushed above the upper one raises the upper one.
        {0, 0x505050, 0x606060, 0x20, 0, 0x707070, 0x707070, true},
        // All channels above 255 set white first: unchanged, like the lower case.
        {1, 0x000000, 0xFAFAFA, 0, 10, 0x000000, 0xFFFFFF, false},
        {1, 0x000000, 0xFAFAF0, 0, 10, 0x000000, 0xFFFFFA, true},
        {1, 0x000000, 0xFFFFFF, 0, 10, 0x000000, 0xFFFFFF, false},
        {0, 0x505050, 0xF0F0F0, 0, 0, 0x505050, 0xF0F0F0, false},
        // With an upper channel below 3 the band rule must not wrap the
        // lower channel round to the top: it stays at 0.
        {2, 0x000010, 0x010120, 5, 0, 0x000015, 0x010120, true},
        // With a lower channel above 252 the upper one stays at 255.
        {3, 0xFE1000, 0xFF2000, 0, -5, 0xFE1000, 0xFF1B03, true},
    };
    for (const Case& c : cases) {
        CSegThres t = Threshold(c.mode, c.lower, c.upper);
        EXPECT_EQ(bool(t.ShiftLimits(c.dLower, c.dUpper)), c.changed)
            << std::hex << c.lower << " " << c.upper << std::dec << " " << c.dLower << " " << c.dUpper;
        EXPECT_EQ(t.m_crLower, c.expectLower) << std::hex << c.lower << " " << c.upper;
        EXPECT_EQ(t.m_crUpper, c.expectUpper) << std::hex << c.lower << " " << c.upper;
    }
}

TEST(SegThres, TightenAndRelaxStepByMode)
{
    struct Case {
        WORD mode;
        int d;
        COLORREF lower, upper;
    };
    // From lower 0x404040, upper 0xC0C0C0, Tighten by d.
    const Case cases[] = {
        {0, 5, 0x3B3B3B, 0xC0C0C0},
        {1, 5, 0x404040, 0xC5C5C5},
        {2, 5, 0x454545, 0xBBBBBB},
        {3, 5, 0x3B3B3B, 0xC5C5C5},
        {0, -5, 0x454545, 0xC0C0C0}, // a negative step relaxes
    };
    for (const Case& c : cases) {
        CSegThres t = Threshold(c.mode, 0x404040, 0xC0C0C0);
        EXPECT_TRUE(t.Tighten(c.d));
        EXPECT_EQ(t.m_crLower, c.lower) << "mode " << c.mode;
        EXPECT_EQ(t.m_crUpper, c.upper) << "mode " << c.mode;
        CSegThres r = Threshold(c.mode, 0x404040, 0xC0C0C0);
        r.Relax(-c.d);
        EXPECT_EQ(r.m_crLower, t.m_crLower);
        EXPECT_EQ(r.m_crUpper, t.m_crUpper);
    }
}

TEST(SegThres, MarkColourAndDefaultLimitsByMode)
{
    struct Case {
        WORD mode;
        COLORREF lower;
        COLORREF mark;
    };
    const Case cases[] = {
        {0, 0x505050, 0xFFFFFF}, {1, 0x505050, 0x000000}, {2, 0x000000, 0xFFFFFF},
        {2, 0x102030, 0x0F1F2F}, {3, 0xFF10FF, 0x001100},
    };
    for (const Case& c : cases) {
        CSegThres t = Threshold(c.mode, c.lower, 0xF0F0F0);
        t.m_crMark = 0x123456;
        t.SetMarkColorByMode();
        EXPECT_EQ(t.m_crMark, c.mark) << "mode " << c.mode;
    }
    CSegThres other = Threshold(9, 0, 0);
    other.m_crMark = 0x123456;
    other.SetMarkColorByMode();
    EXPECT_EQ(other.m_crMark, 0x123456u);
    other.InvertMarkColor();
    EXPECT_EQ(other.m_crMark, 0xEDCBA9u);

    struct Limits {
        WORD mode;
        COLORREF lower, upper;
    };
    const Limits limits[] = {
        {0, 0x010101, 0x999999}, {1, 0x555555, 0xFEFEFE}, {2, 0x7F7F7F, 0x818181}, {3, 0x010101, 0xFEFEFE},
        {4, 0x555555, 0x999999},
    };
    for (const Limits& l : limits) {
        CSegThres t = Threshold(l.mode, 0x555555, 0x999999);
        t.SetDefaultLimits();
        EXPECT_EQ(t.m_crLower, l.lower) << "mode " << l.mode;
        EXPECT_EQ(t.m_crUpper, l.upper) << "mode " << l.mode;
    }
}

TEST(SegThres, IniRoundTripAndMissingSection)
{
    const QString ini = QDir(testsupport::HomeFolder()).filePath(QStringLiteral("thres.ini"));
    QFile::remove(ini);
    CSegThres t = Threshold(3, 0x112233, 0xAABBCC);
    t.m_crMark = 0x00FF00;
    t.m_nAutoOffset = -4;
    t.m_nChannelMode = 0;
    t.WriteIni(QStringLiteral("Threshold"), ini);
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Threshold"), QStringLiteral("RedLower"), {}, ini),
              QStringLiteral("51"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Threshold"), QStringLiteral("MarkColor"), {}, ini),
              QStringLiteral("65280"));

    CSegThres back;
    back.ReadIni(QStringLiteral("Threshold"), ini);
    EXPECT_EQ(back.m_crLower, 0x112233u);
    EXPECT_EQ(back.m_crUpper, 0xAABBCCu);
    EXPECT_EQ(back.m_wMode, 3);
    EXPECT_EQ(back.m_crMark, 0x00FF00u);
    EXPECT_EQ(back.m_nAutoOffset, -4);
    EXPECT_EQ(back.m_nChannelMode, 1); // not part of the file

    // Channels keep their low 8 bits, the mode its low 16.
    WritePrivateProfileInt(QStringLiteral("Threshold"), QStringLiteral("RedLower"), 0x1FF, ini);
    WritePrivateProfileInt(QStringLiteral("Threshold"), QStringLiteral("Mode"), 0x10002, ini);
    back.ReadIni(QStringLiteral("Threshold"), ini);
    EXPECT_EQ(back.m_crLower, 0x1122FFu);
    EXPECT_EQ(back.m_wMode, 2);

    CSegThres untouched = Threshold(1, 0x010203, 0x040506);
    untouched.ReadIni(QStringLiteral("Nowhere"), ini);
    EXPECT_EQ(untouched.m_crLower, 0x010203u);
    EXPECT_EQ(untouched.m_crUpper, 0x040506u);
    EXPECT_EQ(untouched.m_wMode, 1);
}

TEST(SegThres, XmlFormSwapsTheLimits)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        CSegThres t;
        CXMLArchive ar(QStringLiteral("bv.xml"), CArchive::store, &buffer);
        t.Serialize(ar);
        ar.Close();
    }
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("<ColorMin>15790320</ColorMin>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<ColorMax>5263440</ColorMax>"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ChannelMode")));

    CSegThres back = Threshold(2, 0, 0);
    back.m_nAutoOffset = 0;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CXMLArchive ar(QStringLiteral("bv.xml"), CArchive::load, &buffer);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.m_crLower, 0x505050u);
    EXPECT_EQ(back.m_crUpper, 0xF0F0F0u);
    EXPECT_EQ(back.m_wMode, 0);
    EXPECT_EQ(back.m_nAutoOffset, 20);
}

TEST(SegThres, CreatedByClassName)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CSegThres");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<CObject> object(cls->CreateObject());
    ASSERT_NE(dynamic_cast<CSegThres*>(object.get()), nullptr);
}

} // namespace

namespace {

// A 256-bin histogram of long values.
void FillHistogram(CDataAnalysis& h, const std::function<int(int)>& count)
{
    h.SetSize(256, 0);
    for (int i = 0; i < 256; ++i)
        h.SetValue(i, count(i));
}

TEST(SegThresAuto, NoPeakFoundUsesBinZero)
{
    CSegThres t = Threshold(0, 0x505050, 0xF0F0F0);
    CDataAnalysis flat(CDataArray::Long);
    FillHistogram(flat, [](int) { return 0; });
    EXPECT_EQ(t.FindHistogramThreshold(&flat), 0);
    CDataAnalysis again(CDataArray::Long);
    FillHistogram(again, [](int) { return 0; });
    t.SetFromGreyHistogram(&again);
    EXPECT_EQ(t.m_crLower, 0u); // 0, then tightened below 0: stays 0
}

TEST(SegThresAuto, FlatValleyMovesTheValleyButNotPastThePeak)
{
    // A long flat floor below a bright peak at 200: the valley moves half
    // the floor's length on from where it ends, which would pass the peak;
    // stopped at the peak there is no triangle left and the answer is 0.
    auto floorAndPeak = [](int i) { return int(9000.0 * std::exp(-(i - 200) * (i - 200) / 80.0)) + 5; };
    CSegThres dark = Threshold(0, 0x505050, 0xF0F0F0);
    dark.m_nAutoOffset = 0;
    CDataAnalysis h(CDataArray::Long);
    FillHistogram(h, floorAndPeak);
    const int t = dark.FindHistogramThreshold(&h);
    EXPECT_EQ(t, 0);
    CDataAnalysis again(CDataArray::Long);
    FillHistogram(again, floorAndPeak);
    dark.SetFromGreyHistogram(&again);
    EXPECT_EQ(dark.m_crLower, COLORREF(t) * 0x010101u); // one grey in every channel

    // Bright objects: the triangle runs from the peak to the edge at 255.
    CSegThres bright = Threshold(1, 0x505050, 0xF0F0F0);
    CDataAnalysis h2(CDataArray::Long);
    FillHistogram(h2, floorAndPeak);
    const int tb = bright.FindHistogramThreshold(&h2);
    EXPECT_GT(tb, 200);
    EXPECT_LE(tb, 255);
}

// 64 x 64, 24 bits: dark squares (about 40, a little noise in red and
// green) on a ground of 200.
bool DarkSquaresOnALightGround(CDIB& image)
{
    if (!image.InitDIB(64, 64, 24))
        return false;
    image.SetAllGray(200);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x / 8 + y / 8) % 3 == 0)
                image.SetPixel(x, y, RGB(40 + (x % 5), 40 + (y % 5), 40));
    return true;
}

TEST(SegThresAuto, AutoThresholdSeparatesObjectsFromBackground)
{
    CDIB image;
    ASSERT_TRUE(DarkSquaresOnALightGround(image));
    CAOI2 aoi(CRect(0, 0, 64, 64));
    for (const int channels : {0, 1}) {
        CSegThres t = Threshold(0, 0x505050, 0xF0F0F0);
        t.m_nChannelMode = channels;
        t.AutoThreshold(&image, &aoi);
        EXPECT_TRUE(t.IsInRange(RGB(44, 44, 40))) << channels;
        EXPECT_FALSE(t.IsInRange(RGB(200, 200, 200))) << channels;
    }
}

// Automatic is a function of the picture: pressed once, twice or three
// times on one frame it gives one band, in every mode and with grey or
// colour statistics. Dark and Bright take their limit from the picture;
// Middle and Dark/Bright have none to find and keep the band as set.
TEST(SegThresAuto, AppliedAgainToOneFrameGivesOneBandInEveryMode)
{
    CDIB image;
    ASSERT_TRUE(DarkSquaresOnALightGround(image));
    CAOI2 aoi(CRect(0, 0, 64, 64));
    const struct {
        WORD mode;
        bool findsALimit;
    } modes[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& m : modes) {
        for (const int channels : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << m.mode << ", channel mode " << channels);
            const CSegThres set = [&] {
                CSegThres t = Threshold(m.mode, 0x505050, 0xF0F0F0);
                t.m_nChannelMode = channels;
                return t;
            }();
            CSegThres t = set;
            t.AutoThreshold(&image, &aoi);
            const CSegThres once = t;
            for (int press = 2; press <= 3; ++press) {
                t.AutoThreshold(&image, &aoi);
                EXPECT_EQ(t.m_crLower, once.m_crLower) << "press " << press << std::hex << " lower " << t.m_crLower;
                EXPECT_EQ(t.m_crUpper, once.m_crUpper) << "press " << press << std::hex << " upper " << t.m_crUpper;
            }
            EXPECT_EQ(t.m_wMode, set.m_wMode);
            if (m.mode == 0) {
                // The dark objects are in, the ground is out.
                EXPECT_TRUE(t.IsInRange(RGB(42, 42, 40)));
                EXPECT_FALSE(t.IsInRange(RGB(200, 200, 200)));
            } else if (!m.findsALimit) {
                EXPECT_EQ(t.m_crLower, set.m_crLower) << std::hex << t.m_crLower;
                EXPECT_EQ(t.m_crUpper, set.m_crUpper) << std::hex << t.m_crUpper;
            }
        }
    }
}

} // namespace
