/*
 * Opens one ODBC database through Qt, finds out whether it is SQLite or PostgreSQL, and runs
 * statements, transactions and the table listing on it. Each of these calls passes Require first
 * and then holds a CServerWatch::Call while the driver works. A failure is gathered into records
 * by Failure or ConnectionFailure, becomes a not-answering error in Unanswered when the watch has
 * expired, and is thrown, or tried again where RetryLocked allows. Open must come first, since it
 * sets the lock wait and the dialect the rest depend on.
 */
#include "samples/database/AdoConnection.h"

#include "samples/database/OdbcSource.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <mutex>

namespace {

// Gives each connection a name of its own; Qt keeps connections by name, and adding a second under
// the same name would replace the first.
QAtomicInt g_connectionCount;

// Every diagnostic record of an ODBC handle, first to last.
std::vector<ProviderError> DiagRecords(SQLSMALLINT type, const QVariant& handle)
{
    std::vector<ProviderError> records;
    // Without a handle there are no records; the callers then fall back to Qt's own error text.
    if (!handle.isValid() || !handle.data())
        return records;
    SQLHANDLE h = *static_cast<const SQLHANDLE*>(handle.constData());
    if (!h)
        return records;
    // ODBC numbers the records from 1, and the first number without a record ends the loop. A
    // message cut to fit the buffer comes as SQL_SUCCESS_WITH_INFO and is still kept.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRec(type, h, i, state, &native, message, sizeof message, &length);
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
            break;
        records.push_back({QString::fromLatin1(reinterpret_cast<char*>(state)), LONG(native),
                           QString::fromUtf8(reinterpret_cast<char*>(message)).trimmed()});
    }
    return records;
}

QString ErrorText(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text;
}

} // namespace

CAdoConnection::CAdoConnection()
    : m_strName(QStringLiteral("torvex-samples-%1").arg(g_connectionCount.fetchAndAddRelaxed(1)))
{
}

CAdoConnection::~CAdoConnection()
{
    m_watch.Stop();
    if (m_db.isValid()) {
        m_db.close();
        // Qt wants no QSqlDatabase copy left when a connection is removed by name, so the member
        // is emptied first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_strName);
    }
}

void CAdoConnection::Open(const QString& dataSource)
{
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_strName);
    // Read first, as the waits below derive from it: 5000 ms gives a StatementWaitMs of 10000, an
    // AnswerWaitMs of 11000 and, on a server, a login timeout of 11 seconds.
    m_nLockWaitMs = DataSourceLockWaitMs(dataSource);
    // The SQLite driver reads its busy wait from the source as well, and takes
    // a zero, missing or unreadable "Timeout" as a wait of minutes: it is
    // handed the wait this connection keeps, so that no wait is longer.
    const OdbcDataSource source = ReadDataSource(dataSource);
    const bool sqlite = source.exists && IsSQLiteDriver(source.driver);
    if (sqlite)
        m_db.setDatabaseName(QStringLiteral("%1;Timeout=%2").arg(dataSource).arg(m_nLockWaitMs));
    else
        m_db.setDatabaseName(dataSource);
    // Nor is a server that does not answer waited for without end while the
    // connection is made (whole seconds, two at the least).
    m_db.setConnectOptions(sqlite ? QString()
                                  : QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(std::max(2, (AnswerWaitMs() + 999) / 1000)));
    m_db.setUserName(QString());
    m_db.setPassword(QString());
    m_watch.Stop();
    CServerWatch::Sockets before, after;
    {
        // One connection is made at a time, so that the socket a server's
        // connection opens is told from those of the others.
        static std::mutex opening;
        std::lock_guard<std::mutex> lock(opening);
        before = CServerWatch::OpenSockets();
        const bool opened = m_db.open();
        after = CServerWatch::OpenSockets();
        if (!opened)
            throw ConnectionFailure(QStringLiteral("Cannot open database"));
    }

    char name[256] = {};
    SQLSMALLINT length = 0;
    const QVariant handle = m_db.driver()->handle();
    // Without a handle r becomes SQL_ERROR, and the database is refused below with an empty name.
    SQLHDBC hdbc = handle.isValid() ? *static_cast<const SQLHDBC*>(handle.constData()) : nullptr;
    const SQLRETURN r = hdbc ? SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof name, &length) : SQL_ERROR;
    const QString dbms = QString::fromLatin1(name);
    if ((r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO) && dbms.startsWith(QLatin1String("SQLite")))
        m_dialect = SqlDialect::SQLite;
    else if ((r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO) && dbms.startsWith(QLatin1String("PostgreSQL")))
        m_dialect = SqlDialect::PostgreSQL;
    else {
        m_db.close();
        throw CComError(E_FAIL_STATUS, QStringLiteral("The database system \"%1\" is not supported; the sample "
                                                      "database runs on SQLite or PostgreSQL.")
                                           .arg(dbms));
    }
    try {
        // SetLockWait runs statements through Execute, so it needs the open database and the
        // dialect found above; a connection whose waits could not be set is not kept.
        SetLockWait();
    } catch (const CComError&) {
        m_db.close();
        throw;
    }
    if (m_dialect == SqlDialect::PostgreSQL)
        m_watch.Watch(before, after, AnswerWaitMs());
}

