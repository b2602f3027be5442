#include "tests/samples/SamplesTestSupport.h"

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
    SetSampleApp(nullptr);
    m_app.reset();
}

void SamplesTest::WriteOdbcIni(const QByteArray& text)
{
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
