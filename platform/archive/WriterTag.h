#pragma once
// Who is writing a temporary file, written into the file's name, so that a
// later save can tell the leftovers of a writer that is gone (the program
// killed during a save) from the files of a save still running, in this
// process, in another one, or on another machine that shares the folder.
//
// A tag reads "<machine>-<space>-<process>-<start>": the machine as 13
// letters and digits (from its host name and installation), the process
// space the process id counts in (the number of its PID namespace: a
// sandboxed or containerised start on the same machine counts its own
// processes), the process id, and the process's start time in clock ticks
// after the machine's start, so that a process id used again by a later
// process does not pass for the writer.
//
// A writer is taken for gone only where its process would be seen for
// certain: on this machine, in this process space, with the system's
// process list of that space at hand. A tag of another machine or another
// process space (whose processes cannot be looked up from here) is never
// taken for one whose writer is gone, nor is any tag where the process
// space cannot be told.

#include <QString>

// 13 letters and digits that stand for bytes (a 64-bit digest; not a
// secret).
QString NameDigest(const QByteArray& bytes);

// The most characters a tag takes.
constexpr int kWriterTagMaxLength = 13 + 1 + 20 + 1 + 10 + 1 + 20;

// The tag of this process, as it is now (a forked child has its own).
QString WriterTag();
// Whether tag is a tag as WriterTag makes them.
bool IsWriterTag(const QString& tag);
// True only when tag names this machine and this process space and its
// process no longer runs.
bool IsWriterGone(const QString& tag);
