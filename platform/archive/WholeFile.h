#pragma once
// Writing a user's file as a whole: the new contents go to a temporary file
// beside the target, which takes the target's place only when every byte of
// it was written and flushed to the disk. On any failure (a full disk, a
// write error, a folder that refuses the new file) the earlier file stays as
// it was, byte for byte, no temporary file is left behind, and the caller
// gets the reason in the system's words ("No space left on device", "File
// too large", "Read-only file system").
//
// A file that may not be written over (marked read-only, or not the user's
// to write) is not replaced: the save fails with "Permission denied" and the
// file stays as it was.
//
// The new file gets the access the old one gives: its permissions, access
// list, group and, where the process may, owner; a save that would take
// access from someone is refused (platform/archive/FileAccess.h).
//
// The temporary file is named ".<name>.<writer>.<six letters>.saving.<ext>"
// beside the target, where <writer> tells the machine, the process space
// and the process that writes it (platform/archive/WriterTag.h), and a
// target name too long for that is carried shortened
// (platform/archive/PendingName.h). A writer that never finished
// (the program killed during a save) leaves it behind; the next save of the
// same file removes every such leftover whose writer is known to be gone,
// and leaves alone those of a save still running, here or on another
// machine that shares the folder.
//
// A device or a pipe is written directly: renaming a regular file over it
// would replace it. A symbolic link keeps pointing where it did: the file it
// names is replaced.

#include <QString>

#include <memory>

class QByteArray;
class QFileDevice;

// Opens the new contents of path for writing: a temporary file beside it,
// or the target itself when it is an existing special file. Null, with the
// reason in *error, when that cannot be opened.
std::unique_ptr<QFileDevice> OpenWholeFile(const QString& path, QString* error = nullptr);
// Finishes a file from OpenWholeFile: flushes it to the disk and, when every
// byte was written, puts it in the target's place. False when the target was
// not replaced, with the reason in *error; the new file is then discarded.
bool CommitWholeFile(QFileDevice& file, QString* error = nullptr);
// Where the new contents of a file from OpenWholeFile go: the temporary
// file, or the special file itself. For a writer that writes them by name
// through another library (the video encoder): the name ends in the
// target's extension, and CommitWholeFile still flushes what that library
// wrote to the disk before it takes the target's place.
QString WholeFileTemporary(const QFileDevice& file);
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

// For a file written in place (a track file that a run fills batch by
// batch): why the existing file at path may not be written over, by the
// same rule as a whole-file save, in the system's words without the file's
// name ("Permission denied" for a file marked read-only); empty when it
// may, or does not exist.
QString RefusalToWriteOver(const QString& path);

// Why the last write or flush of file failed, in the system's words,
// without the file's name. Called right after the failing call: where the
// file object knows no reason of its own (a write cut short by a full disk
// leaves it at "Unknown error"), the system's error of that call is read.
QString WriteFailureReason(const QFileDevice& file);
