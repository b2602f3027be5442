#pragma once
// The file dialog of parameter files (private INI files of thresholds and
// form parameters): filter "Parameter Files (*.ini)", default extension
// "ini", titles "Load Parameter" / "Save Parameter", overwrite prompt,
// starting in startFolder when it is not empty.

#include <QString>

class QWidget;

// The chosen path, empty when the dialog was cancelled.
QString ChooseParameterFile(bool load, const QString& startFolder, QWidget* parent);
