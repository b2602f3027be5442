#include "platform/framework/Dialog.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/TextFit.h"
#include "platform/msgbox/MessageBox.h"

CDialog::CDialog(int dialogId, QWidget* parent) : QDialog(parent), m_nIDD(dialogId)
{
}

QWidget* CDialog::GetDlgItem(UINT id) const
{
    return FindControl(this, id);
}

int CDialog::DoModal()
{
    const int result = exec();
    if (result == QDialog::Accepted)
        return IDOK;
    return result == QDialog::Rejected ? IDCANCEL : result;
}

BOOL CDialog::UpdateData(BOOL save)
{
    return CDataExchange::Run(this, save, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return; // the refused field has the focus; the dialog stays open
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    done(result == IDOK ? QDialog::Accepted : result == IDCANCEL ? QDialog::Rejected : result);
}

bool CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return true;
}

void CDialog::InitDialogOnce()
{
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    // Before the dialog's own set-up, which may take the controls' places
    // as the ones to keep when the dialog is resized.
    WidenToFitTexts(this);
    OnInitDialog();
}

void CDialog::showEvent(QShowEvent* event)
{
    InitDialogOnce();
    QDialog::showEvent(event);
}
