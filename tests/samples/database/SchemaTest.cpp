// The schema upgrade at opening: an old database made by the test becomes
// current in one opening, the relationship course of the later openings, a
// current database on which only the reading steps run, and two
// workstations making a new database at the same moment.
#include "tests/samples/SamplesTestSupport.h"

#include "platform/msgbox/MessageBox.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <future>
#include <thread>

namespace {

// Brings databases in different states up to the current schema and compares columns, rows and
// statements afterwards. MakeOldDatabase builds the old layout, Columns reads the layout of a
// table, and Relation1 reads the profile value that lasts from one opening to the next. Some tests
// go through OpenDocument, others call UpgradeSchema directly to watch its statements.
// SchemaRaceTest builds on this fixture and runs MakeSchema while a second connection makes the
// same table on another thread.
class SchemaTest : public SamplesTest {
protected:
    static QStringList Columns(CAdoConnection& connection, const QString& table)
    {
        // The condition is never true, so no rows come back, but the result still carries its
        // columns. This works on empty tables and needs no catalogue query of a particular
        // database.
        QSqlQuery query = connection.Query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        QStringList names;
        for (int i = 0; i < query.record().count(); ++i)
            names << query.record().fieldName(i);
        return names;
    }
    // The default is 0, so a value never stored and a stored 0 look the same.
    int Relation1() const { return m_app->GetProfileInt(QStringLiteral("DataBase"), QStringLiteral("Relation1"), 0); }
};

// The layout of an older file: three old patient columns and none of the
// four new ones, RESULTS with 22 columns, a DATA table, no MORPHOLOGY and no
// ReportTexte.
void MakeOldDatabase(CAdoConnection& c)
{
    // Fifteen columns, the last three of them old. The upgrade leaves the first twelve and adds
    // four, which makes 16, with the new ones from index 12 on.
    c.Execute(QStringLiteral(
        "CREATE TABLE PATIENTEN ( PatientenID INTEGER PRIMARY KEY AUTOINCREMENT, PatientenNr VARCHAR(50), "
        "Nachname VARCHAR(50), Vorname VARCHAR(50), Geburtsdatum DATE, Krankenkasse VARCHAR(50), "
        "Strasse VARCHAR(50), Plz INTEGER, Ort VARCHAR(50), Tel VARCHAR(50), Operator VARCHAR(50), "
        "Anmerkungen VARCHAR(255), Probenvolumen1 REAL, Probenvolumen2 REAL, AnzSpermiogramme SMALLINT)"));
    c.Execute(QStringLiteral(
        "CREATE TABLE RESULTS ( ResultID INTEGER PRIMARY KEY AUTOINCREMENT, PatientenID INTEGER, "
        "SpermiogrammNr SMALLINT, Typ SMALLINT, Datum DATE, Zeit TIME, AnzahlSpuren SMALLINT, "
        "Konzentration REAL, Immotil DOUBLE PRECISION, LokalMotil DOUBLE PRECISION, Motil DOUBLE PRECISION, "
        "Kreislaeufer DOUBLE PRECISION, Traege DOUBLE PRECISION, SchnellLinearProg DOUBLE PRECISION, VCL REAL, "
        "VSL REAL, Strecke REAL, Zellflaeche REAL, Zellform REAL, SpurDateiname VARCHAR(50), Alt1 INTEGER, "
        "Alt2 INTEGER)"));
    c.Execute(QStringLiteral("CREATE TABLE DATA ( Wert INTEGER )"));
    // One row in each table shows that the upgrade keeps the data. The patient gets key 1 as the
    // first row of a new table, and the result below refers to it.
    c.Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname, Probenvolumen1) VALUES ('Alt', 2.5)"));
    c.Execute(QStringLiteral("INSERT INTO RESULTS (PatientenID, VCL) VALUES (1, 42.5)"));
}

