#pragma once
// Opens the RecDate program or document through the desktop, minimised,
// with no parameters; a failure is shown by the shell layer's message.
// (Built outside the unity batches: the shell layer's show commands and the
// framework's carry the same names.)

#include <QString>

bool OpenRecDate(const QString& file, const QString& workingDir);
