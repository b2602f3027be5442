#pragma once
// Control ids of child windows. A window's id is its objectName (the id in
// decimal) and its "controlId" property, so code and tests find a control by
// the id the dialog template or the frame gives it.

#include "platform/types/WinTypes.h"

class QObject;
class QWidget;

void SetControlId(QObject* control, UINT id);
// 0 when the object has no id.
UINT GetControlId(const QObject* control);
// The first descendant (at any depth) with the id, or null.
QWidget* FindControl(const QWidget* parent, UINT id);

template <class T>
T* FindControlAs(const QWidget* parent, UINT id)
{
    return dynamic_cast<T*>(FindControl(parent, id));
}
