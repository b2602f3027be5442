#pragma once
// The track file (".fow"): the stored form of the tracks of one tracking
// run. The tracking document's header, load and save delegate here; the
// following engines append to the same layout while a run writes.
//
// Layout (little-endian):
//    0  54  text: date "MM/DD/YY" at 0, blank, time "HH:MM:SS" at 9, blank,
//           title at 18 (cut to 36 characters), blanks up to byte 53
//   54   1  0
//   55   4  f32 scale, always 1.0
//   59   2  u16 image width, 61 u16 image height, 63 u8 0
//   64   2  i16 version: -1, -3, -11, -13, -21, -23, -31, -33, -40, -41
//   66   2  u16 number of tracks
//   68      versions -40 and -41 only: the class record of the document
//           class as an archive writes a new class (u16 0xFFFF, u16 schema
//           2, u16 name length 9, "COrvanDoc"), then u16 frame interval (ms)
//   85      (68 for older versions) the tracks, each a run of point records
//           whose first record holds the number of records in its time field
//           (record layouts in TrackElement.h)
//
// Reading is bounded: a file cut short in its header, class record or a
// track, or a track whose count claims more than the file holds, is refused
// whole with a CArchiveException that names the file, the track and the
// byte offset; the caller's tracks stay as they were.

#include "platform/archive/ArchiveException.h"
#include "platform/types/WinTypes.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CTrack;

struct sTrackFileHead {
    QString strDate;                                // "MM/DD/YY"
    QString strTime;                                // "HH:MM:SS"
    QString strTitle = QStringLiteral("Tracking Info");
    int nWidth = 640;
    int nHeight = 480;
    int nVersion = -41;
    int nTracks = 0;
};

// What a whole file holds once read and evaluated.
struct sTrackFileContent {
    sTrackFileHead head;
    DWORD nFrameInterval = 40;
    // The largest point count of the tracks (the frames of the run).
    int nMaxPoints = 0;
    std::vector<std::unique_ptr<CTrack>> tracks;
};

// A track file that would have to hold more tracks than its u16 count can
// tell (CTrackFile::kMaxTracks): nothing was written. An archive error of its
// own, so that a run tells a full track file apart from a failed write.
class CTrackFileFullException : public CArchiveException {
public:
    using CArchiveException::CArchiveException;
};

class CTrackFile {
public:
    static constexpr int kCurrentVersion = -41;
    static constexpr qint64 kCountOffset = 66;
    static constexpr int kMaxTracks = 65535;
    static constexpr const char* kDocumentClass = "COrvanDoc";
    static constexpr WORD kDocumentSchema = 2;

    using Clock = std::function<QDateTime()>;

    // The date and time of the head from the clock (the system clock when
    // none is given).
    static void Stamp(sTrackFileHead& head, const Clock& clock = {});

    // True for the ten versions a track file may have.
    static bool IsKnownVersion(int version);

    // Bytes 0 to 67 from the head. More than 65535 tracks throw.
    static void WriteHeader(CArchive& ar, const sTrackFileHead& head);
    // Reads bytes 0 to 67 into head; answers the version, or 0 (and reads
    // no further) when the version word is not a known one. A scale other
    // than 1.0 reports "No resolution information!" and gives 384 x 288.
    static int ReadHeader(CArchive& ar, sTrackFileHead& head);

    // Class record and frame interval (bytes 68 to 84).
    static void WriteClassRecord(CArchive& ar, WORD frameInterval);
    // The stored frame interval; a stored 0 reads as 1 ms.
    static DWORD ReadClassRecord(CArchive& ar);

    // Storing body: class record, interval, every track with points. The
    // track count at byte 66 is rewritten with the number written.
    static int WriteBody(CArchive& ar, WORD frameInterval, const std::vector<CTrack*>& tracks);
    // Loading body of a file of that version and track count. The frame
    // interval comes from the file for -40 and -41, else stays
    // frameInterval; it becomes the program-wide one before the first track
    // is read. Each track is read and evaluated with the stop threshold;
    // tracks without points are consumed and dropped.
    static void ReadBody(CArchive& ar, int version, int trackCount, int stopThreshold, sTrackFileContent& content);

    // A whole file in the current layout; the head's version and track
    // count are set to what is written. Answers the tracks written.
    static int Write(CArchive& ar, const sTrackFileHead& head, WORD frameInterval,
                     const std::vector<CTrack*>& tracks);
    // A whole file; an unknown version throws (badSchema). frameInterval is
    // the reading document's: versions without an interval of their own
    // keep it. The interval read becomes the program-wide one (ReadBody).
    static sTrackFileContent Read(CArchive& ar, int stopThreshold, DWORD frameInterval);

    // Tracks of the list that a file would hold (those with points).
    static int CountStoredTracks(const std::vector<CTrack*>& tracks);
    // Throws CTrackFileFullException when a file would have to hold count
    // tracks (above 65535): the u16 at byte 66 must never wrap.
    static void CheckTrackCount(const CArchive& ar, quint64 count);
    // Writes count as the u16 at byte 66 and returns to the end of the file;
    // more than 65535 throws before anything is written.
    static void RewriteTrackCount(CArchive& ar, quint64 count);
};
