// The measurement models beside the standard objects (skeletons, contour
// segments, ellipses), the watershed and hole cuts, nuclei, and the
// per-object extras the "Parameter" bits ask for.

#include "analysis/engine/BV.h"

#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/ObjectIds.h"
#include "analysis/engine/SkelData.h"
#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"
#include "tests/analysis/engine/EngineImages.h"
#include "tests/analysis/engine/ObjectDocumentFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace Col = ObjectColumnMask;

namespace {

CSkelData* SkeletonAt(CTestObjectDocument& doc, int i)
{
    return dynamic_cast<CSkelData*>(doc.GetObjectAt(i));
}

} // namespace

TEST(BVModels, SkeletonOfABarIsALineWithTwoEnds)
{
    CBV bv;
    bv.Settings().m_FormThres.m_dwModel = 3;
    bv.Settings().m_Calibration.Factor = 2.0;
    CDIB image;
    WhiteImage(image, 80, 30);
    FillRect(image, 10, 10, 41, 5);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 0, 80, 30));
    EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), 1);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    CSkelData* s = SkeletonAt(doc, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_Tips.size(), 2u);
    EXPECT_TRUE(s->m_Nodes.empty());
    // The walk goes there and back: its half is about the bar's length.
    EXPECT_GT(s->m_nLength, 30);
    EXPECT_LE(s->m_nLength, 41);
    // No graph: the total length is the calibrated length, truncated.
    EXPECT_EQ(s->m_nTotalLength, int(s->m_nLength * 2.0));
    for (const CPoint& t : s->m_Tips) {
        EXPECT_GE(t.y, 10);
        EXPECT_LE(t.y, 14);
    }
    EXPECT_TRUE(s->m_Type & Col::TotalLength);
    EXPECT_TRUE(s->m_Type & Col::Border);
}

TEST(BVModels, SkeletonDropsObjectsOfNineOrFewerPoints)
{
    CBV bv;
    bv.Settings().m_FormThres.m_dwModel = 3;
    CDIB image;
    WhiteImage(image, 40, 40);
    FillRect(image, 10, 10, 3, 3); // a contour of 8 points
    FillRect(image, 20, 20, 12, 5);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 0, 40, 40));
    EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), 1);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    EXPECT_GE(doc.GetObjectAt(0)->GetCentroid().x, 20);
}

TEST(BVModels, ShortEndBranchesArePrunedFromTheSkeleton)
{
    // A long bar with a long arm and a stub: with a minimum branch length
    // above the stub the stub's end leaves the tips.
    auto tipsWith = [](float minLength) {
        CBV bv;
        bv.Settings().m_FormThres.m_dwModel = 3;
        bv.Settings().m_ObjectFilter.m_fSkeletonSegmentMinLength = minLength;
        bv.Settings().m_Calibration.Factor = 1.0;
        CDIB image;
        WhiteImage(image, 120, 80);
        FillRect(image, 10, 40, 100, 3);  // bar
        FillRect(image, 40, 10, 3, 30);   // long arm up
        FillRect(image, 80, 43, 3, 6);    // stub down
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, 120, 80));
        bv.MeasureObjects(&image, &aoi, &doc, 0);
        EXPECT_EQ(doc.GetObjectCount(), 1);
        CSkelData* s = doc.GetObjectCount() ? SkeletonAt(doc, 0) : nullptr;
        return s ? std::make_pair(int(s->m_Tips.size()), s->m_nLength) : std::make_pair(-1, 0);
    };
    const auto [allTips, fullLength] = tipsWith(0.0f);
    const auto [prunedTips, prunedLength] = tipsWith(15.0f);
    EXPECT_EQ(allTips, 4);
    EXPECT_EQ(prunedTips, 3);
    // The diameter runs along the bar (or bar and arm) in both cases.
    EXPECT_GE(prunedLength, 95);
    EXPECT_EQ(prunedLength, fullLength);
}

