#pragma once
// The file prompt of the capture library. Until the program's one file
// dialog that tests can answer is available, every prompt here answers as a
// cancelled dialog (an empty path); the chooser can be replaced meanwhile.

#include <QString>

#include <functional>

class QWidget;

// parent, title, default extension ("avi"), filter -> chosen path or empty.
using CaptureFileChooser =
    std::function<QString(QWidget* parent, const QString& title, const QString& defaultExtension,
                          const QString& filter)>;

// Asks for a file to open; empty when cancelled.
QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& defaultExtension,
                         const QString& filter);
// null restores the default (cancel).
void SetCaptureFileChooser(CaptureFileChooser chooser);
