// The grabber's camera devices: choosing the camera and opening its
// settings and format dialogs.
#include "capture/FGDShow.h"

#include "capture/CaptureErrorBox.h"
#include "capture/GrabberPlugin.h"
#include "capture/LiveWnd.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

// Changes the WDM camera or sound device and opens the settings dialogs. A device change runs in a
// fixed order: store the index, stop the preview, tear down the graph, free the filters, then
// rebuild with InitPreviewGraph and go live with ContFrGr. The pin dialog rebuilds the graph as
// well, but goes back to the still or live state that m_bSnap holds. Parent and main window hear
// of changes through m_msgGrabbixToApp.
void CFGDShow::SelectWDMDevice(int index)
{
    // The current device and an index past the end are ignored: with two cameras, index 2 changes
    // nothing.
    if (index == m_PlayCap.m_nVideoDevice || index >= m_PlayCap.GetVideoDeviceCount())
        return;
    // InitPreviewGraph takes no index, so the new choice has to be in m_PlayCap before the
    // rebuild.
    m_PlayCap.m_nVideoDevice = index;
    m_PlayCap.StopPreview();
    m_PlayCap.TearDownGraph();
    m_PlayCap.FreeCapFilters();
    InitPreviewGraph();
    m_Profiles.IndexWDMDevice = m_PlayCap.m_nVideoDevice;
    ContFrGr();
    if (m_pParent)
        SendMessage(m_pParent, m_msgGrabbixToApp, 3, 0);
    SendMessage(GetMainWnd(), m_msgGrabbixToApp, 4, 0);
}

// Same rebuild as for the camera, but the choice is not recorded in m_Profiles and no window is
// notified.
void CFGDShow::SelectWDMAudioDevice(int index)
{
    if (index == m_PlayCap.m_nAudioDevice || index >= m_PlayCap.GetAudioDeviceCount())
        return;
    m_PlayCap.m_nAudioDevice = index;
    m_PlayCap.StopPreview();
    m_PlayCap.TearDownGraph();
    m_PlayCap.FreeCapFilters();
    InitPreviewGraph();
    ContFrGr();
}

void CFGDShow::OpenDeviceDlg()
{
    if (m_nVideoSource >= FG_SOURCE_MIL && m_nVideoSource <= FG_SOURCE_CANON_EOS) {
        if (!IsPluginLoaded())
            return;
        // The dialog is an optional entry point, looked up on each call; a plug-in without it is
        // passed over silently.
        if (auto openDialog = m_pPlugin->Function<PluginOpenDialogFn>(kPluginOpenDialog.elf))
            openDialog(static_cast<QWidget*>(GetMainWnd()));
        return;
    }
    if (m_nVideoSource != FG_SOURCE_WDM || IsPlayback())
        return;
    if (m_PlayCap.OpenDevicePropertyPage(GetMainWnd()) != 0) {
        AfxMessageBox(QStringLiteral("Error opening device filter dialog"));
        return;
    }
    if (m_pParent)
        SendMessage(m_pParent, m_msgGrabbixToApp, 3, 0);
}

void CFGDShow::OpenPinDlg()
{
    if (m_nVideoSource != FG_SOURCE_WDM || !m_bInit || !m_PlayCap.IsPreviewBuilt())
        return;
    if (m_PlayCap.OpenPinPropertyPage(GetMainWnd()) != 0)
        AfxMessageBox(QStringLiteral("Error opening device pin dialog"));
    // The rebuild runs even after a dialog error, so the code below does not depend on how the
    // dialog ended.
    if (m_PlayCap.BuildPreviewGraph(m_pWnd) != 0) {
        CaptureErrorBox(QStringLiteral("Error - Video is deactivated\n"));
        Exit();
        return;
    }
    // The new graph may deliver another size or bit count, so the image is adapted before it
    // becomes the target again.
    if (m_pDIB && LockImage(1000)) {
        InitDevice(WORD(m_PlayCap.m_nWidth), WORD(m_PlayCap.m_nHeight), m_PlayCap.m_nBitCount);
        UnlockImage();
    }
    m_PlayCap.SetTargetImage(m_pDIB);
    if (m_pParent) {
        m_PlayCap.InitVideoWindow(m_pWnd);
        if (m_bSnap)
            Snapshot(short(m_nSnapType));
        else
            ContFrGr();
        SendMessage(m_pParent, m_msgGrabbixToApp, 2, 0);
    }
}
