#pragma once
// The base of the kit's dialogs: a framework dialog (CDialog) that knows its
// template id and runs OnInitDialog once, just before it is first shown,
// when its controls exist and its opening size is settled. Derived dialogs
// build their controls in their constructors and register or fill them in
// OnInitDialog.

#include "platform/framework/Dialog.h"

class CKitDialog : public CDialog {
    Q_OBJECT
public:
    explicit CKitDialog(int dialogId, QWidget* parent = nullptr);
};
