// The scan-ray edge search over a synthetic image and the measurement
// results drawn over images.
#include "data/engine/ScanRayResult.h"
#include "image/engine/ScanRayMeasure.h"
#include "platform/image/DIB.h"

#include "tests/data/engine/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using charttest::Pixel;
using charttest::WhiteImage;

namespace {

// Dark ground (20) with a bright vertical band over columns 40 .. 59.
CDIB BandImage()
{
    CDIB image;
    image.InitDIB(100, 20, 8);
    image.SetAllGray(20);
    for (int y = 0; y < 20; ++y)
        for (int x = 40; x < 60; ++x)
            image.SetPixel(x, y, 200 * 0x010101u);
    return image;
}

} // namespace

TEST(ScanRay, UniformGreyHasNoEdge)
{
    CDIB image;
    image.InitDIB(100, 20, 8);
    image.SetAllGray(128);
    CScanRayMeasure measure;
    EXPECT_EQ(measure.ScanLineEdges(&image, 10, 10, 90, 10), CPoint(0, 0));
}

TEST(ScanRay, WidthOfABrightBandFromBothSides)
{
    CDIB image = BandImage();
    CScanRayMeasure measure;
    measure.m_nMinHeight = 5;
    measure.m_nEdgeMode = 0;
    const CPoint left = measure.ScanLineEdges(&image, 10, 10, 90, 10);
    const CPoint right = measure.ScanLineEdges(&image, 90, 10, 10, 10);
    // The smoothing over 5 values turns each border into a ramp whose
    // gradient is flat over five samples; measured against the running
    // background, the first of them stands highest, so each end lies on the
    // first gradient sample of the ramp, two pixels before the last ground
    // pixel on the side the scan comes from (39 and 60).
    EXPECT_EQ(left, CPoint(37, 10));
    EXPECT_EQ(right, CPoint(62, 10));
}

TEST(ScanRay, ShortRaysFindTheBandsTwoBordersLikeLongOnes)
{
    // A 10-pixel band in the middle of a ray of the given length, scanned
    // from both ends. Whatever the length, each end lies three pixels
    // outside the band, as on the long ray above: on short rays the flat
    // ground behind the band must not pass for the weakest edge.
    const struct {
        int length;
        int mode;
        const char* what;
    } cases[] = {
        {40, 0, "bright band on dark ground"},  {60, 0, "bright band on dark ground"},
        {100, 0, "bright band on dark ground"}, {40, 1, "dark band on bright ground"},
        {60, 1, "dark band on bright ground"},  {100, 1, "dark band on bright ground"},
    };
    for (const auto& c : cases) {
        const int first = c.length / 2 - 5;
        const int last = first + 9;
        const BYTE ground = c.mode == 1 ? 200 : 20;
        const BYTE band = c.mode == 1 ? 20 : 200;
        CDIB image;
        image.InitDIB(c.length, 3, 8);
        image.SetAllGray(ground);
        for (int y = 0; y < 3; ++y)
            for (int x = first; x <= last; ++x)
                image.SetPixel(x, y, band * 0x010101u);
        CScanRayMeasure measure;
        measure.m_nMinHeight = 5;
        measure.m_nEdgeMode = c.mode;
        EXPECT_EQ(measure.ScanLineEdges(&image, 0, 1, c.length - 1, 1), CPoint(first - 3, 1))
            << c.what << ", " << c.length << "-pixel ray, forward";
        EXPECT_EQ(measure.ScanLineEdges(&image, c.length - 1, 1, 0, 1), CPoint(last + 3, 1))
            << c.what << ", " << c.length << "-pixel ray, backward";
    }
}

TEST(ScanRayResult, ChainLengthAndDistances)
{
    CScanRayResult3 result;
    result.m_Chain1 = {{0, 0}, {3, 4}};
    result.m_Chain2 = {{10, 0}};
    EXPECT_DOUBLE_EQ(result.GetLength(), 15.0);
    EXPECT_TRUE(result.IsKindOf(RUNTIME_CLASS(CScanRayResult3)));
    EXPECT_TRUE(result.IsKindOf(RUNTIME_CLASS(CResult)));

    CResultStandard standard;
    standard.m_Marks = {{10, 10}, {13, 14}};
    std::vector<double> distances;
    standard.GetDistances(distances);
    EXPECT_EQ(distances, (std::vector<double>{0.0, 5.0}));
}

TEST(ScanRayResult, StandardResultDrawsMarksAndWholeSegmentsInDevicePixels)
{
    CResultStandard result;
    result.m_Arrow = {{5, 5}};                        // one point: no arrow
    result.m_Segments = {{10, 40}, {30, 40}, {50, 60}}; // the odd last point draws nothing
    result.m_Marks = {{70, 20}};
    QImage image = WhiteImage(100, 100);
    {
        QPainter painter(&image);
        CDC dc(&painter);
        dc.SetWindowOrg(5, 0); // logical x 5 is device x 0
        result.Draw(&dc);
        EXPECT_EQ(dc.GetWindowOrg(), CPoint(5, 0)); // the mapping is restored
    }
    EXPECT_EQ(Pixel(image, 20, 40), RGB(0, 0, 255));     // segment, shifted by the mapping
    EXPECT_EQ(Pixel(image, 65 + 3, 20), RGB(255, 0, 0)); // cross arm at the converted mark
    EXPECT_EQ(Pixel(image, 45, 60), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(image, 5, 5), RGB(255, 255, 255));
}
