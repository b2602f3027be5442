/*
 * Supplies the default surroundings of a tracking run by passing each request on to the
 * application framework, Qt or the document's view. The clock is the one state kept here:
 * StartClock sets it, Elapsed reads it, and WaitUntil polls Elapsed. Drawing and broadcasting do
 * nothing when their target is absent.
 */
#include "tracking/windows/RunServices.h"

#include "analysis/dialogs/InfoDialogs.h"
#include "platform/framework/InputWatch.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"
#include "platform/util/FolderUtils.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QThread>

void CRunServices::SetStatusText(const QString& text)
{
    COrvanDoc::ShowStatusText(text);
}

void CRunServices::BeginInput()
{
    CInputWatch watch;
}

bool CRunServices::IsEscapePressed()
{
    return GetAsyncKeyState(VK_ESCAPE) != 0;
}

bool CRunServices::IsLeftButtonDown()
{
    return GetAsyncKeyState(VK_LBUTTON) != 0;
}

bool CRunServices::IsRightButtonDown()
{
    return GetAsyncKeyState(VK_RBUTTON) != 0;
}

CPoint CRunServices::GetCursorPos()
{
    const QPoint p = QCursor::pos();
    return CPoint(p.x(), p.y());
}

void CRunServices::ProcessEvents()
{
    QCoreApplication::processEvents();
}

void CRunServices::StartClock()
{
    m_clock.start();
}

double CRunServices::Elapsed()
{
    // Nanoseconds become seconds; before StartClock the answer stays 0.
    return m_clock.isValid() ? double(m_clock.nsecsElapsed()) / 1e9 : 0.0;
}

// Needs StartClock first, since a wait for a positive t could not end while Elapsed stays 0. A
// moment already passed returns at once.
void CRunServices::WaitUntil(double t)
{
    // Sleep most of the way, then yield until the moment has passed.
    for (double now = Elapsed(); now < t; now = Elapsed()) {
        // With 10 ms left the thread sleeps 9 ms, as a sleep may overrun; from 2 ms down it just
        // yields.
        const double left = t - now;
        if (left > 0.002)
            QThread::usleep(static_cast<unsigned long>((left - 0.001) * 1e6));
        else
            QThread::yieldCurrentThread();
    }
}

void CRunServices::DrawLive(COrvanDoc& doc, CFolDoc* engine, int width, int height)
{
    // Track-window mode never falls back to the view, even with no callback set.
    if (doc.m_bTrackWndMode) {
        if (m_drawTrackWnd)
            m_drawTrackWnd(engine, width, height);
        return;
    }
    if (auto* view = dynamic_cast<COrvanView*>(doc.GetFirstView()))
        view->DrawLive(engine, width, height);
}

void CRunServices::BroadcastChanged(COrvanDoc& doc)
{
    if (QWidget* main = AfxGetMainWnd())
        SendMessageToDescendants(main, RegisterWindowMessage(LoadStringResource(IDS_ORVANDOC_CHANGED)), 0,
                                 LPARAM(&doc), true);
}

void CRunServices::ShowInfo(const QString& text, UINT displayMs)
{
    // The box closes and deletes itself when its time is up.
    (new CInfoDlg(text, displayMs, AfxGetMainWnd()))->Create();
}

QString CRunServices::GetAppDataFolder()
{
    return GetTorvexDataFolder();
}
