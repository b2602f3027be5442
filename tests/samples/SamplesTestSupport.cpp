/*
 * Sets up the private surroundings of each sample test and offers ways to put a database into
 * them. SetUp makes the ODBC configuration, data root, application and sample application in a
 * temporary folder. A test then either opens a document on the default source, registers a file of
 * its own through OpenNew, or calls UseBackend first to point "VEDI" at a file or cluster.
 * CLockHolder opens a further connection to "VEDI", so that source must be configured, and its
 * tables made, before Hold.
 */
#include "tests/samples/SamplesTestSupport.h"

#include "tests/common/PgCluster.h"

#include <QFile>
#include <QSqlQuery>

void SamplesTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_odbc = std::make_unique<CPrivateOdbcConfig>(m_dir.path());
    // A fresh data root per test.
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toUtf8());
    m_app = std::make_unique<CWinApp>();
    m_app->m_pszProfileName = m_dir.path() + QStringLiteral("/orvan32.ini");
    SetSampleApp(&m_sampleApp);
}

void SamplesTest::TearDown()
{
    // The global pointer refers to a member of this fixture, so it is cleared before the fixture
    // goes away.
    SetSampleApp(nullptr);
    m_app.reset();
}

void SamplesTest::WriteOdbcIni(const QByteArray& text)
{
    // A failed ASSERT leaves only this method. The callers carry on, and the test is marked as
    // failed.
    ASSERT_TRUE(m_odbc->Write(text));
}

QString SamplesTest::RegisterFile(const QString& dsn, const QString& fileName)
{
    const QString path = m_dir.path() + QLatin1Char('/') + fileName;
    EXPECT_TRUE(m_odbc->RegisterFile(dsn, path));
    return path;
}

std::shared_ptr<CAdoConnection> SamplesTest::OpenNew(const QString& dsn, const QString& fileName)
{
    RegisterFile(dsn, fileName);
    auto connection = std::make_shared<CAdoConnection>();
    connection->Open(dsn);
    CreateBaseTables(*connection);
    return connection;
}

QString SamplesTest::DefaultDatabasePath()
{
    // The name is appended without a separator, so the data folder has to end in one.
    return GetSampleApp().GetDataFolder() + QStringLiteral("Patienten2003.db");
}

std::unique_ptr<CDBDocADO> SamplesTest::OpenDocument()
{
    auto doc = std::make_unique<CDBDocADO>();
    if (!doc->OnNewDocument())
        return nullptr;
    return doc;
}

long SamplesTest::AddPatient(CAdoConnection& connection, const QString& lastName)
{
    connection.Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname) VALUES (?)"), {lastName});
    // The highest key is the new patient's only while keys grow and no other connection inserts
    // between the two statements.
    QSqlQuery query = connection.Query(QStringLiteral("SELECT MAX(PatientenID) FROM PATIENTEN"));
    query.next();
    return long(query.value(0).toLongLong());
}

std::string BackendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

bool SamplesTest::UseBackend(Backend backend, int lockWaitMs, std::string& whyNot)
{
    return UseBackend(backend, "Timeout=" + QByteArray::number(lockWaitMs) + "\n", whyNot);
}

bool SamplesTest::UseBackend(Backend backend, const QByteArray& wait, std::string& whyNot)
{
    if (backend == Backend::PostgreSQL) {
        QString missing;
        std::unique_ptr<PgCluster> cluster = StartPgCluster(missing);
        if (!cluster) {
            whyNot = missing.toStdString();
            return false;
        }
        m_cluster = std::move(cluster);
        // The wait lines are appended as they are, so they belong to the section with which the
        // cluster's text ends.
        WriteOdbcIni(m_cluster->OdbcIni() + wait);
        return true;
    }
    const QString path = m_dir.path() + QStringLiteral("/shared.db");
    QFile file(path);
    // WriteOnly makes the file or empties an earlier one, so a test that calls this repeatedly
    // starts afresh each time. SQLite takes a file of zero length as an empty database, which
    // NoCreat needs to find in place.
    if (!file.open(QIODevice::WriteOnly)) {
        whyNot = "cannot make " + path.toStdString();
        return false;
    }
    file.close();
    WriteOdbcIni("[VEDI]\nDriver=SQLite3\nDatabase=" + path.toUtf8() + "\nNoCreat=1\n" + wait);
    return true;
}

CLockHolder::CLockHolder() = default;

CLockHolder::~CLockHolder()
{
    Release();
}

void CLockHolder::Hold(const QStringList& tables)
{
    m_connection = std::make_unique<CAdoConnection>();
    m_connection->Open(QStringLiteral("VEDI"));
    // A server ends the hold by itself after a while, so that a wait without
    // end fails the test instead of hanging it.
    if (m_connection->Dialect() == SqlDialect::PostgreSQL)
        m_connection->Execute(QStringLiteral("SET idle_in_transaction_session_timeout = 15000"));
    m_connection->BeginTrans();
    // Every row of every table: a row lock on a server, the file's write
    // lock on SQLite.
    const QStringList columns = {QStringLiteral("PATIENTEN:Ort"), QStringLiteral("RESULTS:Typ"),
                                 QStringLiteral("MORPHOLOGY:Normal"), QStringLiteral("ReportTexte:Text30")};
    // A table missing from the column list is passed over without an error and gets no lock.
    for (const QString& table : tables)
        for (const QString& c : columns)
            if (c.section(QLatin1Char(':'), 0, 0) == table) {
                const QString column = c.section(QLatin1Char(':'), 1);
                // Setting a column to itself takes the lock but leaves the data alone: PATIENTEN
                // gives "UPDATE PATIENTEN SET Ort = Ort". On a server an empty table has no rows
                // to lock.
                m_connection->Execute(QStringLiteral("UPDATE %1 SET %2 = %2").arg(table, column));
            }
}

void CLockHolder::Release()
{
    try {
        // Release may run twice, by hand and again from the destructor; the second time there is
        // no connection left and nothing happens.
        if (m_connection && m_connection->InTransaction())
            m_connection->RollbackTrans();
    } catch (const CComError&) {
        // The server ended the hold itself; the test has failed already.
    }
    m_connection.reset();
}
