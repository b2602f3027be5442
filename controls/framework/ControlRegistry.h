#pragma once
// Creation of controls by class id: every control library registers its
// class id (the "{...}" string the callers know) with a factory when it is
// loaded. One registry per process; an id nobody registered creates nothing.

#include <QString>

#include <functional>

class COleControl;
class QWidget;

using ControlFactory = std::function<COleControl*(QWidget* parent)>;

// Enters the class id for as long as the registrar lives (a control
// library keeps one static registrar per control class).
class CControlRegistrar {
public:
    CControlRegistrar(const QString& classId, ControlFactory factory);
    ~CControlRegistrar();
    CControlRegistrar(const CControlRegistrar&) = delete;
    CControlRegistrar& operator=(const CControlRegistrar&) = delete;

private:
    QString m_classId;
};

// A new control of the class id as a child of parent, or null when the id is
// not registered. Case of the hex digits does not matter.
COleControl* CreateControl(const QString& classId, QWidget* parent = nullptr);
bool IsControlRegistered(const QString& classId);