TEST(BVModels, SegmentModelHandsOverSegmentsAndKeepsNoObjects)
{
    CBV bv;
    bv.Settings().m_FormThres.m_dwModel = 4;
    bv.Settings().m_FormThres.m_dwParameter = 0x10;
    CDIB image;
    WhiteImage(image, 80, 60);
    FillRect(image, 10, 10, 30, 30);
    CAOI2 aoi(CRect(0, 0, 80, 60));
    CTestObjectDocument doc;
    EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), 0); // model 4 counts nothing
    ASSERT_GE(doc.GetObjectCount(), 1);
    int points = 0;
    for (const auto& o : doc.objects) {
        auto* segment = dynamic_cast<CKonturSegment*>(o.get());
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->m_nType, 1);
        points += segment->m_Points.GetSize();
    }
    // The whole contour of a free square: one segment round it.
    EXPECT_GE(points, 4 * 29);

    CDIB again;
    WhiteImage(again, 80, 60);
    FillRect(again, 10, 10, 30, 30);
    EXPECT_EQ(bv.MeasureObjects(&again, &aoi, nullptr, 0), 0);
}

TEST(BVModels, DeepestConcavityAndItsPartnerBecomeTheExtraPoints)
{
    CBV bv;
    bv.Settings().m_FormThres.m_dwParameter = 0x04;
    CDIB image;
    WhiteImage(image, 80, 60);
    // Two squares joined by a thin neck: the concavities face each other.
    FillRect(image, 10, 10, 20, 20);
    FillRect(image, 40, 10, 20, 20);
    FillRect(image, 30, 18, 10, 4);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 0, 80, 60));
    bv.MeasureObjects(&image, &aoi, &doc, 0);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    const CObjData* o = doc.GetObjectAt(0);
    ASSERT_EQ(o->m_ExtraPoints.size(), 2u);
    const CPoint depth = o->m_ExtraPoints[0], partner = o->m_ExtraPoints[1];
    // Both ends lie on the neck, one on each side of it.
    for (const CPoint& p : {depth, partner}) {
        EXPECT_GE(p.x, 29);
        EXPECT_LE(p.x, 40);
    }
    EXPECT_NE(depth.y < 20, partner.y < 20);
}

TEST(BVModels, DistanceMaximumMarksTheCentreOfTheObject)
{
    CBV bv;
    bv.Settings().m_FormThres.m_dwType2 = 1;
    CDIB image;
    WhiteImage(image, 80, 60);
    FillRect(image, 20, 10, 21, 21);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 0, 80, 60));
    bv.MeasureObjects(&image, &aoi, &doc, 0);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    const CObjData* o = doc.GetObjectAt(0);
    EXPECT_NEAR(o->m_ptRef.x, 30, 1);
    EXPECT_NEAR(o->m_ptRef.y, 20, 1);
    EXPECT_NEAR(o->m_dValue, 11.0, 1.5);
}

TEST(BVModels, WatershedCutSeparatesTwoTouchingDiscs)
{
    auto count = [](int cutType) {
        CBV bv;
        bv.Settings().m_ObjectFilter.m_nConCutType = cutType;
        CDIB image;
        WhiteImage(image, 100, 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                const int a = (x - 35) * (x - 35) + (y - 30) * (y - 30);
                const int b = (x - 63) * (x - 63) + (y - 30) * (y - 30);
                if (a <= 16 * 16 || b <= 16 * 16)
                    image.SetPixel(x, y, 0x101010);
            }
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, 100, 60));
        bv.MeasureObjects(&image, &aoi, &doc, 0);
        std::vector<int> xs;
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            xs.push_back(doc.GetObjectAt(i)->GetCentroid().x);
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    EXPECT_EQ(count(0).size(), 1u);
    const std::vector<int> cut = count(2);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_NEAR(cut[0], 35, 3);
    EXPECT_NEAR(cut[1], 63, 3);
}

