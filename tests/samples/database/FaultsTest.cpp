// Faults of a shared database file: another connection holding a write
// transaction, a full disk, and two workstations editing one patient. Each
// gives a plain message, changes nothing it should not, and loses no row.
#include "tests/samples/SamplesTestSupport.h"

#include "platform/msgbox/MessageBox.h"
#include "tests/common/FileSizeLimit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

// Each test starts with an open document on a database that holds one patient, Earlier.
class FaultsTest : public SamplesTest {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        m_doc = OpenDocument();
        ASSERT_TRUE(m_doc);
        m_patient = AddPatient(*m_doc->GetConnection(), QStringLiteral("Earlier"));
        // The row was added through the connection, past the recordset, which shows it only after
        // reading again.
        m_doc->GetPatientRecordset()->Requery();
    }
    static int Count(CAdoConnection& c, const QString& table)
    {
        QSqlQuery q = c.Query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        q.next();
        return q.value(0).toInt();
    }
    // Asks the database itself, not a recordset that may hold unsaved or outdated values. It takes
    // the first row returned, so it suits a table with one patient.
    static QString Value(CAdoConnection& c, const QString& column)
    {
        QSqlQuery q = c.Query(QStringLiteral("SELECT %1 FROM PATIENTEN").arg(column));
        q.next();
        return q.value(0).toString();
    }
    std::unique_ptr<CDBDocADO> m_doc;
    long m_patient = 0;
};

TEST_F(FaultsTest, AWriteWaitsForAnotherConnectionsTransactionThenReportsTheLockAndSucceedsAfterIt)
{
    CAdoConnection other;
    other.Open(QStringLiteral("VEDI"));
    other.BeginTrans();
    // The update takes the write lock and keeps it for as long as this transaction stays open,
    // until the rollback below.
    other.Execute(QStringLiteral("UPDATE PATIENTEN SET Ort = 'held'"));

    // The call gives up on the lock and shows the message itself; no exception reaches the test.
    m_doc->EnsureReportTexts();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_NE(MessageBoxRecorder::Instance().LastText().indexOf(QLatin1String("locked by another workstation")), -1)
        << MessageBoxRecorder::Instance().LastText().toStdString();
    other.RollbackTrans();
    EXPECT_EQ(Count(other, QStringLiteral("ReportTexte")), 0) << "nothing was written";

    m_doc->EnsureReportTexts();
    // Still the one message from the locked attempt: the second call succeeds silently and writes
    // the row the first could not.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(Count(other, QStringLiteral("ReportTexte")), 1);
    EXPECT_EQ(Count(other, QStringLiteral("PATIENTEN")), 1);
}

TEST_F(FaultsTest, AFullDiskIsReportedAndTheFileStaysSound)
{
    CAdoConnection& c = *m_doc->GetConnection();
    QSqlQuery pages = c.Query(QStringLiteral("PRAGMA page_count"));
    ASSERT_TRUE(pages.next());
    // Leaves room for two more pages, so the database is full after a limited number of rows while
    // the real disk is not. SQLite keeps this limit per connection, so it must be set on the one
    // the document writes through.
    c.Query(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt() + 2));

    RecordsetPtr patients = m_doc->GetPatientRecordset();
    int added = 0;
    bool full = false;
    // The increment also runs after the failing pass, so added ends one above the number of saved
    // rows. With 5 rows saved and the sixth refused it is 6, which equals the 5 plus Earlier that
    // the count below expects. The bound of 1000 ends the loop if nothing fails.
    for (; added < 1000 && !full; ++added) {
        try {
            patients->AddNew();
            PutFieldText(patients, QStringLiteral("Anmerkungen"), QString(200, QLatin1Char('x')));
            patients->Update();
        } catch (const CComError& e) {
            full = true;
            patients->CancelUpdate();
            EXPECT_EQ(e.GetKind(), CComError::Kind::DiskFull) << e.what();
            ReportComError(m_doc->GetConnection(), e);
        }
    }
    ASSERT_TRUE(full);
    EXPECT_NE(MessageBoxRecorder::Instance().LastText().indexOf(QLatin1String("disk that holds the database is full")),
              -1);
    QSqlQuery check = c.Query(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    EXPECT_EQ(Count(c, QStringLiteral("PATIENTEN")), added) << "the earlier rows and every saved one";
    EXPECT_EQ(Value(c, QStringLiteral("Nachname")), QStringLiteral("Earlier"));
}

