/*
 * Stores and loads whole track files through an archive. Writing puts out the header, the class
 * record and the tracks that have points, then goes back to set the track count. Reading takes the
 * version and count from the header first, because the body cannot be parsed without them, then
 * loads and evaluates track by track. Loading also sets the program-wide frame interval, which
 * outlasts the call. Bad input ends in an archive exception that carries the file name.
 */
#include "tracking/tracks/TrackFile.h"

#include "platform/archive/Archive.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/types/Windows1252.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackContext.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

// Covers bytes 0 to 63; the version and count words after it go through the archive's own
// operators.
constexpr int kHeaderBytes = 64;
constexpr int kTextBytes = 54;
constexpr int kTitleOffset = 18;
constexpr WORD kNewClassTag = 0xFFFF;
// Image size of a file without resolution information.
constexpr int kDefaultWidth = 384;
constexpr int kDefaultHeight = 288;

[[noreturn]] void Fail(const CArchive& ar, CArchiveException::Cause cause, const QString& detail)
{
    throw CArchiveException(cause, ar.GetFileName(), detail);
}

void Place(QByteArray& buffer, int offset, const QString& text, int maxBytes)
{
    // The cut is made after encoding, so maxBytes limits stored bytes. A shorter text leaves the
    // rest of the field as the buffer had it.
    const QByteArray bytes = EncodeWindows1252(text).left(maxBytes);
    std::memcpy(buffer.data() + offset, bytes.constData(), std::size_t(bytes.size()));
}

WORD HeaderU16At(const QByteArray& b, int offset)
{
    return WORD(BYTE(b[offset]) | (BYTE(b[offset + 1]) << 8));
}

} // namespace

void CTrackFile::Stamp(sTrackFileHead& head, const Clock& clock)
{
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    head.strDate = now.toString(QStringLiteral("MM/dd/yy"));
    head.strTime = now.toString(QStringLiteral("HH:mm:ss"));
}

bool CTrackFile::IsKnownVersion(int version)
{
    return TrackRecordSize(version) != 0;
}

void CTrackFile::WriteHeader(CArchive& ar, const sTrackFileHead& head)
{
    // Checked before the first byte goes out, so a refused count leaves the archive unwritten.
    CheckTrackCount(ar, quint64(std::max(0, head.nTracks)));
    // Starting from blanks fills the gaps at bytes 8 and 17 and the space behind a short title.
    QByteArray buffer(kHeaderBytes, ' ');
    Place(buffer, 0, head.strDate, 8);
    Place(buffer, 9, head.strTime, 8);
    Place(buffer, kTitleOffset, head.strTitle, kTextBytes - kTitleOffset);
    // Ends the text; ReadHeader looks for this zero to tell where the text stops.
    buffer[54] = '\0';
    const float scale = 1.0f;
    DWORD scaleBits = 0;
    std::memcpy(&scaleBits, &scale, sizeof scaleBits);
    // The float's bits go out lowest byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i)
        buffer[55 + i] = char(BYTE(scaleBits >> (8 * i)));
    // Low byte first: a width of 640 (0x0280) is stored as 0x80, 0x02.
    buffer[59] = char(BYTE(head.nWidth));
    buffer[60] = char(BYTE(head.nWidth >> 8));
    buffer[61] = char(BYTE(head.nHeight));
    buffer[62] = char(BYTE(head.nHeight >> 8));
    buffer[63] = '\0';
    ar.Write(buffer.constData(), buffer.size());
    ar << short(head.nVersion) << WORD(head.nTracks);
}