TEST_F(SchemaTest, AnOldDatabaseIsCurrentAfterOneOpeningAndKeepsItsRows)
{
    // The same file is registered under two names: as OLD to fill it by plain statements, then as
    // VEDI before the document is opened.
    RegisterFile(QStringLiteral("OLD"), QStringLiteral("old.db"));
    {
        // The block ends this connection before the document opens the same file.
        CAdoConnection old;
        old.Open(QStringLiteral("OLD"));
        MakeOldDatabase(old);
    }
    const QString path = RegisterFile(QStringLiteral("VEDI"), QStringLiteral("old.db"));
    auto doc = OpenDocument();
    ASSERT_TRUE(doc) << MessageBoxRecorder::Instance().LastText().toStdString();
    CAdoConnection& c = *doc->GetConnection();

    const QStringList patients = Columns(c, QStringLiteral("PATIENTEN"));
    EXPECT_EQ(patients.size(), 16);
    for (const char* gone : {"Probenvolumen1", "Probenvolumen2", "AnzSpermiogramme"})
        EXPECT_FALSE(patients.contains(QLatin1String(gone))) << gone;
    EXPECT_EQ(patients.mid(12), (QStringList{"NameWoman", "FirstNameWoman", "NumberWoman", "LabNumber"}));
    const QStringList results = Columns(c, QStringLiteral("RESULTS"));
    // 22 old columns and three new ones. Alt1 and Alt2 stay, unlike the three patient columns,
    // which is why an upgraded table has 25 columns and one made anew, as in the race test below,
    // has 23.
    EXPECT_EQ(results.size(), 25);
    EXPECT_EQ(results.mid(22), (QStringList{"VAP", "WOB", "ALH"}));
    const QStringList tables = c.Tables();
    EXPECT_FALSE(tables.contains(QStringLiteral("DATA")));
    EXPECT_EQ(Columns(c, QStringLiteral("MORPHOLOGY")).size(), 8);
    EXPECT_EQ(Columns(c, QStringLiteral("ReportTexte")).size(), 33);
    EXPECT_EQ(doc->GetPatientName(), QStringLiteral("Alt"));
    // A recordset still open on the old layout would show 15 fields.
    EXPECT_EQ(doc->GetPatientRecordset()->GetFieldCount(), 16) << "the recordset was opened again";
    QSqlQuery vcl = c.Query(QStringLiteral("SELECT VCL, VAP FROM RESULTS"));
    ASSERT_TRUE(vcl.next());
    EXPECT_DOUBLE_EQ(vcl.value(0).toDouble(), 42.5);
    EXPECT_EQ(Relation1(), 0);
}

TEST_F(SchemaTest, RelationshipDropFailsOnceOnSQLiteAndIsNotTriedAgain)
{
    // Three openings are needed: the first leaves the value at 0, the second turns it to 1, and
    // the third shows that it stays there. None of them may show a message box.
    for (int opening = 1; opening <= 3; ++opening) {
        auto doc = OpenDocument();
        ASSERT_TRUE(doc);
        EXPECT_EQ(Relation1(), opening == 1 ? 0 : 1) << "opening " << opening;
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
        // Closing deletes the document, so the unique_ptr has to give up its pointer afterwards or
        // it would delete the object a second time.
        doc->OnCloseDocument();
        doc.release(); // deleted by closing
    }
}

TEST_F(SchemaTest, ACurrentDatabaseRunsOnlyTheReadingSteps)
{
    // The first upgrade brings the new database up to date. Only the second one, below, is logged
    // and checked.
    auto connection = OpenNew();
    {
        auto patients = std::make_shared<CAdoRecordset>(connection);
        patients->Open(kPatientSelect);
        UpgradeSchema(*connection, *patients, 1, [](int) {});
    }
    QStringList log;
    connection->SetStatementLog([&](const QString& s) { log << s; });
    auto patients = std::make_shared<CAdoRecordset>(connection);
    patients->Open(kPatientSelect);
    // Stays -1 unless the upgrade calls the function, so the last check shows that nothing was
    // handed over to be stored.
    int written = -1;
    UpgradeSchema(*connection, *patients, 1, [&](int v) { written = v; });
    // With an empty log the loop below would check nothing and still pass.
    EXPECT_FALSE(log.isEmpty());
    for (const QString& s : log)
        EXPECT_TRUE(s.startsWith(QLatin1String("SELECT"))) << s.toStdString();
    EXPECT_EQ(written, -1);
}

