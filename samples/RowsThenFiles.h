#pragma once
// Deleting rows that name files (morphology images, track files): the rows
// go first, all in one transaction, and the files only once it committed, so
// a failure (a lock, a lost connection) leaves every row and every file in
// place. A file that cannot be removed after the commit belongs to no row
// any more: it is named to the user and left for Clean.

#include <QString>
#include <QStringList>
#include <QVariantList>

class CAdoConnection;

// Deletes the rows of the table whose key column holds one of the keys, in
// one transaction; throws CComError (nothing deleted) when any fails.
void DeleteRowsByKey(CAdoConnection& connection, const QString& table, const QString& keyColumn,
                     const QVariantList& keys);

// Removes the files of rows already deleted; a missing file is no error.
// The files that stay are named in one message box; they are returned.
QStringList RemoveFilesOfDeletedRows(const QStringList& paths);
