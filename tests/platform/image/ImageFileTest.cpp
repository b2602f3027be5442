// Image files: lossless round trips, the TIFF format code, JPEG quality,
// refused and broken files with the system's messages, safe overwriting.
#include "platform/image/DIB.h"
#include "platform/image/ImageFile.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/platform/image/ImageTestSupport.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

using imagetest::MakePattern;
using imagetest::SamePixels;

// Each test gets its own temporary folder, which is removed with the fixture, so file names may
// repeat between tests. The static helpers read and write raw bytes without CDIB, which keeps the
// preparation and checking of files independent of the code being tested.
class ImageFile : public testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A failed assertion here leaves only this helper; the calling test carries on and would
        // then fail at its own checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ReadBytes(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives the same empty array as an empty file, so callers
        // that must tell the two apart check for existence separately.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray Encoded(const cv::Mat& mat, const char* ext)
    {
        std::vector<uchar> buffer;
        EXPECT_TRUE(cv::imencode(ext, mat, buffer));
        // The constructor copies the bytes, which is necessary because the vector is destroyed on
        // return.
        return QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
    }

    QTemporaryDir m_dir;
};

TEST_F(ImageFile, LosslessFormatsRoundTripEveryPixel)
{
    struct Size { int w, h; };
    for (const char* ext : {"bmp", "png", "tif"})
        for (int bits : {8, 24, 32})
            for (const Size s : {Size{37, 5}, Size{641, 3}, Size{1, 1}}) {
                const CDIB original = MakePattern(s.w, s.h, bits);
                // Writing goes through a copy, so the comparison below uses an image that Write
                // cannot have changed.
                CDIB written = original;
                const QString path = Path(QStringLiteral("round%1x%2x%3.%4").arg(s.w).arg(s.h).arg(bits).arg(ext));
                ASSERT_TRUE(written.Write(path)) << path.toStdString() << ": " << written.GetLastError().toStdString();
                CDIB read;
                ASSERT_TRUE(read.Read(path)) << path.toStdString() << ": " << read.GetLastError().toStdString();
                EXPECT_TRUE(SamePixels(read, original)) << path.toStdString();
                // Grey stays 8-bit; 32-bit images come back as 24-bit.
                EXPECT_EQ(read.GetBitCount(), bits == 8 ? 8u : 24u) << path.toStdString();
                EXPECT_EQ(read.GetPathName(), path);
            }
}

TEST_F(ImageFile, Jpeg2000WhereTheCodecIsInstalled)
{
    if (!cv::haveImageWriter(".jp2"))
        GTEST_SKIP() << "no JPEG 2000 codec in this OpenCV";
    CDIB original = MakePattern(67, 41, 24);
    ASSERT_TRUE(original.Write(Path("a.jp2"))) << original.GetLastError().toStdString();
    CDIB read;
    ASSERT_TRUE(read.Read(Path("a.jp2"))) << read.GetLastError().toStdString();
    // Only the size and depth are compared, not the pixels, so the test does not depend on the
    // encoding being lossless.
    EXPECT_EQ(read.GetBitCount(), 24u);
    EXPECT_EQ(read.GetWidth(), 67u);
    EXPECT_EQ(read.GetHeight(), 41u);

    // The codec cannot encode images under 32 pixels on a side: a failure
    // with a reason, not a crash or an empty file.
    CDIB tiny = MakePattern(33, 9, 24);
    EXPECT_FALSE(tiny.Write(Path("tiny.jp2")));
    EXPECT_FALSE(tiny.GetLastError().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("tiny.jp2")));
}

