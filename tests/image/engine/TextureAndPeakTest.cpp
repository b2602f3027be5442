// Co-occurrence texture features of a region and the brightness peak along
// a contour.
#include "image/engine/AOI2.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIRing.h"
#include "image/engine/ContourPeak.h"
#include "image/engine/CooccurenceMatrix.h"
#include "image/engine/RPointArray.h"
#include "platform/image/DIB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

CDIB GreyImage(int w, int h, BYTE grey)
{
    CDIB dib;
    dib.InitDIB(w, h, 24);
    dib.SetAllGray(grey);
    return dib;
}

} // namespace

TEST(Cooccurrence, UniformRegionAndTwoExtremePixels)
{
    CDIB uniform = GreyImage(10, 10, 77);
    CAOI2 box(CRect(1, 1, 9, 9));
    double energy = -5, contrast = -5, entropy = -5, homogeneity = -5;
    ASSERT_TRUE(box.GetCooccurrenceFeatures(&uniform, 3, &energy, &contrast, &entropy, &homogeneity, 1));
    EXPECT_DOUBLE_EQ(energy, 1.0);
    EXPECT_EQ(contrast, 0.0);
    EXPECT_EQ(entropy, 0.0);
    EXPECT_DOUBLE_EQ(homogeneity, 1.0);

    CDIB pair = GreyImage(2, 1, 0);
    pair.SetPixel(1, 0, RGB(255, 0, 0));
    CAOI2 two(CRect(0, 0, 2, 1));
    ASSERT_TRUE(two.GetCooccurrenceFeatures(&pair, 0, nullptr, &contrast, &entropy, nullptr, 1));
    EXPECT_DOUBLE_EQ(contrast, 961.0);
    EXPECT_NEAR(entropy, std::log(0.5), 1e-12);
    // The green channel of the same pixels is uniform.
    ASSERT_TRUE(two.GetCooccurrenceFeatures(&pair, 1, nullptr, &contrast, nullptr, nullptr, 1));
    EXPECT_EQ(contrast, 0.0);
    // Homogeneity alone reads the raw pair counts: cells (0, 31) and (31, 0)
    // hold 1 each.
    ASSERT_TRUE(two.GetCooccurrenceFeatures(&pair, 0, nullptr, nullptr, nullptr, &homogeneity, 1));
    EXPECT_DOUBLE_EQ(homogeneity, 2.0 / 962.0);
}

TEST(Cooccurrence, NoPairNoResultAndTheRingHoleCounts)
{
    CDIB image = GreyImage(20, 20, 10);
    CAOI2 column(CRect(3, 0, 4, 10));
    double contrast = -5.0;
    EXPECT_FALSE(column.GetCooccurrenceFeatures(&image, 0, nullptr, &contrast, nullptr, nullptr, 1));
    EXPECT_EQ(contrast, -5.0);

    // A bright hole changes a ring's texture: one interval per row.
    CAOIRing ring;
    ring.SetFromCorners(0, 0, 20, 20);
    for (int y = 8; y <= 12; ++y)
        for (int x = 8; x <= 12; ++x)
            image.SetPixel(x, y, RGB(250, 250, 250));
    ASSERT_TRUE(ring.GetCooccurrenceFeatures(&image, 0, nullptr, &contrast, nullptr, nullptr, 1));
    EXPECT_GT(contrast, 0.0);
}

TEST(Cooccurrence, NormalisingTwiceChangesNothing)
{
    CCooccurenceMatrix m(32);
    m.AddPair(8, 8); // a diagonal pair gains 2
    m.AddPair(0, 255);
    EXPECT_EQ(m.GetCell(1, 1), 2.0);
    m.Normalize();
    m.Normalize();
    EXPECT_DOUBLE_EQ(m.GetCell(1, 1), 0.5);
    EXPECT_DOUBLE_EQ(m.GetCell(31, 0), 0.25);
}

