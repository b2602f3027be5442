#pragma once
// The table model of the table view: one row record per row (row colour and
// whole cell texts), in display order. The grid document's list pointer
// points at it, so the automation member Value reads the cells the view
// shows.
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
    void SetCellText(int row, int column, QString&& text);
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
    // BeginRefill and EndRefill the rows are dropped and no per-cell or
    // per-row notices are sent. The view's column widths and selection are
    // gone after EndRefill; the caller sets them again. The dropped rows'
    // storage is handed to the new rows, so a refill of a table of the same
    // size allocates nothing but the new cell texts.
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
    struct Row {
        COLORREF colour = 0;
        QStringList cells;
        // Taken over from the previous table and not yet written: reads as
        // empty; its old cells are dropped on the first write.
        bool stale = false;
    };
    // The row for writing: a stale row becomes empty (no colour, no
    // cells), keeping its cell list's capacity.
    Row& WritableRow(int row);
    template <typename Text>
    void StoreCellText(int row, int column, Text&& text);
    std::vector<Row> m_rows;
    // Inside a refill, the rows dropped by BeginRefill: SetRowCount takes
    // them over as stale rows, so a new row costs no allocation of its own,
    // and each row's old cells are freed just before its new ones are made
    // (the heap reuses the freed blocks at once instead of being emptied
    // and grown again).
    std::vector<Row> m_spareRows;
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
    static GridSortKey FromCell(const QString& cell);
    // -1, 0, 1: numbers before texts, numbers by value, texts by bytes.
    static int Compare(const GridSortKey& a, const GridSortKey& b);
};
