// No wait of the sample database is without end: a data source whose lock
// wait is zero or missing waits the program's default once, and a stalled
// server (or, on a SQLite file, a stalled workstation holding its lock) is
// given up in time and named, on a SQLite file and on a shared server alike.
// Each test holds the other side back for a generous guard time only, so
// that a wait without end fails it instead of hanging it.
#include "tests/samples/SamplesTestSupport.h"

#include "tests/common/PgCluster.h"

#include "platform/msgbox/MessageBox.h"

#include <QSqlQuery>

#include <sql.h>
#include <sqlext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

// Far beyond any wait the program may take, far below a driver's own
// default of minutes.
constexpr int kGuardMs = 20000;

// Runs start and, once asked or at the latest after kGuardMs, end, both in
// a thread of its own (so a connection start makes is used there alone).
// What start throws is thrown by the constructor.
class CGuard {
public:
    CGuard(std::function<void()> start, std::function<void()> end)
    {
        std::promise<void> started;
        std::future<void> starting = started.get_future();
        m_thread = std::thread([this, start = std::move(start), end = std::move(end),
                                started = std::move(started)]() mutable {
            try {
                start();
            } catch (...) {
                started.set_exception(std::current_exception());
                return;
            }
            started.set_value();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_asked.wait_for(lock, std::chrono::milliseconds(kGuardMs), [this] { return m_bAsked; });
            lock.unlock();
            end();
        });
        try {
            starting.get();
        } catch (...) {
            m_thread.join();
            throw;
        }
    }
    ~CGuard() { End(); }
    void End()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bAsked = true;
        }
        m_asked.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_asked;
    bool m_bAsked = false;
    std::thread m_thread;
};

// Another workstation's process that takes the write lock of the SQLite file
// "VEDI" and then stops (SIGSTOP) without a word; its id, or -1. Plain ODBC
// calls in the child, and nothing of the test's.
pid_t StartStalledWorkstation()
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        SQLHENV env = nullptr;
        SQLHDBC dbc = nullptr;
        SQLHSTMT statement = nullptr;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        SQLCHAR dsn[] = "DSN=VEDI;";
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, dsn, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            ::_exit(1);
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement);
        SQLCHAR update[] = "UPDATE PATIENTEN SET Ort = Ort";
        if (!SQL_SUCCEEDED(SQLExecDirect(statement, update, SQL_NTS)))
            ::_exit(1);
        const char held = 1;
        if (::write(pipeFds[1], &held, 1) != 1)
            ::_exit(1);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char held = 0;
    const bool holding = child > 0 && ::read(pipeFds[0], &held, 1) == 1;
    ::close(pipeFds[0]);
    int status = 0;
    if (!holding || ::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        return -1;
    }
    return child;
}

class BoundedWaitsTest : public SamplesTest, public testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, BoundedWaitsTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendName);