void CAdoConnection::SetLockWait()
{
    if (m_dialect == SqlDialect::PostgreSQL) {
        Execute(QStringLiteral("SET lock_timeout = %1").arg(m_nLockWaitMs));
        Execute(QStringLiteral("SET statement_timeout = %1").arg(StatementWaitMs()));
    } else {
        // The driver waits for a locked write itself and would wait as long
        // again inside the engine; the engine's wait is left out.
        Execute(QStringLiteral("PRAGMA busy_timeout = 0"));
    }
}

CComError CAdoConnection::Unanswered(CComError failure) const
{
    // The watch, not the driver's text, tells that the call was given up; the driver's records are
    // carried over into the new error.
    if (!m_watch.Expired())
        return failure;
    return CComError(E_FAIL_STATUS,
                     QStringLiteral("The database server did not answer within %1 seconds; the connection was closed. "
                                    "Open the database again once the server answers.")
                         .arg(m_watch.WaitMs() / 1000.0),
                     QStringLiteral("ODBC driver"), failure.ProviderErrors(), CComError::Kind::NotAnswering);
}

bool CAdoConnection::RetryLocked(const CComError& error, const QElapsedTimer& start) const
{
    // Only SQLite is tried again here, as PostgreSQL has already waited for its own lock_timeout.
    return m_dialect == SqlDialect::SQLite && error.GetKind() == CComError::Kind::Locked
           && start.elapsed() < m_nLockWaitMs;
}

void CAdoConnection::Close()
{
    if (!m_db.isOpen())
        return;
    bool failed = false;
    // A connection given up on has no transaction left to end.
    if (m_bInTransaction && !m_watch.Expired()) {
        CServerWatch::Call call(m_watch);
        failed = !m_db.rollback();
        m_bInTransaction = false;
    }
    // Built before the watch is stopped and the database closed, because it reads the state of the
    // one and the last error of the other.
    const CComError error =
        failed ? Unanswered(ConnectionFailure(QStringLiteral("Closing the database"))) : CComError(0, {});
    m_watch.Stop();
    m_db.close();
    if (failed)
        throw error;
}

bool CAdoConnection::IsOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void CAdoConnection::Require() const
{
    if (!IsOpen())
        throw CComError(E_POINTER_STATUS, QStringLiteral("The database is not open."));
    // Once a call was given up, the connection's socket is shut: every later
    // call says so, whether or not the server answers again.
    if (m_watch.Expired())
        throw CComError(E_FAIL_STATUS,
                        QStringLiteral("The connection to the database server was closed when the server did not "
                                       "answer. Open the database again."),
                        QStringLiteral("ODBC driver"), {}, CComError::Kind::ConnectionLost);
}

void CAdoConnection::Execute(const QString& sql, const QVariantList& params)
{
    // The count is kept because the query ends here; CAdoRecordset takes 0 rows as a changed or
    // deleted record.
    QSqlQuery query = Query(sql, params);
    m_nRowsAffected = query.numRowsAffected();
}

