#pragma once
// The start screen's window: a frameless top-level window of its bitmap's
// size, centred on the screen and kept on top. It paints and runs its two
// timers for its CSplashThread.

#include <QTimer>
#include <QWidget>

class CSplashThread;

class CSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit CSplashScreen(CSplashThread* thread);

    // Shows the window at the bitmap's size and starts the timers the thread
    // asks for (closing after the display time, sliding at the interval).
    void Create(const QSize& size, int displayTime, int slideInterval);
    // Closes and deletes the window.
    void DestroyWindow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSplashThread* m_pThread;
    QTimer m_closeTimer;
    QTimer m_slideTimer;
};
