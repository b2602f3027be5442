#pragma once
// A message box about a place in a window (a script error at the line its
// editor marks). Like every box (MessageBox.h) it goes to the installed
// handler when there is one, and as a window it is the active modal window
// above every window of the program, also above one that stays on top of
// the others (the code editor).

#include <QString>

class QRect;
class QWidget;

// The box belongs to owner, so it stands above it, and is placed beside
// owner, else above or below keepVisible (global coordinates), so that what
// the owner shows there stays in sight. Caption: the application name. The
// user-interface thread only.
int ShowMessageBoxBeside(const QString& text, unsigned type, QWidget* owner, const QRect& keepVisible);
