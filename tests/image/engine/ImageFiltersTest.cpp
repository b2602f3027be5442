// Image filters through OpenCV on bottom-up, padded images, and saving
// screen bitmaps.
#include "image/engine/ImageFilterSettings.h"
#include "image/engine/ImageFilters.h"
#include "platform/image/DIB.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <QFileInfo>

#include <cstring>
#include <set>
#include <utility>

namespace {

// Restores the program-wide settings after each test.
class ImageFilters : public ::testing::Test {
protected:
    // ImageFilterSettings() hands back a reference to the shared settings, so a test that assigns
    // through it changes them for the whole program. The copy taken here is what TearDown writes
    // back, also after a failed ASSERT, which only leaves the test body.
    void SetUp() override { m_saved = ImageFilterSettings(); }
    void TearDown() override { ImageFilterSettings() = m_saved; }
    sImageFilterSettings m_saved;
};

// Collects the (x, y) of each non-zero pixel, in the coordinates GetPixel uses. A set makes the
// comparison independent of the order in which the pixels are found.
std::set<std::pair<int, int>> Lit(const CDIB& image)
{
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < int(image.GetHeight()); ++y)
        for (int x = 0; x < int(image.GetWidth()); ++x)
            if (image.GetPixel(x, y) != 0)
                lit.insert({x, y});
    return lit;
}

} // namespace

TEST_F(ImageFilters, EvenEllipseDilatesToTheBottomUpShape)
{
    // The 4 x 4 ellipse anchored at (2, 2) has one pixel in its first stored
    // row; on the bottom-up rows a single pixel grows a tip two rows above
    // it (as the image shows it), not below.
    ImageFilterSettings().kernelWidth = 4;
    // Set explicitly, because the fixture restores old settings but does not reset them to
    // defaults before a test.
    ImageFilterSettings().iterations = 1;
    CDIB image;
    image.InitDIB(24, 24, 8);
    image.SetPixel(10, 10, 0xFFFFFF);
    ASSERT_TRUE(MorphologyImage(&image, MORPH_OP_DILATE));
    // One tip pixel plus three full rows of four: 1 + 3 * 4 = 13 points. Columns 9 to 12 reach two
    // to the right of x = 10 but only one to the left, as the even width has no centre pixel.
    std::set<std::pair<int, int>> expected{{10, 8}};
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 12; ++x)
            expected.insert({x, y});
    EXPECT_EQ(Lit(image), expected);

    // Without the clear the second dilation would grow the shape left by the first.
    image.Clear(0);
    image.SetPixel(10, 10, 0xFFFFFF);
    // Iterations repeat the operation.
    ImageFilterSettings().kernelWidth = 3;
    ImageFilterSettings().iterations = 2;
    ASSERT_TRUE(MorphologyImage(&image, MORPH_OP_DILATE));
    EXPECT_EQ(Lit(image).size(), 13u); // a 3 x 3 cross twice: a diamond of radius 2
    // Opening is erosion followed by dilation. The diamond was itself made by dilating with the
    // same cross, so it must come back whole.
    ASSERT_TRUE(MorphologyImage(&image, MORPH_OP_OPEN));
    EXPECT_EQ(Lit(image).size(), 13u);
}

TEST_F(ImageFilters, EvenKernelWidthsSmoothAndSharpenWithoutError)
{
    CDIB image;
    image.InitDIB(31, 17, 24);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 31; ++x)
            image.SetPixel(x, y, RGB((x * 37) & 0xFF, (y * 19) & 0xFF, 128));
    // OpenCV wants odd apertures for these filters, so 4 and 24 succeed only if the width is
    // adapted first. Widths 24 and 25 also exceed the 17 rows. Each round works on the result of
    // the one before, as the image is filtered in place.
    for (int k : {4, 3, 24, 25}) {
        ImageFilterSettings().kernelWidth = k;
        EXPECT_TRUE(SmoothImage(&image, SMOOTH_GAUSSIAN)) << k << ImageOpLastError().toStdString();
        EXPECT_TRUE(SmoothImage(&image, SMOOTH_MEDIAN)) << k << ImageOpLastError().toStdString();
        EXPECT_TRUE(LaplaceImage(&image)) << k << ImageOpLastError().toStdString();
        EXPECT_TRUE(MorphologyImage(&image, MORPH_OP_GRADIENT)) << k;
    }
    // An unknown code or operation is refused and reported, not aborted.
    const CDIB before = image;
    EXPECT_FALSE(SmoothImage(&image, 9));
    EXPECT_FALSE(MorphologyImage(&image, 99));
    EXPECT_FALSE(ImageOpLastError().isEmpty());
    // Compares the stored bytes rather than single pixels, so a refused call must not have written
    // a partial result.
    EXPECT_EQ(std::memcmp(before.GetLPDIBBITS(), image.GetLPDIBBITS(), image.GetSize()), 0);
}

