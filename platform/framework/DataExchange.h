#pragma once
// Dialog data exchange: a dialog's (or form view's) DoDataExchange lists its
// fields once, and the same calls fill the controls from the members
// (UpdateData(FALSE)) or take the members from the controls with validation
// (UpdateData(TRUE)). Controls are found by their control id.
//
// A value that cannot be read or is out of range shows the standard message
// through the message-box layer, puts the focus on the field (its text
// selected) and ends the exchange: UpdateData returns FALSE and a dialog
// stays open. The DDV_ calls check the value of the DDX_ call just before
// them and act only when saving.
//
// Controls: DDX_Text reads and writes line edits, text edits, spin boxes,
// editable combo boxes and labels; DDX_Check checkable buttons (0, 1, 2 for
// the third state); DDX_Radio the index of the checked radio button among
// the group that starts at the id (-1: none); DDX_CBIndex and DDX_CBString
// combo boxes.

#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkExceptions.h"
#include "platform/types/WinTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CDataExchange {
public:
    CDataExchange(QWidget* window, BOOL saveAndValidate);

    // Runs an exchange over the window; FALSE when a value was refused.
    static BOOL Run(QWidget* window, BOOL save, const std::function<void(CDataExchange*)>& exchange);

    // The control with the id, remembered as the field a failure goes back
    // to; null (and a warning) when the window has no such control.
    QWidget* PrepareCtrl(int id);
    QWidget* PrepareEditCtrl(int id);
    // Focus on the last prepared field (its text selected when it is an
    // edit), then ends the exchange.
    [[noreturn]] void Fail();
    // The field of the last DDX_ call, or null.
    QWidget* LastControl() const { return m_pLastControl.data(); }

    BOOL m_bSaveAndValidate;
    QWidget* m_pDlgWnd;

private:
    QPointer<QWidget> m_pLastControl;
    bool m_bEditLastControl = false;
};

void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Text(CDataExchange* pDX, int id, QString& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Radio(CDataExchange* pDX, int id, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& value);
void DDX_CBString(CDataExchange* pDX, int id, QString& value);
// Binds the member to the control of the id (null when there is none or it
// is of another class).
void DDX_Control(CDataExchange* pDX, int id, QWidget*& control);
template <class T>
void DDX_Control(CDataExchange* pDX, int id, T*& control)
{
    QWidget* widget = nullptr;
    DDX_Control(pDX, id, widget);
    control = dynamic_cast<T*>(widget);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal);
// When saving: at most maxChars characters. When filling: the edit takes
// no more than that.
void DDV_MaxChars(CDataExchange* pDX, const QString& value, int maxChars);
