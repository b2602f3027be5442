#pragma once
// CGuardedApplication: the QApplication of the program (and of the tests,
// which drive the same windows). It is the event loop's boundary: a failure
// thrown out of any event handler (a mouse press, a command, a timer) is
// caught here, named in one message box ("This action could not be
// completed: <reason>") and the program goes on with its next event, instead
// of ending. An operation that already told the user (CUserException) ends
// without a further box; a failure raised while that box is up is not shown
// again.
//
// The failed event counts as not handled: it is ignored, so a close whose
// handler failed leaves the window open. A failure that repeats without the
// user doing anything (the same reason from the same timer, paint or other
// event of the same object) is shown once, until that object handles such
// an event again without failing; a failure of the user's own input (a
// mouse button, a key, a shortcut, a close) is shown every time.

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <vector>

class CGuardedApplication : public QApplication {
public:
    CGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How many failures the boundary caught since the start.
    int GetCaughtFailures() const { return m_nCaught; }

private:
    // A failure shown for an event that comes again by itself.
    struct ShownFailure {
        QPointer<QObject> receiver;
        QEvent::Type type;
        QString reason;
    };

    void Failed(QObject* receiver, QEvent* event, const QString& reason);
    void Report(const QString& reason);
    // The receiver handled an event of that type: its failures may show again.
    void Handled(QObject* receiver, QEvent::Type type);

    int m_nCaught = 0;
    bool m_bReporting = false;
    std::vector<ShownFailure> m_repeating;
};
