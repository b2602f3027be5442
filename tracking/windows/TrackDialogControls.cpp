/*
 * Builds the standard controls of a dialog as children of the given parent, which therefore
 * deletes them. Positions come in dialog units and pass through kit::DluRect before they reach the
 * widget.
 */
#include "tracking/windows/TrackDialogControls.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/Dialog.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trackdlg {

QLineEdit* Edit(QWidget* parent, int id, const QRect& dlu)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, UINT(id));
    edit->setGeometry(kit::DluRect(dlu.x(), dlu.y(), dlu.width(), dlu.height()));
    return edit;
}

QLabel* Label(QWidget* parent, const QString& text, const QRect& dlu, int id)
{
    auto* label = new QLabel(text, parent);
    if (id)
        SetControlId(label, UINT(id));
    label->setGeometry(kit::DluRect(dlu.x(), dlu.y(), dlu.width(), dlu.height()));
    return label;
}

void Group(QWidget* parent, const QString& text, const QRect& dlu)
{
    auto* box = new QGroupBox(text, parent);
    box->setGeometry(kit::DluRect(dlu.x(), dlu.y(), dlu.width(), dlu.height()));
    // Puts the box beneath its siblings, so controls created before it inside its area are not
    // covered and still get the mouse.
    box->lower();
}

void Buttons(CDialog* dialog, const QRect& okDlu, bool cancel)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(okDlu.x(), okDlu.y(), okDlu.width(), okDlu.height()));
    ok->setDefault(true);
    // With the dialog as context object, the connection ends when the dialog is destroyed.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->OnOK(); });
    if (!cancel)
        return;
    auto* no = new QPushButton(QStringLiteral("Cancel"), dialog);
    SetControlId(no, IDCANCEL);
    // Same size as OK, 6 units further right: OK at x 10 with width 50 puts Cancel at 66.
    no->setGeometry(kit::DluRect(okDlu.x() + okDlu.width() + 6, okDlu.y(), okDlu.width(), okDlu.height()));
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog] { dialog->OnCancel(); });
}

} // namespace trackdlg
