#pragma once
// The controls the tracking dialogs are built of: labelled edit fields,
// labels that carry a control id (the unit labels the dialogs rewrite),
// group boxes and the OK / Cancel buttons, placed in dialog units.

#include <QRect>
#include <QString>

class CDialog;
class QLineEdit;
class QLabel;
class QWidget;

namespace trackdlg {
QLineEdit* Edit(QWidget* parent, int id, const QRect& dlu);
// id 0: a label nobody looks up.
QLabel* Label(QWidget* parent, const QString& text, const QRect& dlu, int id = 0);
void Group(QWidget* parent, const QString& text, const QRect& dlu);
// OK at okDlu; with cancel a Cancel button to its right.
void Buttons(CDialog* dialog, const QRect& okDlu, bool cancel);
} // namespace trackdlg