TEST_F(ImageFilters, LaplaceOfAFlatImageIsZeroAndOfAStepIsNot)
{
    ImageFilterSettings().kernelWidth = 3;
    CDIB image;
    image.InitDIB(9, 9, 8);
    image.SetAllGray(100);
    // On a flat area the weights cancel: 4 * 2 * 100 - 8 * 100 = 0. The image is now black and
    // serves as the background for the single white pixel below.
    ASSERT_TRUE(LaplaceImage(&image));
    EXPECT_TRUE(Lit(image).empty());
    // Aperture 3 is OpenCV's [2 0 2; 0 -8 0; 2 0 2], the kernel it always had.
    image.SetPixel(4, 4, 0xFFFFFF);
    ASSERT_TRUE(LaplaceImage(&image));
    // The centre gives -8 * 255 = -2040 and still shows white, so the magnitude is kept and
    // limited to 255. The diagonal neighbour gives 2 * 255 = 510, also limited, and the direct
    // neighbour has weight 0.
    EXPECT_EQ(image.GetPixel(4, 4), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixel(3, 3), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixel(4, 3), 0u);
}

TEST_F(ImageFilters, PaddedRowsAreAllFiltered)
{
    // 641 x 3 x 24 bits: rows of 1923 bytes stored in 1924.
    CDIB a, b;
    a.InitDIB(641, 3, 24);
    b.InitDIB(641, 3, 24);
    ASSERT_NE(a.GetStorageWidth(), 641u * 3u);
    a.SetAllGray(200);
    b.SetAllGray(20);
    b.SetPixel(0, 0, RGB(200, 200, 200));
    // Marks the single padding byte of the first stored row, index 1923, just after the 1923 pixel
    // bytes.
    a.GetLPDIBBITS()[a.GetStorageWidth() - 1] = 7;
    // With no output image the result replaces A. At (0, 0) the difference is 200 - 200 = 0;
    // elsewhere 200 - 20 = 180 exceeds 100 and turns white.
    ASSERT_TRUE(DifferenceImage(&a, &b, nullptr, 100));
    EXPECT_EQ(a.GetPixel(0, 0), 0u);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(a.GetPixel(640, y), RGB(255, 255, 255)) << y;
    // The padding stays untouched.
    EXPECT_EQ(a.GetLPDIBBITS()[a.GetStorageWidth() - 1], 7);

    ImageFilterSettings().kernelWidth = 3;
    CDIB white;
    white.InitDIB(641, 3, 24);
    white.SetAllGray(255);
    ASSERT_TRUE(SmoothImage(&white, SMOOTH_MEDIAN));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(white.GetPixel(639, y), RGB(255, 255, 255)) << y;
}

TEST_F(ImageFilters, DifferenceRefusesOtherSizesAndKeepsForeignOutputs)
{
    CDIB a, b, small, output, wrong;
    a.InitDIB(8, 8, 24);
    a.SetAllGray(50);
    b.InitDIB(8, 8, 24);
    small.InitDIB(4, 8, 24);
    CDIB grey;
    grey.InitDIB(8, 8, 8);
    // A different width and a different bit depth are both refused, and A must keep its grey 50
    // because it would have been the target.
    EXPECT_FALSE(DifferenceImage(&a, &small, nullptr, 10));
    EXPECT_FALSE(DifferenceImage(&a, &grey, nullptr, 10));
    EXPECT_EQ(a.GetPixel(3, 3), RGB(50, 50, 50));

    wrong.InitDIB(8, 8, 8);
    // An output of the wrong depth is refused as it stands: it is neither converted nor painted.
    EXPECT_FALSE(DifferenceImage(&a, &b, &wrong, 10));
    EXPECT_TRUE(Lit(wrong).empty());
    output.InitDIB(8, 8, 24);
    // B is still black, so each channel differs by exactly 50: above 49, but not above 50 in the
    // second call. That call also has to turn the white output black again.
    ASSERT_TRUE(DifferenceImage(&a, &b, &output, 49));
    EXPECT_EQ(output.GetPixel(7, 7), RGB(255, 255, 255));
    EXPECT_EQ(a.GetPixel(3, 3), RGB(50, 50, 50)) << "A stays when an output is given";
    ASSERT_TRUE(DifferenceImage(&a, &b, &output, 50));
    EXPECT_EQ(output.GetPixel(7, 7), 0u) << "only values above the threshold";
}

