#pragma once
// The capture library's error box: a modal message box without owner,
// titled "Torvex", its text cut at 1023 characters. Failures of the video
// back end are reported here; the failing operation returns its error and
// the library keeps running.

#include <QString>

void CaptureErrorBox(const QString& text);
