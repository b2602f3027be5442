/*
 * Edits one cell of the owning grid and stores the text through the focus change: losing the focus
 * runs CommitText. The key handlers therefore never store the text themselves; they hide the
 * editor or move the focus, and the commit follows from that. Without an owner the keys act as in
 * the base mask edit.
 */
#include "data/windows/GridEdit.h"

#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"

#include <QKeyEvent>

CGridEdit::CGridEdit(QWidget* parent) : CMaskEdit(QString(), parent) {}

BOOL CGridEdit::Validate()
{
    if (IsValid(text()))
        return TRUE;
    Refuse();
    return FALSE;
}

void CGridEdit::CommitText()
{
    if (m_pOwner)
        m_pOwner->SetCellText(text());
    hide();
}

void CGridEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    CommitText();
    static const UINT gridDataChanged = RegisterWindowMessage(LoadStringResource(IDS_GRIDDATACHANGED));
    if (m_pOwner && m_pOwner->GetOwnerWindow())
        SendMessage(m_pOwner->GetOwnerWindow()->parentWidget(), gridDataChanged, 0, 0);
}

void CGridEdit::HandFocusBack()
{
    if (!m_pOwner)
        return;
    if (QWidget* owner = m_pOwner->GetOwnerWindow())
        owner->setFocus(Qt::OtherFocusReason);
    m_pOwner->SetEditing(FALSE);
}

void CGridEdit::MoveRow(int step)
{
    if (!Validate())
        return;
    // Taking the focus away commits the text into the row that is still current, so this must come
    // before SetRow, or the text would land in the next row.
    HandFocusBack();
    m_pOwner->SetRow(short(m_pOwner->GetRow() + step));
}

void CGridEdit::keyPressEvent(QKeyEvent* event)
{
    CMaskEdit::keyPressEvent(event);
    if (!m_pOwner)
        return;
    if (event->key() == Qt::Key_Up)
        MoveRow(-1);
    else if (event->key() == Qt::Key_Down)
        MoveRow(1);
}

bool CGridEdit::event(QEvent* event)
{
    // Tab, Enter and Escape before the line edit and the focus chain see them.
    if (event->type() == QEvent::KeyPress && m_pOwner) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
            if (Validate())
                HandFocusBack();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            hide();
            HandFocusBack();
            return true;
        case Qt::Key_Escape:
            // Hiding the focused editor commits whatever it holds, so the old cell text goes back
            // in first.
            setText(m_pOwner->GetCellText());
            hide();
            HandFocusBack();
            return true;
        default:
            break;
        }
    }
    return CMaskEdit::event(event);
}
