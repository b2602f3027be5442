#pragma once
// The ODBC data source of the sample database. unixODBC keeps user data
// sources in the file $ODBCINI (else .odbc.ini in the user's home folder as
// the user database names it) and system ones in
// /etc/odbc.ini. The SQLite driver has no set-up routine on Linux, so the
// program writes its source itself.

#include <QString>

struct OdbcDataSource {
    bool exists = false;
    QString driver;   // "Driver" as written ("SQLite3", a library path, ...)
    QString database; // "Database" (a SQLite file); empty for a server
};

// The named source, user or system; exists false when neither has it.
OdbcDataSource ReadDataSource(const QString& name);

// True when the driver named is the SQLite 3 driver.
bool IsSQLiteDriver(const QString& driver);

// Writes the named user source for a SQLite file: Driver "SQLite3",
// Database, Description, a busy time-out of a few seconds and NoCreat=1 (so
// a probe never makes an empty file where a moved database was). The user's
// other data sources and every other line of the file stay as they were: the
// file is replaced as a whole, and only by a complete new file. False, with
// the reason in *error, when the configuration could not be read or written
// or does not read back as written.
bool RegisterSQLiteDataSource(const QString& name, const QString& databasePath, const QString& description,
                              QString* error = nullptr);

// How long a statement waits for a lock held by another connection.
constexpr int kSQLiteBusyTimeoutMs = 3000;

// The lock wait of the named source: its "Timeout" key when that is a
// positive number of milliseconds, else kSQLiteBusyTimeoutMs.
int DataSourceLockWaitMs(const QString& name);
