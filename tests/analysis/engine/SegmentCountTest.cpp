// The engine's object count held against an independent count of the same
// image: OpenCV's 8-connected labelling of the threshold's pixels, without
// the objects whose outline (through the pixel centres) encloses less than
// one pixel, as the count drops them. Lone pixels must not leave marks of
// an earlier trace behind, so a count never depends on what the engine
// counted before; a region reaching past its image is counted as its part
// inside the image.

#include "analysis/engine/BV.h"
#include "analysis/engine/SegThres.h"
#include "data/engine/DataAnalysis.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/RPolygon.h"
#include "tests/analysis/engine/CountOracle.h"
#include "tests/analysis/engine/EngineImages.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD kGround = 0xC8C8C8;
constexpr DWORD kInk = 0x282828;

// The objects of the image that the default threshold takes (every channel
// at or below 0x50), counted independently of the engine.
int IndependentCount(const CDIB& image)
{
    const int w = int(image.GetWidth());
    const int h = int(image.GetHeight());
    cv::Mat mask = cv::Mat::zeros(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetGValue(image.GetPixel(x, y)) <= 0x50)
                mask.at<uchar>(y, x) = 255;
    return CountLabels(mask);
}

// The engine's count of the image, as the callers make it: the mark colour
// escaped first, the scan on the image's frame.
int EngineCount(CBV& bv, CDIB image)
{
    CAOI2 frame(CRect(0, 0, int(image.GetWidth()), int(image.GetHeight())));
    bv.EscapeMarkColor(&image, &frame, bv.Settings().m_SegThres);
    bv.SegmentObjects(&image, &frame);
    return int(bv.m_arrSegObj.size());
}

// Two dark 6 x 5 squares one column apart, x 10..15 and 17..22, rows
// 10..14, and a lone dark pixel at (2, 2) scanned before them.
void SquaresAndLonePixel(CDIB& image)
{
    ASSERT_TRUE(image.InitDIB(40, 30, 24));
    image.SetAllGray(GetGValue(kGround));
    FillRect(image, 10, 10, 6, 5, kInk);
    FillRect(image, 17, 10, 6, 5, kInk);
    image.SetPixel(2, 2, kInk);
}

// Lone pixels, pairs, short lines and small blocks at random places, many
// of them one column or row apart, on a ground away from the image's edge.
CDIB Speckles(unsigned seed)
{
    std::mt19937 random(seed);
    CDIB image;
    image.InitDIB(64, 48, 24);
    image.SetAllGray(GetGValue(kGround));
    std::uniform_int_distribution<int> x(3, 56), y(3, 40), size(1, 4), kind(0, 3);
    for (int i = 0; i < 40; ++i) {
        const int px = x(random), py = y(random);
        switch (kind(random)) {
        case 0: image.SetPixel(px, py, kInk); break;
        case 1: FillRect(image, px, py, 2, 1, kInk); break;
        case 2: FillRect(image, px, py, 1, size(random), kInk); break;
        default: FillRect(image, px, py, size(random), size(random), kInk); break;
        }
    }
    return image;
}

} // namespace

TEST(SegmentCount, LonePixelsCountAsTheIndependentLabellingWhateverWasCountedBefore)
{
    CDIB issue;
    SquaresAndLonePixel(issue);
    ASSERT_EQ(IndependentCount(issue), 2);

    // A fresh engine: the lone pixel marks itself and nothing else.
    {
        CBV bv;
        CDIB image = issue;
        CAOI2 frame(CRect(0, 0, 40, 30));
        bv.EscapeMarkColor(&image, &frame, bv.Settings().m_SegThres);
        bv.SegmentObjects(&image, &frame);
        EXPECT_EQ(bv.m_arrSegObj.size(), 2u);
        EXPECT_EQ(image.GetPixel(0, 0), kGround) << "a pixel the count never reached was painted";
        EXPECT_EQ(image.GetPixel(16, 10), kGround) << "the gap between the squares was painted";
    }
    // An engine whose last trace started left of the gap, so that its first
    // step lies in the gap between the squares.
    {
        CBV bv;
        CDIB before;
        WhiteImage(before, 40, 30);
        FillRect(before, 15, 10, 4, 4, kInk);
        ASSERT_EQ(EngineCount(bv, before), 1);
        CDIB image = issue;
        EXPECT_EQ(EngineCount(bv, image), 2);
        for (const sSegObj& o : bv.m_arrSegObj)
            EXPECT_EQ(o.area, 20) << "one square's outline encloses 5 x 4 pixels";
    }
    // Speckled images, one after the other through one engine and each on
    // a fresh engine.
    CBV sequence;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        const CDIB image = Speckles(seed);
        const int expected = IndependentCount(image);
        EXPECT_EQ(EngineCount(sequence, image), expected) << "seed " << seed << " after the images before it";
        CBV fresh;
        EXPECT_EQ(EngineCount(fresh, image), expected) << "seed " << seed << " on a fresh engine";
    }
}

