/*
 * Builds the dialog in code, with one edit field and an OK and a Cancel button, each tagged with a
 * control id. DDX_Text finds the edit by that id and moves the number between it and m_nFrame, in
 * the direction the CDataExchange asks for.
 */
#include "capture/JumpToDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CJumpToDlg::CJumpToDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Jump to frame"));
    auto* layout = new QFormLayout(this);
    auto* edit = new QLineEdit(this);
    SetControlId(edit, IDC_FRAME);
    layout->addRow(QStringLiteral("Jump to frame nr:"), edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    // The buttons are routed to OnOK and OnCancel, so closing goes through the CDialog handlers
    // instead of straight to accept or reject.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addRow(buttons);
}

void CJumpToDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FRAME, m_nFrame);
}
