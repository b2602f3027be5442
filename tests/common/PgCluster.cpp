/*
 * Runs a throwaway PostgreSQL server in a temporary folder, reached through a Unix socket instead
 * of TCP. StartPgCluster first looks for the server programs and the ODBC driver, then builds a
 * PgCluster, whose constructor creates the database files and starts the server and whose
 * destructor stops it and deletes the folder. The server programs go through Run, which changes to
 * the postgres user when the tests run as root and collects their output, the source of the reason
 * given when a start fails. Pause and Resume bypass these programs and signal the server's
 * processes directly.
 */
#include "tests/common/PgCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <odbcinst.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

QString FindInitdb()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so that 16 comes before 9, which a text sort would reverse. A name that
    // is no number counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

bool HasPostgresDriver()
{
    char driver[512] = {};
    // A missing entry yields the empty default. This shows only that the driver is registered, not
    // that its library loads.
    SQLGetPrivateProfileString("PostgreSQL Unicode", "Driver", "", driver, int(sizeof driver), "odbcinst.ini");
    return driver[0] != '\0';
}

PgCluster::PgCluster(const QString& initdb) : m_bin(QFileInfo(initdb).path())
{
    // The process id keeps test programs running at the same time apart. A folder left by an
    // earlier process with the same id is removed first, as initdb refuses a data folder that is
    // not empty.
    m_folder = QDir::tempPath() + QStringLiteral("/torvex-pg-") + QString::number(::getpid());
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder + QStringLiteral("/socket"));
    if (::geteuid() == 0) // the server refuses to run as root
        Run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), m_folder}, false);
    // Trust lets the ODBC connection in without a password. The server is started only if initdb
    // succeeded.
    m_bReady = Run(m_bin + QStringLiteral("/initdb"),
                   {QStringLiteral("-D"), Data(), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                    QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                    QStringLiteral("--no-sync")})
               && Start();
}

PgCluster::~PgCluster()
{
    Stop();
    QDir(m_folder).removeRecursively();
}

bool PgCluster::Start()
{
    // -w waits until the server is ready, and the empty listen_addresses turns TCP off, so tests
    // running side by side cannot clash over a port.
    return Run(m_bin + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), Data(), QStringLiteral("-w"), QStringLiteral("-l"),
                m_folder + QStringLiteral("/server.log"), QStringLiteral("-o"),
                QStringLiteral("-k %1 -c listen_addresses=").arg(Socket()), QStringLiteral("start")});
}

void PgCluster::Stop()
{
    // Immediate mode does not wait for clients to disconnect and skips the orderly shutdown, so a
    // later Start goes through crash recovery.
    Run(m_bin + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), Data(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
}

bool PgCluster::Pause()
{
    // SIGSTOP cannot be caught or ignored: connections stay open but get no answer until Resume.
    return SignalServer(SIGSTOP);
}

bool PgCluster::Resume()
{
    return SignalServer(SIGCONT);
}

bool PgCluster::SignalServer(int signal)
{
    QFile pidFile(Data() + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toLongLong());
    // Unreadable text converts to 0, and kill with 0 would signal the test's own process group.
    if (postmaster <= 0)
        return false;
    // The children first, so that none starts work the stopped postmaster
    // would have to answer.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toLongLong(&numeric));
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        // Searching for the last bracket copes with such names: "71 (a) b) S 70 1" leaves "S 70
        // 1", whose second field, 70, is the parent.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && pid_t(fields[1].toLongLong()) == postmaster)
            ::kill(pid, signal);
    }
    // The result tells only whether the postmaster got the signal; a child may have ended since
    // the listing.
    return ::kill(postmaster, signal) == 0;
}

QByteArray PgCluster::OdbcIni(const QString& dsn) const
{
    // Servername holds the socket folder instead of a host name, since the server does not listen
    // on TCP.
    return QStringLiteral("[%1]\nDriver=PostgreSQL Unicode\nServername=%2\nDatabase=postgres\nUsername=postgres\n")
        .arg(dsn, Socket())
        .toUtf8();
}

bool PgCluster::Run(const QString& program, const QStringList& args, bool asServerUser)
{
    QProcess p;
    // The "--" ends runuser's own options, so that -D and the like reach the program.
    if (asServerUser && ::geteuid() == 0)
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    p.waitForFinished(60000);
    m_strOutput += QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::unique_ptr<PgCluster> StartPgCluster(QString& whyNot)
{
    const QString initdb = FindInitdb();
    if (initdb.isEmpty()) {
        whyNot = QStringLiteral("PostgreSQL server programs (initdb) not installed");
        return nullptr;
    }
    if (!HasPostgresDriver()) {
        whyNot = QStringLiteral("PostgreSQL ODBC driver (odbc-postgresql) not installed");
        return nullptr;
    }
    auto cluster = std::make_unique<PgCluster>(initdb);
    if (!cluster->IsReady()) {
        // The output is copied before the return destroys the cluster and its folder, server log
        // included.
        whyNot = QStringLiteral("the PostgreSQL server could not be started: ") + cluster->m_strOutput;
        return nullptr;
    }
    return cluster;
}
