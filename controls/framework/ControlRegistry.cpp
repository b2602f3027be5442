/*
 * Maps trimmed, upper-case class ids to factories; registrars add and remove entries, and
 * CreateControl runs the factory it finds.
 */
#include "controls/framework/ControlRegistry.h"

#include "controls/framework/OleControl.h"

#include <QHash>

namespace {
QHash<QString, ControlFactory>& Registry()
{
    // Built on first use, so static registrars in other source files can register whatever the
    // initialisation order.
    static QHash<QString, ControlFactory> registry;
    return registry;
}

QString KeyOf(const QString& classId)
{
    return classId.trimmed().toUpper();
}
} // namespace

CControlRegistrar::CControlRegistrar(const QString& classId, ControlFactory factory) : m_classId(KeyOf(classId))
{
    Registry().insert(m_classId, std::move(factory));
}

CControlRegistrar::~CControlRegistrar()
{
    Registry().remove(m_classId);
}

COleControl* CreateControl(const QString& classId, QWidget* parent)
{
    const auto it = Registry().constFind(KeyOf(classId));
    if (it == Registry().constEnd())
        return nullptr;
    return (*it)(parent);
}

bool IsControlRegistered(const QString& classId)
{
    return Registry().contains(KeyOf(classId));
}
