// The board settings dialog of the board object: opening by board type,
// closing, and the scale the dialogs set.
#include "plugins/mil/core/FGMIL.h"

#include "plugins/mil/core/HeliosDlg.h"
#include "plugins/mil/core/Met1394Dlg.h"
#include "plugins/mil/core/MetDlg.h"
#include "platform/msgbox/MessageBox.h"

void CFGMIL::OpenDialog(QWidget* parent)
{
    if (m_pDialog) {
        m_pDialog->raise(); // one dialog at a time
        return;
    }
    if (!m_bLibraryOpen && !OpenLibrary()) {
        AfxMessageBox(QStringLiteral("No Matrox system found!"));
        return;
    }
    CBoardDlg* dialog = nullptr;
    switch (m_nBoardType) {
    case BoardMeteorII:
    case BoardCronosPlus: dialog = new CMetDlg(this, parent); break;
    case BoardMeteorII1394: dialog = new CMet1394Dlg(this, m_strCaptureFile, parent); break;
    case BoardHelios: dialog = new CHeliosDlg(this, m_nFlush, parent); break;
    default: break;
    }
    if (!dialog) {
        if (!m_bInitialised)
            FreeLibrary();
        return;
    }
    dialog->setWindowFlag(Qt::Dialog);
    m_pDialog = dialog;
    dialog->show();
}

QWidget* CFGMIL::GetGrabberWindow() const
{
    return m_pGrabberWindow;
}

CBoardDlg* CFGMIL::GetDialog() const
{
    return qobject_cast<CBoardDlg*>(m_pDialog.data());
}

void CFGMIL::CloseDialog()
{
    if (!m_pDialog)
        return;
    if (auto* helios = qobject_cast<CHeliosDlg*>(m_pDialog.data()))
        m_nFlush = helios->m_bFlush;
    // Deleted now, not later: the plug-in may be unloaded right after Exit.
    QWidget* dialog = m_pDialog;
    m_pDialog = nullptr;
    dialog->hide();
    delete dialog;
    if (!m_bInitialised)
        FreeLibrary();
}

void CFGMIL::SetScale(double scale)
{
    if (scale == m_dScale)
        return;
    m_dScale = scale;
    ReopenBoard();
}
