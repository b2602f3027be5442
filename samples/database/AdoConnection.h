#pragma once
// The connection to the sample database: one ODBC data source opened by name
// with an empty user and password (a server's credentials stay in the data
// source or in ~/.pgpass), its SQL dialect, statements with bound parameters,
// transactions, and the driver's error records of the last failure.
//
// Every failing call throws CComError; the records stay in Errors() until the
// next failure, for DumpProviderErrors.
//
// Locks held by another connection are waited for once, for the data
// source's "Timeout" (milliseconds; kSQLiteBusyTimeoutMs when it has none or
// it is not a positive number), then reported as locked: on SQLite the driver
// is handed that wait in the connection string and waits that long for a
// write, and the connection retries a locked read or commit until that time
// has passed (the engine's own wait, which the driver would add on top, is
// switched off); on PostgreSQL the server's lock_timeout is set to it.
//
// A server that does not answer at all is not waited for without end either:
// a statement may run twice the lock wait (the server's statement_timeout),
// and a call that has no answer a second after that is given up (the
// connection is closed under the driver, see CServerWatch); both are
// reported as the server not answering. Every later call of a connection
// closed that way fails at once as a lost connection, telling the user to
// open the database again; opening it again makes it usable.

#include "samples/database/ComError.h"
#include "samples/database/ServerWatch.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class QSqlQuery;

enum class SqlDialect { SQLite, PostgreSQL };

class CAdoConnection {
public:
    CAdoConnection();
    ~CAdoConnection();
    CAdoConnection(const CAdoConnection&) = delete;
    CAdoConnection& operator=(const CAdoConnection&) = delete;

    // Opens the data source; a database system other than SQLite or
    // PostgreSQL is refused.
    void Open(const QString& dataSource);
    // Closes; a failure to end a pending transaction is thrown after the
    // connection is closed all the same.
    void Close();
    bool IsOpen() const;

    SqlDialect Dialect() const { return m_dialect; }
    // The database's name matching: exact on SQLite (names are kept as
    // written), blind to case on PostgreSQL (unquoted names are folded).
    Qt::CaseSensitivity NameCase() const
    {
        return m_dialect == SqlDialect::PostgreSQL ? Qt::CaseInsensitive : Qt::CaseSensitive;
    }

    // A statement without records; the parameters are bound in order.
    void Execute(const QString& sql, const QVariantList& params = {});
    // A statement with records, executed and standing before its first row.
    QSqlQuery Query(const QString& sql, const QVariantList& params = {});
    // The number of rows the last Execute changed.
    int RowsAffected() const { return m_nRowsAffected; }

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_bInTransaction; }
    // Runs work as one transaction: committed when it returns, rolled back
    // when it throws (the error is thrown on).
    void RunTransaction(const std::function<void()>& work);

    // How long a statement waits for another connection's lock.
    int LockWaitMs() const { return m_nLockWaitMs; }
    // How long a statement may run on a server, lock wait included.
    int StatementWaitMs() const { return 2 * m_nLockWaitMs; }
    // How long a call waits for a server's answer at all.
    int AnswerWaitMs() const { return StatementWaitMs() + 1000; }

    // The names of the tables.
    QStringList Tables();

    // The driver's records of the last failure (writable, so a report can be
    // shown for records gathered elsewhere).
    std::vector<ProviderError>& Errors() { return m_errors; }

    // Called with the text of every statement before it runs.
    void SetStatementLog(std::function<void(const QString&)> log) { m_log = std::move(log); }

    QSqlDatabase& Database() { return m_db; }

    // The error for a failed query (with the statement's records) or for a
    // failure of the connection itself; the records become Errors().
    CComError Failure(const QSqlQuery& query, const QString& what);
    CComError ConnectionFailure(const QString& what);

private:
    void Require() const;
    // Sets the single lock wait of the open connection.
    void SetLockWait();
    // Whether a failure is worth another try: a lock on SQLite while the
    // wait that began at start has time left.
    bool RetryLocked(const CComError& error, const class QElapsedTimer& start) const;
    // The error of a failed call: the server not answering when the watch
    // gave the call up, else failure.
    CComError Unanswered(CComError failure) const;

    QString m_strName;
    QSqlDatabase m_db;
    SqlDialect m_dialect = SqlDialect::SQLite;
    bool m_bInTransaction = false;
    int m_nRowsAffected = 0;
    int m_nLockWaitMs = 0;
    std::vector<ProviderError> m_errors;
    std::function<void(const QString&)> m_log;
    CServerWatch m_watch;
};
