/*
 * Fills the run services with addresses inside the application and engine, and with callbacks that
 * query them when called. The settings are shared, not copied, so a run sees later edits, and both
 * objects must outlive the services.
 */
#include "app/shell/ShellRunServices.h"

#include "app/shell/MainFrame.h"
#include "app/shell/OrvanApp.h"
#include "analysis/engine/BV.h"
#include "capture/Grabbix.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/ShellSeams.h"
#include "platform/framework/View.h"
#include "platform/messages/WindowMessages.h"
#include "tracking/windows/RunServices.h"

void ConnectRunServices(CRunServices& services, COrvanApp& app, CBV& engine)
{
    services.m_pGrabber = GetFG();
    // Current() is evaluated once, so the address stays that of the object it returns now.
    services.m_pFolParams = &app.m_Profiles.m_Profiles.Current().m_FolParams;
    services.m_pThreshold = &engine.Settings().m_SegThres;
    services.m_pFormThres = &engine.Settings().m_FormThres;
    services.m_pCalibration = &engine.Settings().m_Calibration;
    services.m_pAOIDoc = &engine.m_AOIDoc;
    services.m_isFieldMode = [&engine] { return engine.IsFieldMode(); };
    services.m_pAutoThreshold = &app.m_bAutoThreshold;
    // Positional initialisation: the order here has to match the member order of m_App.
    services.m_App = {&engine, &app.m_Profiles.m_Profiles.m_nRunTime, &app.m_nPlaybackMode, &app.m_bSmooth};
    services.m_sendAppCommand = [](UINT id) {
        // The main window is looked up for each command; if it is no CFrameWnd, the command is
        // dropped.
        if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
            frame->ExecuteCommand(id);
    };
    services.m_setMainFrameRun = [&app](BOOL on) {
        if (CMainFrame* frame = app.GetMainFrameWnd())
            frame->m_bMeasurementRunning = on;
    };
    services.m_getTrackingForm = [&app]() -> ITrackingForm* {
        // Gives null when no form is open or the open one is not an ITrackingForm.
        return dynamic_cast<ITrackingForm*>(app.GetTrackingForm());
    };
}
