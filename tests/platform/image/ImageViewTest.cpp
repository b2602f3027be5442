// The QImage and cv::Mat views: shared pixels, painting the right way up,
// stretching, clipboard and bitmap conversions.
#include "platform/image/Clipboard.h"
#include "platform/image/DIB.h"
#include "platform/image/ImageView.h"
#include "platform/image/MatView.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/image/ImageTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

using imagetest::MakePattern;
using imagetest::SamePixels;

QRgb Expected(const CDIB& image, int x, int y)
{
    const DWORD v = image.GetPixel(x, y);
    // Red sits in the low byte of a DWORD colour but in the third byte of a QRgb, so the channels
    // are repacked. qRgb also sets the alpha to opaque, which QImage::pixel returns for opaque
    // pixels.
    return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

QImage Canvas(int w, int h)
{
    QImage canvas(w, h, QImage::Format_ARGB32);
    // The fill colour marks pixels that painting did not reach, and the stretch test looks for it
    // around the target.
    canvas.fill(Qt::magenta);
    return canvas;
}

TEST(ImageView, QImageViewSharesThePixels)
{
    for (int bits : {8, 24, 32}) {
        CDIB image = MakePattern(13, 5, bits);
        const QImage view = BottomUpImageView(image);
        ASSERT_FALSE(view.isNull());
        // Equal addresses show that the view has no pixels of its own, so the image must outlive
        // the view and keep its buffer.
        EXPECT_EQ(view.constBits(), image.GetLPDIBBITS()) << bits;
        EXPECT_EQ(view.bytesPerLine(), qsizetype(image.GetStorageWidth()));
        // Its first row is the image's bottom row.
        EXPECT_EQ(view.pixel(4, 0), Expected(image, 4, 4)) << bits;
        // The expected colour is computed again from the image, since an 8-bit image does not keep
        // this red: it stores only the green byte, here 0.
        image.SetPixel(4, 4, RGB(250, 0, 0));
        EXPECT_EQ(view.pixel(4, 0), Expected(image, 4, 4)) << bits;
    }
    EXPECT_TRUE(BottomUpImageView(CDIB()).isNull());
}

TEST(ImageView, PaintDrawsTheImageTheRightWayUp)
{
    for (int bits : {8, 24, 32}) {
        const CDIB image = MakePattern(13, 7, bits);
        QImage canvas = Canvas(13, 7);
        {
            // The inner scope destroys the painter, which ends painting before the canvas is read.
            QPainter painter(&canvas);
            image.PaintDIB(painter);
        }
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(canvas.pixel(x, y), Expected(image, x, y)) << bits << " bits at " << x << "," << y;
    }
}

TEST(ImageView, StretchScalesIntoTheTargetRectangle)
{
    // An outline drawn with LineTo over the pattern, scaled 8 times: left in
    // the test output for a person to look at.
    constexpr int k = 8;
    CDIB image = MakePattern(22, 12, 24);
    image.MoveTo({1, 1});
    image.LineTo({20, 4}, 0xFFFFFF, R2_COPYPEN);
    image.LineTo({14, 10}, 0xFFFFFF, R2_COPYPEN);
    image.LineTo({1, 1}, 0xFFFFFF, R2_COPYPEN);
    // The margins are 4 pixels on the left, 6 above and 5 on the other two sides. All differ from
    // zero, so an ignored offset or a swapped x and y shows up.
    QImage canvas = Canvas(4 + 22 * k + 5, 6 + 12 * k + 5);
    {
        QPainter painter(&canvas);
        image.StretchDIB(painter, CRect(4, 6, 4 + 22 * k, 6 + 12 * k));
    }
    canvas.save(testsupport::OutputFolder() + "/imagelib-stretch.png");
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 22; ++x)
            for (int dy : {0, k / 2, k - 1})
                for (int dx : {0, k / 2, k - 1})
                    ASSERT_EQ(canvas.pixel(4 + k * x + dx, 6 + k * y + dy), Expected(image, x, y)) << x << "," << y;
    // These four points lie directly outside the target on the left, right, top and bottom. The
    // right and bottom edges are exclusive: the target ends at x = 179, and x = 180 must stay
    // magenta.
    EXPECT_EQ(canvas.pixel(3, 10), QColor(Qt::magenta).rgb());
    EXPECT_EQ(canvas.pixel(4 + 22 * k, 10), QColor(Qt::magenta).rgb());
    EXPECT_EQ(canvas.pixel(10, 5), QColor(Qt::magenta).rgb());
    EXPECT_EQ(canvas.pixel(10, 6 + 12 * k), QColor(Qt::magenta).rgb());
}