TEST(SegmentCount, ARegionReachingPastTheImageIsCountedAsItsPartInside)
{
    // Two objects inside and one cut by the left edge of the image.
    CDIB image;
    WhiteImage(image, 60, 40);
    FillRect(image, 20, 10, 6, 5, kInk);
    FillRect(image, 35, 22, 7, 6, kInk);
    FillRect(image, 0, 15, 5, 6, kInk);

    struct Case {
        const char* name;
        bool whiteMark; // the mark of the dark mode (0 itself passes it)
    };
    for (const Case& c : {Case{"black mark", false}, Case{"white mark", true}}) {
        SCOPED_TRACE(c.name);
        CBV bv;
        CSegThres& threshold = bv.Settings().m_SegThres;
        if (c.whiteMark)
            threshold.SetMarkColorByMode();
        // The count on the image's own frame is what the region's part
        // inside the image must give.
        CDIB inside = image;
        CAOI2 frame(CRect(0, 0, 60, 40));
        bv.EscapeMarkColor(&inside, &frame, threshold);
        bv.SegmentObjects(&inside, &frame);
        const std::vector<sSegObj> expected = bv.m_arrSegObj;
        ASSERT_EQ(expected.size(), 3u);

        CDIB past = image;
        CountedRegion wide(CRect(-12, -8, 75, 52));
        bv.EscapeMarkColor(&past, &frame, threshold);
        ASSERT_NO_THROW(bv.SegmentObjects(&past, &wide));
        ASSERT_EQ(bv.m_arrSegObj.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(bv.m_arrSegObj[i].area, expected[i].area) << "object " << i;
            EXPECT_EQ(bv.m_arrSegObj[i].x, expected[i].x) << "object " << i;
            EXPECT_EQ(bv.m_arrSegObj[i].border, expected[i].border) << "object " << i;
        }
        EXPECT_EQ(bv.m_Kontur.m_pAOI, &wide) << "the tracer keeps the region it was given";

        // An ellipse reaching past the top left corner: the edge object is
        // counted with its part inside the image only.
        CDIB round = image;
        CAOIEllipse ellipse;
        ellipse.SetEllipse(10, 10, 40, 35);
        bv.EscapeMarkColor(&round, &frame, threshold);
        bv.SegmentObjects(&round, &ellipse);
        int edgeArea = -1;
        for (const sSegObj& o : expected)
            if (o.x < 5)
                edgeArea = o.area;
        ASSERT_GT(edgeArea, 0);
        bool edgeObject = false;
        for (const sSegObj& o : bv.m_arrSegObj)
            if (o.x < 5) {
                edgeObject = true;
                EXPECT_EQ(o.area, edgeArea) << "the object took in a strip outside the image";
                EXPECT_EQ(o.border, 1);
            }
        EXPECT_TRUE(edgeObject);
    }
}

