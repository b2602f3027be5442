#pragma once
// The in-place editor of one cell of an owning grid: it takes the owner's
// current cell text, writes it back when the edit ends (and tells the
// owner's parent "GridDataChanged"), and moves up and down the rows with the
// arrow keys. Tab checks the mask first, Enter ends the edit, Escape undoes
// it. Whenever the editor hands the focus back, the owner's editing flag is
// cleared. The owner is reached only through IGridEditOwner.
//
// The table view keeps one editor but shows it nowhere; which grid shows it
// over a cell is the owner's business.

#include "data/windows/MaskEdit.h"

class IGridEditOwner {
public:
    virtual ~IGridEditOwner() = default;
    // Property 1: the text of the owner's current cell.
    virtual QString GetCellText() = 0;
    virtual void SetCellText(const QString& text) = 0;
    // Property 12: the owner's current row.
    virtual short GetRow() = 0;
    virtual void SetRow(short row) = 0;
    // Property 25: cleared whenever the editor gives the focus back.
    virtual void SetEditing(BOOL editing) = 0;
    // The owner's window: takes the focus; its parent hears "GridDataChanged".
    virtual QWidget* GetOwnerWindow() = 0;
};

class CGridEdit : public CMaskEdit {
    Q_OBJECT
public:
    explicit CGridEdit(QWidget* parent = nullptr);

    void SetOwner(IGridEditOwner* owner) { m_pOwner = owner; }
    IGridEditOwner* GetOwner() const { return m_pOwner; }

    // The mask test of the focus check; on failure beep, focus back, FALSE.
    BOOL Validate();
    // The text into the owner's cell; the editor hides.
    void CommitText();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void HandFocusBack();
    void MoveRow(int step);

    IGridEditOwner* m_pOwner = nullptr;
};