int CTrackFile::ReadHeader(CArchive& ar, sTrackFileHead& head)
{
    QByteArray buffer(kHeaderBytes, '\0');
    const qint64 got = ar.Read(buffer.data(), kHeaderBytes);
    if (got < kHeaderBytes)
        Fail(ar, CArchiveException::badIndex, QStringLiteral("header of %1 bytes, 64 expected").arg(got));
    // Position of the first zero, 54 for a header from WriteHeader. Without a zero it is 64, which
    // the next test refuses.
    const int textLength = int(std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin());
    if (textLength > kHeaderBytes - 1)
        Fail(ar, CArchiveException::badIndex, QStringLiteral("header text without end"));
    short version = 0;
    ar >> version;
    // Returns before the count is read and before head is changed.
    if (!IsKnownVersion(version))
        return 0;
    // A text that ends later than byte 54 skips this block, so head keeps the date, time and image
    // size it came with.
    if (textLength <= kTextBytes) {
        head.strDate = DecodeWindows1252(buffer.mid(0, 8));
        head.strTime = DecodeWindows1252(buffer.mid(9, 8));
        DWORD scaleBits = 0;
        for (int i = 0; i < 4; ++i)
            scaleBits |= DWORD(BYTE(buffer[55 + i])) << (8 * i);
        float scale = 0.0f;
        std::memcpy(&scale, &scaleBits, sizeof scale);
        // An exact comparison works here because 1.0 has an exact float form and is stored bit by
        // bit.
        if (scale == 1.0f) {
            head.nWidth = short(HeaderU16At(buffer, 59));
            head.nHeight = short(HeaderU16At(buffer, 61));
        } else {
            AfxMessageBox(LoadStringResource(IDS_NO_RESOLUTION_INFO), MB_OK | MB_ICONINFORMATION);
            head.nWidth = kDefaultWidth;
            head.nHeight = kDefaultHeight;
        }
    }
    WORD count = 0;
    ar >> count;
    head.nTracks = count;
    head.nVersion = version;
    return version;
}

void CTrackFile::WriteClassRecord(CArchive& ar, WORD frameInterval)
{
    // The length leaves out the terminating zero. With a 9-byte name the record takes 2 + 2 + 2 +
    // 9 + 2 = 17 bytes, from 68 to 84.
    const auto nameLength = WORD(std::strlen(kDocumentClass));
    ar << kNewClassTag << kDocumentSchema << nameLength;
    ar.Write(kDocumentClass, nameLength);
    ar << frameInterval;
}

DWORD CTrackFile::ReadClassRecord(CArchive& ar)
{
    // Taken before the first read, so that errors name the start of the record and not the place
    // where reading stopped.
    const qint64 offset = ar.GetPosition();
    try {
        WORD tag = 0, schema = 0, nameLength = 0;
        ar >> tag;
        if (tag != kNewClassTag)
            Fail(ar, CArchiveException::badClass, QStringLiteral("no class record at byte %1").arg(offset));
        // Any schema of the document class is accepted.
        ar >> schema >> nameLength;
        const QByteArray name = ar.ReadBytes(nameLength);
        if (name != QByteArray(kDocumentClass))
            Fail(ar, CArchiveException::badClass,
                 QStringLiteral("class %1 at byte %2").arg(QString::fromLatin1(name)).arg(offset));
        WORD interval = 0;
        ar >> interval;
        // Only a run above 1000 frames per second stores 0.
        return interval == 0 ? 1 : interval;
    } catch (const CArchiveException& e) {
        // The badClass errors thrown above also land here and pass on unchanged; an early end of
        // file alone gets a new detail text.
        if (e.m_cause != CArchiveException::endOfFile)
            throw;
        Fail(ar, CArchiveException::endOfFile, QStringLiteral("class record at byte %1 cut short").arg(offset));
    }
}

int CTrackFile::CountStoredTracks(const std::vector<CTrack*>& tracks)
{
    // Null entries and tracks without points are left out. WriteBody selects with the same
    // condition; if the two differed, the stored count would not match the tracks in the file.
    return int(std::count_if(tracks.begin(), tracks.end(), [](const CTrack* t) { return t && t->GetPointCount() > 0; }));
}

