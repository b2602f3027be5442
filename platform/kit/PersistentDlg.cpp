/*
 * Stores a dialog's top-left corner in the application's profile and moves the dialog back there
 * once. Init must come first, as it supplies the window and the profile section; without a window
 * or an application, nothing is read or written.
 */
#include "platform/kit/PersistentDlg.h"

#include "platform/kit/PersistentFrame.h"
#include "platform/kit/WindowPlacement.h"
#include "platform/framework/WinApp.h"

#include <QScreen>
#include <QWidget>

void CPersistentDlg::Init(QWidget* window, const QString& section)
{
    m_pWnd = window;
    m_strSection = section;
}

BOOL CPersistentDlg::RestorePosition()
{
    if (!m_bFirstTime)
        return FALSE;
    // Cleared before the checks, so a call that finds no application or window still uses up the
    // one restore.
    m_bFirstTime = FALSE;
    CWinApp* app = AfxGetApp();
    if (!app || !m_pWnd)
        return TRUE;
    const auto corner = placement::ParseFields(app->GetProfileString(m_strSection, m_strKey, QString()), 2);
    if (!corner || WindowPositionIsFixedBySystem())
        return TRUE;
    const QScreen* screen = m_pWnd->screen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize();
    const QRect frame = m_pWnd->frameGeometry();
    const CPoint pos((*corner)[0], (*corner)[1]);
    // The size includes the window frame, matching SavePosition, which stores the frame's corner,
    // and move, which places that corner for a top-level window.
    if (placement::DialogPositionFits(pos, CSize(frame.width(), frame.height()),
                                      CSize(screenSize.width(), screenSize.height())))
        m_pWnd->move(pos.x, pos.y);
    return TRUE;
}

void CPersistentDlg::SavePosition()
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_pWnd)
        return;
    const QPoint corner = m_pWnd->frameGeometry().topLeft();
    app->WriteProfileString(m_strSection, m_strKey, placement::FormatFields({corner.x(), corner.y()}));
}
