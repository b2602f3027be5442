#pragma once
// The base of the kit's dialogs: a QDialog that knows its template id and
// runs OnInitDialog once, just before it is first shown, when its controls
// exist and its opening size is settled. Derived dialogs build their controls
// in their constructors and register or fill them in OnInitDialog.

#include <QDialog>

class CKitDialog : public QDialog {
    Q_OBJECT
public:
    explicit CKitDialog(int dialogId, QWidget* parent = nullptr);

    int GetDialogId() const { return m_nIDD; }
    // True once OnInitDialog has run.
    bool IsInitialized() const { return m_bInitialized; }

    // Shows the dialog modally; the answer is IDOK (1) or IDCANCEL (2).
    int DoModal();

protected:
    // Runs once before the first show. The return value tells whether the
    // dialog set the focus itself (false) or leaves it to the default (true).
    virtual bool OnInitDialog();

    void showEvent(QShowEvent* event) override;

private:
    int m_nIDD;
    bool m_bInitialized = false;
};
