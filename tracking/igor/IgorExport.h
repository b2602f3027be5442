#pragma once
// The packed-file writer of the tracking document's export: a library of
// its own, installed in the program's library folder and loaded for each
// export by its full path. Its one export takes the target name (the track
// file's path without extension, in the file system's encoding) and a track,
// writes "<target>.pxp" (a packed experiment file holding the track's
// point columns as waves) and answers 0, or -1 when the file could not be
// written.

class CTrack;

inline constexpr char kIgorLibraryName[] = "libkalvoigor.so";
inline constexpr char kIgorExportName[] = "WriteIgorPackedFile";
using IgorWriteFunction = int (*)(const char* target, const CTrack* track);