TEST_P(BoundedWaitsTest, ASourceWithoutAUsableLockWaitWaitsTheDefaultOnceAndSaysLocked)
{
    const struct {
        const char* what;
        QByteArray lines;
    } cases[] = {{"Timeout=0", "Timeout=0\n"}, {"no Timeout", ""}, {"Timeout=soon", "Timeout=soon\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_cluster.reset(); // the next cluster takes the same folder
        std::string whyNot;
        if (!UseBackend(GetParam(), c.lines, whyNot))
            GTEST_SKIP() << whyNot;
        auto doc = OpenDocument();
        ASSERT_TRUE(doc) << MessageBoxRecorder::Instance().LastText().toStdString();
        AddPatient(*doc->GetConnection(), QStringLiteral("Earlier"));
        RecordsetPtr patients = doc->GetPatientRecordset();
        patients->Requery();

        CLockHolder holder;
        CGuard other([&] { holder.Hold({QStringLiteral("PATIENTEN")}); }, [&] { holder.Release(); });
        PutFieldText(patients, QStringLiteral("Vorname"), QStringLiteral("Ann"));
        try {
            patients->Update();
            ADD_FAILURE() << "saved only when the other workstation gave up its lock";
        } catch (const CComError& e) {
            EXPECT_EQ(e.GetKind(), CComError::Kind::Locked) << e.what();
        }
        other.End();

        patients->Update();
        QSqlQuery q = doc->GetConnection()->Query(QStringLiteral("SELECT Vorname FROM PATIENTEN"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Ann"));
        doc.release()->OnCloseDocument();
    }
}

TEST_P(BoundedWaitsTest, AStalledServerOrWorkstationIsGivenUpInTimeNamedAndLosesNothing)
{
    std::string whyNot;
    if (!UseBackend(GetParam(), 2000, whyNot))
        GTEST_SKIP() << whyNot;
    const bool server = GetParam() == Backend::PostgreSQL;
    auto doc = OpenDocument();
    ASSERT_TRUE(doc) << MessageBoxRecorder::Instance().LastText().toStdString();
    AddPatient(*doc->GetConnection(), QStringLiteral("Kept"));
    RecordsetPtr patients = doc->GetPatientRecordset();
    patients->Requery();

    // The server's processes stop, or another workstation stops while it
    // holds the file's lock.
    pid_t workstation = -1;
    if (server) {
        ASSERT_TRUE(m_cluster->Pause());
    } else {
        workstation = StartStalledWorkstation();
        ASSERT_GT(workstation, 0);
    }
    CGuard stall([] {}, [&] {
        if (server) {
            m_cluster->Resume();
        } else {
            ::kill(workstation, SIGKILL);
            int status = 0;
            ::waitpid(workstation, &status, 0);
        }
    });
    PutFieldText(patients, QStringLiteral("Vorname"), QStringLiteral("Ann"));
    try {
        patients->Update();
        ADD_FAILURE() << "saved only when the stall was over";
    } catch (const CComError& e) {
        EXPECT_EQ(e.GetKind(), server ? CComError::Kind::NotAnswering : CComError::Kind::Locked) << e.what();
        ReportComError(doc->GetConnection(), e);
    }
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    const QString said = MessageBoxRecorder::Instance().LastText();
    EXPECT_TRUE(said.contains(server ? QLatin1String("database server does not answer")
                                     : QLatin1String("locked by another workstation")))
        << said.toStdString();
    if (server) {
        // Opening the database window meanwhile gives up as well.
        EXPECT_FALSE(OpenDocument()) << "opened a stopped server";
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 2);
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(QLatin1String("Cannot open database")))
            << MessageBoxRecorder::Instance().LastText().toStdString();
    }
    stall.End();

    if (server) {
        // The server answers again, but the window's connection was closed
        // under the driver: a save and a Requery in that window each say so
        // and what to do, not that the server did not answer.
        const std::function<void()> calls[] = {[&] { patients->Update(); },
                                               [&] {
                                                   patients->CancelUpdate();
                                                   patients->Requery();
                                               }};
        for (const auto& call : calls) {
            MessageBoxRecorder::Instance().Clear();
            try {
                call();
                ADD_FAILURE() << "the closed connection worked";
            } catch (const CComError& e) {
                EXPECT_EQ(e.GetKind(), CComError::Kind::ConnectionLost) << e.what();
                ReportComError(doc->GetConnection(), e);
            }
            ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
            const QString told = MessageBoxRecorder::Instance().LastText();
            EXPECT_TRUE(told.contains(QLatin1String("connection")) && told.contains(QLatin1String("closed")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String("open the database again"))) << told.toStdString();
            EXPECT_FALSE(told.contains(QLatin1String("did not answer within"))) << told.toStdString();
        }
    }

    patients->CancelUpdate();
    doc.release()->OnCloseDocument();
    auto again = OpenDocument();
    ASSERT_TRUE(again) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(again->GetPatientName(), QStringLiteral("Kept"));
    PutFieldText(again->GetPatientRecordset(), QStringLiteral("Vorname"), QStringLiteral("Ann"));
    again->GetPatientRecordset()->Update();
    QSqlQuery q = again->GetConnection()->Query(QStringLiteral("SELECT Vorname FROM PATIENTEN"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Ann"));
}

} // namespace
