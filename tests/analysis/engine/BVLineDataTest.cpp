// The chart groups and measures the engine gives the line-data recording.

#include "analysis/engine/BV.h"

#include "data/engine/DataGroupAttrib.h"
#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"
#include "tests/analysis/engine/EngineImages.h"

#include <gtest/gtest.h>

namespace {

// Collects the messages so that a test can compare them and does not wait for a user. The answer 0
// stands for none of the standard buttons.
struct MessageUi : IEngineUi {
    QStringList texts;
    int MessageBox(const QString& text, UINT) override
    {
        texts << text;
        return 0;
    }
};

// The cast is unchecked, so this may only be given groups that really are CDataGroupAttrib
// objects.
QStringList ItemNames(const CObject* o)
{
    QStringList names;
    for (const auto& item : static_cast<const CDataGroupAttrib*>(o)->m_Items)
        names << item->m_strName;
    return names;
}

} // namespace

// The groups are found by position alone, so their order is part of the contract. With no region
// defined, "Screen" takes the place of the region name; only group 4 names a video instead.
TEST(BVLineData, GroupsWithoutRegionsNameTheScreen)
{
    CBV bv;
    const auto& groups = bv.CreateMeasurementGroups();
    ASSERT_EQ(groups.size(), 9u);
    const QStringList titles{"AreaChannel", "AreaAOI", "MeanColor", "Match", "Distribution",
                             "Length",      "Curvature", "Growth", "Width"};
    for (int g = 0; g < 9; ++g) {
        const auto* group = static_cast<const CDataGroupAttrib*>(groups[std::size_t(g)].get());
        EXPECT_EQ(group->m_strYTitle, titles[g]);
        EXPECT_EQ(group->m_strXTitle, "Time");
    }
    const QStringList area = ItemNames(groups[0].get());
    ASSERT_EQ(area.size(), 12);
    EXPECT_EQ(area.first(), "Chan1/Screen");
    EXPECT_EQ(area.last(), "Chan12/Screen");
    for (const int g : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_EQ(ItemNames(groups[std::size_t(g)].get()), QStringList{"Screen"}) << g;
    EXPECT_EQ(ItemNames(groups[4].get()), QStringList{"Video1"});
}

// Names and m_nAOI keep counting the skipped region, so what was recorded for AOI3 is not mistaken
// for AOI2.
TEST(BVLineData, DeactivatedRegionIsSkippedButKeepsItsNumber)
{
    CBV bv;
    bv.m_AOIDoc.SetImageSize(200, 100);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(bv.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(10 + 50 * i, 10, 50 + 50 * i, 50))));
    bv.m_AOIDoc.GetAOI(1)->m_bDeactivated = TRUE;
    const auto& groups = bv.CreateMeasurementGroups();
    EXPECT_EQ(ItemNames(groups[1].get()), (QStringList{"AOI1", "AOI3"}));
    const QStringList area = ItemNames(groups[0].get());
    // Two active regions for each of 12 channels, with the regions running fastest. Item 3 is thus
    // the second channel (1) with the third region (2), both counted from zero.
    ASSERT_EQ(area.size(), 24);
    EXPECT_EQ(area[1], "Chan1/AOI3");
    EXPECT_EQ(ItemNames(groups[7].get()), QStringList{"AOI1"});
    const auto* g0 = static_cast<const CDataGroupAttrib*>(groups[0].get());
    EXPECT_EQ(g0->m_Items[3]->m_nChannel, 1);
    EXPECT_EQ(g0->m_Items[3]->m_nAOI, 2);
}

// The result is 0 at the centre and grows with the distance from it. (5, 5) is 46 away in both
// directions; divided by the 100 x 100 rectangle's full diagonal this gives 46 / 100 = 0.46.
TEST(BVLineData, DistributionFromCentreToCorner)
{
    auto measure = [](int x, int y) {
        CBV bv;
        bv.m_AOIDoc.SetImageSize(102, 102);
        CDIB image;
        WhiteImage(image, 102, 102);
        FillRect(image, x - 2, y - 2, 5, 5);
        // Starts at a value no distance can have, so an output left unwritten would be noticed.
        float out = -1.0f;
        bv.MeasureDistribution(&image, out);
        return out;
    };
    // The shrunk rectangle is (1, 1) - (101, 101): its centre is (51, 51).
    EXPECT_FLOAT_EQ(measure(51, 51), 0.0f);
    EXPECT_NEAR(measure(5, 5), 0.46, 0.02);
}

// A region only 2 pixels wide leaves no room for the measurement. The output must still be
// written, as 0, and the user gets one message.
TEST(BVLineData, NarrowRegionGivesAnErrorAndZero)
{
    CBV bv;
    MessageUi ui;
    bv.SetUi(&ui);
    bv.m_AOIDoc.SetImageSize(100, 100);
    ASSERT_TRUE(bv.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 12, 60))));
    bv.m_AOIDoc.SetActiveAOI(0);
    CDIB image;
    WhiteImage(image, 100, 100);
    float out = -1.0f;
    bv.MeasureDistribution(&image, out);
    EXPECT_EQ(out, 0.0f);
    EXPECT_EQ(ui.texts, QStringList{"AOI Error"});
}

// Two 8 x 8 blocks tie at 7 * 7 = 49 and the 4 x 4 block has only 9. The mark in the image shows
// which of the two equals was taken.
TEST(BVLineData, LargestAreaTakesTheFirstOfEqualsAndCurvatureNeedsCurvatureObjects)
{
    CBV bv;
    MessageUi ui;
    bv.SetUi(&ui);
    bv.m_AOIDoc.SetImageSize(100, 60);
    CDIB image;
    WhiteImage(image, 100, 60);
    FillRect(image, 10, 10, 8, 8);
    FillRect(image, 50, 10, 8, 8);
    FillRect(image, 30, 40, 4, 4);
    double out = 0.0;
    EXPECT_EQ(bv.MeasureLargestArea(&image, out), 1);
    EXPECT_DOUBLE_EQ(out, 49.0);
    EXPECT_EQ(image.GetPixel(10, 10), 0x0000FFu); // 255 into the first one's contour
    EXPECT_EQ(image.GetPixel(50, 10), 0x101010u);

    // A refusal gives a null pointer and one message, so callers have to check the result before
    // using it.
    EXPECT_EQ(bv.MeasureMaxCurvature(&image), nullptr);
    EXPECT_EQ(ui.texts, QStringList{"Cannot calculate curvature of an object of type:5"});
}
