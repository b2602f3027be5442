// The video writer keeps the rules of every whole-file writer: a video
// marked read-only is not replaced, whoever records; a video a full disk
// cut short, even by its last bytes, does not replace the earlier one and
// the system's reason is told; recordings killed midway leave files that the
// next recording of that video removes, while one still running keeps its
// own.
#include "capture/SafeVideoWriter.h"
#include "tests/capture/VideoFiles.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/ReadOnlyTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <opencv2/videoio.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

const QByteArray kEarlier("an earlier video, which must stay as it is");

class VideoWriter : public testing::Test {
protected:
    void SetUp() override
    {
        // Another user may write the folder.
        ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString PutEarlier(const QString& name) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kEarlier);
        return file.fileName();
    }
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Opens writer on target and writes frames grey frames.
    static CSafeVideoWriter::Result Start(CSafeVideoWriter& writer, const QString& target, int frames)
    {
        const cv::Size size(160, 64);
        const auto opened = writer.Open(target, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25.0, size.width,
                                        size.height);
        if (opened != CSafeVideoWriter::Result::Ok)
            return opened;
        for (int k = 0; k < frames; ++k)
            writer.Write(videotest::MakeFrame(videotest::Kind::Grey, k, size));
        return opened;
    }
    static CSafeVideoWriter::Result Record(const QString& target, int frames, QString* error = nullptr)
    {
        CSafeVideoWriter writer;
        auto result = Start(writer, target, frames);
        if (result == CSafeVideoWriter::Result::Ok)
            result = writer.Commit();
        if (error)
            *error = writer.GetError();
        return result;
    }

    QTemporaryDir m_dir;
};

} // namespace

// Renaming over a file needs only the folder's write right: the writer
// itself refuses a video marked read-only, for the administrator and for
// an ordinary user alike, whether it was so when the recording began or
// became so while it ran.
TEST_F(VideoWriter, AVideoMarkedReadOnlyIsNotReplaced)
{
    const std::optional<testsupport::User> nobody = testsupport::OtherUser("nobody");
    const struct {
        const char* who;
        bool ordinaryUser;
    } recorders[] = {{"this process", false}, {"an ordinary user", true}};
    for (const auto& r : recorders) {
        SCOPED_TRACE(r.who);
        const bool asOther = r.ordinaryUser && geteuid() == 0;
        if (asOther && !nobody) {
            ADD_FAILURE() << "no user \"nobody\" to record as";
            continue;
        }
        const QString target = PutEarlier(QStringLiteral("clip.avi"));
        if (asOther)
            ASSERT_EQ(chown(QFile::encodeName(target).constData(), nobody->uid, nobody->gid), 0);
        const QStringList before = Files();
        const auto run = [&](const std::function<bool()>& work) {
            return asOther ? testsupport::RunAsUser(*nobody, work) : std::optional<bool>(work());
        };
        const QString refused = target + QStringLiteral(": Permission denied");

        ASSERT_TRUE(testsupport::MarkReadOnly(target));
        const testsupport::FileState earlier = testsupport::StateOf(target);
        EXPECT_EQ(run([&] {
                      QString error;
                      return Record(target, 5, &error) == CSafeVideoWriter::Result::CannotCreate && error == refused;
                  }),
                  std::optional<bool>(true))
            << "refused at the start, with the reason";

        // Marked read-only while the recording runs.
        ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0644), 0);
        EXPECT_EQ(run([&] {
                      CSafeVideoWriter writer;
                      if (Start(writer, target, 5) != CSafeVideoWriter::Result::Ok ||
                          chmod(QFile::encodeName(target).constData(), 0444) != 0)
                          return false;
                      return writer.Commit() == CSafeVideoWriter::Result::CannotRename && writer.GetError() == refused;
                  }),
                  std::optional<bool>(true))
            << "refused at the end, with the reason";

        const testsupport::FileState after = testsupport::StateOf(target);
        EXPECT_EQ(after.bytes, kEarlier);
        EXPECT_EQ(after, earlier) << after.Describe() << " for " << earlier.Describe();
        EXPECT_EQ(Files(), before) << "no temporary file stays";
        QFile::remove(target);
    }
}

// The encoder reports no failed write: a size limit that cuts the video's
// last two bytes (its index's end) still leaves every frame readable. The
// file must reach the end the container declares.
TEST_F(VideoWriter, AVideoCutShortEvenByItsLastBytesKeepsTheEarlierOne)
{
    const QString probe = Path(QStringLiteral("probe.avi"));
    ASSERT_EQ(Record(probe, 12), CSafeVideoWriter::Result::Ok);
    const qint64 whole = QFile(probe).size();
    const QString target = PutEarlier(QStringLiteral("clip.avi"));
    const QStringList before = Files();
    for (const rlim_t limit : {rlim_t(whole - 2), rlim_t(whole / 2)}) {
        SCOPED_TRACE(limit);
        const auto told = testsupport::RunWithFileSizeLimit(limit, [&] {
            QString error;
            const auto result = Record(target, 12, &error);
            return result == CSafeVideoWriter::Result::Incomplete &&
                   error == target + QStringLiteral(": File too large");
        });
        EXPECT_EQ(told, std::optional<bool>(true)) << "not refused with the system's reason";
        EXPECT_EQ(testsupport::StateOf(target).bytes, kEarlier);
        EXPECT_EQ(Files(), before);
    }
    // With room the same recording replaces it.
    EXPECT_EQ(Record(target, 12), CSafeVideoWriter::Result::Ok);
    EXPECT_EQ(testsupport::StateOf(target).bytes, testsupport::StateOf(probe).bytes);
}

// Recordings killed midway leave their temporary files beside the video;
// the next recording of that video removes them, but not the file of a
// recording another process is still making.
TEST_F(VideoWriter, KilledRecordingsLeaveNothingTheNextOneKeepsARunningOne)
{
    const QString target = PutEarlier(QStringLiteral("clip.avi"));
    const QStringList before = Files();
    for (int killed = 0; killed < 3; ++killed) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CSafeVideoWriter writer;
            if (Start(writer, target, 8) == CSafeVideoWriter::Result::Ok)
                kill(getpid(), SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the recording did not get as far as writing";
        // Each start removed what the one before left.
        ASSERT_EQ(Files().size(), before.size() + 1) << Files().join(' ').toStdString();
    }

    // A recording that runs in another process while this one records.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        close(toParent[0]);
        close(toChild[1]); // a test that fails before it says go ends this one
        CSafeVideoWriter writer;
        const bool started = Start(writer, target, 6) == CSafeVideoWriter::Result::Ok;
        char go = 0;
        if (write(toParent[1], "r", 1) != 1 || read(toChild[0], &go, 1) != 1 || !started)
            _exit(1);
        _exit(writer.Commit() == CSafeVideoWriter::Result::Ok ? 0 : 1);
    }
    close(toParent[1]);
    close(toChild[0]);
    char ready = 0;
    ASSERT_EQ(read(toParent[0], &ready, 1), 1);
    // Its start removed what the last killed one left.
    ASSERT_EQ(Files().size(), before.size() + 1);

    EXPECT_EQ(Record(target, 4), CSafeVideoWriter::Result::Ok);
    EXPECT_EQ(Files().size(), before.size() + 1) << Files().join(' ').toStdString();
    EXPECT_EQ(videotest::ReadAll(target).frames, 4);

    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the running recording could not finish";
    EXPECT_EQ(videotest::ReadAll(target).frames, 6);
    EXPECT_EQ(Files(), before);
    close(toParent[0]);
    close(toChild[1]);
}
