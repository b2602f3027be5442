// The image lock under load: frames at full speed against readers on other
// threads and on the user-interface thread.
#include "tests/capture/GrabberFixture.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Every byte of the image equals the first one.
bool Whole(const CDIB& image)
{
    // The caller must hold the image lock. Flat frames have one value in all bytes, so two
    // different bytes mean parts of two frames. An image of no bytes or one byte counts as whole.
    const BYTE* bits = image.GetLPDIBBITS();
    const std::size_t size = image.GetSize();
    for (std::size_t i = 1; i < size; ++i)
        if (bits[i] != bits[0])
            return false;
    return true;
}

// The callback lambda captures nothing, so it counts in this global, which the test resets before
// the frames start.
std::atomic<int> g_callbacks{0};

} // namespace

using ImageLock = GrabberFixture;

TEST_F(ImageLock, NoTornFrameWhileReadersLockAndCheckEveryByte)
{
    // Nothing moves the fixture's manual clock in this test, so the rate of 0.0 has to deliver
    // frames without waiting for clock time.
    UseSource({320, 240, 24, 0.0}, CTestPatternSource::Pattern::Flat);
    ASSERT_TRUE(Init());
    g_callbacks = 0;
    m_grabber->SetCallBack([](unsigned, long, long, long) { return ++g_callbacks; }, nullptr);
    m_grabber->ContFrGr();

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, checks{0};
    auto reader = [&] {
        while (!stop) {
            // A lock not obtained within the timeout is simply tried again and not counted, so
            // checks holds only the images really read.
            if (m_grabber->LockImage(100)) {
                if (!Whole(m_image))
                    ++torn;
                ++checks;
                m_grabber->UnlockImage();
            }
        }
    };
    std::thread a(reader), b(reader);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int uiChecks = 0;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        if (m_grabber->LockImage(100)) {
            // The lock is recursive for its owner.
            ASSERT_TRUE(m_grabber->LockImage(0));
            // This undoes only the inner lock. The outer one still covers the check below, and the
            // second UnlockImage lets the other threads in.
            m_grabber->UnlockImage();
            if (!Whole(m_image))
                ++torn;
            ++uiChecks;
            m_grabber->UnlockImage();
        }
    }
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    a.join();
    b.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(checks, 0);
    EXPECT_GT(uiChecks, 0);
    EXPECT_GT(g_callbacks, 0);
    // With fewer than two frames copied nothing could have been torn, and a count of 0 would prove
    // nothing.
    EXPECT_GT(m_grabber->GetPlayCap().GetSink().GetFramesCopied(), 1);
    m_grabber->SetCallBack(nullptr, nullptr);
}

TEST_F(ImageLock, AReaderHoldingTheLockMakesTheSinkDropAndCount)
{
    UseSource({64, 48, 24, 0.0}, CTestPatternSource::Pattern::Flat);
    ASSERT_TRUE(Init());
    m_grabber->SetCallBack([](unsigned, long, long, long) { return 0; }, nullptr);
    m_grabber->ContFrGr();
    std::atomic<bool> held{false};
    std::thread holder([&] {
        ASSERT_TRUE(m_grabber->LockImage(1000));
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        m_grabber->UnlockImage();
    });
    // The count is read only once the holder has the lock. Frames that arrive while it sleeps for
    // 200 ms cannot be copied and must raise the dropped count above that value.
    while (!held)
        std::this_thread::yield();
    const int before = m_grabber->GetDroppedFrames();
    holder.join();
    EXPECT_GT(m_grabber->GetDroppedFrames(), before);
    m_grabber->SetCallBack(nullptr, nullptr);
}

TEST(ImageMutex, AReleaseByAnotherThreadIsRefused)
{
    CImageMutex mutex;
    ASSERT_TRUE(mutex.Lock(0));
    // Starts as true, so false can only be the answer of the refused Unlock. The lock belongs to
    // the thread that took it and stays with it until that thread releases it.
    bool released = true;
    std::thread other([&] { released = mutex.Unlock(); });
    other.join();
    EXPECT_FALSE(released);
    EXPECT_TRUE(mutex.IsOwned());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.IsOwned());
}