TEST_F(ImageFilters, DistanceMaximumOfADiscIsTopDown)
{
    // 101 pixels wide: the rows are padded, a sheared read would move the disc.
    CDIB mask;
    mask.InitDIB(101, 90, 8);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 101; ++x)
            if ((x - 50) * (x - 50) + (y - 50) * (y - 50) <= 400)
                mask.SetPixel(x, y, 0xFFFFFF);
    double maximum = 0.0;
    // The disc has radius 20 around (50, 50). The row may be 47 to 49; counted from the bottom it
    // would be near 89 - 50 = 39 and fail.
    const CPoint at = FindDistanceMaximum(&mask, &maximum);
    EXPECT_NEAR(at.x, 48, 1);
    EXPECT_NEAR(at.y, 48, 1);
    EXPECT_NEAR(maximum, 20.0, 1.0);

    CDIB colour;
    colour.InitDIB(4, 4, 24);
    // A 24-bit mask yields the point (0, 0), and the maximum is overwritten with 0 instead of
    // keeping the value from the call before.
    EXPECT_EQ(FindDistanceMaximum(&colour, &maximum), CPoint(0, 0));
    EXPECT_EQ(maximum, 0.0);
}

TEST_F(ImageFilters, SaveBitmapImageConvertsToBlueGreenRed)
{
    const QString dir = testsupport::HomeFolder();
    // 2 x 1 bitmaps: red then blue.
    const unsigned short rgb565[2] = {0xF800, 0x001F};
    const BYTE bgra[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    const BYTE bgr[6] = {0, 0, 255, 255, 0, 0};
    struct Case {
        int bytes;
        const void* bits;
        uchar full; // five bits of 565 give 248
    };
    // PNG is lossless, so the colours can be compared exactly. The 16-bit case expects 31 * 8 =
    // 248, the five bits shifted up with the low bits left at zero.
    for (const Case& c : {Case{2, rgb565, 248}, Case{4, bgra, 255}, Case{3, bgr, 255}}) {
        const QString path = dir + QStringLiteral("/bitmap%1.png").arg(c.bytes);
        ASSERT_TRUE(SaveBitmapImage(path, c.bytes, static_cast<const BYTE*>(c.bits), 2, 1)) << c.bytes;
        const cv::Mat read = cv::imread(path.toStdString(), cv::IMREAD_COLOR);
        ASSERT_EQ(read.cols, 2);
        // imread delivers blue, green, red, so red is the third component.
        EXPECT_EQ(read.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, c.full)) << c.bytes << " red first";
        EXPECT_EQ(read.at<cv::Vec3b>(0, 1), cv::Vec3b(c.full, 0, 0)) << c.bytes << " blue second";
    }
    const BYTE grey[2] = {1, 2};
    const QString greyPath = dir + QStringLiteral("/bitmap1.png");
    // One byte per pixel is not accepted, and no file may be left behind.
    EXPECT_FALSE(SaveBitmapImage(greyPath, 1, grey, 2, 1));
    EXPECT_FALSE(QFileInfo::exists(greyPath));

    std::vector<BYTE> frame(40 * 30 * 4, 90);
    const QString jpg = dir + QStringLiteral("/frame.jpg");
    // JPEG is lossy, so only the size is compared after reading back.
    ASSERT_TRUE(SaveBitmapImage(jpg, 4, frame.data(), 40, 30));
    const cv::Mat read = cv::imread(jpg.toStdString());
    EXPECT_EQ(read.cols, 40);
    EXPECT_EQ(read.rows, 30);
    // OpenCV chooses the encoder by the file extension; an unknown one must come back as false,
    // since an escaping exception would fail the test too.
    EXPECT_FALSE(SaveBitmapImage(dir + QStringLiteral("/frame.unknown"), 4, frame.data(), 40, 30));
}