namespace {

// The objects the default threshold takes inside the region's part in the
// image, labelled independently of the engine's scan and trace.
int IndependentCountInRegion(const CDIB& image, const CAOI& region)
{
    const int w = int(image.GetWidth());
    const int h = int(image.GetHeight());
    CDIB masked;
    WhiteImage(masked, w, h);
    const CRect box = region.GetRect();
    for (int y = std::max(box.top, 0); y < std::min(int(box.bottom), h); ++y)
        for (int x = std::max(box.left, 0); x < std::min(int(box.right), w); ++x)
            if (region.PtInAOI(x, y))
                masked.SetPixel(x, y, image.GetPixel(x, y));
    return IndependentCount(masked);
}

// Dark objects on a 48 x 36 ground: three blocks inside, one cut by the
// left edge, one by the bottom edge, and two whose top lies only in a last
// column (the image's, x 47, and the one of a region ending at x 27),
// widening to the left further down.
CDIB EdgeObjects()
{
    CDIB image;
    WhiteImage(image, 48, 36);
    FillRect(image, 4, 4, 6, 5, kInk);
    FillRect(image, 20, 12, 7, 6, kInk);
    FillRect(image, 36, 24, 5, 5, kInk);
    FillRect(image, 0, 18, 5, 6, kInk);
    FillRect(image, 30, 32, 6, 4, kInk);
    FillRect(image, 47, 3, 1, 7, kInk);
    FillRect(image, 42, 7, 6, 3, kInk);
    FillRect(image, 27, 26, 1, 6, kInk);
    FillRect(image, 22, 29, 6, 3, kInk);
    return image;
}

std::unique_ptr<CAOI> Rectangle(int x, int y, int w, int h)
{
    return std::make_unique<CAOI2>(CRect(x, y, x + w, y + h));
}

std::unique_ptr<CAOI> Ellipse(int cx, int cy, int rx, int ry)
{
    auto ellipse = std::make_unique<CAOIEllipse>();
    ellipse->SetEllipse(cx, cy, rx, ry);
    return ellipse;
}

std::unique_ptr<CAOI> Polygon(std::vector<CPoint> corners)
{
    auto polygon = std::make_unique<CAOI4>();
    polygon->SetPolygon(CRPolygon(corners));
    return polygon;
}

} // namespace

