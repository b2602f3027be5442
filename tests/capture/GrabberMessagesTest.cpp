// The notices that reach the live window and what the grabber sends on.
#include "tests/capture/GrabberFixture.h"

#include "platform/messages/RegisteredMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QCoreApplication>

#include <thread>

namespace {

// What CountCalls saw last. The values outlive a test, so a test that counts sets g_calls to 0
// first.
int g_calls = 0;
long g_user = 0;
// Counts only code 100, the frame notice, but keeps the user value of whichever call came last.
int CountCalls(unsigned code, long, long, long user)
{
    if (code == 100)
        ++g_calls;
    g_user = user;
    return 0;
}

// The code and argument of each message with this id, in order of arrival, so that a comparison
// with a list also catches an extra message.
std::vector<std::pair<WPARAM, LPARAM>> Of(const RecordingWidget& w, UINT message)
{
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const auto& r : w.received)
        if (r.message == message)
            out.emplace_back(r.wParam, r.lParam);
    return out;
}

} // namespace

using GrabberMessages = GrabberFixture;

TEST_F(GrabberMessages, EachGrabberCodeReachesTheWindowAndCodeOfTheTable)
{
    ASSERT_TRUE(Init());
    const UINT toApp = CFGDShow::m_msgGrabbixToApp;
    const UINT grabber = CFGDShow::m_MsgGrabber;
    // Code 20 is translated: the parent gets it as code 2 under the other message id. Code 21
    // keeps its code and argument but goes to the main window, and code 24 goes to the parent
    // under the grabber's own id.
    const struct {
        WPARAM code;
        LPARAM argument;
        bool toParent;
        UINT sent;
        WPARAM sentCode;
        LPARAM sentArgument;
    } cases[] = {
        {20, 0, true, toApp, 2, 0},
        {21, 3, false, toApp, 21, 3},
        {24, 0, true, grabber, 24, 0},
    };
    for (const auto& c : cases) {
        // Init has already sent a notice and each case leaves one behind, so both lists start
        // empty for every case.
        m_main.received.clear();
        m_parent.received.clear();
        // The message is handled before SendMessage returns, so the lists can be checked without
        // running the event loop.
        SendMessage(m_grabber->GetWnd(), grabber, c.code, c.argument);
        const RecordingWidget& to = c.toParent ? m_parent : m_main;
        const RecordingWidget& other = c.toParent ? m_main : m_parent;
        ASSERT_EQ(to.received.size(), 1u) << c.code;
        EXPECT_EQ(to.received[0].message, c.sent) << c.code;
        EXPECT_EQ(to.received[0].wParam, c.sentCode) << c.code;
        EXPECT_EQ(to.received[0].lParam, c.sentArgument) << c.code;
        EXPECT_TRUE(other.received.empty()) << c.code;
    }
    // 23 without a callback and with frame notices off: nobody hears of it.
    m_main.received.clear();
    m_parent.received.clear();
    SendMessage(m_grabber->GetWnd(), grabber, 23, 0);
    EXPECT_TRUE(m_main.received.empty());
    EXPECT_TRUE(m_parent.received.empty());
}

TEST_F(GrabberMessages, WithACallbackTheFrameNoticeCallsItOnceAndTheParentGetsNothing)
{
    ASSERT_TRUE(Init());
    g_calls = 0;
    // The user pointer comes back to the callback as a plain number, hence the 42 in g_user.
    m_grabber->SetCallBack(CountCalls, reinterpret_cast<void*>(42));
    m_parent.received.clear();
    // Notice 23 is turned into a callback call with code 100. CountCalls counts no other code, so
    // 1 means exactly one such call.
    SendMessage(m_grabber->GetWnd(), CFGDShow::m_MsgGrabber, 23, 0);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_user, 42);
    EXPECT_TRUE(m_parent.received.empty());
    m_grabber->SetCallBack(nullptr, nullptr);
}

TEST_F(GrabberMessages, StatusTextTravelsAsACopyTakenWhenPosted)
{
    ASSERT_TRUE(Init());
    m_main.received.clear();
    QString text = QStringLiteral("Frames: 12");
    // The post comes from another thread and is joined before text changes. The message is still
    // waiting then, because this thread has not yet run its event loop, so only a copy taken at
    // posting can still read "Frames: 12".
    std::thread poster([&] { m_grabber->PostStatusText(text); });
    poster.join();
    text = QStringLiteral("changed after posting");
    // The posted message is delivered here, on the thread that owns the windows.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_main.received.size(), 1u);
    EXPECT_EQ(m_main.received[0].wParam, 1u);
    EXPECT_EQ(m_main.received[0].text, QStringLiteral("Frames: 12"));
}

TEST_F(GrabberMessages, SetVideoSourceOfTheCurrentSourceSendsNothingAndInitAnnouncesTheSource)
{
    ASSERT_TRUE(Init());
    // Init tells the main window once, with code 4. The list is compared as a whole, so a second
    // notice would fail too.
    EXPECT_EQ(Of(m_main, CFGDShow::m_msgGrabbixToApp), (std::vector<std::pair<WPARAM, LPARAM>>{{4, 0}}));
    m_main.received.clear();
    m_parent.received.clear();
    // Source 1 is the one a new grabber starts with, so nothing changes, yet the call still
    // reports success.
    EXPECT_TRUE(m_grabber->SetVideoSource(1));
    EXPECT_TRUE(m_main.received.empty());
    EXPECT_TRUE(m_parent.received.empty());
}

TEST_F(GrabberMessages, InputChannelGoesToTheMainWindow)
{
    ASSERT_TRUE(Init());
    m_main.received.clear();
    m_grabber->SetInpChannel(2);
    // The channel travels as the argument of code 21, the code that the table test above sees
    // going to the main window.
    EXPECT_EQ(Of(m_main, CFGDShow::m_msgGrabbixToApp), (std::vector<std::pair<WPARAM, LPARAM>>{{21, 2}}));
}

TEST(GrabberSharedState, MessageIdsAndBoxesAreThoseOfTheProgram)
{
    CFGDShow grabber;
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("MSG_GRABBER")), CFGDShow::m_MsgGrabber);
    // Message names are matched without regard to case, so the lower-case spelling gives the same
    // id.
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("msg_grabbix_to_app")), CFGDShow::m_msgGrabbixToApp);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("MSG_SNAPSHOT")), CFGDShow::m_MsgFGSnapshot);
    // A profile folder that cannot take the file: the library's box reaches
    // the recorder the test installed.
    grabber.SetParameterString(FGPARAM_PROFILE_FOLDER, QStringLiteral("/proc/no such folder/"));
    // Cleared so that the text read below can only come from SetProfile.
    MessageBoxRecorder::Instance().Clear();
    EXPECT_FALSE(grabber.SetProfile(QStringLiteral("A")));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Could not save profile file grabbix.xml"));
}
