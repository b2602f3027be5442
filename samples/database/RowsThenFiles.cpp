/*
 * Deletes database rows together with the files they name. DeleteRowsThenFiles first collects keys
 * and file names from the recordset, then has DeleteRowsByKey commit the deletion, and only then
 * passes the names to RemoveFilesOfDeletedRows.
 */
#include "samples/database/RowsThenFiles.h"

#include "platform/msgbox/MessageBox.h"
#include "samples/database/AdoConnection.h"
#include "samples/database/AdoRecordset.h"
#include "samples/database/DBFields.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Keys are bound as parameters, but table and column names are put into the SQL text, so they must
// be plain identifiers chosen by the program.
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
        // remove() also fails for a missing file; the second test keeps only files that are still
        // there.
        if (!file.remove() && QFileInfo::exists(path))
            kept << path;
    }
    if (!kept.isEmpty())
        AfxMessageBox(QStringLiteral("The records were deleted, but these files could not be removed:\n%1\n"
                                     "They belong to no record any more; Clean removes them later.")
                          .arg(kept.join(QLatin1Char('\n'))));
    return kept;
}

void DeleteRowsThenFiles(const RecordsetPtr& recordset, bool all, const std::function<QString()>& fileOfCurrent,
                         const std::function<void(const CComError&)>& report)
{
    CAdoRecordset& rows = *recordset;
    // Read before the loop below moves the recordset.
    const long position = rows.IsOpen() ? rows.GetAbsolutePosition() : 0;
    QVariantList keys;
    QStringList files;
    try {
        const auto take = [&] {
            keys << QVariant(qlonglong(GetFieldInt(recordset, rows.GetKeyColumn())));
            if (const QString file = fileOfCurrent(); !file.isEmpty())
                files << file;
        };
        if (all) {
            for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
                take();
        } else {
            take();
        }
        DeleteRowsByKey(*rows.GetConnection(), rows.GetTable(), rows.GetKeyColumn(), keys);
    } catch (const CComError& e) {
        // An error while collecting or deleting lands here. Clearing the list keeps the files of
        // rows that still exist.
        report(e);
        files.clear();
    }
    RemoveFilesOfDeletedRows(files);
    try {
        rows.Requery();
        const long count = rows.GetRecordCount();
        // Positions count from 1 and the move starts at the first row. Deleting row 5 of 5 gives
        // min(5, 4) - 1 = 3 steps, to the new last row.
        if (count > 0 && position > 1)
            rows.Move(std::min(position, count) - 1);
    } catch (const CComError& e) {
        report(e);
    }
}
