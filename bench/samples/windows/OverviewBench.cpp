// The overview table's reading over 1,000 patients × 5 spermiograms × 3
// sample types × 4 fields (60,000 result rows) against one
// "SELECT * FROM RESULTS" read through the same recordset layer in the same
// run; the overview is expected within three times the plain read. A SQLite
// file through the ODBC driver, registered in a private ODBC configuration.
// The ratio is printed after the table.
#include "bench/common/BenchMain.h"
#include "samples/database/AdoConnection.h"
#include "samples/database/AdoRecordset.h"
#include "samples/database/DBSchema.h"
#include "samples/windows/OverviewTable.h"
#include "samples/odbcconfig/PrivateOdbcConfig.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The counts multiply to 1000 * 5 * 3 * 4 = 60,000 result rows, while patient, spermiogram and
// type alone make 15,000 groups. The fill and the row checks all use these constants, so a change
// here keeps them in step.
constexpr int kPatients = 1000;
constexpr int kSpermiograms = 5;
constexpr int kTypes = 3;
constexpr int kFields = 4;

// Members are destroyed in reverse order: the connection first, then the ODBC configuration, then
// the temporary folder with the database file. Moving the folder below the others would remove it
// while they still exist.
struct ResultDatabase {
    ResultDatabase()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        odbc = std::make_unique<CPrivateOdbcConfig>(dir.path());
        const QString dsn = QStringLiteral("TVXOVERVIEW");
        if (!odbc->RegisterFile(dsn, dir.path() + QStringLiteral("/overview.db")))
            throw std::runtime_error("the data source could not be registered");
        connection = std::make_shared<CAdoConnection>();
        connection->Open(dsn);
        CreateBaseTables(*connection);
        // One transaction holds all 61,000 inserts. Without it SQLite would commit each statement
        // on its own, which makes the fill far slower.
        connection->BeginTrans();
        // Counts from 1 because p also serves as the PatientenID of the result rows. The insert
        // below names no key, so the two agree only if the new table numbers its patients 1, 2, 3
        // in insert order.
        for (int p = 1; p <= kPatients; ++p) {
            connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (PatientenNr, Nachname, Vorname, Krankenkasse, "
                                               "Tel) VALUES (?, ?, 'First', 'Insurance', '0123')"),
                                {QStringLiteral("N%1").arg(p), QStringLiteral("Name%1").arg(p)});
            // Adds 60 rows per patient. The four fields of a group differ only in track count and
            // file name: p = 1, s = 0, t = 2, f = 3 stores 23 and "1_0_2_3.fow".
            for (int s = 0; s < kSpermiograms; ++s)
                for (int t = 0; t < kTypes; ++t)
                    for (int f = 0; f < kFields; ++f)
                        connection->Execute(
                            QStringLiteral("INSERT INTO RESULTS (PatientenID, SpermiogrammNr, Typ, Datum, Zeit, "
                                           "AnzahlSpuren, Konzentration, Immotil, LokalMotil, Kreislaeufer, Traege, "
                                           "SchnellLinearProg, VCL, VSL, VAP, WOB, ALH, SpurDateiname) VALUES "
                                           "(?, ?, ?, '2024-03-01', '09:05:07', ?, 12.5, 30.5, 10.25, 4.75, 20, 34.5, "
                                           "40.5, 30.25, 35, 0.7, 2.5, ?)"),
                            {p, s, t, 20 + f, QStringLiteral("%1_%2_%3_%4.fow").arg(p).arg(s).arg(t).arg(f)});
        }
        connection->CommitTrans();
    }

    QTemporaryDir dir;
    std::unique_ptr<CPrivateOdbcConfig> odbc;
    std::shared_ptr<CAdoConnection> connection;
};

// Built on the first call, so after main has made the application object, and then shared by both
// benchmarks. They call it ahead of their timed loops, which keeps the fill out of the
// measurement.
ResultDatabase& Database()
{
    static ResultDatabase database;
    return database;
}

void BM_OverviewRows(benchmark::State& state)
{
    auto connection = Database().connection;
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<QStringList> table;
        if (!ReadOverviewRows(connection, table)) {
            // After SkipWithError the loop has to be left at once, hence the return.
            state.SkipWithError("the overview could not be read");
            return;
        }
        rows = table.size();
        benchmark::DoNotOptimize(table.data());
    }
    // Four fields fold into one overview row, so 15,000 rows are expected. The count is that of
    // the last pass, and checking it here costs no measured time.
    if (rows != size_t(kPatients * kSpermiograms * kTypes))
        state.SkipWithError("the overview has not one row per group");
}
BENCHMARK(BM_OverviewRows)->Unit(benchmark::kMillisecond);

void BM_SelectAllResults(benchmark::State& state)
{
    auto connection = Database().connection;
    long rows = 0;
    for (auto _ : state) {
        CAdoRecordset rs(connection);
        rs.Open(QStringLiteral("SELECT * FROM RESULTS"));
        rows = 0;
        // Values are fetched by index, with no lookup by name, and each goes through DoNotOptimize
        // so that the compiler cannot drop the read.
        for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
            for (int i = 0; i < rs.GetFieldCount(); ++i)
                benchmark::DoNotOptimize(rs.GetValue(i));
    }
    if (rows != long(kPatients) * kSpermiograms * kTypes * kFields)
        state.SkipWithError("the recordset did not walk every result row");
}
BENCHMARK(BM_SelectAllResults)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // ReadOverviewRows would report a failure in a message box.
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        // The first two arguments must match the registered benchmark names exactly, the measured
        // one before its yardstick.
        reporter.Ratio("BM_OverviewRows", "BM_SelectAllResults", "overview rows / SELECT * FROM RESULTS", "<= 3");
    });
}
