#pragma once
// The clean-up of track files no result row names ("Clean"): every measured
// field leaves a ".fow" file in the track-file folder and its RESULTS row
// names it in SpurDateiname; deleting patients or fields leaves files behind.
//
// Only the folder's regular files at its top level are looked at, those
// whose extension is exactly "fow" (an "X.FOW" stays). A row names a file
// when the file-name part of its SpurDateiname (after the last "/" or "\")
// equals the file's name without regard to case; all names are read once
// before anything is deleted, and when they cannot be read nothing is
// deleted. Before anything is deleted the user is asked once, with the
// number of files and the folder ("No", the default, deletes nothing); only
// the files that question counted are deleted.
//
// Before each entry the main frame's status bar shows "Deleting unattached
// FOW files i/n - Exit with ESC" (i from 0, n all regular files), events are
// dispatched and Escape ends the loop; while it runs IsCleaningTrackFiles()
// is true, so the forms keep their commands disabled. A file that cannot be
// deleted is reported ("Could not delete <path>") and the loop goes on; the
// end shows "<count> FOW Files Deleted".

#include <QString>

class CDBDocADO;
class QWidget;

// The number of files deleted.
int CleanOrphanTrackFiles(CDBDocADO& document, const QString& trackFolder, QWidget* parent = nullptr);

// True while CleanOrphanTrackFiles runs its loop.
bool IsCleaningTrackFiles();
