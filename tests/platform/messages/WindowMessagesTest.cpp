/*
 * Checks who receives a window message, in which order and on which thread. Frame builds a small
 * window tree and Visits binds a handler to each window in it, so a test sends something and then
 * compares the list of names. Sent messages run at once on the user-interface thread, while posted
 * ones, and whatever another thread sends, wait for the event loop. Several tests destroy windows
 * during or before delivery to show that pending messages die with their target.
 */
#include "platform/messages/WindowMessages.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

namespace {

const UINT wm_Notice = RegisterWindowMessage("WindowMessagesTest Notice");

// Records, in order, the object name of every window that handled wm_Notice.
class Visits {
public:
    void Watch(QWidget* window)
    {
        // The name is copied when Watch is called, so it has to be set on the window beforehand.
        // The handler also keeps a pointer to this Visits object, which must exist whenever a
        // message is handled.
        BindMessage(window, wm_Notice, [this, name = window->objectName()](WPARAM, LPARAM) {
            names << name;
            // Once a handler has run on a wrong thread the flag stays false, whatever follows.
            onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
            return LRESULT(0);
        });
    }
    QStringList names;
    bool onUiThread = true;
};

QWidget* Named(const QString& name, QWidget* parent, Qt::WindowFlags flags = {})
{
    auto* w = new QWidget(parent, flags);
    w->setObjectName(name);
    return w;
}

// main frame
//   a
//     a1
//       a1x
//     a2
//   b
//   dialog (a window of its own, owned by the frame)
//     dialogChild
//   tool (a tool window)
//     toolChild
struct Frame {
    // Declared first because members are initialised in order of declaration and the widgets below
    // take it as their parent. Through that parentage it also deletes them.
    QWidget frame;
    QWidget* a = Named("a", &frame);
    QWidget* a1 = Named("a1", a);
    QWidget* a1x = Named("a1x", a1);
    QWidget* a2 = Named("a2", a);
    QWidget* b = Named("b", &frame);
    QDialog* dialog = new QDialog(&frame);
    QWidget* dialogChild = Named("dialogChild", dialog);
    // Qt::Tool makes this a window of its own although it has a parent, so broadcasts from the
    // frame pass it by, just as they do the dialog.
    QWidget* tool = Named("tool", &frame, Qt::Tool);
    QWidget* toolChild = Named("toolChild", tool);
    Visits visits;

    Frame()
    {
        // These two names are set before the loop, since Watch copies them; the other widgets got
        // theirs in Named.
        frame.setObjectName("frame");
        dialog->setObjectName("dialog");
        for (QWidget* w : {&frame, a, a1, a1x, a2, b, static_cast<QWidget*>(dialog), dialogChild, tool, toolChild})
            visits.Watch(w);
    }
};

} // namespace

TEST(WindowMessages, BroadcastReachesChildWindowsAtAllDepthsInOrder)
{
    Frame f;
    SendMessageToDescendants(&f.frame, wm_Notice, 0, 0);
    // Pre-order, creation order; not the root, not windows of their own.
    EXPECT_EQ(f.visits.names, QStringList({"a", "a1", "a1x", "a2", "b"}));

    f.visits.names.clear();
    // With the last argument false the broadcast stops at the direct children, so a1, a1x and a2
    // drop out.
    SendMessageToDescendants(&f.frame, wm_Notice, 0, 0, false);
    EXPECT_EQ(f.visits.names, QStringList({"a", "b"}));

    // A dialog's own broadcast reaches its children.
    f.visits.names.clear();
    SendMessageToDescendants(f.dialog, wm_Notice);
    EXPECT_EQ(f.visits.names, QStringList({"dialogChild"}));
}

TEST(WindowMessages, BroadcastSurvivesHandlersThatDestroyWindows)
{
    Frame f;
    QPointer<QWidget> a = f.a;
    // a's handler destroys itself (with its children) and its later sibling b.
    BindMessage(f.a, wm_Notice, [&](WPARAM, LPARAM) {
        f.visits.names << "a";
        delete f.b;
        delete f.a;
        return LRESULT(0);
    });
    SendMessageToDescendants(&f.frame, wm_Notice);
    EXPECT_EQ(f.visits.names, QStringList({"a"}));
    EXPECT_TRUE(a.isNull());
}