void CTrackFile::CheckTrackCount(const CArchive& ar, quint64 count)
{
    // 65535 still passes; 65536 would be stored as 0 in the u16.
    if (count > quint64(kMaxTracks))
        throw CTrackFileFullException(CArchiveException::genericException, ar.GetFileName(),
                                      QStringLiteral("%1 tracks; a track file holds at most %2").arg(count).arg(kMaxTracks));
}

void CTrackFile::RewriteTrackCount(CArchive& ar, quint64 count)
{
    CheckTrackCount(ar, count);
    ar.Seek(kCountOffset);
    ar << WORD(count);
    // Back to the end, so that tracks appended next do not overwrite the body.
    ar.Seek(ar.GetLength());
}

int CTrackFile::WriteBody(CArchive& ar, WORD frameInterval, const std::vector<CTrack*>& tracks)
{
    const int count = CountStoredTracks(tracks);
    // Comes before the class record, so too many tracks throw before the body is begun.
    CheckTrackCount(ar, quint64(count));
    WriteClassRecord(ar, frameInterval);
    for (CTrack* track : tracks) {
        if (track && track->GetPointCount() > 0)
            track->SerializePoints(ar, kCurrentVersion);
    }
    // The header may have been written with another count, since WriteBody can be called without
    // Write.
    RewriteTrackCount(ar, quint64(count));
    return count;
}

void CTrackFile::ReadBody(CArchive& ar, int version, int trackCount, int stopThreshold, sTrackFileContent& content)
{
    if (version == -40 || version == -41)
        content.nFrameInterval = ReadClassRecord(ar);
    // Must precede the loop: tracks take the interval from this context, not from content.
    TrackContext().nFrameInterval = content.nFrameInterval;
    for (int i = 0; i < trackCount; ++i) {
        auto track = std::make_unique<CTrack>();
        try {
            track->SerializePoints(ar, version);
        } catch (const CArchiveException& e) {
            // Keeps cause and file name and puts the track's number, counted from 1, in front of
            // the detail, as in "track 3 of 12: ...".
            throw CArchiveException(e.m_cause, e.m_strFileName,
                                    QStringLiteral("track %1 of %2: %3").arg(i + 1).arg(trackCount).arg(e.m_strDetail));
        }
        // The empty track's record has been read by now, so the archive already stands at the next
        // track.
        if (track->GetPointCount() == 0)
            continue;
        // An aspect of 1.0 leaves horizontal steps unscaled.
        track->Evaluate(stopThreshold, 1.0f);
        content.nMaxPoints = std::max(content.nMaxPoints, track->GetPointCount());
        content.tracks.push_back(std::move(track));
    }
}

int CTrackFile::Write(CArchive& ar, const sTrackFileHead& head, WORD frameInterval,
                      const std::vector<CTrack*>& tracks)
{
    // A copy, because the caller's version and track count are replaced by those of the file being
    // written.
    sTrackFileHead current = head;
    current.nVersion = kCurrentVersion;
    current.nTracks = CountStoredTracks(tracks);
    WriteHeader(ar, current);
    return WriteBody(ar, frameInterval, tracks);
}

sTrackFileContent CTrackFile::Read(CArchive& ar, int stopThreshold, DWORD frameInterval)
{
    sTrackFileContent content;
    const int version = ReadHeader(ar, content.head);
    if (version == 0)
        Fail(ar, CArchiveException::badSchema, QStringLiteral("not a track file version"));
    // Versions without an interval of their own keep the reading document's,
    // never the one of whatever file was read before.
    content.nFrameInterval = frameInterval;
    // Runs after the interval default is set, because the body overwrites it for versions that
    // store their own.
    ReadBody(ar, version, content.head.nTracks, stopThreshold, content);
    // From here the head describes the content as it would be stored now: a version -31 file of 10
    // tracks, 2 of them empty, gives version -41 and 8 tracks.
    content.head.nVersion = kCurrentVersion;
    content.head.nTracks = int(content.tracks.size());
    return content;
}
