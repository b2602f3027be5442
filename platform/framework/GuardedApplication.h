#pragma once
// CGuardedApplication: the QApplication of the program (and of the tests,
// which drive the same windows). It is the event loop's boundary: a failure
// thrown out of any event handler (a mouse press, a command, a timer) is
// caught here, named in one message box ("This action could not be
// completed: <reason>") and the program goes on with its next event, instead
// of ending. An operation that already told the user (CUserException) ends
// without a further box; a failure raised while that box is up is not shown
// again.

#include <QApplication>

class CGuardedApplication : public QApplication {
public:
    CGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How many failures the boundary caught since the start.
    int GetCaughtFailures() const { return m_nCaught; }

private:
    void Report(const QString& reason);

    int m_nCaught = 0;
    bool m_bReporting = false;
};
