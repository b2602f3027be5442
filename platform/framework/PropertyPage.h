#pragma once
// One page of a property sheet: a dialog template shown inside the sheet.
// The sheet asks OnSetActive when the page comes up and OnKillActive before
// it goes (FALSE keeps the sheet on it; the base validates the page's
// fields with UpdateData(TRUE)); OnApply on OK and Apply (the base accepts),
// OnCancel on Cancel. SetModified enables the sheet's Apply button.

#include "platform/framework/Dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
    Q_OBJECT
public:
    explicit CPropertyPage(int templateId = 0, const QString& caption = {}, QWidget* parent = nullptr);

    // The sheet that holds the page, or null.
    CPropertySheet* GetParentSheet() const { return m_pSheet; }

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnCancel() override;
    // OK of the sheet on this page: the base does nothing more (OnApply
    // follows from the sheet).
    virtual void OnOK() override {}
    // Marks the page changed; the sheet's Apply follows the pages' flags.
    void SetModified(BOOL changed = TRUE);
    bool IsModified() const { return m_bModified; }

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bModified = false;
};
