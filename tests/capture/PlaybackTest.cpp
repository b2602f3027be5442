// Playing a video file: positions during playback and after it stops, the
// end of the file with and without loop, leaving playback when the player
// closes, and a player that could not open its file.
#include "tests/capture/VideoFileFixture.h"

#include "capture/PlayVideo.h"

#include <QPointer>

using videotest::Kind;

TEST_F(VideoFileFixture, ParametersFollowThePlayerWhilePlayingAndTheFrameAfterASnapshot)
{
    ASSERT_TRUE(InitWithFile(MakeFile(QStringLiteral("play.avi"), Kind::Blocks, 60, 50.0)));
    m_grabber->ContFrGr();
    EXPECT_FALSE(m_grabber->IsSnap());
    ASSERT_TRUE(WaitFor([&] { return m_grabber->GetParameter(FGPARAM_FRAME_POSITION) >= 20; }));
    const long during = m_grabber->GetParameter(FGPARAM_FRAME_POSITION);
    EXPECT_EQ(m_grabber->GetParameter(FGPARAM_FRAME_COUNT), 60);
    EXPECT_NEAR(m_grabber->GetParameter(FGPARAM_POSITION_PERCENT), during * 100 / 59, 3);
    // A snapshot stops playback on the frame shown and takes that frame.
    const double time = m_grabber->Snapshot(0);
    const long stopped = m_grabber->GetParameter(FGPARAM_FRAME_POSITION);
    EXPECT_GE(stopped, during);
    EXPECT_DOUBLE_EQ(time, stopped / 50.0);
    EXPECT_EQ(Shown(Kind::Blocks), stopped);
    EXPECT_EQ(m_grabber->GetPlayVideo().GetState(), 1);
    // Playing on starts where the snapshots stand.
    m_grabber->SetParameter(FGPARAM_JUMP_TO_FRAME, 5);
    m_grabber->ContFrGr();
    ASSERT_TRUE(WaitFor([&] { return m_grabber->GetParameter(FGPARAM_FRAME_POSITION) >= 6; }));
    m_grabber->Snapshot(0);
    EXPECT_LT(m_grabber->GetParameter(FGPARAM_FRAME_POSITION), stopped);
}

TEST_F(VideoFileFixture, EndOfFileWithLoopRewindsSilentlyWithoutLoopTellsTheParent)
{
    const QString path = MakeFile(QStringLiteral("end.avi"), Kind::Grey, 10, 100.0);
    for (int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        m_parent.received.clear();
        if (!m_grabber->IsInit())
            ASSERT_TRUE(InitWithFile(path));
        m_grabber->m_nLoop = loop;
        m_grabber->ContFrGr();
        if (loop == 0) {
            ASSERT_TRUE(WaitFor([&] { return CountToParent(6) == 1; }));
            EXPECT_EQ(m_grabber->GetParameter(FGPARAM_POSITION_PERCENT), 100);
            EXPECT_EQ(m_grabber->GetParameter(FGPARAM_FRAME_POSITION), 9);
            m_grabber->Snapshot(0);
        } else {
            // Several ends pass: the position falls back each time.
            int rewinds = 0;
            long last = 0;
            ASSERT_TRUE(WaitFor([&] {
                const long now = m_grabber->GetParameter(FGPARAM_FRAME_POSITION);
                rewinds += now < last ? 1 : 0;
                last = now;
                return rewinds >= 2;
            }));
            EXPECT_EQ(CountToParent(6), 0);
        }
    }
}

TEST_F(VideoFileFixture, ClosingThePlayerKeepsPlaybackOnlyForTheVideoFileSource)
{
    const QString path = MakeFile(QStringLiteral("close.avi"), Kind::Grey, 5);
    // Source 0: the dialog goes, the file stays.
    ASSERT_TRUE(InitWithFile(path));
    ASSERT_NE(m_grabber->GetVideoFileDlg(), nullptr);
    m_grabber->GetVideoFileDlg()->reject();
    ASSERT_TRUE(WaitFor([&] { return m_grabber->GetVideoFileDlg() == nullptr; }));
    EXPECT_TRUE(m_grabber->IsPlayback());
    EXPECT_TRUE(m_grabber->GetVideoFileGrabber().IsOpen());
    m_grabber->Exit();

    // The camera playing a file: closing the player goes back to live video.
    m_grabber->SetVideoSource(FG_SOURCE_WDM);
    UseSource({32, 24, 24, 0.0});
    ASSERT_TRUE(Init());
    m_grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, path);
    m_grabber->SetParameter(FGPARAM_PLAYBACK, 1);
    ASSERT_TRUE(m_grabber->IsPlayback());
    EXPECT_EQ(m_image.GetWidth(), 160u);
    ASSERT_NE(m_grabber->GetVideoFileDlg(), nullptr);
    m_main.received.clear();
    m_grabber->GetVideoFileDlg()->reject();
    ASSERT_TRUE(WaitFor([&] { return m_grabber->GetVideoFileDlg() == nullptr; }));
    EXPECT_FALSE(m_grabber->IsPlayback());
    EXPECT_FALSE(m_grabber->GetVideoFileGrabber().IsOpen());
    EXPECT_EQ(m_image.GetWidth(), 32u);
    const bool toldMain = std::any_of(m_main.received.begin(), m_main.received.end(), [](const auto& m) {
        return m.message == CFGDShow::m_msgGrabbixToApp && m.wParam == 7;
    });
    EXPECT_TRUE(toldMain);
}

