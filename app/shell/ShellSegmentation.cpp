/*
 * Carries form settings and class files to the engine, and shows the engine's progress, wait
 * cursor, messages and beep on screen. A progress bar lives from BeginProgress to EndProgress, and
 * the destructor removes one left over.
 */
#include "app/shell/ShellSegmentation.h"

#include "app/shell/ColoredStatusBarCtrl.h"
#include "app/shell/MainFrame.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>

#include <exception>

void CShellSegmentation::SetFormParameterAndModel(double parameter, double model)
{
    // The conversion drops the fraction, so 2.9 is stored as 2; both values must fit a DWORD.
    m_bv.Settings().m_FormThres.m_dwParameter = DWORD(parameter);
    m_bv.Settings().m_FormThres.m_dwModel = DWORD(model);
}

BOOL CShellSegmentation::LoadFile(const QString& path)
{
    // A damaged file's error goes to the profile selection, which names the
    // file and the reason.
    return m_bv.m_Classes.LoadFile(path);
}

CShellEngineUi::~CShellEngineUi()
{
    EndProgress();
}

void CShellEngineUi::BeginProgress()
{
    // Removes a bar from an earlier call, so at most one exists.
    EndProgress();
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->GetMainFrame()) : nullptr;
    CColoredStatusBarCtrl* bar = frame ? frame->GetStatusBar() : nullptr;
    QWidget* pane = bar && bar->GetCount() > 0 ? bar->GetPane(0) : nullptr;
    // If any link from application to pane is missing there is no bar, and SetProgress then does
    // nothing.
    if (!pane)
        return;
    m_pProgress = new QProgressBar(pane);
    m_pProgress->setRange(0, 100);
    m_pProgress->setTextVisible(false);
    // The pane's own rectangle starts at 0,0, as a child's coordinates require.
    m_pProgress->setGeometry(pane->rect());
    m_pProgress->show();
}

void CShellEngineUi::SetProgress(int percent)
{
    if (m_pProgress)
        m_pProgress->setValue(percent);
}

void CShellEngineUi::EndProgress()
{
    delete m_pProgress;
    // Clearing the pointer makes a second EndProgress harmless.
    m_pProgress = nullptr;
}

void CShellEngineUi::BeginWaitCursor()
{
    // Qt stacks override cursors, so each call needs its own EndWaitCursor.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CShellEngineUi::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

int CShellEngineUi::MessageBox(const QString& text, UINT type)
{
    return ShowMessageBox(text, {}, type);
}

void CShellEngineUi::Beep()
{
    QApplication::beep();
}