QSqlQuery CAdoConnection::Query(const QString& sql, const QVariantList& params)
{
    Require();
    if (m_log)
        m_log(sql);
    QElapsedTimer waited;
    waited.start();
    // One guard spans all the tries, and the statement was logged once above, however often it is
    // repeated.
    CServerWatch::Call call(m_watch);
    for (;;) {
        // Each try gets a fresh query, set to forward only before it runs; its rows can then be
        // read just once, first to last.
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        bool ok;
        if (params.isEmpty()) {
            ok = query.exec(sql);
        } else {
            ok = query.prepare(sql);
            if (ok) {
                for (const QVariant& p : params)
                    query.addBindValue(p);
                ok = query.exec();
            }
        }
        if (ok)
            return query;
        // The records are read while the query still holds its statement handle. An expired watch
        // changes the error's kind, so RetryLocked then refuses.
        CComError error = Unanswered(Failure(query, sql));
        if (!RetryLocked(error, waited))
            throw error;
        QThread::msleep(20);
    }
}

void CAdoConnection::BeginTrans()
{
    Require();
    CServerWatch::Call call(m_watch);
    if (!m_db.transaction())
        throw Unanswered(ConnectionFailure(QStringLiteral("Starting a transaction")));
    m_bInTransaction = true;
}

void CAdoConnection::CommitTrans()
{
    Require();
    // Cleared before the attempt, so InTransaction() is false even when the commit throws.
    // RollbackTrans does not test the flag, which lets RunTransaction still roll back.
    m_bInTransaction = false;
    QElapsedTimer waited;
    waited.start();
    CServerWatch::Call call(m_watch);
    // A commit refused for a lock leaves the transaction open to try again.
    while (!m_db.commit()) {
        CComError error = Unanswered(ConnectionFailure(QStringLiteral("Committing a transaction")));
        if (!RetryLocked(error, waited))
            throw error;
        QThread::msleep(20);
    }
}

void CAdoConnection::RollbackTrans()
{
    Require();
    m_bInTransaction = false;
    CServerWatch::Call call(m_watch);
    if (!m_db.rollback())
        throw Unanswered(ConnectionFailure(QStringLiteral("Rolling back a transaction")));
}

void CAdoConnection::RunTransaction(const std::function<void()>& work)
{
    // Stands outside the try: when the start fails there is nothing to roll back.
    BeginTrans();
    try {
        work();
        // Stands inside the try, so that a commit that fails for good is rolled back as well.
        CommitTrans();
    } catch (...) {
        try {
            // An error of the rollback is swallowed, so that the caller gets the one that stopped
            // the work.
            RollbackTrans();
        } catch (const CComError&) {
        }
        throw;
    }
}

QStringList CAdoConnection::Tables()
{
    Require();
    CServerWatch::Call call(m_watch);
    const QStringList tables = m_db.tables(QSql::Tables);
    if (m_db.lastError().isValid() && tables.isEmpty())
        throw Unanswered(ConnectionFailure(QStringLiteral("Listing the tables")));
    return tables;
}

CComError CAdoConnection::Failure(const QSqlQuery& query, const QString& what)
{
    std::vector<ProviderError> records;
    // The statement's own records come first, then the connection's, and last a single record made
    // from Qt's text, with no state and the code 0.
    if (const QSqlResult* result = query.result())
        records = DiagRecords(SQL_HANDLE_STMT, result->handle());
    if (records.empty())
        records = DiagRecords(SQL_HANDLE_DBC, m_db.driver()->handle());
    const QString text = ErrorText(query.lastError());
    if (records.empty() && !text.isEmpty())
        records.push_back({QString(), 0, text});
    m_errors = records;
    return CComError::FromProvider(text, std::move(records));
}

CComError CAdoConnection::ConnectionFailure(const QString& what)
{
    std::vector<ProviderError> records;
    // Open also comes here when the connection could not be made, so the database and its driver
    // are tested first. The caller's description serves only when Qt has no text.
    if (m_db.isValid() && m_db.driver())
        records = DiagRecords(SQL_HANDLE_DBC, m_db.driver()->handle());
    QString text = m_db.isValid() ? ErrorText(m_db.lastError()) : QString();
    if (records.empty() && !text.isEmpty())
        records.push_back({QString(), 0, text});
    m_errors = records;
    if (text.isEmpty())
        text = what;
    return CComError::FromProvider(text, std::move(records));
}
