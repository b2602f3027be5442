#pragma once
// A dialog of the program: a QDialog that knows its template id, builds its
// controls in the constructor (each with its control id, so GetDlgItem and
// the data exchange find it) and runs OnInitDialog once, just before it is
// first shown. The base OnInitDialog fills the controls from the members
// (UpdateData(FALSE)); OK takes them back (UpdateData(TRUE)) and closes only
// when every value passed its validation.

#include "platform/types/WinTypes.h"

#include <QDialog>

class CDataExchange;

class CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(int dialogId = 0, QWidget* parent = nullptr);

    int GetDialogId() const { return m_nIDD; }
    // True once OnInitDialog has run.
    bool IsInitialized() const { return m_bInitialized; }
    // The control with that id, or null.
    QWidget* GetDlgItem(UINT id) const;

    // Shows the dialog modally; the answer is IDOK (1) or IDCANCEL (2).
    int DoModal();

    // save FALSE: members to controls; TRUE: controls to members with
    // validation. FALSE when a value was refused: the user was told, the
    // focus is on the field.
    BOOL UpdateData(BOOL save = TRUE);

    // OK: UpdateData(TRUE), then closes with IDOK. Cancel closes with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    // Runs once before the first show. The return value tells whether the
    // dialog set the focus itself (false) or leaves it to the default (true).
    virtual bool OnInitDialog();
    // Moves values between the members and the controls (DDX_/DDV_ calls).
    virtual void DoDataExchange(CDataExchange* pDX) {}
    // Closes with the answer (IDOK or IDCANCEL).
    void EndDialog(int result);
    // Runs OnInitDialog unless it ran already.
    void InitDialogOnce();

    void showEvent(QShowEvent* event) override;

private:
    int m_nIDD;
    bool m_bInitialized = false;
};
