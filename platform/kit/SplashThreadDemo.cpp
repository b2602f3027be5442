#include "platform/kit/SplashThreadDemo.h"

#include "platform/kit/SplashScreen.h"

#include <QFontMetrics>

namespace {
constexpr int kSlideStep = 2; // pixels per tick
constexpr int kOffscreenX = 100000;
} // namespace

CSplashThreadDemo::CSplashThreadDemo()
{
    m_nDisplayTime = 0;
    m_nSlideInterval = 10;
}

bool CSplashThreadDemo::InitInstance()
{
    m_nTargetX = m_positions[0].x;
    m_positions[0].x = kOffscreenX;
    if (!CSplashThread::InitInstance())
        return false;
    m_positions[0].x = m_bitmap.width();
    // Without a first text there is nothing to measure; the slide then only
    // times the close.
    if (!m_lists[0].isEmpty()) {
        const QFontMetrics metrics(MakeFont(1));
        m_nTextWidth = metrics.horizontalAdvance(m_lists[0].first());
        m_nTextHeight = metrics.height();
    }
    return true;
}

void CSplashThreadDemo::OnSlideTick()
{
    CPoint& p1 = m_positions[0];
    const int previousX = p1.x;
    p1.x -= kSlideStep;
    if (p1.x > m_nTargetX) {
        if (m_pWnd)
            m_pWnd->update(QRect(p1.x, p1.y - m_nTextHeight, m_nTextWidth + 4, m_nTextHeight));
        return;
    }
    p1.x = m_nTargetX;
    if (!m_slideStart.isValid()) {
        // The text is drawn once more where it stops, not a step short of it.
        if (m_pWnd)
            m_pWnd->update(QRect(p1.x, p1.y - m_nTextHeight, previousX - p1.x + m_nTextWidth + 4, m_nTextHeight));
        m_slideStart.start();
        return;
    }
    if (m_slideStart.elapsed() >= m_nHoldTime)
        Close();
}
