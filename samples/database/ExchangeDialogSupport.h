#pragma once
// What the patient exchange dialogs share: the "..." buttons that put a
// chosen file or folder into an edit, reading an exchange file whole, the
// RecDate logo, and the settings of section "PathName" with their defaults
// under the user's home folder.

#include "platform/types/WinTypes.h"

#include <QByteArray>
#include <QString>

class CDialog;
class QWidget;

// The framework's file-open dialog (read-only files hidden, overwrite
// prompting on) for the edit; true when a path was chosen and written into
// it. Nothing happens when the edit is missing.
bool BrowseFileInto(CDialog* dialog, UINT editId, const QString& defaultExt, const QString& filter);
// The folder picker ("Select Directory", "Please select directory:").
bool BrowseFolderInto(CDialog* dialog, UINT editId);

// Reads the file whole; false after "File could not be opened - Error:%d"
// with the file-error cause, the file and the system's reason.
bool ReadExchangeFile(const QString& path, QByteArray& bytes);

// A labelled logo in the top left corner of an exchange dialog.
QWidget* AddExchangeLogo(QWidget* dialog, const QString& text, int cx, int cy);

// "PathName" settings; fallbackUnderHome is a path below the home folder.
QString ExchangeSetting(const char* key, const QString& fallbackUnderHome);
void StoreExchangeSetting(const char* key, const QString& value);
