#pragma once
// CGridListCtrl: a report list with a cell cursor. Left and Right move the
// current column (a display position; -1 is before the first column, the
// last column is the end); the current cell of the focused row is painted
// over with the face colour, its text inset by two blanks and a two-level
// sunken frame. F2, or a second click on the current cell of the focused
// row, asks the owner to start editing: the list emits beginLabelEdit, and
// the owner decides whether that column is editable, makes a CInPlaceEdit
// and places it with PositionEditor. The editor reports through the list's
// endLabelEdit (cancelled after Escape, else with the typed text).
//
// CInPlaceEdit: the edit box over one cell. It takes the list's font, shows
// and selects its initial text, takes the focus and grows with its text (by
// the text width plus 5 pixels, at most to the list's width minus 2).
// Escape and Enter give the focus back to the list; losing the focus ends
// the edit. The owner deletes the editor.

#include "platform/types/WinTypes.h"

#include <QLineEdit>
#include <QTableWidget>

class CGridListCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CGridListCtrl(QWidget* parent = nullptr);

    // Display position of the sub-item (column), -1 when it has none.
    int GetSubItemPosition(int subItem) const;
    // Scrolls horizontally so that the column lies inside the client area;
    // nothing for a negative sub-item.
    void EnsureColumnVisible(int subItem);
    // Places the editor over the cell: FALSE when the sub-item is not a
    // column or its column is narrower than 5 pixels.
    BOOL PositionEditor(QWidget* editor, int item, int subItem);

    int GetCurrentColumn() const { return m_nCurrentColumn; }
    // The sub-item (column) at the current display position, -1 for none.
    int GetCurrentSubItem() const;

    // Called by the editor when it loses the focus.
    void EndEdit(int item, int subItem, const QString& text, bool cancelled);

signals:
    void beginLabelEdit(int item, int subItem, const QString& text);
    void endLabelEdit(int item, int subItem, const QString& text, bool cancelled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void MoveCurrentColumn(int delta);

    int m_nCurrentColumn = -1;
};

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    // A child of the list's viewport over the cell (item, subItem).
    CInPlaceEdit(CGridListCtrl* list, int item, int subItem, const QString& initialText);

    int m_iItem;
    int m_iSubItem;
    QString m_sInitText;
    BOOL m_bESC = FALSE;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void GrowToText();

    CGridListCtrl* m_pList;
    bool m_bEnded = false;
};
