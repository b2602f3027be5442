#pragma once
// The table view: a grid document shown as one table over the document's
// CMyListCtrl model, filling the whole view.
//
// - Every update rebuilds the rows from the document; the columns are
//   rebuilt on hint 0 or when the number of shown columns changed (at most
//   25, titles with their units tag replaced, widths from the document;
//   a column without a stored width fits its title and values). An empty
//   table that names the row it is laid out for shows its titles and its
//   summary row.
// - Row mode 0: one row per visible object, numbered from 1 in column 0.
//   Measured objects (kind 5, 13) end with a "Sum" (or "Mean") row, tracks
//   (kind 7) with a "Mean" row; the row stays last when sorting.
// - Row mode non-zero: the rows of the current object (a series' samples
//   counted from 1, a track's points counted from 0).
// - Clicking a header sorts by that column (again: reversed); the "Class"
//   column shows the row's class colour, odd rows are shaded.
// - Print and Print Preview go through the framework's printing.
// - Configuration (33012) chooses the shown columns; OK updates the views.
// - Copy (ID_EDIT_COPY) puts the current cell's text on the clipboard.
// - Closing the view stores the column widths in the document, which writes
//   them to its column configuration when the view goes.
// - Selecting a row broadcasts "GridSelected" (object index, the document)
//   to the main window's descendants; "HIT_OBJECT" from another view selects
//   the row of that object. Both carry the document as a CDocument pointer
//   in lParam.
//
// The values of the summary row come through a summary source: by default
// the value of the object's cell in the column of that title.

#include "platform/framework/View.h"
#include "platform/kit/PersistentFrame.h"

#include <QStyledItemDelegate>

#include <array>
#include <functional>

class CBaseObj;
class CGridDoc2;
class CGridEdit;
class CMyListCtrl;
class QTableView;

class CGridView2 : public CView {
    Q_OBJECT
    DECLARE_DYNCREATE(CGridView2)

public:
    static constexpr int kSums = 10;
    // The summary value of an object for a summary title (NaN: none).
    using SummarySource = std::function<double(const CBaseObj& obj, const QString& title)>;
    static void SetSummarySource(SummarySource source);
    // The default source: the number in the object's cell of that title.
    static double CellSummaryValue(const CBaseObj& obj, const QString& title);

    // Rows of object kinds the view cannot read by itself, handed over by
    // the library that knows them. cell, when set, writes the object's own
    // row by column title (number: the row number shown); classRows gives
    // the rows that follow the object (0 none), classColour their colours.
    struct SpecialRows {
        std::function<QString(const CBaseObj& obj, int number, const QString& title)> cell;
        std::function<int(const CBaseObj& obj)> classRows;
        std::function<COLORREF(const CBaseObj& obj, int c)> classColour;
    };
    static void SetSpecialRows(WORD kind, SpecialRows rows);

    CGridView2();
    ~CGridView2() override;

    CGridDoc2* GetDocument() const;
    CMyListCtrl* GetList() const { return m_pList; }
    QTableView* GetTable() const { return m_pTable; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    // The document's kind of table.
    QString GetViewKind() const override;

    // The table as on screen, each screen pixel at its screen size.
    void OnPrint(QPainter* painter, CPrintInfo* pInfo) override;
    void OnEditCopy();
    // The configuration sheet (command 33012): shown columns, and for tables
    // whose objects the image views draw the drawn parts and their colours.
    void OnConfiguration();
    // Selects the row of object index (another view's hit).
    void OnHitObject(int index, CGridDoc2* doc);

    // Registered messages.
    static UINT s_nMsgHitObject;
    static UINT s_nMsgGridSelected;

    int m_nSummaryKind = 1;
    std::array<double, kSums> m_dSums{};
    BOOL m_bEmbedded = FALSE;
    // Kept in the profile section "GridView" only ("SelectionI",
    // "SelectionII", "Nuclei" as 16 bits); no table operation uses them.
    long m_lSelectionI = -1;
    long m_lSelectionII = -1;
    int m_nNuclei = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnDestroy();

private:
    // Fills the rows inside a refill; true when the columns were made anew.
    bool RefillRows(LPARAM hint);
    void RebuildColumns();
    // At least minimum, and wide enough for the column's title and the
    // texts of its rows at the table's font.
    int FittingWidth(int column, int minimum) const;
    void FillObjectRows();
    void FillCurrentObjectRows();
    void FillGeneric(int row, int number, const CBaseObj& obj);
    // The object's row through its kind's special rows; then its class rows.
    // Returns the rows written.
    int FillSpecial(int row, int number, const CBaseObj& obj, const SpecialRows& special);
    void AddSums(const CBaseObj& obj);
    // By sum slot, whether a column of that summary title is shown (objects'
    // slots, tracks' slots), so sums nobody sees are not computed. Set once
    // per refill: the rows only look their slots up.
    std::array<bool, kSums> m_objectSumShown{};
    std::array<bool, kSums> m_trackSumShown{};
    void AddObjectSummary();
    void AddTrackSummary();
    void OnRowSelected(int row);
    // The column positions of the shown titles (document column indices).
    std::vector<int> m_shownColumns;

    CMyListCtrl* m_pList = nullptr;
    QTableView* m_pTable = nullptr;
    CGridEdit* m_pEdit = nullptr;
    CPersistentFrame m_PersistentFrame;
    bool m_bDestroyed = false;
};

// Paints the rows: odd rows shaded, the class column in the row colour.
class CGridRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int m_nClassColumn = -1;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
