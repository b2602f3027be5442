/*
 * Checks the text against the mask after the base class has handled the focus loss, and queues the
 * return of the focus when it does not fit.
 */
#include "data/windows/MaskEdit.h"

#include "data/windows/MaskMatch.h"

#include <QApplication>
#include <QTimer>

CMaskEdit::CMaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent), m_strMask(mask) {}

BOOL CMaskEdit::IsValid(const QString& text) const
{
    return MaskAccepts(m_strMask, text) ? TRUE : FALSE;
}

void CMaskEdit::Refuse()
{
    QApplication::beep();
    // Taken back once the focus change that is under way has finished.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void CMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // An empty field may be left, although IsValid rejects it under a non-empty mask.
    if (!text().isEmpty() && !IsValid(text()))
        Refuse();
}
