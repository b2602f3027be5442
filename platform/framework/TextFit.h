#pragma once
// Dialogs are laid out in dialog units, which grow with the font; but the
// texts of one font are not the same share of its average character width
// as those of another, so a label sized for one font can cut its text in a
// wider one. Before a dialog is first shown its controls are widened
// together, by one factor across, until every static text, check box, radio
// button, push button and group title shows its whole text: the layout, the
// tab order and the controls stay, only the dialog grows wider.

class QWidget;

// The pixels the control lacks across to show its whole text (0 when the
// text fits, or for a control without text).
int MissingTextWidth(const QWidget* control);

// The width a window needs for its whole title in the title bar: the title
// in a bold face of the window's font, the window icon and three buttons.
int WindowTitleWidth(const QWidget* window);

// Scales the positions and widths of the dialog's placed controls (those not
// managed by a layout) and the dialog's own width by the smallest factor that
// lets every text fit. Nothing changes when every text fits already. Then a
// dialog narrower than its title is widened to it (its controls stay).
void WidenToFitTexts(QWidget* dialog);
