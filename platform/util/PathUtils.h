#pragma once
// Paths, file names and the program file. Paths use '/' as the separator;
// the "Backslash" functions keep their names and work with '/'.

#include "platform/types/WinTypes.h"

#include <QString>

class QDateTime;

// The path with a '/' added when it does not end with one; empty stays empty.
QString AddTrailingBackslash(const QString& path);
// The path without its final separator ('/', or a '\\' from an old setting).
QString RemoveTrailingBackslash(const QString& path);

// The chosen parts of the path joined in the order drive, folder, name,
// extension. The drive is always empty here; the folder ends with '/', the
// extension starts with its '.'. Empty path: empty string.
QString GetPathParts(const QString& path, BOOL drive, BOOL folder, BOOL name, BOOL extension);

// The program file's path: 1 its folder (with '/'), 2 its name without
// extension, 3 name with extension, any other mode the full path.
QString GetModulePath(int mode);

// The program's version (QCoreApplication::applicationVersion) as
// "%d.%d.%d.%d", missing fields 0; empty when the program has none.
QString GetModuleVersion();

// A file name for the next file of a sequence, from the local time now:
// mode 0 "dd_hh_mm" + suffix, mode 1 "dd_hh_mm_ss" + suffix, mode 2 the
// name up to its first '.' + number as "%04d" + suffix; other modes empty.
QString MakeSequenceFileName(const QString& name, const QString& suffix, int number, int mode);
// The same at a given time; an invalid time writes the day as 0 and the
// other fields as -1.
QString MakeSequenceFileName(const QString& name, const QString& suffix, int number, int mode,
                             const QDateTime& now);
