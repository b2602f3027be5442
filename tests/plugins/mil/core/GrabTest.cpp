/*
 * Tests grabbing on the simulated board, from single snapshots and live video to zoom, format
 * changes, error reports and overlay drawing. The simulator numbers its frames and can draw any of
 * them again, so a test can tell exactly which frame reached an image. Time moves when a test
 * calls Step or when the board itself waits for a frame. Notices, message boxes and status texts
 * are gathered by the fixture and compared afterwards.
 */
#include "tests/plugins/mil/core/MilFixture.h"

#include "plugins/mil/core/DCFDlg.h"
#include "tests/common/TestSupport.h"
#include "data/engine/DC.h"

#include <QPainter>

#include <cmath>

using namespace miltest;
using mil::CMilSimulator;

namespace {

// Draws the expected pixels with the simulator's own renderer. Size and depth must match the
// fixture's test format. Rows are 64 bytes without padding, so pixel (x, y) is at y * 64 + x.
std::vector<unsigned char> Rendered(long frame, int channel = 0)
{
    std::vector<unsigned char> pixels(64 * 48);
    CMilSimulator::RenderFrame(frame, channel, mil::MilFormat{64, 48, 1, 8, 25.0}, pixels.data());
    return pixels;
}

TEST_F(MilTest, DoubleBufferedSnapshotsShowTheLastCompleteFrame)
{
    ASSERT_TRUE(board->Init(window.get()));
    for (long frame = 1; frame <= 3; ++frame) {
        // Without an image the snapshot goes to the display and returns before its frame has
        // arrived. In round 1 the readable buffer still gives number 0; the Step then delivers
        // frame 1, which round 2 reads.
        ASSERT_EQ(board->Snapshot(nullptr), 1);
        // The grab just asked for has not ended; the readable buffer holds
        // the frame before it.
        EXPECT_EQ(CMilSimulator::FrameNumberOf(board->GetHostAddress(), 1), frame - 1);
        CMilSimulator::Instance().Step(1);
    }
    EXPECT_TRUE(board->IsDisplayed());
    EXPECT_TRUE(board->IsHalted());
}

TEST_F(MilTest, SnapshotIntoAnImageWaitsForItsFrame)
{
    ASSERT_TRUE(board->Init(window.get()));
    CDIB image;
    // The test never steps the simulator, so Snapshot has to bring in the frame itself. The second
    // round shows that it does not hand out the first frame again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(board->Snapshot(&image), 1);
        const long frame = CMilSimulator::Instance().FramesDelivered();
        EXPECT_EQ(FrameOf(image), frame);
        const auto expected = Rendered(frame);
        // Rows are compared one at a time through GetPixelAddr, so the row order and padding of
        // the image do not matter.
        for (int y = 0; y < 48; ++y)
            ASSERT_EQ(0, std::memcmp(image.GetPixelAddr(0, y), expected.data() + y * 64, 64)) << y;
    }
    EXPECT_FALSE(board->IsDisplayed());
}

TEST_F(MilTest, SnapshotDuringLiveVideoHaltsItAndGivesTheLastLiveFrame)
{
    ASSERT_TRUE(board->Init(window.get()));
    board->StartGrab();
    EXPECT_FALSE(board->IsHalted());
    CMilSimulator::Instance().Step(5);
    CDIB image;
    ASSERT_EQ(board->Snapshot(&image), 1);
    EXPECT_TRUE(board->IsHalted());
    // Five frames were delivered live. The snapshot takes the fifth and does not ask for a sixth.
    EXPECT_EQ(FrameOf(image), 5);
    EXPECT_EQ(Calls("dig", "halt").size(), 1u);
    EXPECT_EQ(CMilSimulator::Instance().FramesDelivered(), 5); // no new grab
}

TEST_F(MilTest, OddLutInvertsEightBitSnapshots)
{
    ASSERT_TRUE(board->Init(window.get()));
    board->SetLut(3);
    CDIB image;
    ASSERT_EQ(board->Snapshot(&image), 1);
    const auto expected = Rendered(1);
    for (int x = 0; x < 64; ++x)
        ASSERT_EQ(image.GetPixelAddr(0, 10)[x], BYTE(~expected[10 * 64 + x])) << x;
    // An even value turns the inversion off again. This is the second snapshot, so it is compared
    // with frame 2.
    board->SetLut(2);
    ASSERT_EQ(board->Snapshot(&image), 1);
    EXPECT_EQ(image.GetPixelAddr(0, 10)[5], Rendered(2)[10 * 64 + 5]);
}

