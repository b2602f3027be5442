#include "capture/AviFrameCount.h"
#include "tests/capture/VideoFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A copy of the file cut to a fraction of its length.
QString Truncated(const QString& path, const QString& target, double fraction)
{
    QFile::remove(target);
    QFile::copy(path, target);
    QFile file(target);
    file.open(QIODevice::ReadWrite);
    file.resize(qint64(double(file.size()) * fraction));
    return target;
}

} // namespace

TEST(AviFrameCount, CountsTheWrittenFramesOfEveryCodec)
{
    QTemporaryDir dir;
    const struct {
        videotest::Kind kind;
        int frames;
    } cases[] = {{videotest::Kind::Grey, 5}, {videotest::Kind::Grey, 1}, {videotest::Kind::Blocks, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        const QString path = dir.filePath(QStringLiteral("v%1.avi").arg(c.frames));
        if (!videotest::MakeVideo(path, c.kind, c.frames))
            GTEST_SKIP() << "no encoder for this codec here";
        EXPECT_EQ(CountAviFrames(path), c.frames);
    }
}

TEST(AviFrameCount, AFileCutShortCountsOnlyItsWholeFrames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("whole.avi"));
    ASSERT_TRUE(videotest::MakeVideo(path, videotest::Kind::Grey, 10, 25.0, cv::Size(320, 240)));
    ASSERT_EQ(CountAviFrames(path), 10);
    const long half = CountAviFrames(Truncated(path, dir.filePath(QStringLiteral("half.avi")), 0.5));
    EXPECT_GE(half, 0);
    EXPECT_LT(half, 10);
    const long most = CountAviFrames(Truncated(path, dir.filePath(QStringLiteral("most.avi")), 0.97));
    EXPECT_LT(most, 10);
    EXPECT_GE(most, half);
}

TEST(AviFrameCount, OtherFilesAreNotCounted)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.avi"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF\x10\0\0\0WAVEfmt ", 16);
    file.close();
    EXPECT_EQ(CountAviFrames(text), -1);
    EXPECT_EQ(CountAviFrames(dir.filePath(QStringLiteral("missing.avi"))), -1);
}
