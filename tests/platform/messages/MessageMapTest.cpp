#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const UINT wm_Probe = RegisterWindowMessage("MessageMapTest Probe");
const UINT wm_Other = RegisterWindowMessage("MessageMapTest Other");

MessageHandler Answer(LRESULT value)
{
    return [value](WPARAM, LPARAM) { return value; };
}

} // namespace

TEST(MessageMap, HandlerGetsParametersAndItsResultReturns)
{
    QWidget window;
    WPARAM gotW = 0;
    LPARAM gotL = 0;
    BindMessage(&window, wm_Probe, [&](WPARAM w, LPARAM l) {
        gotW = w;
        gotL = l;
        return LRESULT(42);
    });
    EXPECT_EQ(SendMessage(&window, wm_Probe, WPARAM(-1), LPARAM(-7)), 42);
    EXPECT_EQ(gotW, WPARAM(-1)); // full pointer width both ways
    EXPECT_EQ(gotL, LPARAM(-7));

    // No handler for the message, no target, no map at all: 0.
    QWidget bare;
    EXPECT_EQ(SendMessage(&window, wm_Other, 1, 2), 0);
    EXPECT_EQ(SendMessage(&bare, wm_Probe, 1, 2), 0);
    EXPECT_EQ(SendMessage(nullptr, wm_Probe, 1, 2), 0);
}

TEST(MessageMap, RebindingReplacesAndNewestMapAnswersFirst)
{
    QWidget window;
    BindMessage(&window, wm_Probe, Answer(1));
    BindMessage(&window, wm_Probe, Answer(2));
    EXPECT_EQ(SendMessage(&window, wm_Probe), 2);
    {
        CMessageMap derived(&window); // as a derived class's member would be
        derived.On(wm_Probe, Answer(3));
        EXPECT_EQ(SendMessage(&window, wm_Probe), 3);
        // Messages the newer map does not handle still reach the older one.
        BindMessage(&window, wm_Other, Answer(4));
        EXPECT_EQ(SendMessage(&window, wm_Other), 4);
    }
    EXPECT_EQ(SendMessage(&window, wm_Probe), 2);
}

TEST(MessageMap, RefusedIdZeroIsNeverBound)
{
    // Two names the system refused both come back as 0; they must not meet.
    QWidget window;
    int calls = 0;
    BindMessage(&window, 0, [&](WPARAM, LPARAM) { return LRESULT(++calls); });
    CMessageMap map(&window);
    map.On(0, [&](WPARAM, LPARAM) { return LRESULT(++calls); });
    EXPECT_EQ(SendMessage(&window, 0), 0);
    EXPECT_EQ(calls, 0);
}

TEST(MessageMap, HandlersGoWithTheirWidget)
{
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> alive = token;
    auto* window = new QWidget;
    BindMessage(window, wm_Probe, [token](WPARAM, LPARAM) { return LRESULT(++*token); });
    token.reset();
    EXPECT_EQ(SendMessage(window, wm_Probe), 1);
    ASSERT_FALSE(alive.expired());
    delete window;
    EXPECT_TRUE(alive.expired());

    // A widget made later, even at the same address, starts without handlers.
    QWidget fresh;
    EXPECT_EQ(SendMessage(&fresh, wm_Probe), 0);
}

namespace {

// A child whose destructor announces its end to the main window, which
// re-broadcasts it, as image views do with their documents.
class AnnouncingChild : public QWidget {
public:
    using QWidget::QWidget;
    ~AnnouncingChild() override { SendMessageToDescendants(AfxGetMainWnd(), wm_Probe); }
};

// A view whose handler uses its own members.
class View : public QWidget {
public:
    explicit View(QWidget* parent, int* calls) : QWidget(parent), m_calls(calls)
    {
        new AnnouncingChild(this);
        m_messages.On(wm_Probe, [this](WPARAM, LPARAM) {
            m_seen.push_back(1);
            ++*m_calls;
            return LRESULT(0);
        });
    }

private:
    int* m_calls;
    std::vector<int> m_seen;
    CMessageMap m_messages{this};
};

} // namespace

TEST(MessageMap, MemberMapIsGoneBeforeTheWindowIsTornDown)
{
    QWidget frame;
    AfxSetMainWnd(&frame);
    int calls = 0;
    auto* view = new View(&frame, &calls);
    SendMessageToDescendants(&frame, wm_Probe);
    EXPECT_EQ(calls, 1);
    // The child announces while the view's own members are already destroyed:
    // the view's handler must not run any more.
    delete view;
    EXPECT_EQ(calls, 1);
    AfxSetMainWnd(nullptr);
}