TEST_F(ImageFile, FormatCodeFiveWritesTiffWhateverTheName)
{
    CDIB image = MakePattern(9, 4, 24);
    // The explicit format code takes precedence over the extension, which names no image format
    // here. Reading the file back below also works with that name, so the reader does not depend
    // on a TIFF extension.
    ASSERT_TRUE(image.Write(Path("frame.dat"), nullptr, 0, DIB_FORMAT_TIFF));
    const QByteArray head = ReadBytes(Path("frame.dat")).left(4);
    // Both byte orders of TIFF are accepted. The length is passed because the signatures contain a
    // zero byte, at which a plain C string would end.
    EXPECT_TRUE(head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4));
    CDIB read;
    ASSERT_TRUE(read.Read(Path("frame.dat")));
    EXPECT_TRUE(SamePixels(read, image));

    // The edge helper picks TIFF from a path ending in "TIF" in any case.
    ASSERT_TRUE(SaveImageOrReport(image, Path("UPPER.TIF")));
    EXPECT_TRUE(ReadBytes(Path("UPPER.TIF")).startsWith("II*") || ReadBytes(Path("UPPER.TIF")).startsWith("MM"));
    // By default the extension decides.
    ASSERT_TRUE(image.Write(Path("plain.bmp")));
    EXPECT_TRUE(ReadBytes(Path("plain.bmp")).startsWith("BM"));
    ASSERT_TRUE(image.Write(Path("plain.png")));
    // The hex escape ends before the P, which is not a hex digit, so the literal starts with the
    // single byte 0x89.
    EXPECT_TRUE(ReadBytes(Path("plain.png")).startsWith("\x89PNG"));
}

TEST_F(ImageFile, JpegQualityAndJpegOnlyReading)
{
    // A smooth picture, so that quality and not colour subsampling decides.
    CDIB image;
    ASSERT_TRUE(image.InitDIB(64, 48, 24));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetPixel(x, y, RGB(x * 3, y * 4, 128 + (x + y) / 2));
    ASSERT_TRUE(image.SaveJPEG(Path("q90.jpg"), 90));
    ASSERT_TRUE(image.SaveJPEG(Path("q100.jpg"), 100));
    EXPECT_GT(QFileInfo(Path("q100.jpg")).size(), QFileInfo(Path("q90.jpg")).size());

    CDIB read;
    ASSERT_TRUE(read.JPEG2DIB(Path("q100.jpg")));
    ASSERT_EQ(read.GetWidth(), 64u);
    // This holds the largest difference found in any colour byte of any pixel. Shifts of 0, 8 and
    // 16 select red, green and blue in turn.
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((read.GetPixel(x, y) >> shift) & 0xFF) -
                                                 int((image.GetPixel(x, y) >> shift) & 0xFF)));
    EXPECT_LE(worst, 4) << "quality 100 stays close to the original";

    ASSERT_TRUE(image.Write(Path("a.png")));
    const CDIB before = read;
    // The file is a valid PNG, so the refusal concerns its format and not damage. The image read
    // before must survive the failed call.
    EXPECT_FALSE(read.JPEG2DIB(Path("a.png")));
    EXPECT_FALSE(read.GetLastError().isEmpty());
    EXPECT_TRUE(SamePixels(read, before));
}

TEST_F(ImageFile, RefusedFormatsLeaveTheImageAndShowTheMessage)
{
    // The bytes form a valid PNG that a decoder going by content would accept. With the names used
    // below, the refusal must therefore come from the extension.
    const QByteArray png = Encoded(cv::Mat(3, 3, CV_8UC3, cv::Scalar(1, 2, 3)), ".png");
    for (const char* ext : {"pga", "pcx", "wmf", "jbg", "pgx"}) {
        // The recorder is one shared instance, so it is cleared for each extension; the count of 1
        // below would otherwise include earlier messages.
        MessageBoxRecorder::Instance().Clear();
        const QString path = Path(QStringLiteral("x.%1").arg(ext));
        WriteBytes(path, png);
        CDIB image = MakePattern(5, 4, 24);
        image.SetPathName("before.bmp");
        const CDIB original = image;

        EXPECT_FALSE(LoadImageOrReport(image, path)) << ext;
        EXPECT_TRUE(SamePixels(image, original)) << ext;
        EXPECT_EQ(image.GetPathName(), QStringLiteral("before.bmp"));
        // The search is case-sensitive and looks for the upper-case form, such as PGA, so the
        // lower-case extension in the path does not satisfy it.
        EXPECT_TRUE(image.GetLastError().contains(QString(ext).toUpper())) << image.GetLastError().toStdString();
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Couldn't load Image: ") + path);
        // The mask isolates the icon bits, which leaves the choice of buttons and other flags out
        // of the comparison.
        EXPECT_EQ(MessageBoxRecorder::Instance().Requests().back().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));

        EXPECT_FALSE(image.Write(Path(QStringLiteral("out.%1").arg(ext)))) << ext;
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out.%1").arg(ext))));
    }
}

