// The same database code against a shared PostgreSQL server: a throw-away
// cluster in a fresh folder (socket only), reached through the private ODBC
// configuration as "VEDI" via the PostgreSQL ODBC driver. Skipped, naming
// what is missing, where the server programs or the driver are not there.
#include "tests/samples/SamplesTestSupport.h"

#include "tests/common/PgCluster.h"

#include "platform/msgbox/MessageBox.h"

#include <QSqlQuery>
#include <QSqlRecord>

#if defined(__SANITIZE_ADDRESS__)
// The PostgreSQL ODBC driver is built without frame pointers, so the quick
// stack walk of the address sanitizer ends inside it and a leak allocated
// there shows no frame beyond the driver: one the driver makes itself could
// not be told from a handle this program leaks through it. The database
// tests, which stop or stall the server under the driver (here and in
// BoundedWaitsTest), record whole stacks instead (a default of this test
// program: ASAN_OPTIONS still overrides it), so tests/lsan.supp can name the
// driver's call that keeps its allocation.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif

namespace {

class PostgresTest : public SamplesTest {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        QString whyNot;
        m_cluster = StartPgCluster(whyNot);
        if (!m_cluster)
            GTEST_SKIP() << whyNot.toStdString();
        WriteOdbcIni(m_cluster->OdbcIni());
    }
    void TearDown() override
    {
        m_cluster.reset();
        SamplesTest::TearDown();
    }
    int Relation1() const { return m_app->GetProfileInt(QStringLiteral("DataBase"), QStringLiteral("Relation1"), 0); }
    static int Columns(CAdoConnection& c, const QString& table)
    {
        return c.Query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)).record().count();
    }
    std::unique_ptr<PgCluster> m_cluster;
};

TEST_F(PostgresTest, SchemaRoundTripAndConflictRunOnTheServer)
{
    // Schema and the relationship course of three openings.
    for (int opening = 1; opening <= 3; ++opening) {
        auto doc = OpenDocument();
        ASSERT_TRUE(doc) << MessageBoxRecorder::Instance().LastText().toStdString();
        EXPECT_EQ(doc->GetConnection()->Dialect(), SqlDialect::PostgreSQL);
        EXPECT_EQ(Relation1(), opening < 3 ? 0 : 1) << "opening " << opening;
        doc.release()->OnCloseDocument();
    }
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    auto doc = OpenDocument();
    ASSERT_TRUE(doc);
    CAdoConnection& c = *doc->GetConnection();
    EXPECT_EQ(Columns(c, QStringLiteral("PATIENTEN")), 16);
    EXPECT_EQ(Columns(c, QStringLiteral("RESULTS")), 23);
    EXPECT_EQ(Columns(c, QStringLiteral("MORPHOLOGY")), 8);
    EXPECT_EQ(Columns(c, QStringLiteral("ReportTexte")), 33);

    // A patient and a result with a date and singles.
    RecordsetPtr patients = doc->GetPatientRecordset();
    patients->AddNew();
    PutFieldText(patients, QStringLiteral("Nachname"), QStringLiteral("O'Neil"));
    patients->PutValue(QStringLiteral("Geburtsdatum"), CVariant::FromDate(29342.0)); // 1980-05-01
    patients->PutValue(QStringLiteral("Plz"), CVariant(LONG(70000)));
    patients->Update();
    const int patient = GetFieldInt(patients, QStringLiteral("PatientenID"));
    EXPECT_GT(patient, 0);
    auto results = std::make_shared<CAdoRecordset>(doc->GetConnection());
    results->Open(QStringLiteral("SELECT * FROM RESULTS WHERE PatientenID = ?"), {patient});
    results->AddNew();
    results->PutValue(QStringLiteral("PatientenID"), CVariant(LONG(patient)));
    results->PutValue(QStringLiteral("Konzentration"), CVariant(3.7f));
    results->Update();
    results->PutValue(QStringLiteral("VCL"), CVariant(12.5f));
    results->Update(); // a single compared with itself: no false conflict
    results->PutValue(QStringLiteral("Konzentration"), CVariant(4.2f));
    results->Update();
    results->Requery();
    EXPECT_FLOAT_EQ(float(GetFieldDouble(results, QStringLiteral("Konzentration"))), 4.2f);
    EXPECT_FLOAT_EQ(float(GetFieldDouble(results, QStringLiteral("VCL"))), 12.5f);
    EXPECT_EQ(results->GetFieldType(results->FieldIndex(QStringLiteral("Datum"))), VT_DATE);
    EXPECT_FALSE(GetFieldText(results, QStringLiteral("Datum")).isEmpty());
    patients->Requery();
    EXPECT_EQ(GetFieldText(patients, QStringLiteral("Nachname")), QStringLiteral("O'Neil"));
    EXPECT_TRUE(GetFieldText(patients, QStringLiteral("Geburtsdatum")).contains(QLatin1String("1980")));
    EXPECT_EQ(GetFieldInt(patients, QStringLiteral("Plz")), 70000);

    // Two workstations on one patient.
    auto second = OpenDocument();
    ASSERT_TRUE(second);
    PutFieldText(patients, QStringLiteral("Vorname"), QStringLiteral("First"));
    patients->Update();
    PutFieldText(second->GetPatientRecordset(), QStringLiteral("Vorname"), QStringLiteral("Second"));
    EXPECT_THROW(second->GetPatientRecordset()->Update(), CComError);
    QSqlQuery q = c.Query(QStringLiteral("SELECT Vorname FROM PATIENTEN"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("First"));
}

TEST_F(PostgresTest, AServerStoppedUnderAnOpenDocumentIsReportedAndLosesNothing)
{
    auto doc = OpenDocument();
    ASSERT_TRUE(doc) << MessageBoxRecorder::Instance().LastText().toStdString();
    AddPatient(*doc->GetConnection(), QStringLiteral("Kept"));
    doc->GetPatientRecordset()->Requery();
    doc->EnsureReportTexts();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    m_cluster->Stop();
    doc->EnsureReportTexts();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_NE(MessageBoxRecorder::Instance().LastText().indexOf(QLatin1String("connection to the database was lost")),
              -1)
        << MessageBoxRecorder::Instance().LastText().toStdString();
    doc.release()->OnCloseDocument();

    ASSERT_TRUE(m_cluster->Start());
    auto again = OpenDocument();
    ASSERT_TRUE(again) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(again->GetPatientName(), QStringLiteral("Kept"));
    QSqlQuery q = again->GetConnection()->Query(QStringLiteral("SELECT COUNT(*) FROM ReportTexte"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

} // namespace
