// The full measurement of an image into records, with a small document of
// its own, and the model-0 results against OpenCV's contours as an oracle.

#include "analysis/engine/BV.h"

#include "analysis/engine/ConcavityCut.h"
#include "analysis/engine/ObjCluster.h"
#include "analysis/engine/ObjectIds.h"
#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"
#include "platform/object/InvalidArgException.h"
#include "tests/analysis/engine/EngineImages.h"
#include "tests/analysis/engine/ObjectDocumentFixture.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace Col = ObjectColumnMask;

namespace {


// The image from a mask: mask pixels dark, the rest white.
void ImageFromMask(CDIB& image, const cv::Mat& mask)
{
    WhiteImage(image, mask.cols, mask.rows);
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x)
            if (mask.at<uchar>(y, x))
                image.SetPixel(x, y, 0x202020);
}

// Copies the whole pixel buffer, so a later comparison finds a change in any byte and not just at
// chosen pixels.
std::vector<BYTE> Bytes(const CDIB& image)
{
    const BYTE* p = image.GetLPDIBBITS();
    return std::vector<BYTE>(p, p + image.GetSize());
}

// Begin and end calls cancel out, so a counter back at 0 means that they were balanced. A
// lastPercent of -1 means that no progress was reported.
struct CountingUi : IEngineUi {
    int progress = 0, cursor = 0, lastPercent = -1;
    void BeginProgress() override { ++progress; }
    void EndProgress() override { --progress; }
    void SetProgress(int p) override { lastPercent = p; }
    void BeginWaitCursor() override { ++cursor; }
    void EndWaitCursor() override { --cursor; }
};

} // namespace

// The limit falls in steps as the threshold rises, and each step begins at its bound: 1.9 still
// gives 5.0, while 2.0 already gives 2.5.
TEST(BVMeasure, ConcavityCutDepthLimitByThreshold)
{
    const struct {
        double t;
        double limit;
    } cases[] = {{0.0, 5.0}, {1.9, 5.0}, {2.0, 2.5}, {4.9, 2.5}, {5.0, 1.0}, {8.9, 1.0}, {9.0, 0.5}, {20.0, 0.5}};
    for (const auto& c : cases)
        EXPECT_EQ(ConCutDepthLimit(c.t), c.limit) << c.t;
}

// A defect counts if its depth is above the limit and no more than ten times its opening. With an
// opening of 3 a depth of 30.0 passes and 30.5 does not. The result is the index of the deepest
// one that counts, the first among equals, or -1 for none.
TEST(BVMeasure, CutDefectIsStrictlyDeeperThanTheLimitAndAtMostTenOpenings)
{
    auto defect = [](float depth, int opening) {
        sConvexityDefect d;
        d.endX = opening;
        d.deepestX = 1;
        d.deepestY = 1;
        d.depth = depth;
        return d;
    };
    EXPECT_EQ(FindCutDefect({defect(2.5f, 10)}, 2.5), -1);      // at the limit: no cut
    EXPECT_EQ(FindCutDefect({defect(2.6f, 10)}, 2.5), 0);
    EXPECT_EQ(FindCutDefect({defect(30.0f, 3)}, 2.5), 0);       // exactly ten openings deep
    EXPECT_EQ(FindCutDefect({defect(30.5f, 3)}, 2.5), -1);
    EXPECT_EQ(FindCutDefect({defect(4.0f, 10), defect(4.0f, 10), defect(3.0f, 10)}, 2.5), 0); // first of equals
    EXPECT_EQ(FindCutDefect({defect(3.0f, 10), defect(4.0f, 10)}, 2.5), 1);
}

// The bounds themselves already count as a tail. At level 5 a bright value needs 20.0 but a dark
// one only 12.5, and for dark values the bound falls to 5.0 at level 1.
TEST(BVMeasure, TailPeakBoundsByColourAndLevel)
{
    const struct {
        double value;
        int level;
        bool bright;
        bool tail;
    } cases[] = {
        {19.5, 5, true, false}, {20.0, 5, true, true},  {12.4, 5, false, false},
        {12.5, 5, false, true}, {4.9, 1, false, false}, {5.0, 1, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBV::IsTailPeak(c.value, c.level, c.bright), c.tail) << c.value << " " << c.bright;
}

// The only object covers rows 5 to 9 while the region starts at row 20, so it must be neither
// counted nor recorded, and not a byte of the image may change.
TEST(BVMeasure, EmptyRegionLeavesDocumentAndImageUnchanged)
{
    CBV bv;
    CDIB image;
    WhiteImage(image, 50, 40);
    FillRect(image, 30, 5, 5, 5); // outside the region
    const std::vector<BYTE> before = Bytes(image);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 20, 50, 40));
    EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), 0);
    EXPECT_EQ(doc.GetObjectCount(), 0);
    EXPECT_EQ(Bytes(image), before);
}

