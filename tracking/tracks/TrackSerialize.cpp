// The points of a track in a track file: written raw in the current layout,
// read in the layout of the file's version with frames (and, for the oldest
// layouts, times) rebuilt.

#include "platform/archive/Archive.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackContext.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>

namespace {

// The oldest layouts stored times in steps of a quarter frame of 40 ms.
constexpr DWORD kOldFrameInterval = 40;

[[noreturn]] void ThrowTrackError(const CArchive& ar, CArchiveException::Cause cause, const QString& detail)
{
    throw CArchiveException(cause, ar.GetFileName(), detail);
}

} // namespace

void CTrack::SerializePoints(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        QByteArray bytes(qsizetype(m_nCount) * C3DTrackElement2009::kRecordSize, '\0');
        auto* out = reinterpret_cast<unsigned char*>(bytes.data());
        for (int i = 0; i < m_nCount; ++i) {
            C3DTrackElement2009 e = m_Points[std::size_t(i)];
            // The first record carries the count a reader splits the file by;
            // any other value there would shift every track behind this one.
            if (i == 0)
                e.m_Time = DWORD(m_nCount);
            e.Encode(out + qsizetype(i) * C3DTrackElement2009::kRecordSize);
        }
        ar.Write(bytes.constData(), bytes.size());
        return;
    }

    const int size = TrackRecordSize(version);
    if (size == 0)
        return;
    const qint64 offset = ar.GetPosition();
    const qint64 remaining = ar.BytesRemaining();
    if (remaining >= 0 && remaining < size)
        ThrowTrackError(ar, CArchiveException::endOfFile,
                        QStringLiteral("point count record at byte %1 cut short").arg(offset));
    const QByteArray head = ar.ReadBytes(size);
    const C3DTrackElement2009 first = DecodeTrackRecord(reinterpret_cast<const unsigned char*>(head.constData()), version);
    const auto n = static_cast<std::int32_t>(first.m_Time);
    RemoveAllPoints();
    if (n == 0)
        return;
    if (n < 0)
        ThrowTrackError(ar, CArchiveException::genericException,
                        QStringLiteral("negative point count %1 at byte %2").arg(n).arg(offset));
    const quint64 restBytes = quint64(n - 1) * quint64(size);
    if (remaining >= 0 && restBytes > quint64(remaining - size))
        ThrowTrackError(ar, CArchiveException::endOfFile,
                        QStringLiteral("%1 points at byte %2 need %3 bytes, %4 left")
                            .arg(n)
                            .arg(offset)
                            .arg(quint64(n) * quint64(size))
                            .arg(remaining));
    const QByteArray block = ar.ReadBytes(qint64(restBytes));
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.constData());

    SetSize(n, 0);
    AddPoint(first, 0);
    const DWORD interval = std::max<DWORD>(1, TrackContext().nFrameInterval);
    DWORD t1 = 0;
    WORD frame = 0;
    for (int k = 1; k < n; ++k) {
        C3DTrackElement2009 e = DecodeTrackRecord(bytes + qsizetype(k - 1) * size, version);
        const DWORD t = e.m_Time;
        if (k == 1)
            t1 = t;
        switch (size) {
        case 10:
            frame = WORD(frame + WORD((t + 2) >> 2));
            e.m_Time = kOldFrameInterval * frame;
            break;
        case 12:
            frame = WORD(frame + WORD(t >> 2));
            e.m_Time = kOldFrameInterval * frame;
            break;
        default: {
            const bool fileInterval = version == -40 || version == -41;
            frame = WORD((t - t1) / (fileInterval ? interval : kOldFrameInterval) + 1);
            break;
        }
        }
        AddPoint(e, frame);
    }
}
