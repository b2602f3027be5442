#pragma once
// The capture library's error box: a modal message box without owner,
// titled "Torvex", with an OK button; the text is cut at 1023 characters.
// The failing operation goes on to return its error result.

#include <QString>

void CaptureErrorBox(const QString& text);
