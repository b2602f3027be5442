#pragma once
// The name of the temporary file that holds a whole file's new contents
// beside it until they take its place, and the sweep of those that writers
// killed during a save left behind.
//
// The name reads ".<target>.<writer>.<six letters>.saving.<extension>": the
// target's name (so the user sees whose save it is), the writer's tag
// (platform/archive/WriterTag.h), six random letters, and the target's
// extension (so that a library that picks a file's format by its name, as
// the video encoder does, writes the target's format). The extension is
// left out when the target has none or one longer than 16 characters.
//
// Every name the file system accepts for the target can be saved: where
// the whole target name would make the temporary name longer than the
// folder allows, the temporary carries the target name's beginning and a
// digest of the whole name ("<beginning>~<13 letters and digits>") in its
// place. Which form a target gets depends on its name and folder alone, so
// a later save recognises the leftovers of an earlier one.

#include <QString>

// The path of a temporary file for the regular file target, in its folder,
// written by the writer tag, with the random letters given.
QString PendingPath(const QString& target, const QString& tag, const QString& letters);

// Six random letters for PendingPath.
QString PendingLetters();

// Removes the temporary files earlier saves of target left, killed before
// they could finish. Only a file whose writer is known to be gone goes: a
// save running in any process, or on another machine sharing the folder,
// is left alone, as are the user's own files of like names.
void RemoveLeftovers(const QString& target);