TEST(ImageView, QImageCopiesRoundTrip)
{
    for (int bits : {8, 24}) {
        const CDIB image = MakePattern(9, 4, bits);
        const QImage copy = image.CopyHDIB();
        ASSERT_FALSE(copy.isNull());
        // Unlike the view, this picture has its own memory and runs top-down, so pixel (0, 0) is
        // the same corner in both.
        EXPECT_NE(copy.constBits(), image.GetLPDIBBITS());
        EXPECT_EQ(copy.pixel(0, 0), Expected(image, 0, 0)) << "top-down";
        EXPECT_EQ(copy.pixel(8, 3), Expected(image, 8, 3));
        CDIB back;
        ASSERT_TRUE(back.ReplaceHDIB(copy));
        EXPECT_EQ(back.GetBitCount(), DWORD(bits));
        EXPECT_TRUE(SamePixels(back, image)) << bits;
    }
    QImage bitmap(3, 2, QImage::Format_RGB32);
    bitmap.fill(qRgb(1, 2, 3));
    bitmap.setPixel(2, 0, qRgb(200, 100, 50));
    CDIB fromBitmap;
    ASSERT_TRUE(fromBitmap.DDBToDIB(bitmap));
    EXPECT_EQ(fromBitmap.GetBitCount(), 24u);
    EXPECT_EQ(fromBitmap.GetPixel(2, 0), RGB(200, 100, 50));
    EXPECT_EQ(fromBitmap.GetPixel(0, 1), RGB(1, 2, 3));
    // A null picture is refused, and the width of 3 checked next shows that the earlier content is
    // kept.
    EXPECT_FALSE(fromBitmap.CreateFromHANDLE(QImage()));
    EXPECT_EQ(fromBitmap.GetWidth(), 3u);
}

TEST(ImageView, MatHeaderIsBottomUpAndTheCopyTopDown)
{
    CDIB image = MakePattern(7, 5, 24);
    cv::Mat view = BottomUpMatView(image);
    ASSERT_EQ(view.type(), CV_8UC3);
    EXPECT_EQ(view.data, image.GetLPDIBBITS());
    EXPECT_EQ(view.step[0], size_t(image.GetStorageWidth()));
    const DWORD bottomLeft = image.GetPixel(0, 4);
    // The matrix is indexed by row and then column, and its row 0 is the image's row 4. OpenCV
    // keeps the channels as blue, green, red.
    EXPECT_EQ(view.at<cv::Vec3b>(0, 0), cv::Vec3b(GetBValue(bottomLeft), GetGValue(bottomLeft), GetRValue(bottomLeft)));

    const cv::Mat topDown = CopyTopDown(image);
    ASSERT_EQ(topDown.rows, 5);
    EXPECT_NE(topDown.data, image.GetLPDIBBITS());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const DWORD v = image.GetPixel(x, y);
            ASSERT_EQ(topDown.at<cv::Vec3b>(y, x), cv::Vec3b(GetBValue(v), GetGValue(v), GetRValue(v)));
        }

    CDIB back;
    ASSERT_TRUE(CopyFromTopDown(topDown, back));
    EXPECT_TRUE(SamePixels(back, image));

    // Writing through the header changes the image's bottom row.
    view.at<cv::Vec3b>(0, 6) = cv::Vec3b(1, 2, 3);
    // Column 6 of matrix row 0 is image pixel (6, 4), and the bytes 1, 2, 3 are blue, green and
    // red, hence RGB(3, 2, 1).
    EXPECT_EQ(image.GetPixel(6, 4), RGB(3, 2, 1));
}

TEST(ImageView, MatImportChecksTypesAndClearsTheFourthByte)
{
    CDIB image;
    ASSERT_TRUE(CopyFromTopDown(cv::Mat(2, 3, CV_8UC4, cv::Scalar(10, 20, 30, 99)), image));
    EXPECT_EQ(image.GetBitCount(), 32u);
    EXPECT_EQ(image.GetPixel(2, 1), RGB(30, 20, 10));
    // The matrix has 99 in its fourth channel. GetPixel alone would not settle what was stored, so
    // the byte is read from the pixel memory.
    EXPECT_EQ(image.GetPixelAddr(2, 1)[3], 0);

    ASSERT_TRUE(CopyFromTopDown(cv::Mat(2, 3, CV_8UC1, cv::Scalar(77)), image));
    EXPECT_EQ(image.GetBitCount(), 8u);
    EXPECT_EQ(image.GetPixel(0, 0), 0x4D4D4Du);

    // The three refusals cover a wrong sample size, an unsupported channel count and an empty
    // matrix. The image keeps its 8-bit content from the import before.
    EXPECT_FALSE(CopyFromTopDown(cv::Mat(2, 3, CV_16UC1), image));
    EXPECT_FALSE(CopyFromTopDown(cv::Mat(2, 3, CV_8UC2), image));
    EXPECT_FALSE(CopyFromTopDown(cv::Mat(), image));
    EXPECT_EQ(image.GetBitCount(), 8u) << "unchanged";
}

TEST(ImageView, ClipboardCopyAndPaste)
{
    const CDIB image = MakePattern(15, 6, 24);
    ASSERT_TRUE(CopyImageToClipboard(image));
    CDIB pasted;
    ASSERT_TRUE(PasteImageFromClipboard(pasted));
    EXPECT_TRUE(SamePixels(pasted, image));
    // A successful copy and paste raises no message. The count is not reset in this test, so the
    // recorder has to be empty when it starts.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // Setting text replaces the picture on the clipboard, so the next paste finds no image and
    // must leave its target as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("no image"));
    const CDIB before = pasted;
    EXPECT_FALSE(PasteImageFromClipboard(pasted));
    EXPECT_TRUE(SamePixels(pasted, before));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Clipboard data with wrong format"));
}

} // namespace