TEST_F(SchemaTest, ANarrowReportTableIsMadeAnewAndAWiderOneKept)
{
    // The limit lies between 31 and 32 columns. A narrower table is replaced by the full one of 33
    // columns and loses its rows; one with 32 is kept as it is and not widened.
    const struct {
        int columns;
        bool kept;
    } cases[] = {{31, false}, {32, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        auto connection = OpenNew(QStringLiteral("T%1").arg(c.columns), QStringLiteral("t%1.db").arg(c.columns));
        // These two count as columns 1 and 2, so the loop starts at 3. For 31 columns it adds
        // Text1 to Text29.
        QString columns = QStringLiteral("ID INTEGER PRIMARY KEY, PatientID INTEGER");
        for (int i = 3; i <= c.columns; ++i)
            columns += QStringLiteral(", Text%1 VARCHAR(50)").arg(i - 2);
        connection->Execute(QStringLiteral("CREATE TABLE ReportTexte ( %1 )").arg(columns));
        // This row tells a kept table from a new one: one row if kept, none if made anew.
        connection->Execute(QStringLiteral("INSERT INTO ReportTexte (PatientID, Text1) VALUES (1, 'x')"));
        auto patients = std::make_shared<CAdoRecordset>(connection);
        patients->Open(kPatientSelect);
        UpgradeSchema(*connection, *patients, 1, [](int) {});
        EXPECT_EQ(Columns(*connection, QStringLiteral("ReportTexte")).size(), c.kept ? c.columns : 33);
        QSqlQuery rows = connection->Query(QStringLiteral("SELECT COUNT(*) FROM ReportTexte"));
        rows.next();
        EXPECT_EQ(rows.value(0).toInt(), c.kept ? 1 : 0);
    }
}

} // namespace

namespace {

// Two workstations opening one new, empty database at the same moment. The
// other one makes a table right between this one's look and its own create:
// committed before this one's statement runs, or (on a server, which lets
// the second create wait for the first) committed while it waits. Neither
// fails, and the schema is whole.
class SchemaRaceTest : public SchemaTest, public testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        std::string whyNot;
        // Skipping in SetUp also keeps the test body from running, so a backend that cannot be
        // used here is reported as skipped and not as failed.
        if (!UseBackend(GetParam(), 2000, whyNot))
            GTEST_SKIP() << whyNot;
    }
    // Whether some connection other than the asking one waits for a lock.
    static bool SomeoneWaitsForALock(CAdoConnection& c)
    {
        // The view exists only on PostgreSQL. The function is reached only in the cases that wait,
        // and those are left out for SQLite.
        QSqlQuery q = c.Query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                             "AND pid <> pg_backend_pid()"));
        return q.next() && q.value(0).toInt() > 0;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, SchemaRaceTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendName);

