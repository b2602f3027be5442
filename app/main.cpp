/*
 * Builds the long-lived parts of the program on the stack of main, connects them by pointers and
 * callbacks, and runs the application until it ends. The measurement engine comes first because
 * the segmentation, the image engine and the tracking services refer to it. The global hooks are
 * set before the run and cleared after it, while the objects behind them still exist.
 */
#include "app/shell/MainFrame.h"
#include "app/shell/OrvanApp.h"
#include "analysis/BV.h"
#include "analysis/BVImageEngine.h"
#include "analysis/ObjDataDoc.h"
#include "analysis/OverflowBeep.h"
#include "app/shell/ShellGrabber.h"
#include "app/shell/ShellSegmentation.h"
#include "app/shell/StartScreen.h"
#include "capture/Grabbix.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/ShellSeams.h"
#include "platform/framework/View.h"
#include "platform/messages/WindowMessages.h"
#include "tracking/OrvanDoc.h"
#include "tracking/RunServices.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Must exist before anything that creates widgets or uses the application's beep.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvex"));
    QApplication::setApplicationVersion(QStringLiteral(TORVEX_VERSION));
    CMainFrame::SetSplashStarter([](CMainFrame* frame) { StartStartScreen(frame); });
    // A contour that outgrows its buffer is announced with the system beep.
    SetOverflowBeep([] { QApplication::beep(); });
    CBV bv;
    CShellEngineUi engineUi;
    bv.SetUi(&engineUi);
    CShellSegmentation segmentation(bv);
    // The image windows count, invert and deinterlace through the engine.
    CBVImageEngine imageEngine(bv);
    // Converts the table to its interface where the full class is known; the implicit cast adjusts
    // the pointer and keeps null as null.
    imageEngine.m_toDocument = [](CObjDataDoc* table) -> IObjectDocument* { return table; };
    SetSegmentationEngine(&imageEngine);
    COrvanApp theApp;
    theApp.SetSegmentation(&segmentation);
    theApp.SetLineDataEngine(&bv);
    CShellGrabber grabber;
    theApp.SetGrabber(&grabber);
    // Tracking runs take the grabber and the application's records here.
    CRunServices runServices;
    runServices.m_pGrabber = GetFG();
    runServices.m_pFolParams = &theApp.m_Profiles.m_Profiles.Current().m_FolParams;
    runServices.m_pThreshold = &bv.Settings().m_SegThres;
    runServices.m_pFormThres = &bv.Settings().m_FormThres;
    runServices.m_pCalibration = &bv.Settings().m_Calibration;
    runServices.m_pAOIDoc = &bv.m_AOIDoc;
    // Asks the engine on each call, so a mode changed during the session is seen.
    runServices.m_isFieldMode = [&bv] { return bv.IsFieldMode(); };
    runServices.m_pAutoThreshold = &theApp.m_bAutoThreshold;
    // The main window is looked up when a command is sent, since none exists yet here; without a
    // frame the command is dropped.
    runServices.m_sendAppCommand = [](UINT id) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
            frame->ExecuteCommand(id);
    };
    runServices.m_setMainFrameRun = [&theApp](BOOL on) {
        if (CMainFrame* frame = theApp.GetMainFrameWnd())
            frame->m_bMeasurementRunning = on;
    };
    runServices.m_getTrackingForm = [&theApp]() -> ITrackingForm* {
        return dynamic_cast<ITrackingForm*>(theApp.GetTrackingForm());
    };
    COrvanDoc::SetRunServices(&runServices);
    const int result = theApp.Run();
    // Frame threads end and the profile is written while widgets still exist.
    if (grabber.IsInit())
        GetFG()->Exit();
    // Both hooks point to locals of main, so they are reset before those are destroyed.
    SetSegmentationEngine(nullptr);
    COrvanDoc::SetRunServices(nullptr);
    return result;
}
