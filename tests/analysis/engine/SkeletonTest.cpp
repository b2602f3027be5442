/*
 * Checks the way from a dark object's outline to the length of its skeleton. Tracing a drawn
 * rectangle gives a chain code and the corner of its bounding box; thinning takes both, plus the
 * chains of any holes, and leaves the skeleton white in an image of its own, whose coordinates
 * start one pixel outside the object. The order is fixed: draw, trace, skeletonize, then look for
 * tips. The graph turns edges between numbered nodes into a diameter and a total length. The later
 * tests need no image and feed tips or edges by hand.
 */
#include "analysis/engine/Kontur8.h"
#include "analysis/engine/SegThres.h"
#include "analysis/engine/SkeletonGraph.h"
#include "analysis/engine/SkeletonNew.h"

#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Traces the dark rectangles drawn into a white image from the first dark
// pixel and gives the outer chain code and the bounding box origin.
struct TracedObject {
    CDIB image;
    CAOI2 aoi{CRect(0, 0, 80, 60)};
    CSegThres thres;
    CKontur8 contour;
    CPoint origin;

    TracedObject()
    {
        image.InitDIB(80, 60, 24);
        image.SetAllGray(255);
        contour.SetSource(&image, &aoi, &thres);
        contour.Size(10000, 0);
    }
    void Fill(int x0, int y0, int w, int h, COLORREF c = 0x101010)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                image.SetPixel(x, y, c);
    }
    void Trace()
    {
        // The scan runs row by row, so the trace starts at the leftmost pixel of the topmost
        // object row. Only the exact default colour of Fill starts it; a rectangle drawn in
        // another colour is passed over.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                if (image.GetPixel(x, y) == 0x101010) {
                    contour.Trace(x, y, FALSE, 0);
                    // Cuts the chain to the steps the trace counted, because Skeletonize receives
                    // the chain alone, without a count.
                    contour.m_Chain.SetSize(contour.m_nCount);
                    const CBoundingRect& box = contour.m_Polygon.GetBoundingRect();
                    origin = CPoint(box.left, box.top);
                    return;
                }
    }
};

int SkeletonPixels(const CSkeletonNew& s)
{
    int n = 0;
    for (int y = 0; y < int(s.m_Image.GetHeight()); ++y)
        for (int x = 0; x < int(s.m_Image.GetWidth()); ++x)
            n += s.m_Image.GetPixel(x, y) == 0xFFFFFF ? 1 : 0;
    return n;
}

TEST(Skeleton, StraightBarHasTwoEndsAndItsEdgeIsTheDiameter)
{
    TracedObject object;
    object.Fill(10, 20, 30, 7);
    object.Trace();
    EXPECT_EQ(object.origin, CPoint(10, 20));
    CSkeletonNew skeleton;
    ASSERT_TRUE(skeleton.Skeletonize(object.origin.x, object.origin.y, object.contour.m_Chain, {}));
    EXPECT_GT(skeleton.m_nPasses, 0);
    const int pixels = SkeletonPixels(skeleton);
    EXPECT_GT(pixels, 15);
    EXPECT_LT(pixels, 30);
    ASSERT_TRUE(skeleton.FindTips());
    ASSERT_EQ(skeleton.m_Tips.size(), 2u);
    for (const TipNode& tip : skeleton.m_Tips) {
        EXPECT_EQ(tip.indexes.size(), 1u);
        // The bar covers rows 20 to 26 with 23 in the middle, and 23 - 20 + 1 = 4.
        EXPECT_EQ(tip.y, 4); // the bar's middle row, in local coordinates
    }
    // Both tips lie in row 4, so the difference in x is their whole distance.
    const double edge = std::abs(skeleton.m_Tips[0].x - skeleton.m_Tips[1].x);

    CSkeletonGraph graph;
    graph.AddEdge(0, 1, edge);
    int from = -1;
    int to = -1;
    EXPECT_DOUBLE_EQ(graph.GetDiameter(&from, &to), edge);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 1);
    EXPECT_DOUBLE_EQ(graph.GetTotalLength(), edge);
}

