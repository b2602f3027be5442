// Recording a sequence to an AVI file on the simulated board: a timer that
// the recording's own wait runs delivers one frame per tick.
#include "tests/plugins/mil/core/MilFixture.h"

#include "capture/FrameReader.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include <opencv2/core.hpp>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace miltest;
using mil::CMilSimulator;

namespace {

const QString kWriteError = "Error writing file! - Check output file path and name";

QByteArray Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Frames of a file as the capture library reads it back; -1 when unreadable.
long ReadableFrames(const QString& path, std::vector<cv::Mat>* frames = nullptr)
{
    CFrameReader reader;
    if (!reader.Open(path))
        return -1;
    long n = 0;
    cv::Mat frame;
    while (reader.Read(frame)) {
        ++n;
        if (frames)
            frames->push_back(frame.clone());
    }
    return n;
}

class SequenceTest : public MilTest {
protected:
    void SetUp() override
    {
        MilTest::SetUp();
        ASSERT_TRUE(board->Init(window.get()));
        path = dir.filePath("rec.avi");
    }

    // Records with the board stepped once per timer tick; onTick(n) runs
    // before the nth frame is delivered.
    int Record(const QString& file, int frames, const std::function<void(int)>& onTick = {})
    {
        QTimer timer;
        timer.setInterval(0);
        int ticks = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            if (onTick)
                onTick(ticks);
            CMilSimulator::Instance().Step(1);
        });
        timer.start();
        return board->CaptureSequence(file.toUtf8().constData(), frames);
    }

    std::vector<QString> Texts()
    {
        std::lock_guard lock(statusMutex);
        return statusTexts;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(SequenceTest, RecordsEachFrameStampedWithItsNumberAndReportsEveryFrame)
{
    board->StartGrab();
    ASSERT_EQ(Record(path, 50), 1);
    EXPECT_TRUE(board->IsHalted()); // live video stopped for the recording
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    std::vector<cv::Mat> frames;
    ASSERT_EQ(ReadableFrames(path, &frames), 50);
    for (const cv::Mat& frame : frames) {
        ASSERT_EQ(frame.cols, 64);
        ASSERT_EQ(frame.rows, 48);
        // Below the moving square the picture is at most 103 grey: the white
        // stamp at (20, 20) is the only bright thing there.
        double brightest = 0;
        cv::minMaxLoc(frame(cv::Rect(20, 24, 40, 16)), nullptr, &brightest);
        EXPECT_GT(brightest, 180);
    }

    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(texts[std::size_t(i)], QString("Capturing - Image Nr:%1 - Please wait...").arg(i + 1));
    EXPECT_EQ(texts.back(), "50 frames archived (0 missed), at 25.00 frames/sec (40.00 ms/frame)");

    // The processing flag is set on the first frame and reset at the end; the
    // file name is kept as the capture file.
    const auto controls = Calls("sys", "control");
    std::vector<double> processing;
    for (const auto& call : controls) {
        if (call.code == mil::SysProcessing)
            processing.push_back(call.value);
    }
    EXPECT_EQ(processing, (std::vector<double>{mil::ProcessingActive, double(mil::Default)}));
    EXPECT_EQ(board->m_strCaptureFile, path);
    QFile ini(board->GetIniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains(path.toUtf8()));

    // A second recording at the same rate reports that rate, not a difference.
    statusTexts.clear();
    ASSERT_EQ(Record(dir.filePath("second.avi"), 5), 1);
    EXPECT_EQ(Texts().back(), "5 frames archived (0 missed), at 25.00 frames/sec (40.00 ms/frame)");
    EXPECT_EQ(ReadableFrames(dir.filePath("second.avi")), 5);
}

TEST_F(SequenceTest, FailuresToOpenTheFileGiveZeroAMessageAndNoFile)
{
    struct Case {
        const char* name;
        QString file;
        bool failExport;
        QString message;
    };
    const Case cases[] = {
        {"no name", "", false, "No Filename!"},
        {"missing folder", dir.filePath("missing/rec.avi"), false,
         kWriteError + "\r\n\r\n" + dir.filePath("missing/rec.avi") + ": No such file or directory"},
        {"library refuses", dir.filePath("refused.avi"), true, kWriteError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder::Instance().Clear();
        if (c.failExport)
            CMilSimulator::Instance().FailOperation("buf.exportsequence", {"export failed", "MbufExportSequence", {}});
        EXPECT_EQ(Record(c.file, 5), 0);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), c.message);
        if (!c.file.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(c.file));
        EXPECT_FALSE(board->IsCapturing());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(SequenceTest, ZeroFramesRecordNothingAndKeepAnEarlierFile)
{
    ASSERT_EQ(Record(path, 3), 1);
    const QByteArray before = Digest(path);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(Record(path, 0), 1);
    EXPECT_EQ(Digest(path), before);
    EXPECT_EQ(Texts().back(), "0 frames archived (0 missed), at 25.00 frames/sec (40.00 ms/frame)");

    const QString fresh = dir.filePath("fresh.avi");
    EXPECT_EQ(Record(fresh, 0), 1);
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

TEST_F(SequenceTest, StopRequestMidwayLeavesAReadableFileOfTheFramesSoFar)
{
    ASSERT_EQ(Record(path, 50, [this](int tick) {
                  if (tick == 11)
                      board->SetParameter(209, 0);
              }),
              1);
    // The frame of the tick that asked to stop still arrives.
    EXPECT_EQ(ReadableFrames(path), 11);
    EXPECT_EQ(Texts().back(), "11 frames archived (0 missed), at 25.00 frames/sec (40.00 ms/frame)");
}

TEST_F(SequenceTest, WhileRecordingASecondRecordingAndAFormatChangeAreRefused)
{
    int second = -1;
    BOOL reformatted = TRUE;
    ASSERT_EQ(Record(path, 8, [&](int tick) {
                  if (tick == 3) {
                      second = board->CaptureSequence(dir.filePath("other.avi").toUtf8().constData(), 2);
                      reformatted = board->SetCameraFormat("M_NTSC");
                  }
              }),
              1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(reformatted);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("other.avi")));
    EXPECT_EQ(ReadableFrames(path), 8);
}

TEST_F(SequenceTest, ExitDuringARecordingClosesTheFileBeforeFreeingTheBoard)
{
    ASSERT_EQ(Record(path, 50, [this](int tick) {
                  if (tick == 6)
                      board->Exit();
              }),
              1);
    EXPECT_FALSE(board->IsInitialised());
    EXPECT_EQ(ReadableFrames(path), 5);
    EXPECT_EQ(CMilSimulator::Instance().LiveObjects(), 0);
}

TEST_F(SequenceTest, SequenceBuffersStopAtTheFirstFailedAllocationAndOneIsGivenBack)
{
    // Three allocations succeed: two buffers are used.
    CMilSimulator::Instance().FailAllocation(mil::Role::Buffer, 3);
    ASSERT_EQ(Record(path, 6), 1);
    const auto starts = Calls("dig", "process");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.front().code, mil::ProcessStart);
    EXPECT_EQ(starts.front().value, 2.0);
    EXPECT_EQ(ReadableFrames(path), 6);

    // One allocation only: nothing is left to record into.
    CMilSimulator::Instance().FailAllocation(mil::Role::Buffer, 1);
    EXPECT_EQ(Record(dir.filePath("none.avi"), 6), 0);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.avi")));
}

TEST_F(SequenceTest, AFileSizeLimitGivesZeroAMessageAndLeavesTheEarlierFile)
{
    ASSERT_EQ(Record(path, 3), 1);
    const QByteArray before = Digest(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child records over the earlier file with writes beyond a few
        // kilobytes failing (the signal ignored, the write returns an error).
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        MessageBoxRecorder::Instance().Clear();
        const int result = Record(path, 50);
        const QString text = MessageBoxRecorder::Instance().LastText();
        const bool message = text.startsWith(kWriteError) && text.endsWith(path + ": File too large");
        const bool unchanged = Digest(path) == before;
        const bool onlyFile = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1;
        _exit(result == 0 && message && unchanged && onlyFile ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Digest(path), before);
}

} // namespace

namespace {

// The library's own thread delivers the frames: stamping, appending and the
// progress texts run there, the wait keeps the user interface running.
TEST_F(MilTest, RecordingInRealTimeWritesEveryArchivedFrameAndReportsThemInOrder)
{
    Start(SmallBoard(), false);
    ASSERT_TRUE(board->Init(window.get()));
    QTemporaryDir dir;
    const QString path = dir.filePath("live.avi");
    ASSERT_EQ(board->CaptureSequence(path.toUtf8().constData(), 10), 1);

    std::vector<QString> texts;
    {
        std::lock_guard lock(statusMutex);
        texts = statusTexts;
    }
    ASSERT_GE(texts.size(), 11u);
    const long archived = long(texts.size()) - 1; // frames that came before the stop count too
    for (long i = 0; i < archived; ++i)
        EXPECT_EQ(texts[std::size_t(i)], QString("Capturing - Image Nr:%1 - Please wait...").arg(i + 1));
    EXPECT_TRUE(texts.back().startsWith(QString("%1 frames archived").arg(archived))) << texts.back().toStdString();
    EXPECT_EQ(ReadableFrames(path), archived);
    board->Exit();
}

} // namespace
