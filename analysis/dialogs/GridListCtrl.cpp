/*
 * A table with a current cell that moves by keyboard or mouse, and an in-place line editor for it.
 * The list keeps the current column as a display position and translates it through the header,
 * because the user can drag columns into another order. It only announces an edit with
 * beginLabelEdit; the receiver creates a CInPlaceEdit and can place it with PositionEditor. The
 * editor ends when it loses the focus and reports through EndEdit, which emits endLabelEdit.
 */
#include "analysis/dialogs/GridListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// Rows in the highlight colours when selected, else the window colours;
// texts on one line, vertically centred, inset 2 pixels in the first column
// and 6 in the others, cut with an ellipsis. The current cell of the
// focused row is painted over that.
class CurrentCellDelegate : public QStyledItemDelegate {
public:
    explicit CurrentCellDelegate(CGridListCtrl* list) : QStyledItemDelegate(list), m_pList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette& pal = option.palette;
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        const int rowInset = index.column() == 0 ? 2 : 6;
        const QRect rowText = r.adjusted(rowInset, 0, 0, 0);
        painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(rowText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, rowText.width()));
        painter->restore();
        // The second pass covers the normal cell. With no current column GetCurrentSubItem gives
        // -1, which matches no cell, so only the row colours remain.
        if (index.row() != m_pList->currentRow() || index.column() != m_pList->GetCurrentSubItem())
            return;
        painter->save();
        painter->fillRect(r, pal.color(QPalette::Button));
        const int inset = 2 * option.fontMetrics.horizontalAdvance(QLatin1Char(' '));
        const QRect textRect = r.adjusted(inset, 0, -inset, 0);
        const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
        painter->setPen(pal.color(QPalette::ButtonText));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // Two-level sunken frame: shadow / face outside, dark / light inside.
        qDrawWinPanel(painter, r, pal, true);
        painter->restore();
    }

private:
    CGridListCtrl* m_pList;
};

} // namespace

CGridListCtrl::CGridListCtrl(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new CurrentCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own editors are off; editing starts through beginLabelEdit instead.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // EnsureColumnVisible adds pixel offsets to the scroll bar value, which is only right in
    // per-pixel mode.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    setShowGrid(false);
    // Using a scroll bar takes the focus back to the list and so ends an open edit, which would
    // otherwise stay at its old place. The signal comes from user actions, not from setValue, so
    // scrolling in EnsureColumnVisible does not trigger this.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { setFocus(Qt::OtherFocusReason); });
}

// Turns a column index into its display position. If column 2 of three is dragged to the front,
// the order is 2, 0, 1 and GetSubItemPosition(2) gives 0.
int CGridListCtrl::GetSubItemPosition(int subItem) const
{
    if (subItem < 0 || subItem >= columnCount())
        return -1;
    return horizontalHeader()->visualIndex(subItem);
}

// The reverse of GetSubItemPosition for the current column; -1 when none is current or the stored
// position lies beyond the columns.
int CGridListCtrl::GetCurrentSubItem() const
{
    if (m_nCurrentColumn < 0 || m_nCurrentColumn >= columnCount())
        return -1;
    return horizontalHeader()->logicalIndex(m_nCurrentColumn);
}

