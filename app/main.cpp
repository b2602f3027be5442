#include "platform/util/FolderUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvex"));

    // The data folder holds the settings file and every per-profile file.
    const QString dataFolder = GetTorvexDataFolder();
    QDir().mkpath(dataFolder);
    QFile ini(dataFolder + QStringLiteral("orvan32.ini"));
    if (!ini.exists() && ini.open(QIODevice::WriteOnly))
        ini.close();

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Torvex"));
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
}
