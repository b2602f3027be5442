/*
 * Records a control's id twice, as the object name that Qt's child search matches and as a typed
 * property for reading it back, so ids should be set through SetControlId to keep both equal.
 */
#include "platform/framework/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const kIdProperty = "controlId";
}

void SetControlId(QObject* control, UINT id)
{
    if (!control)
        return;
    control->setObjectName(QString::number(id));
    control->setProperty(kIdProperty, QVariant::fromValue(id));
}

UINT GetControlId(const QObject* control)
{
    if (!control)
        return 0;
    const QVariant id = control->property(kIdProperty);
    return id.isValid() ? id.value<UINT>() : 0;
}

QWidget* FindControl(const QWidget* parent, UINT id)
{
    if (!parent)
        return nullptr;
    return parent->findChild<QWidget*>(QString::number(id), Qt::FindChildrenRecursively);
}