TEST(WindowMessages, SentRunsBeforeTheSenderContinuesAndPostedAfter)
{
    QWidget window;
    QStringList log;
    BindMessage(&window, wm_Notice, [&](WPARAM w, LPARAM) {
        log << QString("handler %1").arg(w);
        return LRESULT(0);
    });
    log << "before";
    // Posted first yet handled last; the parameters 1 and 2 tell the two messages apart in the
    // log.
    EXPECT_TRUE(PostMessage(&window, wm_Notice, 1));
    SendMessage(&window, wm_Notice, 2);
    log << "after";
    EXPECT_EQ(log, QStringList({"before", "handler 2", "after"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList({"before", "handler 2", "after", "handler 1"}));
    EXPECT_FALSE(PostMessage(nullptr, wm_Notice));
}

TEST(WindowMessages, PostToAWindowDestroyedBeforeDelivery)
{
    int calls = 0;
    auto* window = new QWidget;
    BindMessage(window, wm_Notice, [&](WPARAM, LPARAM) { return LRESULT(++calls); });
    EXPECT_TRUE(PostMessage(window, wm_Notice));
    delete window;
    // A new window with a handler, which may take the old one's address.
    QWidget other;
    BindMessage(&other, wm_Notice, [&](WPARAM, LPARAM) { return LRESULT(++calls); });
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(WindowMessages, ParentAndMainWindow)
{
    Frame f;
    AfxSetMainWnd(&f.frame);
    EXPECT_EQ(AfxGetMainWnd(), &f.frame);
    SendMessageToParent(f.a1x, wm_Notice);
    SendMessageToParent(f.dialogChild, wm_Notice);
    SendMessageToMainWindow(wm_Notice);
    EXPECT_EQ(f.visits.names, QStringList({"a1", "dialog", "frame"}));
    EXPECT_EQ(SendMessageToParent(&f.frame, wm_Notice), 0); // no parent

    // Replaces the frame's recording handler with one that returns 3 + 4 = 7, to show that both
    // parameters and the result get through.
    BindMessage(&f.frame, wm_Notice, [](WPARAM w, LPARAM l) { return LRESULT(w + l); });
    EXPECT_EQ(SendMessageToMainWindow(wm_Notice, 3, 4), 7);
    {
        QWidget* gone = new QWidget;
        // The main window is forgotten when its widget is destroyed, so later calls see null
        // instead of a dangling pointer.
        AfxSetMainWnd(gone);
        delete gone;
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_EQ(SendMessageToMainWindow(wm_Notice, 3, 4), 0);
    }
}

TEST(WindowMessages, OtherThreadsAreQueuedToTheUiThread)
{
    Frame f;
    AfxSetMainWnd(&f.frame);
    // The addresses are read here, before the worker starts, so the worker itself only passes them
    // on.
    QWidget* target = f.b;
    QWidget* child = f.a1x;
    QWidget* root = f.a;
    LRESULT sendResult = -1;
    bool posted = false;
    std::thread worker([&] {
        sendResult = SendMessage(target, wm_Notice, 1, 0);
        posted = PostMessage(target, wm_Notice, 2, 0);
        SendMessageToParent(child, wm_Notice);
        SendMessageToMainWindow(wm_Notice);
        SendMessageToDescendants(root, wm_Notice);
    });
    // No events are dispatched while joining, so a send that waited for its handler would block
    // here for ever. That is why a send from another thread returns 0 without waiting.
    worker.join();
    // Nothing ran on the worker, and nothing runs before the loop does.
    EXPECT_EQ(sendResult, 0);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(f.visits.names.isEmpty());

    EXPECT_TRUE(QTest::qWaitFor([&] { return f.visits.names.size() == 7; }, 2000));
    // The entries follow the order of the calls: b sent, b posted, a1 as parent of a1x, the frame,
    // then a1, a1x and a2 as descendants of a. That makes the 7 waited for above.
    EXPECT_EQ(f.visits.names, QStringList({"b", "b", "a1", "frame", "a1", "a1x", "a2"}));
    EXPECT_TRUE(f.visits.onUiThread);
    AfxSetMainWnd(nullptr);
}

TEST(WindowMessages, OtherThreadsTargetsDestroyedBeforeDelivery)
{
    // Held by pointer so that the whole tree can be destroyed in mid-test, between queueing and
    // delivery.
    auto f = std::make_unique<Frame>();
    int calls = 0;
    BindMessage(f->b, wm_Notice, [&](WPARAM, LPARAM) { return LRESULT(++calls); });
    QWidget* target = f->b;
    QWidget* root = &f->frame;
    QWidget* child = f->a1x;
    std::thread worker([&] {
        SendMessage(target, wm_Notice);
        PostMessage(target, wm_Notice);
        SendMessageToParent(child, wm_Notice);
        SendMessageToDescendants(root, wm_Notice);
    });
    worker.join();
    // Comes after the join, because the worker still uses the widgets' addresses until then, and
    // before processEvents, so that the queued messages find their targets gone.
    f.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}
