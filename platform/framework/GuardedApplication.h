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
// event of the same object, or from the same queued window message: the
// same message id and wParam for the same window) is shown once, until that
// source is handled again without failing; other events handled in between
// do not count. A failure from another source is shown, whatever its text.
// A failure of the user's own input (a mouse button, a key, a shortcut, the
// wheel, a context menu, a close, a drop) is shown every time.

#include "platform/types/WinTypes.h"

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
    // Where an event's failure comes from: the object that received it and
    // the event's type; for a queued window message (all of which arrive on
    // one carrier object) the window it is for, its message id and wParam.
    // Compared by address only.
    struct FailureSource {
        const QObject* object = nullptr;
        QEvent::Type type = QEvent::None;
        UINT message = 0;
        WPARAM wParam = 0;
        bool operator==(const FailureSource&) const = default;
    };
    // A failure shown for an event that comes again by itself.
    struct ShownFailure {
        QPointer<QObject> object; // the source's object; gone, the entry goes
        FailureSource source;
        QString reason;
    };

    static FailureSource SourceOf(QObject* receiver, const QEvent* event);
    void Failed(QObject* receiver, QEvent* event, const QString& reason);
    void Report(const QString& reason);
    // The source was handled without failing: its failures may show again.
    void Handled(const FailureSource& source);

    int m_nCaught = 0;
    bool m_bReporting = false;
    std::vector<ShownFailure> m_repeating;
};
