#pragma once
// How long work of the capture library (recompression, image sequences)
// reports: progress, a status line and message boxes go through this
// interface, so the work runs in tests without a window. The dialogs forward
// to their controls and to ShowMessageBox. Called on the user-interface
// thread only.

#include "platform/msgbox/MessageBox.h"

#include <QString>

class CWorkReport {
public:
    virtual ~CWorkReport() = default;
    // 0..100.
    virtual void SetProgress(int percent) { (void)percent; }
    virtual void SetStatus(const QString& text) { (void)text; }
    // A message box; the answer (IDOK, IDCANCEL, ...).
    virtual int Message(const QString& text, unsigned type = MB_OK) { return ShowMessageBox(text, {}, type); }
};
