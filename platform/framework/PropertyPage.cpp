/*
 * Gives a page its default answers to the sheet: fill the controls when it comes up, validate when
 * it is left, accept on apply. A change of its modified flag makes the sheet recompute its Apply
 * button.
 */
#include "platform/framework/PropertyPage.h"

#include "platform/framework/PropertySheet.h"

CPropertyPage::CPropertyPage(int templateId, const QString& caption, QWidget* parent) : CDialog(templateId, parent)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

BOOL CPropertyPage::OnSetActive()
{
    // The first time the page comes up its controls are filled.
    InitDialogOnce();
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnCancel()
{
}

void CPropertyPage::SetModified(BOOL changed)
{
    m_bModified = changed != FALSE;
    // A page not yet added to a sheet just stores the flag.
    if (m_pSheet)
        m_pSheet->UpdateApplyButton();
}
