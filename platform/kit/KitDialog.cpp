#include "platform/kit/KitDialog.h"

#include "platform/msgbox/MessageBox.h"

CKitDialog::CKitDialog(int dialogId, QWidget* parent) : QDialog(parent), m_nIDD(dialogId)
{
}

int CKitDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CKitDialog::OnInitDialog()
{
    return true;
}

void CKitDialog::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}
