/*
 * Writes small bitmaps into a temporary directory, lets CAVI join them into a video and checks the
 * result, either as raw RIFF bytes or by decoding it through OpenCV. ScriptedAVI sits between test
 * and writer: it answers the compression question and sets the size limit, so no dialog opens.
 * Message boxes land in a shared recorder that SetUp installs and empties, which lets a test count
 * the reports of its own run. Failure cases also check what is left on disk: a shorter video with
 * matching sizes, or the earlier file unchanged.
 */
#include "image/windows/AVI.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The options dialog answered without showing it.
class ScriptedAVI : public CAVI {
public:
    explicit ScriptedAVI(BOOL answer, int compression = AVI_UNCOMPRESSED, std::uint64_t limit = kMaxFileSize)
        : m_answer(answer), m_compression(compression), m_limit(limit)
    {
    }

protected:
    // The compression is filled in even when the answer is FALSE. The second value is left as the
    // caller set it.
    BOOL AskCompression(int& compression, int&) override
    {
        compression = m_compression;
        return m_answer;
    }
    std::uint64_t MaxFileSize() const override { return m_limit; }

private:
    BOOL m_answer;
    int m_compression;
    std::uint64_t m_limit;
};

// Copies the bytes because a field may lie at an unaligned offset. The result is in host byte
// order, which matches RIFF on a little-endian machine. The caller must keep at + 4 within the
// array.
DWORD Le32(const QByteArray& b, qsizetype at)
{
    DWORD v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// Offset of the first chunk with that fourcc (data begins 8 bytes later).
qsizetype Find(const QByteArray& b, const char* fourcc) { return b.indexOf(QByteArray(fourcc, 4)); }

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AVIWriterTest : public ::testing::Test {
protected:
    // A 24-bit w x h image whose pixels encode their position and a seed.
    QString MakeImage(const QString& name, int w, int h, int seed, int bits = 24)
    {
        CDIB dib;
        EXPECT_TRUE(dib.InitDIB(w, h, bits));
        // Red is x * 9 + seed, green y * 13, both modulo 256, and blue the seed: with seed 10,
        // pixel (2, 3) is (28, 39, 10). Images with different seeds thus differ in each pixel,
        // which exposes swapped frames. The seed must stay below 256 to fit its byte.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dib.SetPixel(x, y, DWORD((x * 9 + seed) & 0xFF) | DWORD((y * 13) & 0xFF) << 8 | DWORD(seed) << 16);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(dib.Write(path));
        return path;
    }

    void SetUp() override
    {
        // The recorder outlives a single test, so boxes left by an earlier one would spoil the
        // counts without Clear.
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
    }
    static MessageBoxRecorder& Boxes() { return MessageBoxRecorder::Instance(); }

    QTemporaryDir m_dir;
};

TEST_F(AVIWriterTest, OneImageGivesOneKeyFrameStreamWithTheFixedHeader)
{
    const QString avi = m_dir.filePath("one.avi");
    ScriptedAVI writer(TRUE);
    writer.WriteImageFiles(avi, {MakeImage("a.bmp", 10, 6, 40)});

    const QByteArray b = ReadAll(avi);
    ASSERT_GT(b.size(), 200);
    EXPECT_EQ(b.left(4), "RIFF");
    // The RIFF size leaves out its own 8 bytes, the fourcc and the size field.
    EXPECT_EQ(Le32(b, 4), DWORD(b.size() - 8));
    const qsizetype strh = Find(b, "strh") + 8;
    EXPECT_EQ(b.mid(strh, 4), "vids");
    EXPECT_EQ(Le32(b, strh + 4), 0u);          // handler
    EXPECT_EQ(Le32(b, strh + 20), 1u);         // scale
    EXPECT_EQ(Le32(b, strh + 24), 25u);        // rate
    EXPECT_EQ(Le32(b, strh + 32), 1u);         // length in frames
    // 10 pixels of 3 bytes make 30, padded to the next multiple of 4.
    EXPECT_EQ(Le32(b, strh + 36), 32u * 6u);   // suggested buffer: stride 32 x 6 rows
    EXPECT_EQ(Le32(b, strh + 48), 0u);         // frame rectangle left, top
    // Two 16-bit values share this field: right in the low half, bottom in the high half.
    EXPECT_EQ(Le32(b, strh + 52), 10u | 6u << 16);
    const qsizetype strf = Find(b, "strf");
    EXPECT_EQ(Le32(b, strf + 4), 40u);
    const qsizetype idx = Find(b, "idx1");
    ASSERT_GT(idx, 0);
    // An index entry takes 16 bytes: chunk id, flags, offset and size, so 16 means one frame.
    EXPECT_EQ(Le32(b, idx + 4), 16u);
    EXPECT_EQ(b.mid(idx + 8, 4), "00db");
    EXPECT_EQ(Le32(b, idx + 12), 0x10u); // key frame
    EXPECT_EQ(Le32(b, idx + 20), 32u * 6u);
    EXPECT_EQ(Boxes().Count(), 0);
}

TEST_F(AVIWriterTest, UncompressedFramesReadBackWithTheOriginalPixels)
{
    const QString avi = m_dir.filePath("two.avi");
    const QStringList files{MakeImage("a.bmp", 16, 8, 10), MakeImage("b.bmp", 16, 8, 200)};
    ScriptedAVI writer(TRUE);
    writer.WriteImageFiles(avi, files);

    cv::VideoCapture capture(avi.toStdString(), cv::CAP_FFMPEG);
    ASSERT_TRUE(capture.isOpened());
    for (const QString& file : files) {
        CDIB original;
        ASSERT_TRUE(original.Read(file));
        cv::Mat frame;
        ASSERT_TRUE(capture.read(frame));
        ASSERT_EQ(frame.cols, 16);
        ASSERT_EQ(frame.rows, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                const cv::Vec3b p = frame.at<cv::Vec3b>(y, x);
                // OpenCV delivers blue, green, red, while GetPixel has red in the low byte, hence
                // the reversed order. As green depends on y, a frame stored upside down would fail
                // here.
                EXPECT_EQ(DWORD(p[2]) | DWORD(p[1]) << 8 | DWORD(p[0]) << 16, original.GetPixel(x, y))
                    << x << "," << y;
            }
    }
}

TEST_F(AVIWriterTest, StopsWithAReportWhereAnImageDoesNotFit)
{
    struct Case {
        const char* name;
        int width;
        int bits;
        bool exists;
    };
    // The first frame sets the format, 10 x 6 at 24 bits. The odd image is wider, has another
    // depth, or is never written to disk.
    for (const Case& c : {Case{"size", 12, 24, true}, Case{"depth", 10, 8, true}, Case{"missing", 10, 24, false}}) {
        SCOPED_TRACE(c.name);
        Boxes().Clear();
        const QString avi = m_dir.filePath(QStringLiteral("%1.avi").arg(c.name));
        QString odd = c.exists ? MakeImage(QStringLiteral("%1.bmp").arg(c.name), c.width, 6, 1, c.bits)
                               : m_dir.filePath("nothing.bmp");
        ScriptedAVI writer(TRUE);
        writer.WriteImageFiles(avi, {MakeImage("a.bmp", 10, 6, 1), MakeImage("b.bmp", 10, 6, 2), odd,
                                     MakeImage("c.bmp", 10, 6, 3)});
        const QByteArray b = ReadAll(avi);
        // Two entries of 16 bytes. The fourth image would fit, but nothing is added after the
        // stop.
        EXPECT_EQ(Le32(b, Find(b, "idx1") + 4), 32u); // two frames
        EXPECT_EQ(Le32(b, 4), DWORD(b.size() - 8));
        ASSERT_EQ(Boxes().Count(), 1);
        EXPECT_TRUE(Boxes().LastText().contains(odd));
    }
}

TEST_F(AVIWriterTest, CancelLeavesAValidFileWithoutFrames)
{
    const QString avi = m_dir.filePath("cancel.avi");
    ScriptedAVI writer(FALSE);
    writer.WriteImageFiles(avi, {MakeImage("a.bmp", 10, 6, 1)});
    const QByteArray b = ReadAll(avi);
    ASSERT_FALSE(b.isEmpty());
    EXPECT_EQ(Le32(b, 4), DWORD(b.size() - 8));
    // The index chunk is present but empty, and the stream header agrees with a length of 0.
    EXPECT_EQ(Le32(b, Find(b, "idx1") + 4), 0u);
    EXPECT_EQ(Le32(b, Find(b, "strh") + 8 + 32), 0u);
}

TEST_F(AVIWriterTest, NeverGrowsPastTheSizeLimit)
{
    const QString avi = m_dir.filePath("limit.avi");
    // Room for the headers and about two frames of 192 bytes.
    ScriptedAVI writer(TRUE, CAVI::AVI_UNCOMPRESSED, 700);
    // A frame costs 192 bytes of pixels, 8 of chunk header and 16 of index, 216 together. Four
    // would need 864, more than the limit before any file header is counted.
    writer.WriteImageFiles(avi, {MakeImage("a.bmp", 10, 6, 1), MakeImage("b.bmp", 10, 6, 2),
                                 MakeImage("c.bmp", 10, 6, 3), MakeImage("d.bmp", 10, 6, 4)});
    const QByteArray b = ReadAll(avi);
    EXPECT_LE(b.size(), 700);
    EXPECT_EQ(Le32(b, 4), DWORD(b.size() - 8));
    const DWORD frames = Le32(b, Find(b, "idx1") + 4) / 16;
    EXPECT_GE(frames, 1u);
    EXPECT_LT(frames, 4u);
    EXPECT_EQ(Boxes().Count(), 1);
}

// JPEG is lossy, so size and rate are compared but not pixels.
TEST_F(AVIWriterTest, MotionJpegFramesDecode)
{
    const QString avi = m_dir.filePath("mjpeg.avi");
    ScriptedAVI writer(TRUE, CAVI::AVI_MJPEG);
    writer.WriteImageFiles(avi, {MakeImage("a.bmp", 32, 16, 1), MakeImage("b.bmp", 32, 16, 2)});
    cv::VideoCapture capture(avi.toStdString());
    ASSERT_TRUE(capture.isOpened());
    cv::Mat frame;
    ASSERT_TRUE(capture.read(frame));
    EXPECT_EQ(frame.cols, 32);
    EXPECT_EQ(frame.rows, 16);
    EXPECT_NEAR(capture.get(cv::CAP_PROP_FPS), 25.0, 0.01);
}

} // namespace