// The tracer's buffers are allocated once and kept: a count leaves the
// capacity it needed, and a smaller image after a large one keeps the large.
TEST(BVMeasure, TracerCapacityIsKeptAfterEveryCount)
{
    struct Case {
        int width, height;
        int capacity; // after counting this image
    };
    // The last size alone would need only 30000 points, since it has exactly 3,000,000 bytes; it
    // reports 120000 because the same engine has counted the larger image before.
    const Case cases[] = {{80, 60, 30000}, {1000, 1001, 120000}, {80, 60, 120000}, {1000, 1000, 120000}};
    CBV bv;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CDIB image;
        WhiteImage(image, c.width, c.height);
        FillRect(image, 10, 10, 8, 8);
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, c.width, c.height));
        EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), 1);
        EXPECT_EQ(bv.m_Kontur.GetPointCount(), c.capacity);
        EXPECT_EQ(bv.m_Kontur.m_nCount, 0); // the last contour is cleared all the same
    }
}

// Contours are marked into the image during the scan, so the byte comparison shows that the marks
// are taken out again. The records end up in the document and the engine's own lists are left
// empty.
TEST(BVMeasure, ImageIsRestoredAndRecordsHandedOver)
{
    CBV bv;
    CDIB image;
    WhiteImage(image, 80, 60);
    FillRect(image, 10, 10, 8, 8);
    FillRect(image, 40, 30, 12, 6);
    const std::vector<BYTE> before = Bytes(image);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 0, 80, 60));
    EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), 2);
    EXPECT_EQ(Bytes(image), before);
    ASSERT_EQ(doc.GetObjectCount(), 2);
    const CObjData* o = doc.GetObjectAt(0);
    EXPECT_EQ(o->m_lArea, 7 * 7);
    EXPECT_TRUE(o->m_Type & Col::Border);
    // The lowest four type bits are set although the test did not ask for any feature.
    EXPECT_EQ(o->m_Type & 0xF, 0xFu);
    EXPECT_TRUE(bv.m_arrHoleChains.empty());
    EXPECT_TRUE(bv.m_arrSegObj.empty());
}

// The filter hides objects but does not drop them. The document receives both records, the small
// one flagged as hidden, while the return value counts only those that pass, with or without a
// document.
TEST(BVMeasure, FilteredObjectsStayHiddenAndWithoutDocumentOnlyTheCountRemains)
{
    CBV bv;
    // This is a reference into the engine's settings, so what is set through it takes effect in
    // the measurements below.
    CFormThres& form = bv.Settings().m_FormThres;
    form.m_dwType = Col::Area;
    // The limits apply only if the feature is flagged in both the lower and the upper bound,
    // besides being selected in m_dwType.
    form.m_Filter0.m_Min.m_dwFeatures |= Col::Area;
    form.m_Filter0.m_Max.m_dwFeatures |= Col::Area;
    form.m_Filter0.m_Min.SetArea(30.0f);
    form.m_Filter0.m_Max.SetArea(1000.0f);
    auto image = [](CDIB& im) {
        WhiteImage(im, 80, 60);
        FillRect(im, 10, 10, 3, 3);  // area 4: too small
        FillRect(im, 40, 30, 12, 6); // area 55
    };
    CAOI2 aoi(CRect(0, 0, 80, 60));
    CDIB im;
    image(im);
    CTestObjectDocument doc;
    EXPECT_EQ(bv.MeasureObjects(&im, &aoi, &doc, 0), 1);
    ASSERT_EQ(doc.GetObjectCount(), 2);
    EXPECT_TRUE(doc.GetObjectAt(0)->m_bHidden);
    EXPECT_FALSE(doc.GetObjectAt(1)->m_bHidden);

    image(im);
    EXPECT_EQ(bv.MeasureObjects(&im, &aoi, nullptr, 0), 1);
}

