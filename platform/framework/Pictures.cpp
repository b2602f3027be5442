/*
 * Assembles a fresh QIcon on each call from embedded PNG files, one per pixel size.
 */
#include "platform/framework/Pictures.h"

#include <QFile>

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/torvex-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon CommandPicture(UINT id)
{
    QIcon icon;
    for (int size : {20, 32}) {
        const QString path = QStringLiteral(":/toolbar/%1-%2.png").arg(id).arg(size);
        // With this check, an id without files adds nothing and the icon stays null.
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}
