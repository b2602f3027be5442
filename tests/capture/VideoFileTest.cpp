// Single frames of a video file by number: jumps on an intra-coded and an
// inter-coded file, stepping with and without loop, percent positions and
// snapshot times.
#include "tests/capture/VideoFileFixture.h"

#include "capture/VideoFileGrabber.h"

using videotest::Kind;

namespace {

// The frame asked for and the frame seen are kept apart because they differ once the target lies
// past the end.
struct JumpCase {
    const char* what;
    long target;
    int shown; // -1: the last frame
};

} // namespace

class VideoFileJumps : public VideoFileFixture, public testing::WithParamInterface<Kind> {};

TEST_P(VideoFileJumps, EveryJumpShowsTheFrameAskedFor)
{
    const Kind kind = GetParam();
    // Grey saturates above frame 12.
    const int kFrames = kind == Kind::Grey ? 13 : 40;
    ASSERT_TRUE(InitWithFile(MakeFile(QStringLiteral("jumps.avi"), kind, kFrames)));
    ASSERT_EQ(m_grabber->GetParameter(FGPARAM_FRAME_COUNT), kFrames);
    // The order matters: all jumps run on one grabber, so each starts where the one before ended.
    // With 40 frames "back far" goes from 30 to 3, and "back from the end" starts at position 47
    // and goes to 20.
    const JumpCase cases[] = {
        {"forward by one", 1, 1},
        {"forward far", kFrames * 3 / 4, kFrames * 3 / 4},
        {"back far", 3, 3},
        {"back by one", 2, 2},
        {"last", kFrames - 1, -1},
        {"first", 0, 0},
        {"past the end", kFrames, -1},
        {"far past the end", kFrames + 7, -1},
        {"back from the end", kFrames / 2, kFrames / 2},
    };
    for (const JumpCase& c : cases) {
        m_grabber->SetParameter(FGPARAM_JUMP_TO_FRAME, c.target);
        EXPECT_EQ(Shown(kind), c.shown < 0 ? kFrames - 1 : c.shown) << c.what;
        // The position is the number asked for, even past the end: a jump to 47 in a file of 40
        // frames reports 47 while the picture is frame 39. The percentage must still not pass 100.
        EXPECT_EQ(m_grabber->GetParameter(FGPARAM_FRAME_POSITION), c.target) << c.what;
        EXPECT_LE(m_grabber->GetParameter(FGPARAM_POSITION_PERCENT), 100) << c.what;
    }
}

// The generated names become part of the test names, so a failure tells which coding it was.
INSTANTIATE_TEST_SUITE_P(BothCodings, VideoFileJumps, testing::Values(Kind::Grey, Kind::Blocks),
                         [](const auto& info) { return info.param == Kind::Grey ? "MJPG" : "Inter"; });

TEST_F(VideoFileFixture, NextStepsAndLoopsAtTheEnd)
{
    CVideoFileGrabber file;
    ASSERT_EQ(file.Open(MakeFile(QStringLiteral("next.avi"), Kind::Grey, 11)), 0);
    // The 11 frames have indexes 0 to 10, and index 11 stands for "past the end". Stepping from 10
    // gives 11 with or without loop; only a step from 11 differs, staying there without loop and
    // going to 1, not 0, with it.
    struct Case {
        long from;
        int loop;
        long to;
    } cases[] = {{0, 0, 1}, {9, 0, 10}, {10, 0, 11}, {11, 0, 11}, {11, 1, 1}, {10, 1, 11}};
    for (const Case& c : cases) {
        file.m_nFrameIndex = c.from;
        file.Next(c.loop);
        EXPECT_EQ(file.m_nFrameIndex, c.to) << c.from << " loop " << c.loop;
    }
    // The last index, 10, counts as 100 percent, so 5 gives 50. Index 11 would come to 110 and is
    // held at 100.
    struct Percent {
        long index;
        long percent;
    } percents[] = {{0, 0}, {5, 50}, {10, 100}, {11, 100}};
    for (const Percent& p : percents) {
        file.m_nFrameIndex = p.index;
        EXPECT_EQ(file.GetPositionPercent(), p.percent) << p.index;
    }
    // Opening again keeps the file and its position.
    file.m_nFrameIndex = 7;
    EXPECT_EQ(file.Open(Path(QStringLiteral("next.avi"))), 0);
    EXPECT_EQ(file.m_nFrameIndex, 7);
}

