/*
 * A table model that keeps its cell texts in one shared character store. A row owns a run of slots
 * in m_cells, and each slot holds an offset and length into m_text. Writing a cell appends its
 * text, and the stores are packed once too much of them is unused. Between BeginRefill and
 * EndRefill changes are not announced singly, because one model reset covers them all. Sorting
 * reorders only the row records.
 */
#include "data/windows/MyListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

namespace {
// The sort state is shared by all tables of the program and survives Reset and refills; only
// ResetSortState puts it back.
int g_sortColumn = 0;
bool g_sortAscending = true;
} // namespace

GridSortKey GridSortKey::FromCell(QStringView cell)
{
    GridSortKey key;
    key.text = cell.toUtf8();
    const char* s = key.text.constData();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Only the start of the cell decides: "12 px" sorts as 12 and "-.5" as -0.5, while "-abc" and
    // an empty cell are text.
    bool looksNumeric = digit(s[0]);
    if (!looksNumeric && (s[0] == '+' || s[0] == '-'))
        looksNumeric = digit(s[1]) || (s[1] == '.' && digit(s[2]));
    if (!looksNumeric && s[0] == '.')
        looksNumeric = digit(s[1]);
    if (looksNumeric) {
        key.numeric = true;
        key.number = std::atof(s);
    }
    return key;
}

int GridSortKey::Compare(const GridSortKey& a, const GridSortKey& b)
{
    // Numbers come before texts in ascending order. Texts compare by bytes, so "Z" precedes "a".
    if (a.numeric != b.numeric)
        return a.numeric ? -1 : 1;
    if (a.numeric)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    const int c = std::strcmp(a.text.constData(), b.text.constData());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CMyListCtrl::CMyListCtrl(QObject* parent) : QAbstractTableModel(parent) {}

void CMyListCtrl::SetRowCount(int n)
{
    // The table only grows here; a smaller n leaves the rows as they are.
    if (n <= int(m_rows.size()))
        return;
    if (m_bRefilling) {
        m_rows.resize(std::size_t(n));
        return;
    }
    beginInsertRows({}, int(m_rows.size()), n - 1);
    m_rows.resize(std::size_t(n));
    endInsertRows();
}

void CMyListCtrl::SetColumns(const QStringList& titles)
{
    if (m_bRefilling) {
        m_titles = titles.mid(0, MaxColumns);
        return;
    }
    beginResetModel();
    m_titles = titles.mid(0, MaxColumns);
    endResetModel();
}

// Gives the row one unbroken run of at least the wanted slots. The run at the end of m_cells grows
// in place; any other is copied to the end and its old slots lie unused until packing. Rows hold
// positions and not pointers, because resizing may move the store.
void CMyListCtrl::MakeRoom(Row& row, int columns)
{
    if (row.room >= columns)
        return;
    // A row is mostly filled left to right, with the table's columns.
    const int room = std::max(columns, GetColumnCount());
    const bool last = row.room > 0 && row.firstCell + std::size_t(row.room) == m_cells.size();
    if (last) {
        m_cells.resize(row.firstCell + std::size_t(room));
    } else {
        const std::size_t first = m_cells.size();
        m_cells.resize(first + std::size_t(room));
        std::copy_n(m_cells.begin() + std::ptrdiff_t(row.firstCell), row.cellCount,
                    m_cells.begin() + std::ptrdiff_t(first));
        row.firstCell = first;
    }
    // Counts only the slots rows own: a row going from 3 to 5 slots adds 2, even if moving it
    // lengthened m_cells by 5.
    m_usedCells += std::size_t(room - row.room);
    row.room = room;
}

void CMyListCtrl::SetCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= MaxColumns)
        return;
    Row& r = m_rows[std::size_t(row)];
    MakeRoom(r, column + 1);
    // Taken after MakeRoom, which may have moved the store.
    Cell* cells = m_cells.data() + r.firstCell;
    // Columns skipped on the way read as empty.
    for (int k = r.cellCount; k < column; ++k)
        cells[k] = Cell{};
    r.cellCount = std::max(r.cellCount, column + 1);
    Cell& cell = cells[column];
    // The old characters stay in m_text and merely stop counting as shown. Replacing "abc" by "de"
    // lengthens m_text by 2 and lowers m_shownText by 1.
    m_shownText -= std::size_t(cell.length);
    cell.offset = m_text.size();
    cell.length = int(text.size());
    m_text.insert(m_text.end(), text.cbegin(), text.cend());
    m_shownText += std::size_t(cell.length);
    if (!m_bRefilling) {
        PackIfMostlyUnused();
        // A cell may be filled before its column has a title; views are told only about columns
        // that exist.
        if (column < GetColumnCount())
            emit dataChanged(index(row, column), index(row, column));
    }
}