TEST_F(MilTest, ModeOneGivesTheTwoUpRotatedImage)
{
    ASSERT_TRUE(board->Init(window.get()));
    board->SetMode(1);
    CDIB image;
    ASSERT_EQ(board->Snapshot(&image), 1);
    // Each 64 x 48 frame is turned to 48 x 64 and two stand side by side, giving 96 x 64. The size
    // is asserted because the pixel addresses below rely on it.
    ASSERT_EQ(image.GetWidth(), 96u);
    ASSERT_EQ(image.GetHeight(), 64u);
    ASSERT_EQ(board->Snapshot(&image), 1);
    // Left half from frame 1, right half from frame 2: buffer column x,
    // bottom to top, is image row x.
    const auto first = Rendered(1);
    const auto second = Rendered(2);
    for (int x : {0, 7, 63}) {
        for (int i : {0, 20, 47}) {
            // Image pixel (i, x) comes from column x and row 47 - i of the frame. For i = 20 and x
            // = 7 that is row 27, offset 27 * 64 + 7 = 1735.
            EXPECT_EQ(image.GetPixelAddr(i, x)[0], first[(47 - i) * 64 + x]);
            EXPECT_EQ(image.GetPixelAddr(48 + i, x)[0], second[(47 - i) * 64 + x]);
        }
    }
}

TEST_F(MilTest, GrabEndHookFillsThePendingImageAndAnnouncesIt)
{
    mil::MilConfig config = SmallBoard(mil::BoardMeteorII1394, mil::Family24);
    // With this mode on, Snapshot returns at once and the image is filled when a grab ends. That
    // is why no notice 23 has come before the first Step.
    config.grabEndMode = mil::Enable;
    Start(config);
    ASSERT_TRUE(board->Init(window.get()));
    CDIB image;
    ASSERT_EQ(board->Snapshot(&image), 1);
    EXPECT_EQ(Count23(), 0);
    // With double buffering one grab may be pending; a request beyond that does nothing.
    ASSERT_EQ(board->Snapshot(&image), 1);
    ASSERT_EQ(board->Snapshot(&image), 1);
    EXPECT_EQ(Calls("dig", "grab").size(), 2u);
    CMilSimulator::Instance().Step(1);
    EXPECT_EQ(Count23(), 1);
    CMilSimulator::Instance().Step(1);
    EXPECT_EQ(Count23(), 2);
    // Two frames have been delivered, but the image holds the one before the newest, as double
    // buffering gives it.
    EXPECT_EQ(FrameOf(image), 1);
}

TEST_F(MilTest, FrameRateIsMeasuredOnTheLibraryTimer)
{
    mil::MilConfig config = SmallBoard();
    // The format runs at 30 so that a measured rate can be told from the 25 reported until enough
    // frames have passed.
    for (auto& [name, format] : config.formats)
        format.rate = 30.0;
    Start(config);
    ASSERT_TRUE(board->Init(window.get()));
    EXPECT_DOUBLE_EQ(board->GetFramesPerSec(), 25.0);
    board->StartGrab();
    EXPECT_DOUBLE_EQ(board->GetFramesPerSec(), 25.0);
    CMilSimulator::Instance().Step(12);
    EXPECT_NEAR(board->GetFramesPerSec(), 30.0, 0.01);
}

TEST_F(MilTest, ZoomChangesAreAnnouncedOnce)
{
    ASSERT_TRUE(board->Init(window.get()));
    // A new board already has zoom 1, so setting it again must send nothing.
    board->SetZoom(1);
    EXPECT_TRUE(notices.empty());
    board->SetZoom(2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, 20);
    board->StartGrab();
    CMilSimulator::Instance().Step(3);
    auto* view = static_cast<QWidget*>(CMilSimulator::Instance().DisplayView(board->GetDisplay()));
    ASSERT_NE(view, nullptr);
    // The window is larger than the zoomed frame, so it has an uncovered border. Point (120, 90)
    // lies inside 128 x 96 and (140, 110) outside.
    window->resize(160, 120);
    window->show();
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    SaveScreenshot(shot, "mil-live-zoom2.png");
    // Zoom 2: the 64 x 48 frame covers 128 x 96, black beyond it.
    EXPECT_NE(shot.pixelColor(120, 90), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(140, 110), QColor(Qt::black));
}