// A file-size limit stops the database file from growing as a full disk
// does; SQLite calls it a disk I/O error, which the user sees as the full
// disk it is.
TEST_F(FaultsTest, AFileSizeLimitIsReportedAsAFullDisk)
{
    const QString file = DefaultDatabasePath();
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 0) << file.toStdString();
    // The limit applies to the whole length of the file, so the present size is added to the 16384
    // bytes of growth allowed. 1000 rows of 400 characters are sure to exceed that.
    const auto told = testsupport::RunWithFileSizeLimit(rlim_t(size + 16384), [&] {
        RecordsetPtr patients = m_doc->GetPatientRecordset();
        for (int added = 0; added < 1000; ++added) {
            try {
                patients->AddNew();
                PutFieldText(patients, QStringLiteral("Anmerkungen"), QString(400, QLatin1Char('x')));
                patients->Update();
            } catch (const CComError& e) {
                patients->CancelUpdate();
                ReportComError(m_doc->GetConnection(), e);
                // The message is recorded in the child process, so its text has to be checked here
                // and handed back as the result; the parent's recorder sees nothing of it.
                return e.GetKind() == CComError::Kind::DiskFull &&
                       MessageBoxRecorder::Instance().LastText().contains(
                           QLatin1String("disk that holds the database is full"));
            }
        }
        return false;
    });
    EXPECT_EQ(told, std::optional<bool>(true));
    CAdoConnection& c = *m_doc->GetConnection();
    QSqlQuery check = c.Query(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    EXPECT_EQ(Value(c, QStringLiteral("Nachname")), QStringLiteral("Earlier"));
}

TEST_F(FaultsTest, AnotherWorkstationsEditIsNeverOverwrittenSilently)
{
    // A second document on the same database plays the other workstation. Both recordsets have
    // read the patient before either one saves.
    auto second = OpenDocument();
    ASSERT_TRUE(second);
    RecordsetPtr mine = m_doc->GetPatientRecordset();
    RecordsetPtr theirs = second->GetPatientRecordset();
    CAdoConnection& c = *m_doc->GetConnection();

    // Different columns: both survive.
    PutFieldText(mine, QStringLiteral("Ort"), QStringLiteral("Here"));
    mine->Update();
    PutFieldText(theirs, QStringLiteral("Tel"), QStringLiteral("123"));
    // This recordset still holds the Ort it read at the start. The new one survives because Update
    // writes only the columns that were changed.
    theirs->Update();
    EXPECT_EQ(Value(c, QStringLiteral("Ort")), QStringLiteral("Here"));
    EXPECT_EQ(Value(c, QStringLiteral("Tel")), QStringLiteral("123"));

    // One column: the second save is refused and reported.
    PutFieldText(mine, QStringLiteral("Vorname"), QStringLiteral("First"));
    mine->Update();
    PutFieldText(theirs, QStringLiteral("Vorname"), QStringLiteral("Second"));
    try {
        // Vorname was read here before the other side saved it, so the stored value no longer
        // matches the one this edit started from and the save is refused.
        theirs->Update();
        FAIL() << "the second save must not overwrite the first";
    } catch (const CComError& e) {
        EXPECT_EQ(e.GetKind(), CComError::Kind::Conflict);
        ReportComError(second->GetConnection(), e);
    }
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_NE(MessageBoxRecorder::Instance().LastText().indexOf(QLatin1String("Another workstation changed")), -1);
    EXPECT_EQ(Value(c, QStringLiteral("Vorname")), QStringLiteral("First"));

    // Saving again is a deliberate overwrite.
    theirs->Update();
    // The refused value stayed pending in the recordset, so the second Update needed no new
    // PutFieldText.
    EXPECT_EQ(Value(c, QStringLiteral("Vorname")), QStringLiteral("Second"));

    // A record deleted meanwhile is not written either, and not written by
    // saving again.
    mine->Delete();
    PutFieldText(theirs, QStringLiteral("Ort"), QStringLiteral("There"));
    // The first save must throw. The second may throw or return, but a throw must again say
    // Deleted, and the count of 0 shows that neither save brought the record back.
    for (int save = 1; save <= 2; ++save) {
        try {
            theirs->Update();
            if (save == 1)
                ADD_FAILURE() << "a deleted record was saved";
        } catch (const CComError& e) {
            EXPECT_EQ(e.GetKind(), CComError::Kind::Deleted) << e.what();
        }
    }
    EXPECT_EQ(Count(c, QStringLiteral("PATIENTEN")), 0);
}

} // namespace

namespace {

TEST_F(FaultsTest, AFailureWhileClosingIsReportedAndTheDocumentClosesAllTheSame)
{
    // Left unsaved on purpose: closing the document tries to save it and runs into the lock taken
    // below.
    PutFieldText(m_doc->GetPatientRecordset(), QStringLiteral("Vorname"), QStringLiteral("Pending"));
    CAdoConnection other;
    other.Open(QStringLiteral("VEDI"));
    other.BeginTrans();
    other.Execute(QStringLiteral("UPDATE PATIENTEN SET Ort = 'held'"));

    // OnCloseDocument would otherwise delete the document, which the unique_ptr owns and the
    // checks below still read.
    m_doc->m_bAutoDelete = FALSE;
    m_doc->OnCloseDocument();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_NE(MessageBoxRecorder::Instance().LastText().indexOf(QLatin1String("locked")), -1);
    EXPECT_FALSE(m_doc->GetConnection()) << "closed and released";
    EXPECT_FALSE(m_doc->GetPatientRecordset()->IsOpen());
    other.RollbackTrans();
    EXPECT_EQ(Value(other, QStringLiteral("Nachname")), QStringLiteral("Earlier"));
}

} // namespace

