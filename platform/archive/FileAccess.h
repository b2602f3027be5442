#pragma once
// Who may use a file, kept when a new file takes its place: a save must not
// take from anyone the access they had to the file it replaces.
//
// The new file gets the old one's permission bits, its access list (the
// extra users and groups a lab folder may share a file with), its group
// and, where this process may set it (only the administrator may give a
// file away), its owner. Where the owner or the group cannot be kept, the
// new file is still fine when everyone who could read or write the old one
// can do so with the new one (as when one of two users who share a file
// through its access list saves it: the file becomes theirs, and the list
// still gives the other user access); otherwise the save is refused, with
// the reason and the user who would lose access.

#include <QString>

// Gives the open new file newFile the access the file target has. True when
// target does not exist yet or its access is kept; otherwise false with
// the reason (naming target) in *reason.
bool KeepAccess(int newFile, const QString& target, QString* reason);
