/*
 * Checks message boxes with and without a real window. Normally a recorder is installed as the
 * handler: it stores each request and answers from a queue, or with the default button when the
 * queue is empty. Tests that put in another handler must install the recorder again, because the
 * handler is shared by the whole process.
 */
#include "platform/msgbox/MessageBox.h"
#include "platform/util/WaitUtils.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

TEST(MessageBox, RecorderKeepsTextsAndAnswersAsScripted)
{
    auto& recorder = MessageBoxRecorder::Instance();
    EXPECT_EQ(ShowMessageBox("Cannot open file!"), IDOK);
    recorder.QueueAnswer(IDNO);
    EXPECT_EQ(ShowMessageBox("Overwrite?", "Torvex", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Queue empty again: the default button answers.
    EXPECT_EQ(ShowMessageBox("Save?", "", MB_YESNOCANCEL), IDYES);
    // MB_DEFBUTTON3 picks the third of Yes, No and Cancel, so the empty queue now yields IDCANCEL
    // instead of IDYES.
    EXPECT_EQ(ShowMessageBox("Save?", "", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    // An exact count, so it holds only if the recorder is empty when the test starts.
    ASSERT_EQ(recorder.Count(), 4);
    EXPECT_EQ(recorder.Requests()[0].text, "Cannot open file!");
    EXPECT_EQ(recorder.Requests()[0].caption, QApplication::applicationName());
    EXPECT_EQ(recorder.Requests()[1].type, unsigned(MB_YESNO | MB_ICONQUESTION));
}

TEST(MessageBox, ButtonSets)
{
    const struct { unsigned type; std::vector<int> buttons; } cases[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxButtons(c.type), c.buttons) << c.type;
    EXPECT_EQ(MessageBoxDefaultAnswer(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxDefaultAnswer(MB_OK | MB_DEFBUTTON2), IDOK); // no second button
}

TEST(MessageBox, WindowShowsTextAndReturnsClickedButton)
{
    SetMessageBoxHandler({}); // the real window, on the offscreen platform
    QString seenText;
    // Has to be scheduled before the box is shown: ShowMessageBox does not return until a button
    // is clicked, and the timer fires in the event loop running inside it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "&No")
                b->click();
    });
    const int answer = ShowMessageBox("Delete profile?", "Torvex", MB_YESNO);
    // Puts the recorder back, so that later tests do not open real windows.
    MessageBoxRecorder::Instance().Install();
    EXPECT_EQ(seenText, "Delete profile?");
    EXPECT_EQ(answer, IDNO);
}

TEST(MessageBox, BoxRaisedOnWorkerThreadIsAnsweredOnTheUiThreadWhileTheWorkerWaits)
{
    auto& recorder = MessageBoxRecorder::Instance();
    // Stays queued until the handler below passes the request on to the recorder, so installing
    // the recorder must not clear the queue.
    recorder.QueueAnswer(IDNO);
    QThread* answeredOn = nullptr;
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        answeredOn = QThread::currentThread();
        // The recorder has to replace this handler before ShowMessageBox is called again, or the
        // call would come straight back here without end.
        MessageBoxRecorder::Instance().Install();
        return ShowMessageBox(request.text, request.caption, request.type);
    });

    CWaitEvent done;
    int answer = 0;
    std::thread worker([&] {
        answer = ShowMessageBox(QStringLiteral("Camera lost"), QString(), MB_YESNO | MB_ICONERROR);
        done.Set();
    });
    // The user-interface thread waits for the worker the way the program
    // does: dispatching events, so the worker's box can be shown meanwhile.
    EXPECT_EQ(WaitForObjectWithMessages(&done, 10000), WAIT_OBJECT_0);
    worker.join();
    // Restores the recorder even if the handler above was never called. The text checked below was
    // recorded earlier and survives this.
    recorder.Install();

    EXPECT_EQ(answeredOn, QApplication::instance()->thread());
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(recorder.LastText(), QStringLiteral("Camera lost"));
}
