#pragma once
// Starting a program or opening a document the way the desktop does, with a
// message box when it fails.

#include "platform/types/WinTypes.h"

#include <QString>

// An executable file (a path, or a bare name found on PATH) is started
// without a shell: the parameters are split into arguments as a command line
// is, and it runs in folder (when not empty). Any other file, folder or URL
// opens in the desktop's application for it. On failure shows
// "Beim Start von '<file>' ist ein Fehler aufgetreten:\n" with the reason and
// returns FALSE. show (SW_...) is accepted and not used: a started program
// decides its own window state here.
BOOL ShellExecuteWithMessage(const QString& file, const QString& parameters, const QString& folder,
                             int show);