void CGridListCtrl::EnsureColumnVisible(int subItem)
{
    if (subItem < 0 || subItem >= columnCount())
        return;
    const int x = columnViewportPosition(subItem); // item 0 left + the widths before it
    const int w = columnWidth(subItem);
    // Adding x brings the column's left edge to the left of the viewport. With value 100, x = 250,
    // width 100 and a 300 pixel viewport, 350 > 300 and the value becomes 350; the scroll bar
    // limits it to its own range.
    if (x < 0 || x + w > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
}

// Scrolls the cell into view and lays the editor over it. FALSE leaves the editor's geometry
// alone, though the list may already have scrolled to the row; columns narrower than 5 pixels are
// refused.
BOOL CGridListCtrl::PositionEditor(QWidget* editor, int item, int subItem)
{
    if (item < 0 || item >= rowCount())
        return FALSE;
    scrollToItem(this->item(item, 0) ? this->item(item, 0) : nullptr);
    if (subItem < 0 || subItem >= columnCount() || columnWidth(subItem) < 5)
        return FALSE;
    // Has to come before the positions are read, since scrolling changes them.
    EnsureColumnVisible(subItem);
    const int left = columnViewportPosition(subItem) + 4;
    // For a column at 50 with width 80, left is 54 and right 131, cut at the viewport's edge. The
    // corners given to QRect are inclusive, hence the - 1, and the editor becomes 77 pixels wide.
    const int right = std::min(left + columnWidth(subItem) - 3, viewport()->width());
    const int top = rowViewportPosition(item);
    editor->setGeometry(QRect(QPoint(left, top), QPoint(right - 1, top + rowHeight(item) - 1)));
    return TRUE;
}

void CGridListCtrl::MoveCurrentColumn(int delta)
{
    // Position -1 means no current cell and can be reached with Left from the first column. The
    // inner max keeps the upper bound at -1 or more for a table without columns, as std::clamp
    // needs ordered bounds.
    m_nCurrentColumn = std::clamp(m_nCurrentColumn + delta, -1, std::max(columnCount() - 1, -1));
    EnsureColumnVisible(GetCurrentSubItem());
    viewport()->update();
}

void CGridListCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Left and Right are handled here and do not reach the base class, which would move its own
    // current cell.
    case Qt::Key_Left:
        MoveCurrentColumn(-1);
        event->accept();
        return;
    case Qt::Key_Right:
        MoveCurrentColumn(+1);
        event->accept();
        return;
    case Qt::Key_F2: {
        const int row = currentRow();
        const int sub = GetCurrentSubItem();
        if (row >= 0 && sub >= 0) {
            QTableWidgetItem* cell = item(row, sub);
            emit beginLabelEdit(row, sub, cell ? cell->text() : QString());
        }
        event->accept();
        return;
    }
    default: QTableWidget::keyPressEvent(event);
    }
}

void CGridListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Remembered before the base class handles the press and moves the current row. Only a left
    // click on the cell that was already current starts an edit; the first click on a cell just
    // selects it.
    const int focusedBefore = currentRow();
    const int columnBefore = m_nCurrentColumn;
    if (hit.isValid()) {
        m_nCurrentColumn = GetSubItemPosition(hit.column());
        EnsureColumnVisible(hit.column());
    }
    QTableWidget::mousePressEvent(event);
    // Qt does not know the current column kept here, so the cells are repainted explicitly.
    viewport()->update();
    if (event->button() == Qt::LeftButton && hit.isValid() && hit.row() == focusedBefore &&
        m_nCurrentColumn == columnBefore) {
        QTableWidgetItem* cell = item(hit.row(), hit.column());
        emit beginLabelEdit(hit.row(), hit.column(), cell ? cell->text() : QString());
    }
}

// A cancelled edit sends an empty text, as does one whose text was cleared, so receivers have to
// look at the flag to tell them apart.
void CGridListCtrl::EndEdit(int item, int subItem, const QString& text, bool cancelled)
{
    emit endLabelEdit(item, subItem, cancelled ? QString() : text, cancelled);
}

// ---- the in-place editor ----

CInPlaceEdit::CInPlaceEdit(CGridListCtrl* list, int item, int subItem, const QString& initialText)
    : QLineEdit(list->viewport()), m_iItem(item), m_iSubItem(subItem), m_sInitText(initialText), m_pList(list)
{
    setFont(list->font());
    setFrame(true);
    setText(initialText);
    show();
    setFocus(Qt::OtherFocusReason);
    GrowToText();
    selectAll();
    end(true);
    selectAll();
}

// Widens the editor with its text but never shrinks it, stopping 2 pixels before the viewport's
// right edge. At x = 54 in a 300 pixel viewport the limit is 244: a text of 195 pixels gives 200,
// one of 400 gives 244.
void CInPlaceEdit::GrowToText()
{
    const int wanted = fontMetrics().horizontalAdvance(text()) + 5;
    if (wanted <= width())
        return;
    const int limit = m_pList->viewport()->width() - 2 - x();
    resize(std::max(width(), std::min(wanted, limit)), height());
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Set before the focus moves, because losing the focus ends the edit immediately and reads
        // this flag.
        m_bESC = TRUE;
        m_pList->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter has no code of its own for storing the text: moving the focus ends the edit with
        // m_bESC still unset.
        m_pList->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
        event->accept(); // Delete and Control keys stay with the editor
        GrowToText();
    }
}

// The one place where an edit ends, so clicking elsewhere keeps the text just as Enter does.
void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_bEnded)
        return;
    // Set before EndEdit, since a receiver that hides or removes the editor can cause another
    // focus loss and endLabelEdit would be emitted twice.
    m_bEnded = true;
    m_pList->EndEdit(m_iItem, m_iSubItem, text(), m_bESC);
}
