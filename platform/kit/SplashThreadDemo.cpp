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
    p1.x -= kSlideStep;
    // The strip the text moves in, from its new left end to the window's
    // right edge and a quarter line above and below: a bold italic face
    // leans past its advance width, and a larger font (a higher screen
    // resolution) leans further, so a box of the advance width cut the
    // last letter.
    const int margin = m_nTextHeight / 4 + 2;
    const auto strip = [&](int left) {
        return QRect(left - margin, p1.y - m_nTextHeight - margin, m_bitmap.width() - left + 2 * margin,
                     m_nTextHeight + 2 * margin);
    };
    if (p1.x > m_nTargetX) {
        if (m_pWnd)
            m_pWnd->update(strip(p1.x));
        return;
    }
    p1.x = m_nTargetX;
    if (!m_slideStart.isValid()) {
        // The text is drawn once more where it stops, not a step short of it.
        if (m_pWnd)
            m_pWnd->update(strip(p1.x));
        m_slideStart.start();
        return;
    }
    if (m_slideStart.elapsed() >= m_nHoldTime)
        Close();
}