// The race is staged through the statement log, which must be called before the statement itself
// runs. When this connection is about to create the table of the case, the log function has the
// other thread create it first. The cases differ in when that thread commits: before the log
// function returns, or only once this connection's own create is waiting for a lock.
TEST_P(SchemaRaceTest, TwoWorkstationsMakingANewDatabaseAtOnceBothOpenIt)
{
    const bool server = GetParam() == Backend::PostgreSQL;
    const struct {
        const char* table;
        bool whileWaiting; // the other commits while this one waits
    } cases[] = {{"PATIENTEN", false}, {"RESULTS", false}, {"MORPHOLOGY", false}, {"ReportTexte", false},
                 {"PATIENTEN", true},  {"RESULTS", true},  {"MORPHOLOGY", true},  {"ReportTexte", true}};
    for (const auto& c : cases) {
        if (c.whileWaiting && !server)
            continue; // a SQLite file lets one writer in at a time
        SCOPED_TRACE(std::string(c.table) + (c.whileWaiting ? ", committed while this one waits" : ""));
        {
            CAdoConnection empty;
            empty.Open(QStringLiteral("VEDI"));
            // Each case starts without the four tables, so the tables made in the case before
            // cannot hide the race.
            for (const char* t : {"MORPHOLOGY", "ReportTexte", "RESULTS", "PATIENTEN"})
                empty.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
        }
        auto mine = std::make_shared<CAdoConnection>();
        mine->Open(QStringLiteral("VEDI"));
        // Matches with or without IF NOT EXISTS. The blank after the name keeps a longer table
        // name with the same beginning from matching.
        const QRegularExpression creating(
            QStringLiteral("^CREATE TABLE (IF NOT EXISTS )?%1 ").arg(QLatin1String(c.table)));
        // Declared outside the log function because in the waiting cases the thread runs on after
        // that function has returned.
        std::thread other;
        bool raced = false;
        mine->SetStatementLog([&](const QString& statement) {
            if (raced || !creating.match(statement).hasMatch())
                return;
            // Set before the thread starts, so a later create of the same table does not start
            // another one. Assigning to a std::thread that has not been joined would end the
            // program.
            raced = true;
            // The other workstation makes the same table in a transaction
            // of its own.
            std::promise<void> made;
            std::future<void> making = made.get_future();
            // The statement is copied because the thread may outlive this call. The promise cannot
            // be copied, so it is moved in, and set_value needs the lambda to be mutable.
            other = std::thread([&, statement, made = std::move(made)]() mutable {
                CAdoConnection theirs;
                theirs.Open(QStringLiteral("VEDI"));
                theirs.BeginTrans();
                theirs.Execute(statement);
                // Signals after the create but before the commit: the table is made, yet other
                // connections cannot see it.
                made.set_value();
                if (c.whileWaiting) {
                    // A connection of its own, outside the open transaction: within one
                    // transaction PostgreSQL goes on showing the activity it read first, so the
                    // wait might never appear.
                    CAdoConnection watch;
                    watch.Open(QStringLiteral("VEDI"));
                    QElapsedTimer guard;
                    guard.start();
                    // The time limit keeps the test from hanging if nobody ever waits. The commit
                    // then follows anyway.
                    while (!SomeoneWaitsForALock(watch) && guard.elapsed() < 20000)
                        QThread::msleep(10);
                }
                theirs.CommitTrans();
            });
            making.wait();
            // Joining here makes sure the commit is done before this connection's statement runs.
            // In the waiting cases it would hold up the very statement the thread is waiting for,
            // until the time limit ran out.
            if (!c.whileWaiting) {
                other.join();
            }
        });
        auto patients = std::make_shared<CAdoRecordset>(mine);
        // The error becomes a test failure here so that the join below is still reached. Leaving
        // the scope with an unjoined thread would end the program.
        try {
            MakeSchema(*mine, *patients, 0, [](int) {});
        } catch (const CComError& e) {
            ADD_FAILURE() << e.what();
        }
        if (other.joinable())
            other.join();
        // Without this check the test would pass even if no statement had matched and no race had
        // taken place.
        EXPECT_TRUE(raced);
        // The function refers to variables of this pass, so it is taken off before the connection
        // is used for the checks.
        mine->SetStatementLog({});
        EXPECT_EQ(Columns(*mine, QStringLiteral("PATIENTEN")).size(), 16);
        EXPECT_EQ(Columns(*mine, QStringLiteral("RESULTS")).size(), 23);
        EXPECT_EQ(Columns(*mine, QStringLiteral("MORPHOLOGY")).size(), 8);
        EXPECT_EQ(Columns(*mine, QStringLiteral("ReportTexte")).size(), 33);
        EXPECT_TRUE(patients->IsOpen());
    }
}

} // namespace
