/*
 * Passes the template id and the parent on to CDialog.
 */
#include "platform/kit/KitDialog.h"

CKitDialog::CKitDialog(int dialogId, QWidget* parent) : CDialog(dialogId, parent)
{
}