TEST_F(AVIWriterTest, AVideoThatCannotBeWrittenWhollyLeavesTheEarlierFile)
{
    const QByteArray earlier("an earlier video file of 56 bytes that must stay as is.");
    const QString avi = m_dir.filePath("kept.avi");
    const auto reset = [&] {
        QFile f(avi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(earlier);
    };
    // Made before the size limit applies: each image holds 96 x 16 = 1536 bytes of pixels and
    // could not be written under a limit of 1024.
    const QStringList images{MakeImage("a.bmp", 32, 16, 1), MakeImage("b.bmp", 32, 16, 2),
                             MakeImage("c.bmp", 32, 16, 3)};

    // The disk fills up between the frames: the new file is dropped, and the
    // user is told.
    reset();
    // The boxes are examined inside the limited run, and just the verdict is handed back as a
    // bool.
    const auto told = [&] {
        ScriptedAVI writer(TRUE);
        writer.WriteImageFiles(avi, images);
        return Boxes().Count() == 1 && Boxes().LastText().startsWith("The video file could not be written");
    };
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(1024, told), std::optional<bool>(true));
    EXPECT_EQ(ReadAll(avi), earlier);
    // The pattern and the Hidden flag would also reveal a partly written file left beside the
    // target under a similar name.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"kept*"}, QDir::Files | QDir::Hidden), QStringList{"kept.avi"});

    // A first image that cannot be read writes nothing.
    ScriptedAVI writer(TRUE);
    writer.WriteImageFiles(avi, {m_dir.filePath("missing.bmp"), images[0]});
    EXPECT_EQ(ReadAll(avi), earlier);
    EXPECT_EQ(Boxes().Count(), 1);

    // With room the video replaces the earlier file.
    writer.WriteImageFiles(avi, images);
    const QByteArray b = ReadAll(avi);
    EXPECT_TRUE(b.startsWith("RIFF"));
    EXPECT_EQ(Le32(b, Find(b, "idx1") + 4), 48u); // three frames
}
