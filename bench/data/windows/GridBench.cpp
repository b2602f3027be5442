// The table window over 100,000 rows × 10 columns: refilling the view from
// the document against the same GetText calls in a plain loop, sorting by a
// numeric column against a sort proxy over a standard item model, and
// painting one screen far down the table against a table of 100 rows.
#include "bench/common/BenchMain.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/GridView2.h"
#include "data/windows/MyListCtrl.h"

#include <QApplication>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Compares the grid window's refill, sort and painting with plain baselines. The refill, the text
// loop, the sort and the deep paint share one large table, built on first use. Repetitions of the
// benchmarks run interleaved, so none may count on the row order another left behind. The sort
// proxy and the 100-row paint make their own data, and main drops the large table before it prints
// the ratios.
constexpr int kRows = 100000;
constexpr int kColumns = 10;

// Column 0 the index, the others numbers that do not come in order.
class BenchRowObj : public CBaseObj {
public:
    explicit BenchRowObj(int n) : m_n(n) { m_ID = 5; }
    void GetColumnTitles(QStringList& titles, DWORD) const override
    {
        titles.clear();
        titles << QStringLiteral("Index");
        for (int c = 1; c < kColumns; ++c)
            titles << QStringLiteral("Value%1").arg(c);
    }
    QString GetText(int col) const override
    {
        // For row 0, column 3: 314187 % 100003 = 14178, and 14178 / 7 prints as 2025.43; row 1
        // gives 22097 and 3156.71. Since 100003 is a prime above the row count, no two rows share
        // a value within a column, so the sorts meet no ties. The largest product is near 792
        // million and fits an int.
        return QString::number(double((m_n * 7919 + col * 104729) % 100003) / 7.0, 'f', 2);
    }
    int m_n;
};

struct BenchTable {
    std::unique_ptr<CGridDoc2> doc = std::make_unique<CGridDoc2>();
    CGridView2* view = new CGridView2;
    explicit BenchTable(int rows)
    {
        for (int i = 0; i < rows; ++i)
            doc->AddObject(new BenchRowObj(i));
        doc->AddView(view);
        view->resize(800, 600);
        view->OnInitialUpdate();
        view->show();
        // Delivers the pending show and layout events now, so that they do not fall into the first
        // measurement.
        QApplication::processEvents();
    }
    // The body runs before the members are destroyed, so the view goes while its document still
    // exists.
    ~BenchTable() { delete view; }
};

// Made once, dropped before the application ends.
std::unique_ptr<BenchTable> g_large;

BenchTable& Large()
{
    if (!g_large)
        g_large = std::make_unique<BenchTable>(kRows);
    return *g_large;
}

void BM_GridRefillFromDocument(benchmark::State& state)
{
    BenchTable& t = Large();
    for (auto _ : state)
        t.view->OnUpdate(nullptr, 1, nullptr);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridRefillFromDocument)->Unit(benchmark::kMillisecond);

void BM_GetTextLoop(benchmark::State& state)
{
    BenchTable& t = Large();
    for (auto _ : state) {
        qsizetype length = 0;
        // Starting at column 1 makes nine GetText calls a row, 900,000 a pass.
        for (int r = 0; r < t.doc->GetObjectCount(); ++r)
            for (int c = 1; c < kColumns; ++c)
                length += t.doc->GetObject(r)->GetText(c).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GetTextLoop)->Unit(benchmark::kMillisecond);

void BM_GridSortNumericColumn(benchmark::State& state)
{
    BenchTable& t = Large();
    for (auto _ : state) {
        state.PauseTiming();
        // Refills before each pass, outside the timing, so that the sort does not start from rows
        // the previous pass has already ordered.
        t.view->OnUpdate(nullptr, 1, nullptr);
        CMyListCtrl::ResetSortState();
        state.ResumeTiming();
        t.view->GetList()->SortByColumn(3);
    }
}
BENCHMARK(BM_GridSortNumericColumn)->Unit(benchmark::kMillisecond);

void BM_ProxySortNumericColumn(benchmark::State& state)
{
    QStandardItemModel model(kRows, kColumns);
    for (int r = 0; r < kRows; ++r) {
        const BenchRowObj obj(r);
        for (int c = 0; c < kColumns; ++c)
            model.setItem(r, c, new QStandardItem(c == 0 ? QString::number(r + 1) : obj.GetText(c)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        // A new proxy has not sorted yet, so each pass does the full sort.
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setSortRole(Qt::DisplayRole);
        state.ResumeTiming();
        proxy.sort(3, Qt::AscendingOrder);
        benchmark::DoNotOptimize(proxy.index(0, 3).data());
    }
}
BENCHMARK(BM_ProxySortNumericColumn)->Unit(benchmark::kMillisecond);

void PaintAt(benchmark::State& state, BenchTable& t, int row)
{
    QTableView* table = t.view->GetTable();
    table->scrollTo(t.view->GetList()->index(row, 0), QAbstractItemView::PositionAtTop);
    for (auto _ : state) {
        QImage shot = table->viewport()->grab().toImage();
        benchmark::DoNotOptimize(shot.constBits());
    }
}

void BM_GridPaintAtRow50000(benchmark::State& state)
{
    PaintAt(state, Large(), kRows / 2);
}
BENCHMARK(BM_GridPaintAtRow50000)->Unit(benchmark::kMillisecond);

void BM_GridPaint100Rows(benchmark::State& state)
{
    BenchTable small(100);
    PaintAt(state, small, 0);
}
BENCHMARK(BM_GridPaint100Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv, [](const RatioReporter& reporter) {
        // This runs while the QApplication in main still exists; left to static destruction, the
        // widgets would outlive it.
        g_large.reset();
        reporter.Ratio("BM_GridRefillFromDocument", "BM_GetTextLoop", "refill / plain GetText loop", "<= 1.5");
        // The proxy's time is on top here, so 2 means the table sorts in half the proxy's time.
        reporter.Ratio("BM_ProxySortNumericColumn", "BM_GridSortNumericColumn", "proxy sort / table sort", ">= 2");
        reporter.Ratio("BM_GridPaintAtRow50000", "BM_GridPaint100Rows", "paint at row 50,000 / 100 rows", "<= 1.5");
    });
}