TEST_F(ImageFile, BrokenFilesLeaveTheImageAndShowTheMessage)
{
    const QByteArray png = Encoded(cv::Mat(20, 20, CV_8UC3, cv::Scalar(9, 8, 7)), ".png");
    struct Case { const char* name; QByteArray bytes; };
    // The cases fail at different depths. The first has the BMP signature but no usable header
    // after it, the second keeps the PNG's 8-byte signature and 25-byte header chunk but loses its
    // end, and the last two have no signature at all.
    const Case cases[] = {
        {"garbage.bmp", QByteArray("BM this is not a bitmap at all, only text")},
        {"truncated.png", png.left(60)},
        {"empty.png", QByteArray()},
        {"text.jpg", QByteArray("hello")},
    };
    for (const Case& c : cases) {
        MessageBoxRecorder::Instance().Clear();
        const QString path = Path(c.name);
        WriteBytes(path, c.bytes);
        // The image starts at 8 bits although the PNG source is in colour, so a load that changed
        // the depth before failing would show in the depth check.
        CDIB image = MakePattern(5, 4, 8);
        const CDIB original = image;
        EXPECT_FALSE(LoadImageOrReport(image, path)) << c.name;
        EXPECT_TRUE(SamePixels(image, original)) << c.name;
        EXPECT_EQ(image.GetBitCount(), 8u);
        EXPECT_FALSE(image.GetLastError().isEmpty()) << c.name;
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Couldn't load Image: ") + path);
    }
    CDIB image = MakePattern(5, 4, 8);
    EXPECT_FALSE(image.Read(Path("missing.bmp")));
    EXPECT_EQ(image.GetWidth(), 5u);
}

TEST_F(ImageFile, UnusualFileContentIsNormalised)
{
    // 16-bit grey scales down to 8 bits; an alpha channel is dropped.
    cv::Mat grey16(2, 3, CV_16UC1);
    for (int i = 0; i < 6; ++i)
        grey16.at<uint16_t>(i / 3, i % 3) = uint16_t(257 * (i * 40));
    WriteBytes(Path("g16.png"), Encoded(grey16, ".png"));
    CDIB image;
    ASSERT_TRUE(image.Read(Path("g16.png"))) << image.GetLastError().toStdString();
    EXPECT_EQ(image.GetBitCount(), 8u);
    EXPECT_EQ(image.GetPixel(2, 1), DWORD(200) * 0x010101u);

    // The alpha of 0 means fully transparent. Blending with it would lose the colour, so the
    // expected pixel shows that the channel is simply dropped; the channels are given in the order
    // blue, green, red.
    cv::Mat bgra(2, 2, CV_8UC4, cv::Scalar(10, 20, 30, 0));
    WriteBytes(Path("alpha.png"), Encoded(bgra, ".png"));
    ASSERT_TRUE(image.Read(Path("alpha.png")));
    EXPECT_EQ(image.GetBitCount(), 24u);
    EXPECT_EQ(image.GetPixel(1, 1), RGB(30, 20, 10));
}

TEST_F(ImageFile, FailedWritesKeepTheEarlierFile)
{
    CDIB image = MakePattern(9, 4, 24);
    ASSERT_TRUE(image.Write(Path("keep.bmp")));
    const QByteArray earlier = ReadBytes(Path("keep.bmp"));

    CDIB empty;
    MessageBoxRecorder::Instance().Clear();
    // The target already exists, so a save that opened it before noticing that there is no image
    // would destroy the earlier content.
    EXPECT_FALSE(SaveImageOrReport(empty, Path("keep.bmp")));
    EXPECT_EQ(ReadBytes(Path("keep.bmp")), earlier);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith("Couldn't save DIB "));
    // The text must be longer than its fixed beginning, so the message says something beyond the
    // bare prefix.
    EXPECT_GT(MessageBoxRecorder::Instance().LastText().size(), QString("Couldn't save DIB ").size());

    EXPECT_FALSE(image.Write(Path("no/such/folder/x.bmp")));
    EXPECT_TRUE(image.GetLastError().contains("no/such/folder")) << image.GetLastError().toStdString();
    // Without an extension or a format code nothing determines the file type, and the write has to
    // fail.
    EXPECT_FALSE(image.Write(Path("noextension")));

    // A successful overwrite replaces the file whole; no temporary stays.
    CDIB other = MakePattern(3, 2, 8);
    ASSERT_TRUE(other.Write(Path("keep.bmp")));
    CDIB read;
    ASSERT_TRUE(read.Read(Path("keep.bmp")));
    EXPECT_TRUE(SamePixels(read, other));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QStringList() << "keep*").size(), 1);
}

