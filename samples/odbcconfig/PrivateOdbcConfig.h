#pragma once
// A private ODBC configuration for the tests and benchmarks of the sample
// database: $ODBCINI names "odbc.ini" in a folder of the caller's, so the data
// sources they register never touch the user's own ones. Set it up before
// the first ODBC call of the process: unixODBC keeps what it read of the
// sources for about 20 s, and only its own writes clear that cache.

#include <QByteArray>
#include <QString>

class CPrivateOdbcConfig {
public:
    // Points $ODBCINI at "<folder>/odbc.ini" and empties that file.
    explicit CPrivateOdbcConfig(const QString& folder);

    QString IniPath() const { return m_strIni; }
    // Replaces the configuration by the text and makes unixODBC forget what
    // it cached of the one before (its driver manager's copy of a source's
    // driver by searching in another mode, $ODBCSEARCH, when the text names
    // another driver than SQLite3). False when the file cannot be written.
    bool Write(const QByteArray& text);
    // Registers the SQLite file as the user source dsn, making it empty first
    // when it does not exist (sources are written with NoCreat). False when
    // the file or the source could not be written.
    bool RegisterFile(const QString& dsn, const QString& path);

private:
    QString m_strIni;
};