TEST_F(MilTest, FormatChangeRestartsLiveVideoAndAnnouncesIt)
{
    ASSERT_TRUE(board->Init(window.get()));
    board->StartGrab();
    EXPECT_TRUE(board->SetCameraFormat("M_PAL"));
    EXPECT_FALSE(board->IsHalted());
    EXPECT_EQ(formatNotices, std::vector<int>{5});
    EXPECT_EQ(board->GetParameter(4352), 6);

    CDIB image;
    // This snapshot halts live video. The first format change came with video running and gave
    // notice 5; the next comes with it halted and gives 6.
    board->Snapshot(&image);
    board->SetParameter(4352, 9); // "M_RS170" by index
    EXPECT_EQ(board->GetCameraFormat(), "M_RS170");
    EXPECT_EQ(formatNotices, (std::vector<int>{5, 6}));
    board->SetParameter(4352, 9); // the same index re-opens nothing
    EXPECT_EQ(formatNotices.size(), 2u);

    // The answer is set up first because SetCameraFormat blocks in the modal dialog, whose event
    // loop then runs the timer. Rejecting the dialog makes the board fall back to "M_DEFAULT" and
    // stay open.
    WhenModal<CDCFDlg>([](CDCFDlg* dialog) { dialog->reject(); });
    EXPECT_TRUE(board->SetCameraFormat("M_UNKNOWN"));
    EXPECT_EQ(board->GetCameraFormat(), "M_DEFAULT");
    EXPECT_TRUE(board->IsInitialised());
}

TEST_F(MilTest, LibraryErrorsReachTheUserAsBoxOrStatusText)
{
    const mil::MilError error{"Operation error", "MdigChannel", {"first", "second"}};
    ASSERT_TRUE(board->Init(window.get()));
    MessageBoxRecorder::Instance().Clear();
    CMilSimulator::Instance().FailOperation("dig.channel", error);
    board->SetInpChannel(1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Operation error\nMdigChannel\nfirst\nsecond");

    // With the flag at 0 the same error goes to the status text, its parts joined by " - " and not
    // by line breaks. The box count at the end is still 1, from the error above.
    board->m_nShowError = 0;
    CMilSimulator::Instance().FailOperation("dig.channel", error);
    board->SetInpChannel(2);
    CMilSimulator::Instance().FailOperation("dig.channel", mil::MilError{"Other", "MdigChannel", {}});
    board->SetInpChannel(1);
    EXPECT_EQ(statusTexts, (std::vector<QString>{"Operation error - MdigChannel - first - second",
                                                 "Other - MdigChannel"}));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
}

} // namespace

namespace {

TEST_F(MilTest, OverlayDrawingShowsOverLiveVideoWithTheKeyColourTransparent)
{
    ASSERT_TRUE(board->Init(window.get()));
    EXPECT_EQ(board->GetDC(), nullptr); // no display shown yet
    board->StartGrab();
    CMilSimulator::Instance().Step(2);
    CDC* dc = board->GetDC();
    ASSERT_NE(dc, nullptr);
    // The context counts its users: two GetDC calls need two ReleaseDC calls, and only the last
    // one deletes the context and marks the buffer as modified.
    EXPECT_EQ(board->GetDC(), dc); // the same for a second user
    dc->GetPainter()->fillRect(QRect(2, 2, 10, 10), QColor(255, 0, 0));
    board->ReleaseDC(dc);
    EXPECT_EQ(Calls("buf", "control").size(), 1u); // still one user: nothing deleted
    board->ReleaseDC(dc);
    EXPECT_TRUE(HasCall("buf", "control", mil::BufDcDelete, 0));
    EXPECT_TRUE(HasCall("buf", "control", mil::BufModified, 0));

    window->resize(64, 48);
    window->show();
    QApplication::processEvents();
    QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(30, 40), QColor(Qt::black)); // video through the key colour

    board->ClearOverlay();
    // The view repaints through the event loop, so events are processed before the window is
    // grabbed again.
    QApplication::processEvents();
    shot = window->grab().toImage();
    EXPECT_NE(shot.pixelColor(5, 5), QColor(255, 0, 0));
}

} // namespace