TEST_F(VideoFileFixture, MissingFileOrFolderIsReportedAndLeavesItClosed)
{
    CVideoFileGrabber file;
    // A folder exists on disk, yet it must be refused with the same text as a missing file.
    for (const QString& path : {Path(QStringLiteral("none.avi")), m_dir.path()}) {
        // Cleared for each path, so that the count of one below belongs to this Open alone.
        MessageBoxRecorder::Instance().Clear();
        EXPECT_NE(file.Open(path), 0);
        EXPECT_FALSE(file.IsOpen());
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
        EXPECT_TRUE(MessageBoxRecorder::Instance().Requests().front().text.startsWith(
            QStringLiteral("The specified input file does not exist.")));
    }
    // This file exists, so it gets past the check for a missing file and fails at loading, which
    // has its own message with the path in it.
    QFile junk(Path(QStringLiteral("junk.avi")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a video at all");
    // Closing writes out the buffered bytes before Open reads the file.
    junk.close();
    MessageBoxRecorder::Instance().Clear();
    EXPECT_NE(file.Open(junk.fileName()), 0);
    EXPECT_FALSE(file.IsOpen());
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().front().text,
              QStringLiteral("Could not load the media file:") + junk.fileName());
}

TEST_F(VideoFileFixture, SnapshotsStepThroughTheFileWithTheirFileTimes)
{
    ASSERT_TRUE(InitWithFile(MakeFile(QStringLiteral("snap.avi"), Kind::Grey, 6, 25.0)));
    EXPECT_DOUBLE_EQ(m_grabber->GetFramesPerSec(0), 25.0);
    // The snap flag is set from the start: each snapshot takes the next frame.
    struct Step {
        // With six frames the last index is 5, so the percentage is index · 100 / 5: index 1 gives
        // 20. The end is reached twice to show that further snapshots stay at index 6.
        long index;
        long percent;
    } steps[] = {{1, 20}, {2, 40}, {3, 60}, {4, 80}, {5, 100}, {6, 100}, {6, 100}};
    for (const Step& s : steps) {
        // The time is the index divided by the frame rate, so index 6 gives 6 / 25 = 0.24 s
        // although no frame 6 exists; the picture stays at frame 5.
        EXPECT_DOUBLE_EQ(m_grabber->Snapshot(0), s.index / 25.0) << s.index;
        EXPECT_EQ(m_grabber->GetParameter(FGPARAM_FRAME_POSITION), s.index);
        EXPECT_EQ(m_grabber->GetParameter(FGPARAM_POSITION_PERCENT), s.percent);
        EXPECT_EQ(Shown(Kind::Grey), std::min<long>(s.index, 5));
    }
    // With loop the end restarts at frame 1.
    m_grabber->m_nLoop = 1;
    // The index was left at 6, past the end, so this snapshot wraps to 1 and its time falls back
    // to 0.04 s.
    EXPECT_DOUBLE_EQ(m_grabber->Snapshot(0), 1 / 25.0);
    EXPECT_EQ(Shown(Kind::Grey), 1);
}

TEST_F(VideoFileFixture, SnapshotOfAFileThatCannotBeOpenedGivesFourHundredthsAndSaysSo)
{
    ASSERT_TRUE(InitWithFile(MakeFile(QStringLiteral("gone.avi"), Kind::Grey, 3)));
    // The grabber starts with a good file so that Init succeeds. Freeing the graph before the path
    // changes makes the snapshot itself meet the missing file, and the recorder is cleared so that
    // only its message counts.
    m_grabber->FreeGraph();
    m_grabber->m_strInputFile = Path(QStringLiteral("missing.avi"));
    MessageBoxRecorder::Instance().Clear();
    EXPECT_DOUBLE_EQ(m_grabber->Snapshot(0), 0.04);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
}
