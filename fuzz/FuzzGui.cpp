/*
 * Creates the process's one QApplication on first need, drawing offscreen so that no display is
 * required.
 */
#include "fuzz/FuzzGui.h"

#include <QApplication>

namespace fuzzsupport {

void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace fuzzsupport
