#pragma once
// The common half of the control wrappers: a hosted control made by class
// id (the control registry) as a child window of a parent, found there by
// its control id, and every call passed on as one Invoke by dispatch id.
//
// The wrapper owns the control window while both live: destroying the
// wrapper destroys the control; a control destroyed with its parent leaves
// the wrapper empty (GetControl() null). A call through an empty wrapper
// raises CDispatchException (E_FAIL): the control could not be created or
// is gone, which the caller should have checked with GetControl().

#include "controls/framework/DispatchException.h"
#include "controls/framework/DispatchTable.h"
#include "controls/framework/OleControl.h"
#include "platform/object/Object.h"
#include "platform/types/Rect.h"

#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

// Window styles the creators pass; only visibility has a meaning here.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;

class CHostedControl : public CObject {
public:
    CHostedControl() = default;
    ~CHostedControl() override;
    CHostedControl(const CHostedControl&) = delete;
    CHostedControl& operator=(const CHostedControl&) = delete;

    // The control window, or null when none was created (or it is gone).
    COleControl* GetControl() const { return m_pControl.data(); }
    // The control's client rectangle (0, 0, width, height); empty without one.
    CRect GetClientRect() const;
    // Places the control in its parent's coordinates and shows it.
    void MoveWindow(const CRect& rect);
    void DestroyWindow();

    // One automation call; failures of the control reach the caller as
    // CDispatchException.
    CVariant InvokeHelper(DISPID id, WORD kind, const std::vector<CVariant>& args = {}) const;

protected:
    // Makes the control of the class id as a child of parent with the
    // window name, style, rectangle and control id; FALSE, creating nothing,
    // for an id that no control library registered or a missing parent.
    BOOL CreateControl(const QString& classId, const QString& windowName, DWORD style, const CRect& rect,
                       QWidget* parent, UINT id);

    void SetProperty(DISPID id, const CVariant& value) const { InvokeHelper(id, DISPATCH_PROPERTYPUT, {value}); }
    CVariant GetProperty(DISPID id) const { return InvokeHelper(id, DISPATCH_PROPERTYGET); }

private:
    QPointer<COleControl> m_pControl;
};