// The list left by SegmentObjects serves as the previous frame. MeasureObjects compares its
// objects with that list and then empties it, so a further comparison needs a new scan first. A
// shift of one pixel still counts as not moved, two pixels do not.
TEST(BVMeasure, MovementAgainstThePreviousFrame)
{
    for (const int shift : {1, 2}) {
        CBV bv;
        CAOI2 aoi(CRect(0, 0, 80, 60));
        CDIB first;
        WhiteImage(first, 80, 60);
        FillRect(first, 20, 20, 10, 10);
        bv.SegmentObjects(&first, &aoi);
        ASSERT_EQ(bv.m_arrSegObj.size(), 1u);

        CDIB second;
        WhiteImage(second, 80, 60);
        FillRect(second, 20 + shift, 20, 10, 10);
        CTestObjectDocument doc;
        bv.MeasureObjects(&second, &aoi, &doc, 0);
        ASSERT_EQ(doc.GetObjectCount(), 1);
        EXPECT_EQ(doc.GetObjectAt(0)->m_nMoving, shift);
        EXPECT_EQ(bv.m_nNotMovedCount, shift == 1 ? 1 : 0);
        EXPECT_TRUE(bv.m_arrSegObj.empty());
    }
}

// The outer area m_lArea is 19 * 19 = 361 in both cases. Only when holes are asked for is the hole
// attached, and GetArea then comes out smaller by its share.
TEST(BVMeasure, HolesAreAttachedOnlyWhenAsked)
{
    for (const bool holes : {false, true}) {
        CBV bv;
        // The bit is added to those already set, so the other features stay as they are by
        // default.
        if (holes)
            bv.Settings().m_FormThres.m_dwType |= Col::Holes;
        CDIB image;
        WhiteImage(image, 60, 60);
        FillRect(image, 10, 10, 20, 20);
        FillRect(image, 16, 16, 6, 6, 0xFFFFFF); // a 6 x 6 hole
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, 60, 60));
        EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), 1);
        ASSERT_EQ(doc.GetObjectCount(), 1);
        const CObjData* o = doc.GetObjectAt(0);
        EXPECT_EQ(o->m_lArea, 19 * 19);
        if (holes) {
            EXPECT_EQ(o->m_HoleChains.size(), 1u);
            EXPECT_GT(o->m_lHoleArea, 0);
            EXPECT_LT(o->GetArea(), 19.0 * 19.0);
        } else {
            EXPECT_TRUE(o->m_HoleChains.empty());
            EXPECT_DOUBLE_EQ(o->GetArea(), 19.0 * 19.0);
        }
    }
}

TEST(BVMeasure, RectangleLengthAndWidth)
{
    CBV bv;
    // Length and width are extra features and have to be asked for before measuring.
    bv.Settings().m_FormThres.m_dwType |= Col::Length | Col::Width;
    CDIB image;
    WhiteImage(image, 60, 40);
    FillRect(image, 10, 10, 10, 4);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 0, 60, 40));
    bv.MeasureObjects(&image, &aoi, &doc, 0);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    const CObjData* o = doc.GetObjectAt(0);
    EXPECT_TRUE(o->m_Type & Col::Length);
    EXPECT_TRUE(o->m_Type & Col::Width);
    // The rotated rectangle runs through the pixel centres of the contour,
    // as OpenCV's minAreaRect takes them: 9 x 3 for 10 x 4 pixels.
    EXPECT_DOUBLE_EQ(o->GetLength(), 9.0);
    EXPECT_DOUBLE_EQ(o->GetWidth(), 3.0);
}

