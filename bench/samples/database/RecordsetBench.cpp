// The sample database's recordset walked over 10,000 patients, every column
// read by name, against a forward-only QSqlQuery over the same rows in the
// same run (columns looked up once); the recordset is expected to take at
// most twice as long. A SQLite file through the ODBC driver, registered in a
// private ODBC configuration. The ratio is printed after the table.
#include "bench/common/BenchMain.h"
#include "samples/database/AdoConnection.h"
#include "samples/database/AdoRecordset.h"
#include "samples/database/DBSchema.h"
#include "samples/odbcconfig/PrivateOdbcConfig.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kPatients = 10000;

const char* const kColumns[] = {"PatientenID", "PatientenNr", "Nachname", "Vorname", "Geburtsdatum", "Krankenkasse",
                                "Strasse", "Plz", "Ort", "Tel", "Operator", "Anmerkungen", "NameWoman",
                                "FirstNameWoman", "NumberWoman", "LabNumber"};

// The database of the run: a private ODBC configuration in a temporary
// folder and one connection to a file of 10,000 patients, every column set.
struct PatientDatabase {
    PatientDatabase()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        odbc = std::make_unique<CPrivateOdbcConfig>(dir.path());
        const QString dsn = QStringLiteral("TVXBENCH");
        if (!odbc->RegisterFile(dsn, dir.path() + QStringLiteral("/bench.db")))
            throw std::runtime_error("the data source could not be registered");
        connection = std::make_shared<CAdoConnection>();
        connection->Open(dsn);
        CreateBaseTables(*connection);
        connection->BeginTrans();
        for (int i = 0; i < kPatients; ++i)
            connection->Execute(
                QStringLiteral("INSERT INTO PATIENTEN (PatientenNr, Nachname, Vorname, Geburtsdatum, Krankenkasse, "
                               "Strasse, Plz, Ort, Tel, Operator, Anmerkungen, NameWoman, FirstNameWoman, "
                               "NumberWoman, LabNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("N%1").arg(i), QStringLiteral("Name%1").arg(i), QStringLiteral("First%1").arg(i),
                 QDate(1950, 1, 1).addDays(i), QStringLiteral("Insurance"), QStringLiteral("Street %1").arg(i % 200),
                 10000 + i % 90000, QStringLiteral("Town"), QStringLiteral("0123 %1").arg(i),
                 QStringLiteral("Operator"), QStringLiteral("A remark on patient %1").arg(i),
                 QStringLiteral("Woman%1").arg(i), QStringLiteral("WFirst%1").arg(i), QStringLiteral("W%1").arg(i),
                 i % 7});
        connection->CommitTrans();
    }

    QTemporaryDir dir;
    std::unique_ptr<CPrivateOdbcConfig> odbc;
    std::shared_ptr<CAdoConnection> connection;
};

PatientDatabase& Database()
{
    static PatientDatabase database;
    return database;
}

void BM_RecordsetWalkByName(benchmark::State& state)
{
    auto connection = Database().connection;
    std::vector<QString> names;
    for (const char* column : kColumns)
        names.push_back(QString::fromLatin1(column));
    long rows = 0;
    for (auto _ : state) {
        CAdoRecordset rs(connection);
        rs.Open(kPatientSelect);
        rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
            for (const QString& name : names)
                benchmark::DoNotOptimize(rs.GetValue(name));
    }
    if (rows != kPatients)
        state.SkipWithError("the recordset did not walk every patient");
    state.SetItemsProcessed(state.iterations() * kPatients);
}
BENCHMARK(BM_RecordsetWalkByName)->Unit(benchmark::kMillisecond);

// The same statement as the recordset runs (ordered by the key), forward
// only, each column's position looked up once.
void BM_QueryForwardOnly(benchmark::State& state)
{
    auto connection = Database().connection;
    long rows = 0;
    for (auto _ : state) {
        QSqlQuery query(connection->Database());
        query.setForwardOnly(true);
        if (!query.exec(kPatientSelect + QStringLiteral(" ORDER BY PatientenID"))) {
            state.SkipWithError("the query failed");
            return;
        }
        std::vector<int> positions;
        const QSqlRecord record = query.record();
        for (const char* column : kColumns)
            positions.push_back(record.indexOf(QLatin1String(column)));
        rows = 0;
        for (; query.next(); ++rows)
            for (int position : positions)
                benchmark::DoNotOptimize(query.value(position));
    }
    if (rows != kPatients)
        state.SkipWithError("the query did not walk every patient");
    state.SetItemsProcessed(state.iterations() * kPatients);
}
BENCHMARK(BM_QueryForwardOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_RecordsetWalkByName", "BM_QueryForwardOnly", "recordset by name / forward-only query",
                       "<= 2");
    });
}
