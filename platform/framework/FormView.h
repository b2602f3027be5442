#pragma once
// A view whose contents are the controls of a dialog template: the derived
// form builds its controls as children and gives each its control id
// (SetControlId), so GetDlgItem finds them; DoDataExchange moves values
// between the controls and the form's members.

#include "platform/framework/View.h"

class CDataExchange;

class CFormView : public CView {
    Q_OBJECT
    DECLARE_DYNAMIC(CFormView)

public:
    explicit CFormView(UINT templateId, QWidget* parent = nullptr);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // The control with that id, or null.
    QWidget* GetDlgItem(UINT id) const;

    // save FALSE: members to controls; TRUE: controls to members with
    // validation (see DataExchange.h); FALSE when a value was refused.
    BOOL UpdateData(BOOL save = TRUE);

    // The base fills the controls (UpdateData(FALSE)).
    void OnInitialUpdate() override;

protected:
    // Moves the values with the DDX_/DDV_ calls.
    virtual void DoDataExchange(CDataExchange* pDX) {}
    // The first show widens the form until its texts fit (TextFit.h).
    void showEvent(QShowEvent* event) override;

private:
    UINT m_nIDTemplate;
    bool m_bFitted = false;
};
