#pragma once
// The program's start screen: the first text of list 1 slides in from the
// bitmap's right edge to its place, about 2 pixels every 10 ms, is held for
// 1.5 s, and then the window closes.

#include "platform/kit/SplashThread.h"

#include <QElapsedTimer>

class CSplashThreadDemo : public CSplashThread {
    Q_OBJECT
public:
    CSplashThreadDemo();

    int GetTargetX() const { return m_nTargetX; }

protected:
    bool InitInstance() override;
    void OnSlideTick() override;

    QElapsedTimer m_slideStart; // invalid until the text has arrived
    int m_nHoldTime = 1500;
    int m_nTargetX = 0;
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
};
