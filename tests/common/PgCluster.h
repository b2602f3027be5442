#pragma once
// A throw-away PostgreSQL cluster for the tests that run the sample database
// on a shared server: made in a fresh folder, reached only through its
// socket, stopped and removed with the object. Where the server programs or
// the ODBC driver are missing, the tests skip and name what is missing.

#include <QString>
#include <QStringList>

#include <memory>

// The newest installed initdb, empty when there is none.
QString FindInitdb();
// Whether the ODBC driver "PostgreSQL Unicode" is registered.
bool HasPostgresDriver();

class PgCluster {
public:
    explicit PgCluster(const QString& initdb);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool Start();
    void Stop();
    // Stops every process of the server (SIGSTOP) or lets them go on
    // (SIGCONT): a stalled server that keeps its connections open and never
    // answers. False when the server's processes are not found.
    bool Pause();
    bool Resume();
    bool IsReady() const { return m_bReady; }
    QString Socket() const { return m_folder + QStringLiteral("/socket"); }
    QString Data() const { return m_folder + QStringLiteral("/data"); }
    // The private ODBC configuration that names the cluster's database
    // "postgres" as the data source dsn.
    QByteArray OdbcIni(const QString& dsn = QStringLiteral("VEDI")) const;
    // What the server programs wrote, for the skip message.
    QString m_strOutput;

private:
    // As the postgres user when this is root; no shell.
    bool Run(const QString& program, const QStringList& args, bool asServerUser = true);
    // Sends the signal to the postmaster and to its children.
    bool SignalServer(int signal);

    QString m_bin;
    QString m_folder;
    bool m_bReady = false;
};

// A started cluster, or null with what is missing (the server programs, the
// ODBC driver, or why the server did not start) in whyNot.
std::unique_ptr<PgCluster> StartPgCluster(QString& whyNot);
