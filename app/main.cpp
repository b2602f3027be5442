#include "app/shell/MainFrame.h"
#include "app/shell/OrvanApp.h"
#include "app/shell/StartScreen.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvex"));
    QApplication::setApplicationVersion(QStringLiteral(TORVEX_VERSION));
    CMainFrame::SetSplashStarter([](CMainFrame* frame) { StartStartScreen(frame); });
    COrvanApp theApp;
    return theApp.Run();
}
