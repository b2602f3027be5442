#include "app/shell/MainFrame.h"
#include "app/shell/OrvanApp.h"
#include "analysis/BV.h"
#include "analysis/BVImageEngine.h"
#include "analysis/OverflowBeep.h"
#include "app/shell/ShellGrabber.h"
#include "app/shell/ShellSegmentation.h"
#include "app/shell/StartScreen.h"
#include "capture/Grabbix.h"

#include <QApplication>

int main(int argc, char** argv)
{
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
    SetSegmentationEngine(&imageEngine);
    COrvanApp theApp;
    theApp.SetSegmentation(&segmentation);
    theApp.SetLineDataEngine(&bv);
    CShellGrabber grabber;
    theApp.SetGrabber(&grabber);
    const int result = theApp.Run();
    // Frame threads end and the profile is written while widgets still exist.
    if (grabber.IsInit())
        GetFG()->Exit();
    SetSegmentationEngine(nullptr);
    return result;
}