TEST(BVMeasure, HomogeneityIsAShareAndOneHundredWithoutCountedBins)
{
    // Bright objects on black: every object pixel 254 leaves the bins
    // 0 .. 253 empty.
    auto measure = [](DWORD inner, DWORD outer) {
        CBV bv;
        CSegThres& t = bv.Settings().m_SegThres;
        t.m_wMode = 1;
        t.m_crUpper = 0x808080;
        // The background is pure black here, so the mark needs a colour of its own; a black mark
        // could not be told from the background.
        t.m_crMark = 0x000001;
        bv.Settings().m_FormThres.m_dwType |= Col::Homogeneity;
        CDIB image;
        // ASSERT_TRUE would return without a value, which a lambda with a result does not allow,
        // so this has to be an EXPECT.
        EXPECT_TRUE(image.InitDIB(60, 60, 24));
        image.SetAllGray(0);
        // The outer square has 30 * 30 = 900 pixels. The inner one drawn over it takes 24 * 24 =
        // 576 of them, which leaves a rim of 324.
        FillRect(image, 10, 10, 30, 30, outer);
        FillRect(image, 13, 13, 24, 24, inner);
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, 60, 60));
        bv.MeasureObjects(&image, &aoi, &doc, 0);
        EXPECT_EQ(doc.GetObjectCount(), 1);
        return doc.GetObjectCount() ? doc.GetObjectAt(0)->GetHomogeneity() : -1.0;
    };
    EXPECT_EQ(measure(0xFEFEFE, 0xFEFEFE), 100.0);
    // The peak at 200 (576 pixels) with 324 darker pixels below it.
    EXPECT_NEAR(measure(0xC8C8C8, 0xA0A0A0), 324.0 / 900.0 * 100.0, 2.0);
}

TEST(BVMeasure, ProgressAndWaitCursorEndOnEveryMeasurement)
{
    CBV bv;
    CountingUi ui;
    bv.SetUi(&ui);
    CDIB image;
    WhiteImage(image, 60, 40);
    FillRect(image, 10, 10, 5, 5);
    CAOI2 aoi(CRect(0, 0, 60, 40));
    // The last argument switches the progress display on; most other tests here pass 0. No
    // document is given, so the display must be closed on that path too.
    EXPECT_EQ(bv.MeasureObjects(&image, &aoi, nullptr, 1), 1);
    EXPECT_EQ(ui.progress, 0);
    EXPECT_EQ(ui.cursor, 0);
    EXPECT_EQ(ui.lastPercent, 100);
    EXPECT_FALSE(bv.m_bProgress);
}

TEST(BVMeasure, AnAbandonedMeasurementCleansUpAndLetsTheErrorThrough)
{
    // The error comes mid-scan, while contours are marked into the image.
    struct ThrowingUi : CountingUi {
        void SetProgress(int p) override
        {
            if (p > 50)
                throw CInvalidArgException("stop");
        }
    } ui;
    CBV bv;
    bv.SetUi(&ui);
    CDIB image;
    WhiteImage(image, 60, 40);
    // The first block lies in the upper half and is already marked when the error comes; the
    // second lies in the lower half. The image can therefore only match if the marks are removed
    // on the way out as well.
    FillRect(image, 10, 5, 5, 5);
    FillRect(image, 10, 30, 5, 5);
    const std::vector<BYTE> before = Bytes(image);
    CAOI2 aoi(CRect(0, 0, 60, 40));
    CTestObjectDocument doc;
    EXPECT_THROW(bv.MeasureObjects(&image, &aoi, &doc, 1), CInvalidArgException);
    EXPECT_EQ(ui.progress, 0);
    EXPECT_EQ(ui.cursor, 0);
    EXPECT_FALSE(bv.m_bProgress);
    EXPECT_EQ(Bytes(image), before);
    // Records are not handed over piecemeal: after an error the document holds none, not even the
    // object found before it.
    EXPECT_EQ(doc.GetObjectCount(), 0);
}

// The centres are 27 apart and the radii add up to 32, so the discs overlap and form one object
// with a notch above and below. Type 0 leaves it whole despite the threshold. Type 1 cuts it, and
// at threshold 5 a notch only has to be deeper than 1.0.
TEST(BVMeasure, ConcavityCutSeparatesTwoTouchingDiscs)
{
    cv::Mat mask = cv::Mat::zeros(80, 100, CV_8UC1);
    cv::circle(mask, {35, 40}, 16, 255, -1);
    cv::circle(mask, {62, 40}, 16, 255, -1);
    for (const int type : {0, 1}) {
        CBV bv;
        bv.Settings().m_ObjectFilter.m_nConCutType = type;
        bv.Settings().m_ObjectFilter.m_fConCutThres = 5.0f;
        CDIB image;
        ImageFromMask(image, mask);
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, 100, 80));
        EXPECT_EQ(bv.MeasureObjects(&image, &aoi, &doc, 0), type == 0 ? 1 : 2) << type;
    }
}

