#include "samples/database/OdbcSource.h"

#include "platform/profile/IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <odbcinst.h>

#include <pwd.h>
#include <unistd.h>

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

namespace {

// The file of the user's data sources, as the installer library finds it:
// $ODBCINI, else .odbc.ini in the home folder the user database gives the
// process's user (not $HOME, which the library does not read).
QString UserDataSourceFile()
{
    const QByteArray named = qgetenv("ODBCINI");
    if (!named.isEmpty())
        return QFile::decodeName(named);
    const passwd* user = getpwuid(getuid());
    const char* home = user && user->pw_dir ? user->pw_dir : "/home";
    return QFile::decodeName(home) + QStringLiteral("/.odbc.ini");
}

// The installer library keeps what it read of the configuration files for
// a while; any write of it forgets all of that. It writes a scratch file
// of its own here, so the user's configuration is not written again.
void ForgetReadConfiguration()
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return;
    const QByteArray file = QFile::encodeName(scratch.filePath(QStringLiteral("scratch.ini")));
    SQLWritePrivateProfileString("Torvex", nullptr, nullptr, file.constData());
}

bool Fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool RegisterSQLiteDataSource(const QString& name, const QString& databasePath, const QString& description,
                              QString* error)
{
    // The installer library rewrites the configuration file in place and does
    // not check its writes: a full disk cuts the user's other data sources.
    // The file is edited here instead, every other line kept as it is, and
    // written as a whole: it is replaced only by a complete new file.
    const QString path = UserDataSourceFile();
    CIniFile ini;
    if (ini.Load(path) == CIniFile::LoadResult::Failed)
        return Fail(error, QStringLiteral("%1: the ODBC configuration cannot be read").arg(path));
    ini.DeleteSection(name);
    const struct {
        const char* key;
        QString value;
    } keys[] = {{"Driver", QStringLiteral("SQLite3")},
                {"Database", databasePath},
                {"Description", description},
                {"Timeout", QString::number(kSQLiteBusyTimeoutMs)},
                {"NoCreat", QStringLiteral("1")}};
    for (const auto& k : keys) {
        if (!ini.SetString(name, QLatin1String(k.key), k.value))
            return Fail(error, QStringLiteral("The data source %1 cannot be written with the %2 \"%3\"")
                                   .arg(name, QLatin1String(k.key), k.value));
    }
    if (!ini.Save(path, error))
        return false;
    ForgetReadConfiguration();
    // What the driver manager will connect to.
    const OdbcDataSource written = ReadDataSource(name);
    if (!IsSQLiteDriver(written.driver) || written.database != databasePath)
        return Fail(error, QStringLiteral("%1: the data source %2 reads back as \"%3\" on \"%4\"")
                               .arg(path, name, written.driver, written.database));
    return true;
}
