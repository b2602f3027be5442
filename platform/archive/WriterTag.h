#pragma once
// Who is writing a temporary file, written into the file's name, so that a
// later save can tell the leftovers of a writer that is gone (the program
// killed during a save) from the files of a save still running, in this
// process, in another one, or on another machine that shares the folder.
//
// A tag reads "<machine>-<process>-<start>": the machine as 13 letters and
// digits (from its host name and installation), the process id, and the
// process's start time in clock ticks after the machine's start, so that a
// process id used again by a later process does not pass for the writer.
// A tag of another machine is never taken for one whose writer is gone:
// whether a process runs there cannot be known from here.

#include <QString>

// The tag of this process, as it is now (a forked child has its own).
QString WriterTag();
// Whether tag is a tag as WriterTag makes them.
bool IsWriterTag(const QString& tag);
// True only when tag names this machine and its process no longer runs.
bool IsWriterGone(const QString& tag);