// A 167-byte TIFF whose header declares 65283 x 15874 colour pixels: the
// decoder would reserve 3.1 GB for it before finding no pixel data.
QByteArray OversizedTiff()
{
    QByteArray tiff("II*\0", 4);
    // Appends the value with its lowest byte first, as the "II" signature promises: put(8, 4) adds
    // 08 00 00 00.
    const auto put = [&tiff](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff.append(char((value >> (8 * i)) & 0xFF));
    };
    put(8, 4); // first directory
    struct Entry { quint16 tag, type; quint32 count, value; };
    // The offsets follow from the layout: 8 header bytes, 2 for the entry count, 10 entries of 12
    // bytes and 4 for the next directory make 134. Three 2-byte depths lead to 140, and 27 strip
    // bytes bring the total to 167. Adding an entry moves both offsets by 12.
    const Entry entries[] = {
        {256, 4, 1, 65283}, // width
        {257, 4, 1, 15874}, // height
        {258, 3, 3, 134},   // bits per sample, at offset 134
        {259, 3, 1, 1},     // no compression
        {262, 3, 1, 2},     // RGB
        {273, 4, 1, 140},   // strip offset
        {277, 3, 1, 3},     // samples per pixel
        {278, 4, 1, 15874}, // rows per strip
        {279, 4, 1, 27},    // strip bytes
        {284, 3, 1, 1},     // planar configuration
    };
    put(std::size(entries), 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        put(e.value, 4); // a single SHORT sits in the low half
    }
    put(0, 4); // no next directory
    // These are the three sample depths at offset 134. They take six bytes and so do not fit into
    // the four-byte value field of their entry.
    for (int i = 0; i < 3; ++i)
        put(8, 2);
    tiff.append(27, '\0');
    return tiff;
}

TEST_F(ImageFile, AWriteCutShortByAFullDiskKeepsTheEarlierFile)
{
    // A small image: its bytes wait in the file's buffer until the end.
    CDIB image = MakePattern(9, 4, 24);
    ASSERT_TRUE(image.Write(Path("kept.bmp")));
    const QByteArray earlier = ReadBytes(Path("kept.bmp"));
    CDIB larger = MakePattern(12, 8, 24);
    // The pixels of a 12 x 8 image at 24 bits alone take 288 bytes, well over the limit of 64.
    // Both conditions are evaluated inside the call, and an empty optional would fail the
    // comparison just as false would.
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(64, [&] {
                  return !larger.Write(Path("kept.bmp")) && larger.GetLastError().contains(QStringLiteral("File too large"));
              }),
              std::optional<bool>(true))
        << "the failure names the full disk";
    EXPECT_EQ(ReadBytes(Path("kept.bmp")), earlier);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QStringList() << "kept*", QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ImageFile, OversizedDeclaredImageIsRefusedBeforeDecoding)
{
    const QByteArray tiff = OversizedTiff();
    // The size confirms the hand-computed offsets before the file is used; with a wrong layout the
    // read could fail for another reason.
    ASSERT_EQ(tiff.size(), 167);
    const QString path = Path(QStringLiteral("huge.tif"));
    WriteBytes(path, tiff);

    CDIB image = MakePattern(5, 4, 24);
    const CDIB original = image;
    EXPECT_FALSE(LoadImageOrReport(image, path));
    // The exact message matters, because a decoding failure would also return false and leave the
    // image alone.
    EXPECT_EQ(image.GetLastError(), QStringLiteral("The image is too large: ") + path);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Couldn't load Image: ") + path);
    EXPECT_TRUE(SamePixels(image, original));
    EXPECT_EQ(image.GetBitCount(), 24u);

    // The next ordinary file reads as before.
    const QString small = Path(QStringLiteral("small.png"));
    // The matrix takes rows before columns, so this picture is 2 wide and 3 high, and (1, 2) below
    // is its last pixel.
    WriteBytes(small, Encoded(cv::Mat(3, 2, CV_8UC1, cv::Scalar(77)), ".png"));
    ASSERT_TRUE(image.Read(small)) << image.GetLastError().toStdString();
    EXPECT_EQ(image.GetPixel(1, 2), DWORD(77) * 0x010101u);
}

} // namespace