TEST(SegmentCount, EveryRegionShapeAndPlaceCountsItsPartInsideTheImageOnce)
{
    const CDIB image = EdgeObjects();
    struct Case {
        const char* name;
        std::unique_ptr<CAOI> region;
    };
    Case cases[] = {
        {"the image's frame", Rectangle(0, 0, 48, 36)},
        {"a rectangle past every side", Rectangle(-10, -8, 70, 52)},
        {"a rectangle past the right edge", Rectangle(18, 2, 40, 25)},
        {"a rectangle whose last column is an object's top", Rectangle(0, 20, 28, 16)},
        {"an ellipse past the top left corner", Ellipse(5, 5, 20, 16)},
        {"an ellipse past the left edge, its top row outside", Ellipse(-3, 20, 12, 10)},
        {"an ellipse past the right edge, its top row outside", Ellipse(50, 8, 10, 8)},
        {"an ellipse left of the image", Ellipse(-30, 10, 8, 8)},
        {"an ellipse right of the image", Ellipse(100, 10, 8, 8)},
        {"an ellipse above the image", Ellipse(20, -40, 8, 8)},
        {"a polygon right of the image", Polygon({{60, 5}, {70, 5}, {70, 15}, {60, 15}})},
        {"a polygon below the image", Polygon({{5, 50}, {25, 50}, {15, 60}})},
        {"a polygon past the right edge", Polygon({{30, 1}, {60, 1}, {60, 34}, {30, 20}})},
        {"a polygon past the left edge", Polygon({{-20, 10}, {12, 14}, {-5, 30}})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int expected = IndependentCountInRegion(image, *c.region);
        CBV bv;
        CDIB copy = image;
        CAOI2 frame(CRect(0, 0, 48, 36));
        bv.EscapeMarkColor(&copy, &frame, bv.Settings().m_SegThres);
        try {
            bv.SegmentObjects(&copy, c.region.get());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the count threw: " << e.what();
            continue;
        }
        EXPECT_EQ(int(bv.m_arrSegObj.size()), expected);
        // The measurement walks the same clipped region.
        CDIB measured = image;
        bv.EscapeMarkColor(&measured, &frame, bv.Settings().m_SegThres);
        EXPECT_NO_THROW(bv.MeasureObjects(&measured, c.region.get(), nullptr, 0));
    }
}

TEST(SegmentCount, ObjectsWhoseTopLiesOnlyAtARowEndAreCountedOnce)
{
    // Dense speckles of lone pixels and small blocks under an ellipse inside
    // the image and one past its right edge, a rectangle and the whole
    // image: many objects have their top at a row's last pixel only.
    for (unsigned seed = 1; seed <= 5000; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> place(0, 15), size(1, 4), coin(0, 1), many(3, 40);
        CDIB image;
        WhiteImage(image, 16, 16);
        const int n = many(random);
        for (int i = 0; i < n; ++i) {
            const int x = place(random), y = place(random);
            if (coin(random))
                FillRect(image, x, y, std::min(size(random), 16 - x), std::min(size(random), 16 - y), kInk);
            else
                image.SetPixel(x, y, kInk);
        }
        const std::unique_ptr<CAOI> regions[] = {Ellipse(7, 8, 7, 7), Ellipse(9, 8, 7, 7), Rectangle(0, 0, 12, 16),
                                                 Rectangle(0, 0, 16, 16)};
        for (const std::unique_ptr<CAOI>& region : regions) {
            const int expected = IndependentCountInRegion(image, *region);
            CBV bv;
            CDIB copy = image;
            CAOI2 frame(CRect(0, 0, 16, 16));
            bv.EscapeMarkColor(&copy, &frame, bv.Settings().m_SegThres);
            bv.SegmentObjects(&copy, region.get());
            EXPECT_EQ(int(bv.m_arrSegObj.size()), expected) << "seed " << seed << ", region " << region->GetRect().left
                                                            << ".." << region->GetRect().right;
        }
    }
}

TEST(SegmentCount, TheAutomaticThresholdReadsOnlyTheRegionsPartInsideTheImage)
{
    // Six dark discs on a light ground, all inside every region below.
    CDIB image;
    WhiteImage(image, 160, 120);
    image.SetAllGray(200);
    for (const CPoint c : {CPoint(30, 30), CPoint(70, 25), CPoint(110, 30), CPoint(30, 70), CPoint(70, 70),
                           CPoint(40, 95)})
        for (int y = -6; y <= 6; ++y)
            for (int x = -6; x <= 6; ++x)
                if (x * x + y * y <= 36)
                    image.SetPixel(c.x + x, c.y + y, 0x303030);
    struct Case {
        const char* name;
        std::unique_ptr<CAOI> region;
    };
    Case cases[] = {
        {"the image's frame", Rectangle(0, 0, 160, 120)},
        {"a rectangle past every side", Rectangle(-20, -15, 200, 150)},
        {"a rectangle past the right edge", Rectangle(20, 10, 180, 100)},
        {"an ellipse past the top left corner", Ellipse(10, 10, 160, 130)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The band the region's pixels inside the image give, and the
        // objects that band takes there, found without the engine.
        CDataAnalysis histogram(CDataArray::Long);
        histogram.SetSize(256, 0);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (c.region->PtInAOI(x, y)) {
                    const int grey = GetGValue(image.GetPixel(x, y));
                    histogram.SetValue(grey, histogram.GetY(grey) + 1);
                }
        CSegThres expected;
        expected.SetFromGreyHistogram(&histogram);
        ASSERT_NE(expected.m_crLower, 0u);
        cv::Mat mask = cv::Mat::zeros(120, 160, CV_8UC1);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (c.region->PtInAOI(x, y) && expected.IsInRange(image.GetPixel(x, y)))
                    mask.at<uchar>(y, x) = 255;
        ASSERT_EQ(CountLabels(mask), 6);

        CBV bv;
        CSegThres& threshold = bv.Settings().m_SegThres;
        threshold.AutoThreshold(&image, c.region.get());
        EXPECT_EQ(threshold.m_crLower, expected.m_crLower);
        CDIB copy = image;
        bv.EscapeMarkColor(&copy, c.region.get(), threshold);
        bv.SegmentObjects(&copy, c.region.get());
        EXPECT_EQ(bv.m_arrSegObj.size(), 6u);
    }
    // A region with no pixel in the image leaves the band as it was.
    CSegThres threshold;
    const COLORREF before = threshold.m_crLower;
    const auto outside = Ellipse(-40, -40, 10, 10);
    EXPECT_NO_THROW(threshold.AutoThreshold(&image, outside.get()));
    EXPECT_EQ(threshold.m_crLower, before);
}