namespace {

// A horizontal line of n points on row 5 over an image whose red bytes
// follow values (the line's x = index + 2).
struct PeakFixture {
    CDIB image;
    CRPointArray line;
    explicit PeakFixture(const std::vector<int>& values)
    {
        image.InitDIB(int(values.size()) + 4, 10, 24);
        for (int i = 0; i < int(values.size()); ++i) {
            image.SetPixel(i + 2, 5, RGB(values[std::size_t(i)], 0, 0));
            line.Add(CPoint(i + 2, 5));
        }
    }
};

std::vector<int> Profile(int n, int background, int from, int width, int peak)
{
    std::vector<int> v(std::size_t(n), background);
    for (int i = from; i < from + width; ++i)
        v[std::size_t(i)] = peak;
    return v;
}

} // namespace

TEST(ContourPeak, NarrowPeakFoundBroadBandIgnored)
{
    CAOI2 all(CRect(0, 0, 100, 10));
    PeakFixture narrow(Profile(60, 20, 30, 3, 220));
    CContourPeak peak;
    peak.Find(&narrow.image, &narrow.line, &all, 1);
    EXPECT_GT(peak.m_dPeakValue, 100.0);
    EXPECT_NEAR(peak.m_ptPeak.x, 31 + 2, 1);
    EXPECT_LT(peak.m_nPeakWidth, 10);
    ASSERT_EQ(peak.m_arrNarrowPeaks.size(), 1u);

    // Inverted: the bright spot is a dip, no peak.
    CContourPeak dark;
    dark.Find(&narrow.image, &narrow.line, &all, 0);
    EXPECT_EQ(dark.m_dPeakValue, 0.0);

    PeakFixture broad(Profile(60, 20, 25, 12, 220));
    CContourPeak none;
    none.Find(&broad.image, &broad.line, &all, 1);
    EXPECT_EQ(none.m_dPeakValue, 0.0);
    EXPECT_TRUE(none.m_arrNarrowPeaks.empty());

    // A line wholly outside the region finds nothing.
    CAOI2 elsewhere(CRect(0, 8, 100, 10));
    CContourPeak outside;
    outside.Find(&narrow.image, &narrow.line, &elsewhere, 1);
    EXPECT_EQ(outside.m_dPeakValue, 0.0);
    EXPECT_TRUE(outside.m_arrNarrowPeaks.empty());
}

TEST(ContourPeak, GapsTakeTheValueBeforeLeadingGapsTheFirstInside)
{
    // The same line sampled through a region that leaves out its first four
    // points and one in the middle must match a line whose left-out points
    // carry those values.
    std::vector<int> values = Profile(60, 20, 12, 3, 220);
    values[40] = 90; // outside the region below
    PeakFixture gapped(values);
    CAOI4 region;
    // Everything from x = 6 on, without the point at x = 42.
    ASSERT_TRUE(region.SetPolygon(CRPolygon(std::vector<CPoint>{{6, 0}, {41, 0}, {41, 9}, {6, 9}})));
    CAOI2 right(CRect(43, 0, 100, 10));

    struct Both : CAOI2 {
        const CAOI4* a;
        const CAOI2* b;
        Both(const CAOI4* pa, const CAOI2* pb) : CAOI2(CRect(0, 0, 100, 10)), a(pa), b(pb) {}
        BOOL PtInAOI(int x, int y) const override { return a->PtInAOI(x, y) || b->PtInAOI(x, y); }
    } gappedRegion(&region, &right);

    std::vector<int> filled = values;
    for (int i = 0; i < 4; ++i)
        filled[std::size_t(i)] = values[4];
    filled[40] = values[39];
    PeakFixture reference(filled);
    CAOI2 all(CRect(0, 0, 100, 10));

    CContourPeak a, b;
    a.Find(&gapped.image, &gapped.line, &gappedRegion, 1);
    b.Find(&reference.image, &reference.line, &all, 1);
    EXPECT_GT(b.m_dPeakValue, 0.0);
    EXPECT_EQ(a.m_dPeakValue, b.m_dPeakValue);
    EXPECT_EQ(a.m_ptPeak, b.m_ptPeak);
    EXPECT_EQ(a.m_arrNarrowPeaks, b.m_arrNarrowPeaks);
}
