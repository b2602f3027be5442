#include "samples/database/OdbcSource.h"

#include <QByteArray>
#include <QFileInfo>

#include <odbcinst.h>

namespace {

// Runs f in the given configuration mode and restores the one before.
template <class F>
auto InMode(UWORD mode, F f)
{
    UWORD before = ODBC_BOTH_DSN;
    SQLGetConfigMode(&before);
    SQLSetConfigMode(mode);
    auto result = f();
    SQLSetConfigMode(before);
    return result;
}

QString ReadKey(const QByteArray& dsn, const char* key)
{
    char buffer[1024] = {};
    SQLGetPrivateProfileString(dsn.constData(), key, "", buffer, int(sizeof buffer), "odbc.ini");
    return QString::fromUtf8(buffer);
}

} // namespace

OdbcDataSource ReadDataSource(const QString& name)
{
    const QByteArray dsn = name.toUtf8();
    return InMode(ODBC_BOTH_DSN, [&] {
        OdbcDataSource source;
        source.driver = ReadKey(dsn, "Driver");
        source.database = ReadKey(dsn, "Database");
        source.exists = !source.driver.isEmpty();
        return source;
    });
}

int DataSourceLockWaitMs(const QString& name)
{
    const QByteArray dsn = name.toUtf8();
    const QString text = InMode(ODBC_BOTH_DSN, [&] { return ReadKey(dsn, "Timeout"); });
    bool ok = false;
    const int ms = text.trimmed().toInt(&ok);
    return ok && ms > 0 ? ms : kSQLiteBusyTimeoutMs;
}

bool IsSQLiteDriver(const QString& driver)
{
    if (driver.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) == 0)
        return true;
    return QFileInfo(driver).fileName().startsWith(QLatin1String("libsqlite3odbc"), Qt::CaseInsensitive);
}

bool RegisterSQLiteDataSource(const QString& name, const QString& databasePath, const QString& description)
{
    const QByteArray dsn = name.toUtf8();
    const QByteArray timeout = QByteArray::number(kSQLiteBusyTimeoutMs);
    const QByteArray database = databasePath.toUtf8();
    const QByteArray text = description.toUtf8();
    return InMode(ODBC_USER_DSN, [&] {
        if (!SQLWriteDSNToIni(dsn.constData(), "SQLite3"))
            return false;
        const struct {
            const char* key;
            const char* value;
        } keys[] = {{"Driver", "SQLite3"},
                    {"Database", database.constData()},
                    {"Description", text.constData()},
                    {"Timeout", timeout.constData()},
                    {"NoCreat", "1"}};
        for (const auto& k : keys)
            if (!SQLWritePrivateProfileString(dsn.constData(), k.key, k.value, "odbc.ini"))
                return false;
        return true;
    });
}
