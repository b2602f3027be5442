#pragma once
// The table model of the table view: one row record per row (row colour and
// where its cells' texts are), in display order. The grid document's list
// pointer points at it, so the automation member Value reads the cells the
// view shows.
//
// The cell texts of the whole table live in one character store, each cell
// a span of it, and the rows' cell spans in one span store: a refill writes
// both from the start in row order, so a table refilled at the same size
// allocates nothing and reads its memory front to back, however a sort had
// moved its rows before. A cell written again outside a refill gets a new
// span at the end; the stores are packed again once more than half of them
// is text no cell shows any longer.
//
// Sorting works on one parsed key per row and is stable: a cell that begins
// like a number (a digit, or a sign or point before a digit) compares as a
// number, numbers sort before texts and texts compare in byte order. With a
// summary row the last row stays where it is. The sort column and direction
// are one state for the whole program.

#include "platform/types/WinTypes.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QStringView>

#include <vector>

class CMyListCtrl : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int MaxColumns = 25;
    // Role of the row colour (COLORREF, 0 = none) in data().
    static constexpr int RowColourRole = Qt::UserRole + 1;

    explicit CMyListCtrl(QObject* parent = nullptr);

    // Grows to n rows (never shrinks).
    void SetRowCount(int n);
    int GetRowCount() const { return int(m_rows.size()); }
    // min(n, 25) columns with these header titles.
    void SetColumns(const QStringList& titles);
    int GetColumnCount() const { return int(m_titles.size()); }
    void SetCellText(int row, int column, const QString& text);
    void SetRowColour(int row, COLORREF colour);
    COLORREF GetRowColour(int row) const;
    // "NULL" outside the stored rows and columns.
    QString GetCellText(int row, int column) const;
    QString GetCurrentCellText() const { return GetCellText(m_nCurRow, m_nCurCol); }
    void SetCurrentCell(int row, int column)
    {
        m_nCurRow = row;
        m_nCurCol = column;
    }
    int m_nClassColumn = -1;
    // Set once a summary row was added; sorting then leaves the last row.
    bool m_bSummaryRow = false;
    // Drops every row (columns stay).
    void Reset();
    // A refill replaces the whole table under one model reset: between
    // BeginRefill and EndRefill the rows start empty and no per-cell or
    // per-row notices are sent. The view's column widths and selection are
    // gone after EndRefill; the caller sets them again. The stores keep their
    // room, so a refill of a table of the same size allocates nothing but
    // the texts the caller hands in.
    void BeginRefill();
    void EndRefill();
    bool IsRefilling() const { return m_bRefilling; }
    void DeleteAllColumns();

    // Sorts by column: a new column starts ascending, the same one flips.
    void SortByColumn(int column);
    static int SortColumn();
    static bool SortAscending();
    static void ResetSortState();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // A cell's text: length characters from offset in m_text.
    struct Cell {
        std::size_t offset = 0;
        int length = 0;
    };
    // A row's cells are room spans from firstCell in m_cells, the first
    // cellCount of them written (the rest read as empty).
    struct Row {
        COLORREF colour = 0;
        std::size_t firstCell = 0;
        int cellCount = 0;
        int room = 0;
    };
    QStringView CellView(int row, int column) const;
    // Gives the row at least columns spans of room, moving them to the end
    // of the span store when they do not fit where they are.
    void MakeRoom(Row& row, int columns);
    // Packs both stores when most of them is no longer shown.
    void PackIfMostlyUnused();
    void ClearStores();
    std::vector<Row> m_rows;
    std::vector<Cell> m_cells;
    std::vector<QChar> m_text;
    // Characters and spans the rows still show; the rest of the stores is
    // left over from cells written again or rows that grew.
    std::size_t m_shownText = 0;
    std::size_t m_usedCells = 0;
    QStringList m_titles;
    int m_nCurRow = 0;
    int m_nCurCol = 0;
    bool m_bRefilling = false;
};

// The sort key of a cell: numeric when the text begins like a number.
struct GridSortKey {
    bool numeric = false;
    double number = 0.0;
    QByteArray text;
    static GridSortKey FromCell(QStringView cell);
    // -1, 0, 1: numbers before texts, numbers by value, texts by bytes.
    static int Compare(const GridSortKey& a, const GridSortKey& b);
};
