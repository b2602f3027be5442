#include "platform/kit/SplashScreen.h"

#include "platform/kit/SplashThread.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CSplashScreen::CSplashScreen(CSplashThread* thread)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_pThread(thread)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The bitmap covers the window: no background is erased under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { m_pThread->OnTimer(CSplashThread::kCloseTimerId); });
    connect(&m_slideTimer, &QTimer::timeout, this, [this] { m_pThread->OnTimer(CSplashThread::kSlideTimerId); });
}

void CSplashScreen::Create(const QSize& size, int displayTime, int slideInterval)
{
    setFixedSize(size);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    if (displayTime != 0)
        m_closeTimer.start(displayTime);
    if (slideInterval != 0)
        m_slideTimer.start(slideInterval);
    show();
    raise();
}

void CSplashScreen::DestroyWindow()
{
    m_closeTimer.stop();
    m_slideTimer.stop();
    close(); // deletes the window (WA_DeleteOnClose)
}

void CSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_pThread->OnPaint(painter);
}
