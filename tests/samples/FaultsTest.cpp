// Faults of a shared database file: another connection holding a write
// transaction, a full disk, and two workstations editing one patient. Each
// gives a plain message, changes nothing it should not, and loses no row.
#include "tests/samples/SamplesTestSupport.h"

#include "platform/msgbox/MessageBox.h"

#include <QSqlQuery>

namespace {

// Each test starts with one open document whose recordset stands on a single saved patient,
// "Earlier". The tests then bring in a second connection or document to play the other
// workstation.
class FaultsTest : public SamplesTest {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        m_doc = OpenDocument();
        ASSERT_TRUE(m_doc);
        m_patient = AddPatient(*m_doc->GetConnection(), QStringLiteral("Earlier"));
        // The row was inserted by plain SQL behind the recordset's back, so the recordset has to
        // read again before it can stand on it.
        m_doc->GetPatientRecordset()->Requery();
    }
    static int Count(CAdoConnection& c, const QString& table)
    {
        QSqlQuery q = c.Query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        q.next();
        return q.value(0).toInt();
    }
    static QString Value(CAdoConnection& c, const QString& column)
    {
        // There is no WHERE or ORDER BY, so this reads the first row the database returns. It is
        // meant for a table with one patient, or for one whose first row is the wanted one.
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
    // The UPDATE makes the open transaction hold the write lock. SQLite locks the whole file, so a
    // write to ReportTexte is held off too, although only PATIENTEN is changed here.
    other.Execute(QStringLiteral("UPDATE PATIENTEN SET Ort = 'held'"));

    m_doc->EnsureReportTexts();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_NE(MessageBoxRecorder::Instance().LastText().indexOf(QLatin1String("locked by another workstation")), -1)
        << MessageBoxRecorder::Instance().LastText().toStdString();
    other.RollbackTrans();
    EXPECT_EQ(Count(other, QStringLiteral("ReportTexte")), 0) << "nothing was written";

    // The same call on the same document now goes through: the message count stays at 1 and one
    // row appears, so the earlier failure left nothing behind that blocks a retry.
    m_doc->EnsureReportTexts();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(Count(other, QStringLiteral("ReportTexte")), 1);
    EXPECT_EQ(Count(other, QStringLiteral("PATIENTEN")), 1);
}

TEST_F(FaultsTest, AFullDiskIsReportedAndTheFileStaysSound)
{
    CAdoConnection& c = *m_doc->GetConnection();
    QSqlQuery pages = c.Query(QStringLiteral("PRAGMA page_count"));
    ASSERT_TRUE(pages.next());
    // The file may grow by two more pages: with 12 pages now, the limit becomes 14. SQLite keeps
    // this limit per connection, so it is set on the document's own one.
    c.Query(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt() + 2));

    RecordsetPtr patients = m_doc->GetPatientRecordset();
    int added = 0;
    bool full = false;
    // The counter also steps after the failing round, which makes up for the "Earlier" row. If the
    // fourth save fails, added ends at 4, and the table holds three saved rows plus the earlier
    // one.
    for (; added < 1000 && !full; ++added) {
        try {
            patients->AddNew();
            // A thousand rounds would write 200,000 characters, more than two SQLite pages of even
            // the largest size (65,536 bytes) can take, so the limit is met before the loop runs
            // out.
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

TEST_F(FaultsTest, AnotherWorkstationsEditIsNeverOverwrittenSilently)
{
    // The second document reads the patient before either side saves, so its copy of the row goes
    // stale with each save of the first.
    auto second = OpenDocument();
    ASSERT_TRUE(second);
    RecordsetPtr mine = m_doc->GetPatientRecordset();
    RecordsetPtr theirs = second->GetPatientRecordset();
    CAdoConnection& c = *m_doc->GetConnection();

    // Different columns: both survive.
    PutFieldText(mine, QStringLiteral("Ort"), QStringLiteral("Here"));
    mine->Update();
    PutFieldText(theirs, QStringLiteral("Tel"), QStringLiteral("123"));
    // This recordset still holds Ort as it was before "Here" was saved. The save must write the
    // changed column only; writing the whole row would put the old Ort back.
    theirs->Update();
    EXPECT_EQ(Value(c, QStringLiteral("Ort")), QStringLiteral("Here"));
    EXPECT_EQ(Value(c, QStringLiteral("Tel")), QStringLiteral("123"));

    // One column: the second save is refused and reported.
    PutFieldText(mine, QStringLiteral("Vorname"), QStringLiteral("First"));
    mine->Update();
    PutFieldText(theirs, QStringLiteral("Vorname"), QStringLiteral("Second"));
    try {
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
    // No field was set again before this save: the refused edit stayed pending in the recordset,
    // and the second Update wrote it.
    EXPECT_EQ(Value(c, QStringLiteral("Vorname")), QStringLiteral("Second"));

    // A record deleted meanwhile is not written either.
    mine->Delete();
    PutFieldText(theirs, QStringLiteral("Ort"), QStringLiteral("There"));
    // The row is gone, so the save must throw instead of passing as done, and the count of 0 shows
    // that it did not insert the patient anew.
    EXPECT_THROW(theirs->Update(), CComError);
    EXPECT_EQ(Count(c, QStringLiteral("PATIENTEN")), 0);
}

} // namespace

namespace {

TEST_F(FaultsTest, AFailureWhileClosingIsReportedAndTheDocumentClosesAllTheSame)
{
    // Without an Update the edit stays pending, so closing the document has something to save and
    // runs into the lock taken below.
    PutFieldText(m_doc->GetPatientRecordset(), QStringLiteral("Vorname"), QStringLiteral("Pending"));
    CAdoConnection other;
    other.Open(QStringLiteral("VEDI"));
    other.BeginTrans();
    other.Execute(QStringLiteral("UPDATE PATIENTEN SET Ort = 'held'"));

    // With this flag set, OnCloseDocument would delete the document, which m_doc owns and the
    // checks below still use.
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
