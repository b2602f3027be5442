// Snapshots of the live test pattern: their times, re-entry, a source that
// sends nothing, the arming rules and frames of another size.
#include "tests/capture/GrabberFixture.h"
#include "tests/capture/TestPatternCamera.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace {

CFGDShow* g_grabber = nullptr;
double g_reentered = -1.0;
int g_reentryCalls = 0;
int SnapshotFromCallback(unsigned, long, long, long)
{
    ++g_reentryCalls;
    g_reentered = g_grabber->Snapshot(0);
    return 0;
}

// Frames that come while no snapshot waits reach only the live window, so the
// clock moves on only once the snapshot is waiting (a short delay on another
// thread); moving it first would let the frame slip past.
double SnapshotWhileClockMovesTo(CFGDShow* grabber, CManualClock& clock, double now)
{
    std::thread mover([&clock, now] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        clock.Set(now);
    });
    const double taken = grabber->Snapshot(0);
    mover.join();
    return taken;
}

} // namespace

using Snapshots = GrabberFixture;

TEST_F(Snapshots, BeforeInitASnapshotGivesZeroAndPlaysNothing)
{
    EXPECT_EQ(m_grabber->Snapshot(0), 0.0);
    EXPECT_EQ(m_sounds, 0);
}

TEST_F(Snapshots, EachSnapshotReturnsThePreviousSnapshotsTime)
{
    UseSource({64, 48, 24, 0.0}); // as fast as it can
    m_clock->Set(10.0);
    ASSERT_TRUE(Init());
    m_clock->Set(11.5);
    EXPECT_EQ(m_grabber->Snapshot(0), 0.0);
    m_clock->Set(12.25);
    EXPECT_DOUBLE_EQ(m_grabber->Snapshot(0), 1.5);
    EXPECT_DOUBLE_EQ(m_grabber->Snapshot(0), 2.25);
    EXPECT_EQ(m_sounds, 3);
    EXPECT_TRUE(m_grabber->IsSnap());
    EXPECT_TRUE(m_grabber->GetWnd()->isHidden()); // mode 0 hides the live window
    EXPECT_GE(TopRowNumber(m_image), 0);
    m_grabber->SetParameter(FGPARAM_SNAPSHOT_SOUND, 0);
    m_grabber->Snapshot(0);
    EXPECT_EQ(m_sounds, 3);
}

TEST_F(Snapshots, ASnapshotStartedInsideASnapshotReturnsZeroAtOnce)
{
    UseSource({32, 32, 24, 0.0});
    ASSERT_TRUE(Init());
    g_grabber = m_grabber.get();
    g_reentryCalls = 0;
    g_reentered = -1.0;
    m_grabber->SetCallBack(SnapshotFromCallback, nullptr);
    m_clock->Set(3.0);
    m_grabber->Snapshot(0);
    EXPECT_EQ(g_reentryCalls, 1); // the snapshot's own frame notice
    EXPECT_EQ(g_reentered, 0.0);
    m_clock->Set(4.0);
    EXPECT_DOUBLE_EQ(m_grabber->Snapshot(0), 3.0); // the re-entered one stored nothing
    m_grabber->SetCallBack(nullptr, nullptr);
}

TEST_F(Snapshots, WithoutAFrameFor500MsTheImageStaysAsItWas)
{
    // Paced by a clock that does not move: frame 0 comes at once, then none.
    UseSource({16, 16, 24, 25.0});
    ASSERT_TRUE(Init());
    m_grabber->Snapshot(0);
    ASSERT_EQ(TopRowNumber(m_image), 0);
    m_image.SetAllGray(77);
    const auto start = std::chrono::steady_clock::now();
    m_grabber->Snapshot(0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    EXPECT_EQ(m_image.GetPixel(8, 8), RGB(77, 77, 77));
    SnapshotWhileClockMovesTo(m_grabber.get(), *m_clock, 1.0); // frames 1..25 come due
    EXPECT_GE(TopRowNumber(m_image), 1);
}

TEST_F(Snapshots, LeftOutFramesNeverReachTheImage)
{
    UseSource({16, 16, 24, 10.0}, CTestPatternSource::Pattern::Discs, {1, 2});
    ASSERT_TRUE(Init());
    m_grabber->Snapshot(0);
    EXPECT_EQ(TopRowNumber(m_image), 0);
    // Frames 1, 2 and 3 come due; 1 and 2 are left out.
    SnapshotWhileClockMovesTo(m_grabber.get(), *m_clock, 0.35);
    EXPECT_EQ(TopRowNumber(m_image), 3);
}

TEST_F(Snapshots, WithoutCallbackOrWaiterFramesReachOnlyTheLiveWindow)
{
    UseSource({32, 24, 24, 0.0});
    ASSERT_TRUE(Init());
    m_image.SetAllGray(9);
    m_grabber->ContFrGr();
    EXPECT_FALSE(m_grabber->IsSnap());
    EXPECT_FALSE(m_grabber->GetWnd()->isHidden());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (m_grabber->GetPlayCap().GetPreview().IsEmpty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents();
    EXPECT_FALSE(m_grabber->GetPlayCap().GetPreview().IsEmpty());
    EXPECT_EQ(m_image.GetPixel(20, 20), RGB(9, 9, 9));
    EXPECT_EQ(m_grabber->GetPlayCap().GetSink().GetFramesCopied(), 0);
    // No notice reached the parent either.
    for (const auto& r : m_parent.received)
        EXPECT_NE(r.message, CFGDShow::m_MsgGrabber);
}

TEST_F(Snapshots, AFrameOfAnotherSizeRecreatesTheImageOnTheWaitingThread)
{
    UseSource({40, 30, 24, 0.0});
    ASSERT_TRUE(Init());
    // The program's image changed under the grabber: the next frame does not
    // fit, is dropped and counted, and the snapshot re-creates the image.
    m_image.InitDIB(10, 10, 8);
    const long copiedBefore = m_grabber->GetPlayCap().GetSink().GetFramesCopied();
    m_grabber->Snapshot(0);
    EXPECT_EQ(m_image.GetWidth(), 40u);
    EXPECT_EQ(m_image.GetHeight(), 30u);
    EXPECT_EQ(m_image.GetBitCount(), 24u);
    EXPECT_GE(m_grabber->GetDroppedFrames(), 1);
    // A frame was copied into the re-created image (which frame depends on
    // whether the snapshot restarted the source, so its number is not pinned).
    EXPECT_GT(m_grabber->GetPlayCap().GetSink().GetFramesCopied(), copiedBefore);
}

TEST_F(Snapshots, WhileGrabbingAFrameOfAnotherSizeIsResizedByTheUserInterfaceThread)
{
    UseSource({40, 30, 24, 0.0});
    ASSERT_TRUE(Init());
    static int frames = 0;
    frames = 0;
    m_grabber->SetCallBack([](unsigned, long, long, long) { return ++frames; }, nullptr);
    m_grabber->ContFrGr();
    ASSERT_TRUE(m_grabber->LockImage(1000));
    m_image.InitDIB(10, 10, 24);
    m_grabber->UnlockImage();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while ((m_image.GetWidth() != 40u || frames < 3) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents();
    EXPECT_EQ(m_image.GetWidth(), 40u);
    EXPECT_GE(frames, 3);
    m_grabber->SetCallBack(nullptr, nullptr);
}
