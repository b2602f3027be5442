#pragma once
// Counts the video frames an AVI file really holds, without decoding: the
// complete "##dc" and "##db" chunks of every "movi" list, in the first RIFF
// and in any extension RIFF that large files add. A chunk cut short by the
// end of the file is not counted, so a file a full disk truncated counts
// fewer frames than were written.

#include <QString>

// The number of complete video chunks; -1 when the file cannot be read or is
// not a RIFF AVI file (the caller then has to count another way).
long CountAviFrames(const QString& path);

// Where an AVI file ends by its own account: the end of its last RIFF
// (the first and the extension RIFFs that large files add, one after the
// other); -1 when the file cannot be read or is not a RIFF AVI file. The
// writer sets those sizes last, so a file whose end a full disk cut off,
// even in its last bytes, is shorter than it says.
qint64 AviDeclaredEnd(const QString& path);
