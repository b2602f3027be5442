#include "samples/odbcconfig/PrivateOdbcConfig.h"

#include "samples/database/OdbcSource.h"

#include <QFile>
#include <QRegularExpression>

#include <odbcinst.h>

CPrivateOdbcConfig::CPrivateOdbcConfig(const QString& folder) : m_strIni(folder + QStringLiteral("/odbc.ini"))
{
    qputenv("ODBCINI", m_strIni.toUtf8());
    Write({});
}

bool CPrivateOdbcConfig::Write(const QByteArray& text)
{
    // The driver manager keeps a copy of its own of a source's "Driver" for
    // 20 s, which no write here clears; the copy is kept per search mode. A
    // configuration of SQLite sources alone is searched in one mode and one
    // that names another driver (a server) in the other, so that a source
    // never reaches the driver of the configuration before. Both modes read
    // the user sources, which is where the configuration is.
    static const QRegularExpression otherDriver(QStringLiteral("^Driver\\s*=\\s*(?!SQLite3\\s*$)"),
                                                QRegularExpression::MultilineOption);
    const bool server = otherDriver.match(QString::fromUtf8(text)).hasMatch();
    qputenv("ODBCSEARCH", server ? "ODBC_USER_DSN" : "ODBC_BOTH_DSN");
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
