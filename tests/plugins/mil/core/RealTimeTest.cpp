/*
 * Runs the board against frames that arrive by themselves at 100 per second, in each combination
 * of grab-end mode and double buffering. Each test writes Mil.ini before Init, then takes
 * snapshots while Pump keeps the event loop turning. IsWholeFrame checks that a picture was not
 * mixed from two frames, and the recorded notices show whether grab-end announcements match the
 * grabs.
 */
#include "tests/plugins/mil/core/MilFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstring>

using namespace miltest;
using mil::CMilSimulator;

namespace {

// A whole frame: every pixel as frame n of its channel renders it.
bool IsWholeFrame(CDIB& image)
{
    // Frame number and channel are read from the picture itself, then that frame is rendered again
    // for comparison. Rows mixed in from another frame differ from the rendering and fail.
    const long frame = FrameOf(image);
    const int channel = CMilSimulator::ChannelOf(image.GetPixelAddr(0, 0), 1);
    std::vector<unsigned char> expected(64 * 48);
    CMilSimulator::RenderFrame(frame, channel, mil::MilFormat{64, 48, 1, 8, 25.0}, expected.data());
    // The expected rows lie 64 bytes apart without gaps; the image is asked for each row's
    // address, so its own row layout does not matter.
    for (int y = 0; y < 48; ++y) {
        if (std::memcmp(image.GetPixelAddr(0, y), expected.data() + y * 64, 64) != 0)
            return false;
    }
    return true;
}

void Pump(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Events must be processed on this thread for queued work to run; the short sleep leaves time
    // to the thread delivering frames.
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
}

struct RealTimeCase {
    long grabEndMode;
    int doubleBuffer;
};

class RealTime : public MilTest, public testing::WithParamInterface<RealTimeCase> {};

TEST_P(RealTime, LiveVideoSnapshotsAndChannelsAlternateWhileFramesArrive)
{
    const RealTimeCase c = GetParam();
    mil::MilConfig config = SmallBoard(mil::BoardMeteorII1394, mil::Family27);
    config.grabEndMode = c.grabEndMode;
    for (auto& [name, format] : config.formats)
        format.rate = 100.0;
    Start(config, false);
    {
        // The inner scope closes the file, flushing it to disk before Init reads it.
        QFile ini(GetTorvexDataFolder() + "Mil.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QString("[MIL]\nDelay=5\nDoubleBuffer=%1\n").arg(c.doubleBuffer).toUtf8());
    }
    ASSERT_TRUE(board->Init(window.get()));
    CDIB image;
    for (int round = 0; round < 12; ++round) {
        board->StartGrab();
        Pump(40);
        ASSERT_EQ(board->Snapshot(&image), 1);
        if (c.grabEndMode == mil::Enable)
            Pump(60); // the grab-end task would fill a pending image (none on this family)
        EXPECT_TRUE(IsWholeFrame(image)) << round;
        board->SetInpChannel(BYTE(round % 3));
        ASSERT_EQ(board->Snapshot(nullptr), 1);
        Pump(30);
        if (round == 6) {
            // Seven rounds of 40 + 30 ms allow about 49 frames at 100 per second; asking for more
            // than 10 leaves room for a slow machine.
            EXPECT_GT(CMilSimulator::Instance().FramesDelivered(), 10);
        }
    }
    board->StartGrab();
    Pump(20);
    board->Exit();
    // Live video was running when Exit was called, so a late callback would add to this count
    // during the next wait.
    const size_t after = notices.size();
    Pump(60);
    EXPECT_EQ(notices.size(), after); // nothing runs after Exit
    // The family has a grab-end hook only outside 27; on 27 no frame notices.
    EXPECT_EQ(Count23(), 0);
}

TEST_P(RealTime, EverySingleGrabIsAnnouncedOnce)
{
    const RealTimeCase c = GetParam();
    mil::MilConfig config = SmallBoard(mil::BoardMeteorII1394, mil::Family24);
    config.grabEndMode = c.grabEndMode;
    for (auto& [name, format] : config.formats)
        format.rate = 100.0;
    Start(config, false);
    {
        QFile ini(GetTorvexDataFolder() + "Mil.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QString("[MIL]\nDelay=5\nDoubleBuffer=%1\n").arg(c.doubleBuffer).toUtf8());
    }
    ASSERT_TRUE(board->Init(window.get()));
    CDIB image;
    int grabs = 0;
    for (int round = 0; round < 10; ++round) {
        // The grabs are counted from the recorded calls, so the test does not assume how many one
        // snapshot issues.
        const size_t before = Calls("dig", "grab").size();
        ASSERT_EQ(board->Snapshot(&image), 1);
        grabs += int(Calls("dig", "grab").size() - before);
        // The notice may come after Snapshot returns, so it is awaited for about two seconds at
        // most. The equality check afterwards also catches surplus notices.
        for (int waited = 0; waited < 2000 && Count23() < grabs; waited += 10)
            Pump(10);
        EXPECT_TRUE(IsWholeFrame(image)) << round;
        EXPECT_EQ(Count23(), grabs) << round;
    }
    board->Exit();
}

INSTANTIATE_TEST_SUITE_P(Modes, RealTime,
                         testing::Values(RealTimeCase{mil::Disable, 1}, RealTimeCase{mil::Disable, 0},
                                         RealTimeCase{mil::Enable, 1}, RealTimeCase{mil::Enable, 0}));

} // namespace
