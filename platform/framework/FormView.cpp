/*
 * Fills a form's controls from its members at the first update and fits its width to the texts at
 * the first show.
 */
#include "platform/framework/FormView.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/TextFit.h"

IMPLEMENT_DYNAMIC(CFormView, CView)

CFormView::CFormView(UINT templateId, QWidget* parent) : CView(parent), m_nIDTemplate(templateId)
{
}

QWidget* CFormView::GetDlgItem(UINT id) const
{
    return FindControl(this, id);
}

BOOL CFormView::UpdateData(BOOL save)
{
    return CDataExchange::Run(this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::showEvent(QShowEvent* event)
{
    // The flag is set first, so a show event caused by the widening does not widen again.
    if (!m_bFitted) {
        m_bFitted = true;
        WidenToFitTexts(this);
    }
    CView::showEvent(event);
}