// Three empty columns (18 to 20) lie between the first two blocks, within the distance of 5, so
// they are joined. The third starts 31 columns further on and stays single, which leaves two
// records with the cluster in first place.
TEST(BVMeasure, ClusteringJoinsMeasuredNeighboursWhenAsked)
{
    CBV bv;
    bv.Settings().m_FormThres.m_dwParameter = 0x20;
    bv.Settings().m_FormThres.m_nMaxDistance = 5;
    CDIB image;
    WhiteImage(image, 80, 40);
    FillRect(image, 10, 10, 8, 8);
    FillRect(image, 21, 10, 8, 8);
    FillRect(image, 60, 10, 8, 8);
    CTestObjectDocument doc;
    CAOI2 aoi(CRect(0, 0, 80, 40));
    bv.MeasureObjects(&image, &aoi, &doc, 0);
    ASSERT_EQ(doc.GetObjectCount(), 2);
    EXPECT_NE(dynamic_cast<CObjCluster*>(doc.GetObjectAt(0)), nullptr);
}

TEST(BVMeasure, ModelZeroAgreesWithOpenCvContoursAndMoments)
{
    // The fixed seed makes a failing frame repeatable with the same build. The distributions may
    // draw other numbers with another standard library, so the checks must hold for any picture
    // and not count on certain shapes.
    std::mt19937 rng(7);
    for (int frame = 0; frame < 5; ++frame) {
        cv::Mat mask = cv::Mat::zeros(240, 320, CV_8UC1);
        // Circles stay inside the image, as the smallest centre 12 less the largest radius 9
        // leaves 3. The ellipses reach up to 13 from their centre and can touch the edge.
        std::uniform_int_distribution<int> px(12, 308), py(12, 228), pr(3, 9);
        for (int k = 0; k < 40; ++k)
            cv::circle(mask, {px(rng), py(rng)}, pr(rng), 255, -1);
        for (int k = 0; k < 10; ++k)
            cv::ellipse(mask, {px(rng), py(rng)}, {pr(rng) + 4, pr(rng)}, px(rng), 0, 360, 255, -1);
        cv::rectangle(mask, cv::Rect(0, 100, 10, 20), 255, -1); // on the border

        std::vector<std::vector<cv::Point>> contours;
        // Only outer contours are taken, because a hole must not count as an object. The clone
        // leaves the mask intact for drawing the image further down.
        cv::findContours(mask.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);

        CBV bv;
        // Assigned and not added, so the default features are dropped; otherwise objects on the
        // border could be filtered out.
        bv.Settings().m_FormThres.m_dwType = Col::Area | Col::Form; // no border filter
        CDIB image;
        ImageFromMask(image, mask);
        CTestObjectDocument doc;
        CAOI2 aoi(CRect(0, 0, 320, 240));
        bv.MeasureObjects(&image, &aoi, &doc, 0);
        // Equal numbers are needed for the matching below: if every record then finds a contour of
        // its own, no contour is left over.
        ASSERT_EQ(doc.GetObjectCount(), int(contours.size())) << frame;

        // Match each record to the OpenCV contour with the same area and a
        // centroid within a pixel.
        std::vector<bool> used(contours.size(), false);
        for (int i = 0; i < doc.GetObjectCount(); ++i) {
            const CObjData* o = doc.GetObjectAt(i);
            bool found = false;
            for (std::size_t c = 0; c < contours.size() && !found; ++c) {
                // A contour may serve one record only, or two records of the same object could
                // both pass.
                if (used[c])
                    continue;
                const cv::Moments m = cv::moments(contours[c]);
                // Contours one pixel thin have area 0 and are skipped, since the centroid is found
                // by dividing by it. OpenCV's area is cut to a whole number because the record
                // stores one.
                if (long(m.m00) != o->m_lArea || m.m00 == 0.0)
                    continue;
                const double cx = m.m10 / m.m00, cy = m.m01 / m.m00;
                if (std::abs(cx - o->m_ptCentroid.x) <= 1.0 && std::abs(cy - o->m_ptCentroid.y) <= 1.0)
                    found = used[c] = true;
            }
            EXPECT_TRUE(found) << "frame " << frame << " object " << i << " area " << o->m_lArea;
        }
    }
}
