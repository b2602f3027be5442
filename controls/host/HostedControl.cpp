/*
 * Creates, places and destroys one hosted control and forwards calls to it. The QPointer becomes
 * null when the parent deletes the control first, so the destructor then has nothing to delete and
 * later calls throw.
 */
#include "controls/host/HostedControl.h"

#include "controls/framework/ControlRegistry.h"
#include "controls/framework/OleControl.h"
#include "platform/framework/ControlId.h"

CHostedControl::~CHostedControl()
{
    DestroyWindow();
}

BOOL CHostedControl::CreateControl(const QString& classId, const QString& windowName, DWORD style,
                                   const CRect& rect, QWidget* parent, UINT id)
{
    if (!parent)
        return FALSE;
    COleControl* control = ::CreateControl(classId, parent);
    if (!control)
        return FALSE;
    // The old control goes only after the new one exists, so a failed creation leaves the wrapper
    // as it was. The order also matters for m_pControl, which DestroyWindow clears and the next
    // line sets.
    DestroyWindow();
    m_pControl = control;
    control->setWindowTitle(windowName);
    control->setAccessibleName(windowName);
    SetControlId(control, id);
    control->setGeometry(rect.ToQRect());
    control->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

CRect CHostedControl::GetClientRect() const
{
    return m_pControl ? CRect(0, 0, m_pControl->width(), m_pControl->height()) : CRect();
}

void CHostedControl::MoveWindow(const CRect& rect)
{
    if (!m_pControl)
        return;
    m_pControl->setGeometry(rect.ToQRect());
    m_pControl->show();
}

void CHostedControl::DestroyWindow()
{
    delete m_pControl.data();
    m_pControl.clear();
}

CVariant CHostedControl::InvokeHelper(DISPID id, WORD kind, const std::vector<CVariant>& args) const
{
    if (!m_pControl)
        throw CDispatchException(E_FAIL, QStringLiteral("No control window for member %1").arg(id));
    return m_pControl->Invoke(id, kind, args);
}
