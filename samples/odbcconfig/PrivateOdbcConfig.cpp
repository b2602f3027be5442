#include "samples/odbcconfig/PrivateOdbcConfig.h"

#include "samples/database/OdbcSource.h"

#include <QFile>

#include <odbcinst.h>

CPrivateOdbcConfig::CPrivateOdbcConfig(const QString& folder) : m_strIni(folder + QStringLiteral("/odbc.ini"))
{
    qputenv("ODBCINI", m_strIni.toUtf8());
    Write({});
}

bool CPrivateOdbcConfig::Write(const QByteArray& text)
{
    QFile ini(m_strIni);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate) || ini.write(text) != text.size())
        return false;
    ini.close();
    // A write of the library clears its cache (and may lay the file out
    // anew, keeping its keys).
    UWORD mode = ODBC_BOTH_DSN;
    SQLGetConfigMode(&mode);
    SQLSetConfigMode(ODBC_USER_DSN);
    SQLWritePrivateProfileString("Torvex test: no such section", nullptr, nullptr, "odbc.ini");
    SQLSetConfigMode(mode);
    return true;
}

bool CPrivateOdbcConfig::RegisterFile(const QString& dsn, const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.close();
    }
    return RegisterSQLiteDataSource(dsn, path, QStringLiteral("test"));
}
