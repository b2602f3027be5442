// The export loop of the table macro, 10,000 rows by 10 columns written to
// the spreadsheet stand-in, in VBScript and in JScript on the same test
// table, so the two engines compare in one run.
#include "bench/common/BenchMain.h"
#include "script/ScriptEngine.h"

#include "platform/excel/ExcelApplication.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QObject>

#include <benchmark/benchmark.h>

namespace {

// The scripts see this object as Tabelle. Its methods are Q_INVOKABLE so that they can be called
// by name through the meta-object, and values are computed on demand instead of stored.
class BenchTable : public QObject {
    Q_OBJECT
public:
    // The row and column counts here are repeated as literals in RunExport's item count, so change
    // both together. A short ends at 32,767.
    Q_INVOKABLE short Count() { return 10000; }
    Q_INVOKABLE short Columns() { return 10; }
    Q_INVOKABLE QString Title(short n) { return QStringLiteral("Spalte %1").arg(n); }
    // Returns text with two decimals, not a number: row 1, column 1 gives 1 * 0.5 + 1, so "1.50".
    Q_INVOKABLE QVariant Value(short row, short col) { return QString::number(row * 0.5 + col, 'f', 2); }
};

// Titles fill sheet row 1, so table row r goes to sheet row r + 1 and the last one to 10,001.
// VBScript evaluates a For limit once on entering the loop, so Columns is called once per table
// row.
const char* const kVBExport =
    "Set xl = CreateObject(\"Excel.Application\")\n"
    "xl.Workbooks.Add\n"
    "Set ws = xl.Worksheets(1)\n"
    "For c = 1 To Tabelle.Columns\n"
    "  ws.Cells(1, c) = Tabelle.Title(c)\n"
    "Next\n"
    "For r = 1 To Tabelle.Count\n"
    "  For c = 1 To Tabelle.Columns\n"
    "    ws.Cells(r + 1, c) = Tabelle.Value(r, c)\n"
    "  Next\n"
    "Next\n";

// The loop conditions are evaluated before every pass, so Columns() is called 11 times per table
// row, against once in the VBScript text. That difference is part of what the ratio compares.
const char* const kJSExport =
    "var ws = xl.Workbooks.Add().Worksheets(1);\n"
    "for (var c = 1; c <= Tabelle.Columns(); ++c)\n"
    "  ws.Cells(1, c).Value = Tabelle.Title(c);\n"
    "for (var r = 1; r <= Tabelle.Count(); ++r)\n"
    "  for (var c = 1; c <= Tabelle.Columns(); ++c)\n"
    "    ws.Cells(r + 1, c).Value = Tabelle.Value(r, c);\n";

const CContCLSID kTabelle("{A4403587-7D6E-4373-B278-FB31F7E19E0A}");

void RunExport(benchmark::State& state, const char* engineName, const char* code, bool passApplication)
{
    // Declared outside the loop, and app before engine within it, so that both objects passed by
    // address outlive the engine that uses them.
    BenchTable table;
    RegisterScriptObject(QStringLiteral("Excel.Application"), [] { return new CExcelApplication; });
    for (auto _ : state) {
        CExcelApplication app; // JScript has no CreateObject: the host hands it over
        CScriptEngine engine;
        engine.SetEngine(engineName);
        engine.Open();
        engine.ConnectEvents();
        engine.AddItem(QStringLiteral("Tabelle"), kTabelle, &table);
        // Items are added before the code, since the script text refers to them by name.
        if (passApplication)
            engine.AddItem(QStringLiteral("xl"), kTabelle, &app);
        engine.AddGlobalCode(QString::fromLatin1(code));
        if (!engine.GetLastError().GetDescription().isEmpty())
            state.SkipWithError(engine.GetLastError().GetDescription().toUtf8().constData());
        engine.Close();
    }
    // Counts the 100,000 value cells; the ten title cells are left out.
    state.SetItemsProcessed(state.iterations() * 10000 * 10);
}

void BM_ExportLoopVBScript(benchmark::State& state)
{
    RunExport(state, "VBScript", kVBExport, false);
}
BENCHMARK(BM_ExportLoopVBScript)->Unit(benchmark::kMillisecond);

void BM_ExportLoopJScript(benchmark::State& state)
{
    RunExport(state, "JScript Language", kJSExport, true);
}
BENCHMARK(BM_ExportLoopJScript)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, because Qt picks its platform plugin
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageBoxRecorder::Instance().Install();
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("BM_ExportLoopVBScript", "BM_ExportLoopJScript", "export loop VBScript / JScript", "no goal");
    });
}

#include "ScriptBench.moc"
