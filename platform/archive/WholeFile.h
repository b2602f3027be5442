#pragma once
// Writing a user's file as a whole: the new contents go to a temporary file
// beside the target, which takes the target's place only when every byte of
// it was written. On any failure (a full disk, a write error, a folder that
// refuses the new file) the earlier file stays as it was, byte for byte, no
// temporary file is left behind, and the caller gets the reason.
//
// QSaveFile alone is not enough: its commit() does not notice that the last
// buffered bytes could not be written and would put the truncated file in
// place, so CommitWholeFile flushes first and discards the file when that
// fails. Nor does QSaveFile leave a device or a pipe alone: it would rename
// a regular file over it. Such a target is written directly instead.

#include <QString>

#include <memory>

class QByteArray;
class QFileDevice;

// Opens the new contents of path for writing: a temporary file beside it
// (QSaveFile), or the target itself when it is an existing special file.
// Null, with the reason in *error, when that cannot be opened.
std::unique_ptr<QFileDevice> OpenWholeFile(const QString& path, QString* error = nullptr);
// Finishes a file from OpenWholeFile: flushes it and, when every byte was
// written, puts it in the target's place. False when the target was not
// replaced, with the reason in *error; the new file is then discarded.
bool CommitWholeFile(QFileDevice& file, QString* error = nullptr);
// Gives up a file from OpenWholeFile: the new file is removed, the target
// stays as it was.
void DiscardWholeFile(QFileDevice& file);

// bytes become the contents of path (created or replaced).
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// The same into a file from OpenWholeFile, for callers who tell a file that
// cannot be opened from one that cannot be written: writes and commits, or
// discards the new file.
bool WriteWholeFile(QFileDevice& file, const QByteArray& bytes, QString* error = nullptr);

// The contents of source become those of target (created or replaced); a
// source that cannot be read leaves target untouched. Copying a file onto
// itself changes nothing and succeeds.
bool CopyWholeFile(const QString& source, const QString& target, QString* error = nullptr);
