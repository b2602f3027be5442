#pragma once
// Deleting rows that name files (morphology images, track files): the rows
// go first, all in one transaction, and the files only once it committed, so
// a failure (a lock, a lost connection) leaves every row and every file in
// place. A file that cannot be removed after the commit belongs to no row
// any more: it is named to the user and left for Clean.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class CAdoConnection;
class CAdoRecordset;
class CComError;

// Deletes the rows of the table whose key column holds one of the keys, in
// one transaction; throws CComError (nothing deleted) when any fails.
void DeleteRowsByKey(CAdoConnection& connection, const QString& table, const QString& keyColumn,
                     const QVariantList& keys);

// Removes the files of rows already deleted; a missing file is no error.
// The files that stay are named in one message box; they are returned.
QStringList RemoveFilesOfDeletedRows(const QStringList& paths);

// A form's delete command: the current row of the recordset, or all its
// rows, go in one transaction by their keys; after the commit the files
// fileOfCurrent names for them (empty: none) are removed. Then the rows are
// read again and the recordset stands where the deleted row stood (on the
// row that took its place), or where it stood when nothing was deleted.
// Database failures go to report; the rows then stay and so do the files.
void DeleteRowsThenFiles(const std::shared_ptr<CAdoRecordset>& rows, bool all, const std::function<QString()>& fileOfCurrent,
                         const std::function<void(const CComError&)>& report);