TEST(Skeleton, HoleKeepsALoop)
{
    TracedObject object;
    object.Fill(10, 10, 20, 20);
    object.Trace();
    // The ring of object pixels around a 6 x 6 hole at 17..22.
    CRPointArray ring;
    // The block in the image stays solid; the hole exists only in this chain. Each side starts one
    // past the corner where the side before it ended, giving 8 + 7 + 7 + 6 = 28 distinct points,
    // the last, (16, 17), next to the first, (16, 16).
    for (int x = 16; x <= 23; ++x)
        ring.Add(CPoint(x, 16));
    for (int y = 17; y <= 23; ++y)
        ring.Add(CPoint(23, y));
    for (int x = 22; x >= 16; --x)
        ring.Add(CPoint(x, 23));
    for (int y = 22; y >= 17; --y)
        ring.Add(CPoint(16, y));
    CChain8 hole(ring);
    std::vector<CChain*> holes{&hole};
    CSkeletonNew skeleton;
    ASSERT_TRUE(skeleton.Skeletonize(object.origin.x, object.origin.y, object.contour.m_Chain, holes));
    // The hole in local coordinates stays background and is enclosed.
    const CPoint hollow(20 - object.origin.x + 1, 20 - object.origin.y + 1);
    EXPECT_NE(skeleton.m_Image.GetPixel(hollow.x, hollow.y), 0xFFFFFFu);
    cv::Mat m(int(skeleton.m_Image.GetHeight()), int(skeleton.m_Image.GetWidth()), CV_8UC1);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            m.at<uchar>(y, x) = skeleton.m_Image.GetPixel(x, y) == 0xFFFFFF ? 255 : 0;
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(m, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
    bool loop = false;
    for (const cv::Vec4i& h : hierarchy)
        loop = loop || h[3] >= 0; // a contour with a parent: an enclosed hole
    EXPECT_TRUE(loop);
}

TEST(Skeleton, BranchPointsCloserThanFiveMerge)
{
    struct Case {
        int distance;
        std::size_t nodes;
    };
    for (const Case c : {Case{4, 2u}, Case{6, 3u}}) {
        // Five calls make three tips, since a second index at the same place joins the tip already
        // there. At distance 4 the two branch points become one, which leaves 2 with the end; at
        // distance 6 all 3 stay.
        CSkeletonNew s;
        s.AddTip(10, 10, 3);
        s.AddTip(10, 10, 40);
        s.AddTip(10 + c.distance, 10, 20);
        s.AddTip(10 + c.distance, 10, 42);
        s.AddTip(30, 30, 7); // an end
        ASSERT_EQ(s.m_Tips.size(), 3u);
        s.MergeTips();
        EXPECT_EQ(s.m_Tips.size(), c.nodes) << c.distance;
        if (c.distance == 4) {
            // Indexes 3, 20, 40, 42: 42 is within 5 of 40 and dropped.
            EXPECT_EQ(s.m_Tips[0].indexes, (std::vector<int>{3, 20, 40}));
            EXPECT_EQ(s.m_Tips[0].y, 10);
        }
    }
}

TEST(SkeletonGraph, RingHasNoDiameterAndUnreachableNodesAreNoEnds)
{
    CSkeletonGraph ring;
    ring.AddEdge(0, 1, 1.0);
    ring.AddEdge(1, 2, 1.0);
    ring.AddEdge(2, 0, 1.0);
    EXPECT_DOUBLE_EQ(ring.GetDiameter(nullptr, nullptr), 0.0);
    EXPECT_DOUBLE_EQ(ring.GetTotalLength(), 3.0);

    // Two separate branches: the diameter is the longer branch, not infinity.
    CSkeletonGraph split;
    // The path 2-3-4 measures 5.0 + 1.5 = 6.5 and beats the single edge of 2.0.
    split.AddEdge(0, 1, 2.0);
    split.AddEdge(2, 3, 5.0);
    split.AddEdge(3, 4, 1.5);
    int from = -1;
    int to = -1;
    EXPECT_DOUBLE_EQ(split.GetDiameter(&from, &to), 6.5);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 4);
    split.ComputeDistances(0);
    EXPECT_EQ(split.FindFarthest(), 1);
    EXPECT_EQ(split.GetDistance(3), std::numeric_limits<double>::infinity());
}

} // namespace