TEST_F(VideoFileFixture, LoadingRulesForMissingAndSameFiles)
{
    const QString path = MakeFile(QStringLiteral("load.avi"), Kind::Grey, 8);
    ASSERT_TRUE(InitWithFile(path));
    m_grabber->Snapshot(0);
    m_grabber->Snapshot(0);
    const long before = m_grabber->GetParameter(FGPARAM_FRAME_POSITION);
    m_grabber->m_bPlayback = TRUE;
    m_grabber->LoadFile(path); // the file already playing: nothing
    EXPECT_EQ(m_grabber->GetParameter(FGPARAM_FRAME_POSITION), before);
    for (const QString& bad : {m_dir.path(), Path(QStringLiteral("none.avi"))}) {
        MessageBoxRecorder::Instance().Clear();
        m_grabber->LoadFile(bad);
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
        EXPECT_EQ(MessageBoxRecorder::Instance().Requests().front().text,
                  QStringLiteral("Error - Video File does not exists!"));
    }
    EXPECT_EQ(m_grabber->m_strInputFile, path);
}

TEST(PlayVideo, AFileThatCannotBeRenderedLeavesNothingBehind)
{
    QTemporaryDir dir;
    CPlayVideo player;
    EXPECT_EQ(player.Open(QString(), nullptr), 1);
    EXPECT_FALSE(player.HasGraph());
    QFile junk(dir.filePath(QStringLiteral("junk.avi")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    junk.close();
    EXPECT_NE(player.Open(junk.fileName(), nullptr), 0);
    EXPECT_FALSE(player.HasGraph());
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().back().text,
              QStringLiteral("Could not render the file: ") + junk.fileName());
    // The next Open is a real one, not a success with nothing behind it.
    const QString good = dir.filePath(QStringLiteral("good.avi"));
    ASSERT_TRUE(videotest::MakeVideo(good, Kind::Grey, 4));
    EXPECT_EQ(player.Open(good, nullptr), 0);
    EXPECT_TRUE(player.HasGraph());
    EXPECT_EQ(player.GetFrameCount(), 4);
    // A second Open keeps the first file.
    EXPECT_EQ(player.Open(junk.fileName(), nullptr), 0);
    EXPECT_EQ(player.GetFrameCount(), 4);
}

TEST_F(VideoFileFixture, AnotherPlayerClosingLeavesTheGrabbersOwnAndNoPlayerOutlivesItsGrabber)
{
    ASSERT_TRUE(InitWithFile(MakeFile(QStringLiteral("two.avi"), Kind::Grey, 5)));
    CVideoFileDlg* own = m_grabber->GetVideoFileDlg();
    ASSERT_NE(own, nullptr);

    // A second player on the same grabber is closed by the user.
    QPointer<CVideoFileDlg> second = new CVideoFileDlg(m_grabber.get(), &m_main);
    second->show();
    second->reject();
    ASSERT_TRUE(WaitFor([&] { return second.isNull(); }));
    EXPECT_EQ(m_grabber->GetVideoFileDlg(), own);
    EXPECT_TRUE(m_grabber->IsPlayback());

    // The grabber goes while a player of its own and another one are open:
    // both go with it.
    QPointer<CVideoFileDlg> ownLeft = own;
    QPointer<CVideoFileDlg> third = new CVideoFileDlg(m_grabber.get(), &m_main);
    m_grabber->Exit();
    m_grabber.reset();
    EXPECT_TRUE(ownLeft.isNull());
    EXPECT_TRUE(third.isNull());
    for (const QPointer<CVideoFileDlg>& left : {ownLeft, third})
        if (!left.isNull())
            left->setParent(nullptr); // left behind: it would reach the gone grabber
    m_grabber = std::make_unique<CFGDShow>();
}