TEST(BVModels, NucleiAreTracedInsideTheObjectAndLeftMarked)
{
    // The nucleus search uses the current threshold inside the object's
    // own region: a plain dark square is its own single nucleus, kept only
    // when it passes the area filter.
    for (const float minArea : {10.0f, 500.0f}) {
        CBV bv;
        CFormThres& form = bv.Settings().m_FormThres;
        form.m_dwType |= Col::Nuclei;
        form.m_Filter0.m_Min.m_dwFeatures |= Col::Area;
        form.m_Filter0.m_Max.m_dwFeatures |= Col::Area;
        form.m_Filter0.m_Min.SetArea(minArea);
        form.m_Filter0.m_Max.SetArea(1000.0f);
        CDIB image;
        WhiteImage(image, 60, 40);
        FillRect(image, 10, 10, 12, 12);
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, 60, 40));
        bv.MeasureObjects(&image, &aoi, &doc, 0);
        ASSERT_EQ(doc.GetObjectCount(), 1) << minArea;
        const CObjData* o = doc.GetObjectAt(0);
        EXPECT_TRUE(o->m_Type & Col::Nuclei);
        EXPECT_TRUE(o->m_Type & Col::NC);
        EXPECT_EQ(o->m_wNuclei, minArea < 100.0f ? 1 : 0) << minArea;
        // The nucleus contour stays drawn in the mark colour.
        EXPECT_EQ(image.GetPixel(10, 10), bv.Settings().m_SegThres.m_crMark) << minArea;
    }
}

TEST(BVModels, HoleNextToADeepNotchJoinsTheOutline)
{
    // A notch reaching to within 3 pixels of a hole: the hole cut is far
    // shorter than the cut across the object, so the hole becomes part of
    // the outline and is no longer a hole of any object.
    auto holesAttached = [](int cutType) {
        CBV bv;
        bv.Settings().m_FormThres.m_dwType |= Col::Holes;
        bv.Settings().m_ObjectFilter.m_nConCutType = cutType;
        bv.Settings().m_ObjectFilter.m_fConCutThres = 9.0f;
        CDIB image;
        WhiteImage(image, 70, 60);
        FillRect(image, 10, 10, 40, 40);
        FillRect(image, 34, 20, 6, 6, 0xFFFFFF); // hole
        FillRect(image, 43, 21, 7, 4, 0xFFFFFF); // notch from the right
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, 70, 60));
        bv.MeasureObjects(&image, &aoi, &doc, 0);
        std::size_t holes = 0;
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            holes += doc.GetObjectAt(i)->m_HoleChains.size();
        return holes;
    };
    EXPECT_EQ(holesAttached(0), 1u);
    EXPECT_EQ(holesAttached(1), 0u);
}

TEST(BVModels, EllipseModelAssemblesADiscFromItsContourSegment)
{
    CBV bv;
    bv.Settings().m_FormThres.m_dwModel = 2;
    CDIB image;
    WhiteImage(image, 80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if ((x - 40) * (x - 40) + (y - 40) * (y - 40) <= 15 * 15)
                image.SetPixel(x, y, 0x101010);
    const CDIB before(image);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 0, 80, 80));
    EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), 0); // model 2 counts nothing
    ASSERT_EQ(doc.GetObjectCount(), 1);
    auto* ellipse = dynamic_cast<CEllipsenObj*>(doc.objects[0].get());
    ASSERT_NE(ellipse, nullptr);
    ASSERT_EQ(ellipse->m_Segments.size(), 1u);
    EXPECT_GE(ellipse->m_Segments[0]->m_Points.GetSize(), 80);
    EXPECT_EQ(doc.GetObjectAt(0), nullptr); // no segmented object
    // The image is restored after the assembly.
    EXPECT_EQ(std::memcmp(image.GetLPDIBBITS(), before.GetLPDIBBITS(), image.GetSize()), 0);

    // Without a document nothing is kept.
    EXPECT_EQ(bv.MeasureObjects(&image, &aoi, nullptr, 0), 0);
}
