/*
 * Deletes rows by key in one transaction and, as a separate step run by the caller afterwards,
 * removes the files those rows named, collecting the ones that stay.
 */
#include "samples/RowsThenFiles.h"

#include "platform/msgbox/MessageBox.h"
#include "samples/AdoConnection.h"

#include <QFile>
#include <QFileInfo>

void DeleteRowsByKey(CAdoConnection& connection, const QString& table, const QString& keyColumn,
                     const QVariantList& keys)
{
    if (keys.isEmpty())
        return;
    connection.RunTransaction([&] {
        for (const QVariant& key : keys)
            connection.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
    });
}

QStringList RemoveFilesOfDeletedRows(const QStringList& paths)
{
    QStringList kept;
    for (const QString& path : paths) {
        QFile file(path);
        // remove() also fails for a file that is already gone, so only a path that still exists
        // counts as kept.
        if (!file.remove() && QFileInfo::exists(path))
            kept << path;
    }
    if (!kept.isEmpty())
        AfxMessageBox(QStringLiteral("The records were deleted, but these files could not be removed:\n%1\n"
                                     "They belong to no record any more; Clean removes them later.")
                          .arg(kept.join(QLatin1Char('\n'))));
    return kept;
}