void CMyListCtrl::PackIfMostlyUnused()
{
    constexpr std::size_t slack = 4096;
    // With 10000 characters shown, packing starts once m_text exceeds 24096. The slack keeps small
    // tables from being packed again and again.
    if (m_text.size() <= 2 * m_shownText + slack && m_cells.size() <= 2 * m_usedCells + slack)
        return;
    std::vector<Cell> cells;
    cells.reserve(m_usedCells);
    std::vector<QChar> text;
    text.reserve(m_shownText);
    for (Row& r : m_rows) {
        const std::size_t first = cells.size();
        for (int k = 0; k < r.room; ++k) {
            // Spare slots are carried over as empty cells, so each row keeps its room and
            // m_usedCells stays right.
            Cell cell = k < r.cellCount ? m_cells[r.firstCell + std::size_t(k)] : Cell{};
            const auto from = m_text.begin() + std::ptrdiff_t(cell.offset);
            cell.offset = text.size();
            text.insert(text.end(), from, from + cell.length);
            cells.push_back(cell);
        }
        r.firstCell = first;
    }
    m_cells = std::move(cells);
    m_text = std::move(text);
}

void CMyListCtrl::SetRowColour(int row, COLORREF colour)
{
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[std::size_t(row)].colour = colour;
}

COLORREF CMyListCtrl::GetRowColour(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return 0;
    return m_rows[std::size_t(row)].colour;
}

// The row must be valid, as it is not checked here. The view points into m_text and holds only
// until the next write, packing or clearing.
QStringView CMyListCtrl::CellView(int row, int column) const
{
    const Row& r = m_rows[std::size_t(row)];
    if (column >= r.cellCount)
        return {};
    const Cell& cell = m_cells[r.firstCell + std::size_t(column)];
    return QStringView(m_text.data() + cell.offset, cell.length);
}

QString CMyListCtrl::GetCellText(int row, int column) const
{
    // Positions outside the table read as "NULL", but an unfilled cell inside it reads as empty.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= MaxColumns)
        return QStringLiteral("NULL");
    return CellView(row, column).toString();
}

// Sends no signals, so callers wrap it in a model reset. Titles, class column and sort state are
// kept.
void CMyListCtrl::ClearStores()
{
    // clear() keeps the vectors' room for the table that follows.
    m_rows.clear();
    m_cells.clear();
    m_text.clear();
    m_shownText = 0;
    m_usedCells = 0;
    m_nCurRow = 0;
}

void CMyListCtrl::Reset()
{
    if (m_bRefilling) {
        ClearStores();
        return;
    }
    beginResetModel();
    ClearStores();
    endResetModel();
}

void CMyListCtrl::BeginRefill()
{
    // A second call is ignored, so resets do not nest; one EndRefill closes the refill.
    if (m_bRefilling)
        return;
    beginResetModel();
    m_bRefilling = true;
    ClearStores();
}

void CMyListCtrl::EndRefill()
{
    if (!m_bRefilling)
        return;
    // Cleared before the reset ends, so that a write made in answer to it is announced normally.
    m_bRefilling = false;
    endResetModel();
}

void CMyListCtrl::DeleteAllColumns()
{
    SetColumns({});
    m_nClassColumn = -1;
}

int CMyListCtrl::SortColumn() { return g_sortColumn; }
bool CMyListCtrl::SortAscending() { return g_sortAscending; }
void CMyListCtrl::ResetSortState()
{
    g_sortColumn = 0;
    g_sortAscending = true;
}

void CMyListCtrl::SortByColumn(int column)
{
    // The direction changes even when too few rows follow to be sorted.
    if (column != g_sortColumn) {
        g_sortColumn = column;
        g_sortAscending = true;
    } else {
        g_sortAscending = !g_sortAscending;
    }
    int n = int(m_rows.size());
    // The summary row takes no part: of 10 rows with a summary, 9 are sorted and the last is
    // appended afterwards.
    if (m_bSummaryRow && n > 0)
        --n;
    if (n < 2)
        return;
    // Each cell is parsed once here and not at every comparison.
    std::vector<GridSortKey> keys(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        keys[std::size_t(r)] = GridSortKey::FromCell(CellView(r, column));
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const bool ascending = g_sortAscending;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = GridSortKey::Compare(keys[std::size_t(a)], keys[std::size_t(b)]);
        // Equal rows compare as false both ways, so the stable sort keeps their present order in
        // descending sorts too.
        return ascending ? c < 0 : c > 0;
    });
    emit layoutAboutToBeChanged();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    // Moving a row record takes its colour and slot position along; the cells and texts stay where
    // they are.
    for (int r : order)
        sorted.push_back(std::move(m_rows[std::size_t(r)]));
    for (std::size_t r = std::size_t(n); r < m_rows.size(); ++r)
        sorted.push_back(std::move(m_rows[r]));
    m_rows = std::move(sorted);
    emit layoutChanged();
}

int CMyListCtrl::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CMyListCtrl::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetColumnCount();
}

QVariant CMyListCtrl::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return GetCellText(index.row(), index.column());
    if (role == RowColourRole)
        return QVariant::fromValue(uint(GetRowColour(index.row())));
    return {};
}

QVariant CMyListCtrl::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_titles.size() ? QVariant(m_titles[section]) : QVariant();
    return {};
}
