// Merging neighbouring objects of a document into clusters.

#include "analysis/engine/Clustering.h"

#include "analysis/engine/ObjCluster.h"
#include "tests/analysis/engine/ObjectDocumentFixture.h"

#include <gtest/gtest.h>

namespace {

// The area counts right and bottom as exclusive, so Box(0, 0, 10, 10) has 100 pixels.
CObjData* Box(int l, int t, int r, int b)
{
    auto* o = new CObjData;
    o->m_Rect = CRect(l, t, r, b);
    o->m_lArea = LONG((r - l) * (b - t));
    return o;
}

} // namespace

TEST(Clustering, DistanceZeroMergesOnlyTouchingRectangles)
{
    CTestObjectDocument doc;
    doc.AddObject(Box(0, 0, 10, 10));
    doc.AddObject(Box(5, 5, 15, 15));   // overlaps the first
    doc.AddObject(Box(40, 0, 50, 10));  // 30 pixels away
    CClustering c;
    EXPECT_TRUE(c.Run(&doc, 0, 0, 0.0));
    ASSERT_EQ(doc.GetObjectCount(), 2);
    auto* cluster = dynamic_cast<CObjCluster*>(doc.GetObjectAt(0));
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->GetMemberCount(), 2);
    EXPECT_EQ(cluster->m_Rect, CRect(0, 0, 15, 15));
    // The merged rectangle spans 0 to 15 both ways, and 15 / 2 is 7 in whole pixels.
    EXPECT_EQ(cluster->m_ptCentroid, CPoint(7, 7));
    // Member areas are added up, 100 + 100. The 25 shared pixels count twice; the area of the
    // union would be 175.
    EXPECT_EQ(cluster->m_lArea, 200);
    EXPECT_EQ(doc.GetObjectAt(1)->m_Rect, CRect(40, 0, 50, 10));
}

TEST(Clustering, ThreeInARowBecomeOneClusterAtTheFirstIndex)
{
    CTestObjectDocument doc;
    CObjData* first = Box(0, 0, 10, 10);
    CObjData* third = Box(30, 0, 40, 10);
    doc.AddObject(first);
    doc.AddObject(Box(15, 0, 25, 10));
    doc.AddObject(third);
    CClustering c;
    // The gaps between neighbours are 5 pixels, within the distance of 6, but first and third lie
    // 20 apart. The third can join only once the first pair has become a cluster reaching to x =
    // 25, hence the nesting checked below.
    c.Run(&doc, 6, 0, 0.0);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    auto* outer = dynamic_cast<CObjCluster*>(doc.GetObjectAt(0));
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->m_Members.size(), 2u);
    auto* inner = dynamic_cast<CObjCluster*>(outer->m_Members[0].get());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->m_Members[0].get(), first);
    EXPECT_EQ(outer->m_Members[1].get(), third);
    EXPECT_EQ(outer->m_Rect, CRect(0, 0, 40, 10));
}

TEST(Clustering, MemberAndAreaLimits)
{
    // A limit of 0 means no limit. With a maximum area of 200 the first pair just fits (100 +
    // 100), while the third object would make 300 and stays out.
    struct Case {
        int maxMembers;
        double maxArea;
        int remaining;
    } cases[] = {
        {1, 0.0, 2},   // plain pair merges (0 + 0); the cluster (2) takes nothing more
        {2, 0.0, 1},   // a cluster takes one plain object at a time
        {0, 150.0, 3}, // two areas of 100 exceed the limit
        {0, 200.0, 2},
    };
    for (const Case& k : cases) {
        CTestObjectDocument doc;
        doc.AddObject(Box(0, 0, 10, 10));
        doc.AddObject(Box(10, 0, 20, 10));
        doc.AddObject(Box(20, 0, 30, 10));
        CClustering c;
        c.Run(&doc, 0, k.maxMembers, k.maxArea);
        EXPECT_EQ(doc.GetObjectCount(), k.remaining) << k.maxMembers << " " << k.maxArea;
    }
}

TEST(Clustering, TwoClustersNeverMergeUnderALimitOfTwo)
{
    CTestObjectDocument doc;
    doc.AddObject(Box(0, 0, 10, 10));
    doc.AddObject(Box(10, 0, 20, 10));
    doc.AddObject(Box(100, 0, 110, 10));
    doc.AddObject(Box(110, 0, 120, 10));
    CClustering c;
    c.Run(&doc, 0, 2, 0.0);
    ASSERT_EQ(doc.GetObjectCount(), 2);
    // The gap between the clusters is 80, so the distance of 1000 allows a merge. The member limit
    // prevents it, since 2 + 2 exceeds 2.
    c.Run(&doc, 1000, 2, 0.0); // both are clusters of 2 now
    EXPECT_EQ(doc.GetObjectCount(), 2);
}

TEST(Clustering, NullAndSmallDocuments)
{
    CClustering c;
    EXPECT_FALSE(c.Run(nullptr, 5, 0, 0.0));
    // The distance of 5 given with the null document is not kept.
    EXPECT_EQ(c.m_nMaxDist, 0);
    CTestObjectDocument doc;
    doc.AddObject(Box(0, 0, 10, 10));
    EXPECT_TRUE(c.Run(&doc, 5, 0, 0.0));
    EXPECT_EQ(doc.GetObjectCount(), 1);
}

TEST(Clustering, ZeroCalibrationFactorTakesAreasAsTheyAre)
{
    // The calibration is static and shared with other tests, so it is restored at the end. The
    // checks use EXPECT, which does not leave the function early and skip that step.
    const CCalibration saved = CBaseObj::m_Calibration;
    CBaseObj::m_Calibration.Factor = 0.0;
    // This object goes into no document, so the test owns it.
    std::unique_ptr<CObjData> o(Box(0, 0, 10, 10));
    o->m_lArea = 100;
    EXPECT_DOUBLE_EQ(CClustering::PixelArea(o.get()), 100.0);
    CBaseObj::m_Calibration.Factor = 2.0;
    EXPECT_DOUBLE_EQ(CClustering::PixelArea(o.get()), 100.0);
    CBaseObj::m_Calibration = saved;
}
