#pragma once
// The file prompt of the capture library: the program's file-open dialog
// (CFileDialog over ShowFileDialog), so tests answer it through
// CommonDialogRecorder.

#include <QString>

class QWidget;

// Asks for a file to open with the dialog's title (empty: "Open"), default
// extension ("avi") and filter in the '|' form; the chosen path, or empty
// when cancelled.
QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& defaultExtension,
                         const QString& filter);
