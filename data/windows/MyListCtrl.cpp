#include "data/windows/MyListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

namespace {
int g_sortColumn = 0;
bool g_sortAscending = true;
} // namespace

GridSortKey GridSortKey::FromCell(const QString& cell)
{
    GridSortKey key;
    key.text = cell.toUtf8();
    const char* s = key.text.constData();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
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
    if (n <= int(m_rows.size()))
        return;
    if (m_bRefilling) {
        m_rows.reserve(std::size_t(n));
        for (std::size_t r = m_rows.size(); r < std::size_t(n); ++r) {
            if (r < m_spareRows.size()) {
                m_rows.push_back(std::move(m_spareRows[r]));
                m_rows.back().stale = true;
            } else {
                m_rows.emplace_back();
            }
        }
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

CMyListCtrl::Row& CMyListCtrl::WritableRow(int row)
{
    Row& r = m_rows[std::size_t(row)];
    if (r.stale) {
        r.stale = false;
        r.colour = 0;
        r.cells.clear();
    }
    return r;
}

template <typename Text>
void CMyListCtrl::StoreCellText(int row, int column, Text&& text)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= MaxColumns)
        return;
    QStringList& cells = WritableRow(row).cells;
    if (cells.size() <= column) {
        // A row taken over from the previous table has its room already.
        if (const qsizetype room = std::max(GetColumnCount(), column + 1); cells.capacity() < room)
            cells.reserve(room);
        while (cells.size() < column)
            cells.append(QString());
        // A row is mostly filled left to right: the text lands at the end.
        cells.append(std::forward<Text>(text));
    } else {
        cells[column] = std::forward<Text>(text);
    }
    if (!m_bRefilling && column < GetColumnCount())
        emit dataChanged(index(row, column), index(row, column));
}

void CMyListCtrl::SetCellText(int row, int column, const QString& text)
{
    StoreCellText(row, column, text);
}

void CMyListCtrl::SetCellText(int row, int column, QString&& text)
{
    StoreCellText(row, column, std::move(text));
}

void CMyListCtrl::SetRowColour(int row, COLORREF colour)
{
    if (row >= 0 && row < int(m_rows.size()))
        WritableRow(row).colour = colour;
}

COLORREF CMyListCtrl::GetRowColour(int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].stale)
        return 0;
    return m_rows[std::size_t(row)].colour;
}

QString CMyListCtrl::GetCellText(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= MaxColumns)
        return QStringLiteral("NULL");
    const Row& r = m_rows[std::size_t(row)];
    return !r.stale && column < r.cells.size() ? r.cells[column] : QString();
}

void CMyListCtrl::Reset()
{
    if (m_bRefilling) {
        m_rows.clear();
        m_nCurRow = 0;
        return;
    }
    beginResetModel();
    m_rows.clear();
    m_nCurRow = 0;
    endResetModel();
}

void CMyListCtrl::BeginRefill()
{
    if (m_bRefilling)
        return;
    beginResetModel();
    m_bRefilling = true;
    m_spareRows.clear();
    m_spareRows.swap(m_rows);
    m_nCurRow = 0;
}

void CMyListCtrl::EndRefill()
{
    if (!m_bRefilling)
        return;
    m_bRefilling = false;
    // Rows the new table did not take over; the vector's buffer stays for
    // the next refill.
    m_spareRows.clear();
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].stale)
            WritableRow(int(r));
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
    if (column != g_sortColumn) {
        g_sortColumn = column;
        g_sortAscending = true;
    } else {
        g_sortAscending = !g_sortAscending;
    }
    int n = int(m_rows.size());
    if (m_bSummaryRow && n > 0)
        --n;
    if (n < 2)
        return;
    std::vector<GridSortKey> keys(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        keys[std::size_t(r)] = GridSortKey::FromCell(GetCellText(r, column));
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const bool ascending = g_sortAscending;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = GridSortKey::Compare(keys[std::size_t(a)], keys[std::size_t(b)]);
        return ascending ? c < 0 : c > 0;
    });
    emit layoutAboutToBeChanged();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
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
