#include "tests/samples/SamplesTestSupport.h"

#include "samples/OdbcSource.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <odbcinst.h>

void SamplesTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    qputenv("ODBCINI", OdbcIniPath().toUtf8());
    WriteOdbcIni({});
    // A fresh data root per test.
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toUtf8());
    m_app = std::make_unique<CWinApp>();
    m_app->m_pszProfileName = m_dir.path() + QStringLiteral("/orvan32.ini");
    SetSampleApp(&m_sampleApp);
}

void SamplesTest::TearDown()
{
    SetSampleApp(nullptr);
    m_app.reset();
}

void SamplesTest::WriteOdbcIni(const QByteArray& text)
{
    QFile ini(OdbcIniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text);
    ini.close();
    // A write of the library clears its cache (and may lay the file out
    // anew, keeping its keys).
    UWORD mode = ODBC_BOTH_DSN;
    SQLGetConfigMode(&mode);
    SQLSetConfigMode(ODBC_USER_DSN);
    SQLWritePrivateProfileString("Torvex test: no such section", nullptr, nullptr, "odbc.ini");
    SQLSetConfigMode(mode);
}

QString SamplesTest::RegisterFile(const QString& dsn, const QString& fileName)
{
    const QString path = m_dir.path() + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.exists()) {
        file.open(QIODevice::WriteOnly);
        file.close();
    }
    EXPECT_TRUE(RegisterSQLiteDataSource(dsn, path, QStringLiteral("test")));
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
    QSqlQuery query = connection.Query(QStringLiteral("SELECT MAX(PatientenID) FROM PATIENTEN"));
    query.next();
    return long(query.value(0).toLongLong());
}
