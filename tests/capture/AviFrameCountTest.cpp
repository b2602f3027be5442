/*
 * Builds small AVI files in a temporary folder and compares the result of CountAviFrames with the
 * number of frames known to be in them. Encoded videos cover plain counting, and shortened copies
 * of one cover files that end inside their data. Hand-written RIFF bytes cover a foreign file type
 * and extreme list nesting. A count of 0 or more means the file was taken as an AVI, while -1
 * stands for a file that is not one or does not exist.
 */
#include "capture/AviFrameCount.h"
#include "tests/capture/VideoFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A copy of the file cut to a fraction of its length.
QString Truncated(const QString& path, const QString& target, double fraction)
{
    // QFile::copy does not overwrite, so a target left from an earlier call has to go first.
    QFile::remove(target);
    QFile::copy(path, target);
    QFile file(target);
    // ReadWrite keeps the copied bytes; WriteOnly alone would empty the file before its size is
    // read.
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
        // The skip leaves the whole test, so the cases after this one do not run either.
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
    // The lower bound rules out -1: a shortened AVI is still counted.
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
    // The length is given because the text holds zero bytes. The form type is WAVE, so neither the
    // RIFF tag nor the .avi name is enough to be counted.
    file.write("RIFF\x10\0\0\0WAVEfmt ", 16);
    file.close();
    EXPECT_EQ(CountAviFrames(text), -1);
    EXPECT_EQ(CountAviFrames(dir.filePath(QStringLiteral("missing.avi"))), -1);
}

// Lists nested deeper than any stack of calls would hold (3.6 MB of nested
// "rec " lists) are walked without recursion; the frames inside and after
// the nest count.
TEST(AviFrameCount, DeeplyNestedListsAreWalkedWithoutExhaustingTheStack)
{
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    constexpr quint32 kLevels = 300000;
    const QByteArray frame = QByteArray("00dc") + le32(4) + QByteArray("abcd");
    QByteArray nest;
    nest.reserve(qsizetype(kLevels) * 12 + 12);
    // A size leaves out the 8 bytes of tag and size. Level 1 holds "rec " and the 12-byte frame,
    // 16 = 12 * 1 + 4, and each level further out adds 12 more. The outermost list is written
    // first.
    for (quint32 j = kLevels; j >= 1; --j)
        nest += QByteArray("LIST") + le32(12 * j + 4) + QByteArray("rec ");
    nest += frame;
    const QByteArray after = QByteArray("00db") + le32(4) + QByteArray("efgh");
    const QByteArray movi = QByteArray("LIST") + le32(quint32(4 + nest.size() + after.size())) + "movi" + nest + after;
    const QByteArray riff = QByteArray("RIFF") + le32(quint32(4 + movi.size())) + "AVI " + movi;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nested.avi"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(riff);
    file.close();
    EXPECT_EQ(CountAviFrames(path), 2);
}