namespace {

// A lock held by another workstation, on a SQLite file and on a shared
// server: the save waits once for the data source's time, is reported as
// locked, and succeeds when saved again after the lock is gone.
class SharedLockTest : public SamplesTest, public testing::WithParamInterface<Backend> {
protected:
    // Long enough that a busy machine's delays stay well inside the margin
    // between waiting once and waiting twice.
    static constexpr int kWaitMs = 2000;
    void SetUp() override
    {
        SamplesTest::SetUp();
        std::string whyNot;
        // The backend and its wait time must be set before the document is opened, as the
        // document's connection depends on them. A backend that cannot be used skips the test with
        // its reason instead of failing it.
        if (!UseBackend(GetParam(), kWaitMs, whyNot))
            GTEST_SKIP() << whyNot;
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
        m_doc = OpenDocument();
        ASSERT_TRUE(m_doc) << MessageBoxRecorder::Instance().LastText().toStdString();
        m_patient = AddPatient(*m_doc->GetConnection(), QStringLiteral("Earlier"));
        m_doc->GetPatientRecordset()->Requery();
    }
    // How long the call waited before it failed as locked.
    static qint64 LockedAfter(const std::function<void()>& call)
    {
        QElapsedTimer timer;
        timer.start();
        try {
            call();
        } catch (const CComError& e) {
            EXPECT_EQ(e.GetKind(), CComError::Kind::Locked) << e.what();
            return timer.elapsed();
        }
        // A call that gets through is a failure here, and the -1 also breaks the caller's lower
        // bound.
        ADD_FAILURE() << "the call did not fail";
        return -1;
    }
    std::unique_ptr<CDBDocADO> m_doc;
    long m_patient = 0;
};

// Runs every TEST_P of this suite once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, SharedLockTest, testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendName);

TEST_P(SharedLockTest, ALockedSaveWaitsTheSetTimeOnceSaysLockedAndSavesLater)
{
    CLockHolder other;
    other.Hold({QStringLiteral("PATIENTEN")});
    RecordsetPtr patients = m_doc->GetPatientRecordset();
    PutFieldText(patients, QStringLiteral("Vorname"), QStringLiteral("Ann"));
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"a save", [&] { patients->Update(); }},
        {"one statement", [&] { m_doc->GetConnection()->Execute(QStringLiteral("UPDATE PATIENTEN SET Tel = '1'")); }},
    };
    for (const auto& c : cases) {
        const qint64 waited = LockedAfter(c.call);
        // With 2000 ms the wait must be at least 1800 and below 3800 ms. Two waits would take
        // 4000, so a retry on top of the data source's own wait breaks the upper bound.
        EXPECT_GE(waited, kWaitMs * 9 / 10) << c.what;
        EXPECT_LT(waited, kWaitMs * 19 / 10) << c.what << ": waited more than once";
    }
    try {
        patients->Update();
    } catch (const CComError& e) {
        ReportComError(m_doc->GetConnection(), e);
    }
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QLatin1String("locked by another workstation")))
        << MessageBoxRecorder::Instance().LastText().toStdString();

    other.Release();
    // Ann was put in once, before the failed saves, and must still be pending now.
    patients->Update();
    QSqlQuery q = m_doc->GetConnection()->Query(QStringLiteral("SELECT Vorname FROM PATIENTEN"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Ann"));
}

TEST_P(SharedLockTest, ACommitWaitsForAnotherWorkstationsReadToEnd)
{
    // Another workstation reads in a transaction of its own for a moment;
    // on SQLite that holds the commit back, which waits instead of failing.
    std::promise<void> holding;
    // The connection is opened, used and closed inside this thread, because a Qt SQL connection
    // may only be used by the thread that created it.
    std::thread readerThread([&holding] {
        CAdoConnection reader;
        reader.Open(QStringLiteral("VEDI"));
        reader.BeginTrans();
        {
            // The braces end the query before the rollback, while the transaction itself stays
            // open.
            QSqlQuery q = reader.Query(QStringLiteral("SELECT COUNT(*) FROM PATIENTEN"));
            q.next();
        }
        holding.set_value();
        // About 666 ms, well inside the 2000 ms that a writer waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs / 3));
        reader.RollbackTrans();
        reader.Close();
    });
    // Holds the update back until the reader has read inside its transaction; without this the
    // commit could come first and meet no lock.
    holding.get_future().wait();
    CAdoConnection& mine = *m_doc->GetConnection();
    try {
        mine.RunTransaction([&] { mine.Execute(QStringLiteral("UPDATE PATIENTEN SET Tel = '2'")); });
    } catch (const CComError& e) {
        // Caught here because the thread must still be joined: destroying a joinable std::thread
        // ends the whole program.
        ADD_FAILURE() << e.what();
    }
    readerThread.join();
    QSqlQuery q = mine.Query(QStringLiteral("SELECT Tel FROM PATIENTEN"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2"));
}

TEST_P(SharedLockTest, AValueEqualToTheOneReadIsNeitherWrittenNorCompared)
{
    // What every form does that saves through a recordset: it puts back the
    // values it read and changes one; another workstation changed another.
    const struct {
        const char* table;
        const char* insert;  // one row
        const char* same;    // put back as read
        QVariant theirs;     // the other workstation's value of it
        const char* mine;    // changed here
        CVariant myValue;
    } cases[] = {
        // The patient of the other rows goes last.
        {"RESULTS", "INSERT INTO RESULTS (PatientenID, VCL, Immotil) VALUES (1, 12.34, 33.3333333)", "VCL", 50.5,
         "Immotil", CVariant(10.0)},
        {"RESULTS", "INSERT INTO RESULTS (PatientenID, VCL, Immotil) VALUES (1, 12.34, 33.3333333)", "Immotil", 20.0,
         "VCL", CVariant(5.0f)},
        {"MORPHOLOGY", "INSERT INTO MORPHOLOGY (PatientID, SpermiogramNr, Normal, AnomalyHead) VALUES (1, 0, 3, 4)",
         "Normal", 9, "AnomalyHead", CVariant(short(5))},
        {"ReportTexte", "INSERT INTO ReportTexte (PatientID, SpermiogrammNR, Text5, Text6) VALUES (1, 0, 'a', 'b')",
         "Text5", QStringLiteral("theirs"), "Text6", CVariant(QStringLiteral("mine"))},
        {"PATIENTEN", "INSERT INTO PATIENTEN (Nachname, Geburtsdatum) VALUES ('A', '1970-05-06')", "Geburtsdatum",
         QStringLiteral("1981-01-02"), "Vorname", CVariant(QStringLiteral("Ann"))},
        {"PATIENTEN", "INSERT INTO PATIENTEN (Nachname, Plz) VALUES ('A', 70000)", "Plz", 80000, "Tel",
         CVariant(QStringLiteral("0711"))},
        {"PATIENTEN", "INSERT INTO PATIENTEN (Nachname, LabNumber) VALUES ('A', 7)", "LabNumber", 8, "Tel",
         CVariant(QStringLiteral("0711"))},
    };
    CAdoConnection& mine = *m_doc->GetConnection();
    CAdoConnection other;
    other.Open(QStringLiteral("VEDI"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        const QString table = QLatin1String(c.table);
        const QString same = QLatin1String(c.same);
        const QString changed = QLatin1String(c.mine);
        // One row in the table; the patient rows only go with the others.
        for (const char* t : {"MORPHOLOGY", "RESULTS", "ReportTexte"})
            mine.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        if (table == QLatin1String("PATIENTEN"))
            mine.Execute(QStringLiteral("DELETE FROM PATIENTEN"));
        mine.Execute(QLatin1String(c.insert));
        CAdoRecordset rs(m_doc->GetConnection());
        rs.Open(QStringLiteral("SELECT * FROM %1").arg(table));
        // Must run after rs has read the row, so that rs holds an outdated value from here on.
        other.Execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, same), {c.theirs});
        // If this equal value counted as a change, Update would either overwrite the other side's
        // value or report a conflict.
        rs.PutValue(same, rs.GetValue(same));
        rs.PutValue(changed, c.myValue);
        try {
            rs.Update();
        } catch (const CComError& e) {
            ADD_FAILURE() << e.what();
        }
        QSqlQuery q = mine.Query(QStringLiteral("SELECT %1, %2 FROM %3").arg(same, changed, table));
        ASSERT_TRUE(q.next());
        // Numbers are compared as double, whatever type the driver returns. For text and dates
        // only the beginning must match, so 1981-01-02 passes with more text behind it.
        if (c.theirs.typeId() != QMetaType::QString)
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.theirs.toDouble());
        else
            EXPECT_TRUE(q.value(0).toString().startsWith(c.theirs.toString())) << q.value(0).toString().toStdString();
        if (c.myValue.GetType() == VT_BSTR) {
            EXPECT_EQ(q.value(1).toString(), c.myValue.GetString());
        } else {
            double expected = 0;
            c.myValue.ToDouble(expected);
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), expected);
        }
    }
}

} // namespace
