/*
 * Serves as the message address of the grabber: each bound message is passed on to the grabber's
 * WindowProc, and painting is left to its PaintLive. The window keeps a plain pointer, so the
 * grabber has to outlive it.
 */
#include "capture/LiveWnd.h"

#include "capture/FGDShow.h"
#include "capture/SampleGrabberCB.h"
#include "platform/framework/ControlId.h"
#include "platform/messages/MessageMap.h"

#include <QPainter>

CLiveWnd::CLiveWnd(CFGDShow* grabber, QWidget* parent) : QWidget(parent), m_pGrabber(grabber)
{
    SetControlId(this, ControlId);
    // paintEvent fills the whole window itself, so Qt need not erase the background first, which
    // would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (UINT message : {CFGDShow::m_MsgGrabber, CFGDShow::m_MsgFGVideoFormatChanged,
                         CFGDShow::m_MsgFGCameraEventShutDown, CFGDShow::m_MsgFGSnapshot,
                         CSampleGrabberCB::FrameFormatMessage(), CPlayVideo::WM_GRAPHNOTIFY,
                         CFGDShow::WM_GOODBYE}) {
        // The message id is captured by value because the handler receives only the two
        // parameters.
        BindMessage(this, message, [this, message](WPARAM w, LPARAM l) {
            return m_pGrabber->WindowProc(message, w, l);
        });
    }
}

CLiveWnd::~CLiveWnd()
{
    m_pGrabber->OnWindowDestroyed(this);
}

void CLiveWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    m_pGrabber->PaintLive(painter, rect());
}
