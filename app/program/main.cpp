#include "analysis/engine/BV.h"
#include "analysis/engine/BVImageEngine.h"
#include "analysis/imagetools/ImageToolFactory.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/OverflowBeep.h"
#include "app/profiles/ProfileOperationsAdapter.h"
#include "app/shell/DIBMultiDocTemplate.h"
#include "app/shell/MainFrame.h"
#include "app/shell/OrvanApp.h"
#include "app/shell/ShellGrabber.h"
#include "app/shell/ShellRunServices.h"
#include "app/shell/ShellSegmentation.h"
#include "app/shell/StartScreen.h"
#include "capture/Grabbix.h"
#include "platform/framework/GuardedApplication.h"
#include "platform/framework/ProfileOperations.h"
#include "platform/util/FolderUtils.h"
#include "samples/dialogs/SettingWizard.h"
#include "samples/dialogs/SetupDialogs.h"
#include "tracking/engine/FolSearchNet.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/RunServices.h"
#include "tracking/windows/TrackingHost.h"

#include <QApplication>

int main(int argc, char** argv)
{
    CGuardedApplication app(argc, argv);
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
    imageEngine.m_toDocument = [](CObjDataDoc* table) -> IObjectDocument* { return table; };
    SetSegmentationEngine(&imageEngine);
    COrvanApp theApp;
    theApp.SetSegmentation(&segmentation);
    theApp.SetLineDataEngine(&bv);
    // The image views' threshold, features and class-learning windows.
    CImageToolFactory imageTools(bv);
    imageTools.m_strParamDir = GetTorvexDataFolder() + QStringLiteral("Parameter");
    imageTools.m_pAutoThreshold = &theApp.m_bAutoThreshold;
    imageTools.m_createIllumination = [](CDIBVwEx* view) { return CreateIlluminationWizard(view); };
    SetImageToolWindows(&imageTools);
    CShellGrabber grabber;
    theApp.SetGrabber(&grabber);
    // The set-up dialogs (method, options, calibration, sensitivity,
    // watershed test) and the profile operations they work on.
    CProfileOperationsAdapter profileOperations(theApp.m_Profiles);
    SetProfileOperations(&profileOperations);
    CSetupDialogs setupDialogs;
    setupDialogs.Install(&bv);
    // Tracking runs take the grabber and the application's records here.
    CRunServices runServices;
    ConnectRunServices(runServices, theApp, bv);
    COrvanDoc::SetRunServices(&runServices);
    // The following options preview the search net over the live picture.
    SetSearchNetPreview(DrawSearchNetPreview);
    const int result = theApp.Run();
    // Frame threads end and the profile is written while widgets still exist.
    if (grabber.IsInit())
        GetFG()->Exit();
    SetSegmentationEngine(nullptr);
    SetImageToolWindows(nullptr);
    COrvanDoc::SetRunServices(nullptr);
    setupDialogs.Uninstall(&bv);
    SetProfileOperations(nullptr);
    return result;
}
