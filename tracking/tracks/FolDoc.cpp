/*
 * Holds the tracked objects' point buffers, draws them and appends their finished pieces to a
 * track file. ForEachPiece follows the piece lengths stored in the points; drawing, writing and
 * the check for unwritten pieces rely on it. In m_bWriteOnce mode WriteTracks moves a slot's
 * m_nWrittenEnd past what it wrote. RetireSlot parks an object with unwritten pieces in m_Retired
 * for the next WriteTracks, so a slot has to be emptied through it to keep them.
 */
#include "tracking/tracks/FolDoc.h"

#include "data/engine/DC.h"
#include "platform/archive/Archive.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackFile.h"

#include <QByteArray>

#include <algorithm>

namespace {

struct sResultText {
    int code;
    const char* text;
};

// The protocol lists codes 10 to 20, then 22 and 23 (21 only steers the
// search).
constexpr sResultText kProtocolLines[] = {
    {10, " times objects successful tracked"},
    {11, " processed object found"},
    {12, " Contour processing error"},
    {13, " left border not found"},
    {14, " object(s) on image border"},
    {15, " object(s) not found in second video"},
    {16, " object(s) too much y-shift"},
    {17, " object speed too fast"},
    {18, " object speed too slow"},
    {19, " data field full"},
    {20, " match error"},
    {22, " not moving object(s)"},
    {23, " object(s) not found in sequence"},
};

} // namespace

CFolDoc::~CFolDoc()
{
    // Nothing is written here, so pieces still wanted in the file need a WriteTracks call first.
    // Retired objects are freed by their unique_ptr.
    for (CTrack*& object : m_pObj) {
        delete object;
        object = nullptr;
    }
}

// Hops from piece to piece by the length in each first point's m_Time. Lengths of 3 at index 0, 2
// at index 3 and 0 at index 5 give the visits (0, 3) and (3, 2) and the result 5. A length
// reaching beyond the last point also ends the walk, so a visitor can index its whole piece.
template <class Visit>
int CFolDoc::ForEachPiece(const CTrack& track, Visit visit)
{
    const int count = track.GetPointCount();
    int first = 0;
    while (first < count) {
        const DWORD length = track.GetElement(first).m_Time;
        if (length == 0 || length > DWORD(count - first))
            break;
        visit(first, int(length));
        first += int(length);
    }
    return first;
}

void CFolDoc::DrawTracks(CDC* dc)
{
    for (const CTrack* object : m_pObj) {
        if (!object)
            continue;
        ForEachPiece(*object, [&](int first, int length) {
            const C3DTrackElement2009& start = object->GetElement(first);
            dc->MoveTo(start.m_X, start.m_Y);
            for (int i = first + 1; i < first + length; ++i) {
                const C3DTrackElement2009& p = object->GetElement(i);
                dc->LineTo(p.m_X, p.m_Y);
            }
        });
    }
}

void CFolDoc::DrawSteps(CDC* dc)
{
    for (const CTrack* object : m_pObj) {
        if (!object)
            continue;
        // The walk may also stop at a length that does not fit; the field there is then not 0, and
        // the object is skipped because it has no running piece.
        const int running = ForEachPiece(*object, [](int, int) {});
        const int count = object->GetPointCount();
        // A running piece starts with a 0 count field.
        if (running >= count || object->GetElement(running).m_Time != 0 || count - running < 2)
            continue;
        const C3DTrackElement2009& from = object->GetElement(count - 2);
        const C3DTrackElement2009& to = object->GetElement(count - 1);
        dc->MoveTo(from.m_X, from.m_Y);
        dc->LineTo(to.m_X, to.m_Y);
    }
}

void CFolDoc::WriteTracks(CArchive& ar)
{
    QByteArray bytes;
    DWORD pieces = 0;
    // The finished pieces of the track from index from on; where they end.
    auto collect = [&](const CTrack& object, int from) {
        if (object.GetPointCount() < kMinWrittenPoints)
            return from;
        // The walk starts at index 0 because piece starts are found only through the chain. With
        // from at 5 and pieces starting at 0 and 5, only the second is copied.
        const int end = ForEachPiece(object, [&](int first, int length) {
            if (first < from)
                return;
            const qsizetype at = bytes.size();
            bytes.resize(at + qsizetype(length) * C3DTrackElement2009::kRecordSize);
            auto* out = reinterpret_cast<unsigned char*>(bytes.data() + at);
            for (int i = 0; i < length; ++i)
                object.GetElement(first + i).Encode(out + qsizetype(i) * C3DTrackElement2009::kRecordSize);
            ++pieces;
        });
        return std::max(end, from);
    };
    // The new ends are gathered in a copy and stored after the write, so an exception on the way
    // leaves the pieces marked as unwritten.
    std::array<int, kMaxObjects> written = m_nWrittenEnd;
    for (int slot = 0; slot < kMaxObjects; ++slot) {
        if (m_pObj[std::size_t(slot)])
            written[std::size_t(slot)] =
                collect(*m_pObj[std::size_t(slot)], m_bWriteOnce ? m_nWrittenEnd[std::size_t(slot)] : 0);
    }
    for (auto& retired : m_Retired)
        collect(*retired.first, retired.second);
    // Added in 64 bits so that the sum cannot wrap before it is checked.
    const quint64 total = quint64(m_nPieces) + pieces;
    CTrackFile::CheckTrackCount(ar, total);
    ar.Seek(ar.GetLength());
    ar.Write(bytes.constData(), bytes.size());
    m_nPieces = DWORD(total);
    if (m_bWriteOnce)
        m_nWrittenEnd = written;
    m_Retired.clear();
    ar.Flush();
    CTrackFile::RewriteTrackCount(ar, total);
}

bool CFolDoc::HasUnwrittenPieces(int slot) const
{
    const CTrack* object = m_pObj[std::size_t(slot)];
    if (!object || object->GetPointCount() < kMinWrittenPoints)
        return false;
    const int end = ForEachPiece(*object, [](int, int) {});
    return end > m_nWrittenEnd[std::size_t(slot)];
}

// The written end goes along with a retired object before the slot's entry returns to 0, where the
// next object's buffer begins. An object below kMinWrittenPoints is deleted with any short pieces
// it holds.
void CFolDoc::RetireSlot(int slot)
{
    CTrack*& object = m_pObj[std::size_t(slot)];
    if (object && HasUnwrittenPieces(slot))
        m_Retired.emplace_back(std::unique_ptr<CTrack>(object), m_nWrittenEnd[std::size_t(slot)]);
    else
        delete object;
    object = nullptr;
    m_nWrittenEnd[std::size_t(slot)] = 0;
}

void CFolDoc::CountResult(int code)
{
    // Code 10 counts in element 0 and code 23 in element 13.
    if (code >= kFirstResult && code <= kLastResult)
        ++m_nResult[std::size_t(code - kFirstResult)];
}

DWORD CFolDoc::GetResultCount(int code) const
{
    if (code < kFirstResult || code > kLastResult)
        return 0;
    return m_nResult[std::size_t(code - kFirstResult)];
}

QString CFolDoc::GetProtocol() const
{
    QString text = QStringLiteral("Tracking stopped! --- Protokoll:\n");
    for (const sResultText& line : kProtocolLines)
        text += QStringLiteral("%1 %2\n").arg(GetResultCount(line.code)).arg(QLatin1String(line.text));
    return text;
}
