/*
 * Turns one track into a packed file in memory and hands it over to be written in one call. The
 * exported C function at the end is the entry: it passes the track to PackedTrack, which copies
 * the points into seven float columns and has BinaryWave build one wave per column. Each wave is
 * allocated zero-filled at its final size and then patched at fixed offsets, so a field left unset
 * reads as 0.
 */
#include "tracking/igor/IgorPackedFile.h"

#include "platform/archive/WholeFile.h"
#include "tracking/igor/IgorExport.h"
#include "tracking/tracks/Track.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace igor {
namespace {
// The Put helpers overwrite bytes in place, so the array must already reach past the offset plus
// the value's size. The offset need not be aligned.
void Put16(QByteArray& out, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, out.data() + offset);
}

void Put32(QByteArray& out, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, out.data() + offset);
}

void PutDouble(QByteArray& out, int offset, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, out.data() + offset);
}
} // namespace

QByteArray BinaryWave(const QString& name, const std::vector<float>& values)
{
    const int dataBytes = int(values.size() * sizeof(float));
    QByteArray out(kBinHeaderSize + kWaveHeaderSize + dataBytes + 16, '\0');
    // Binary header.
    Put16(out, 0, 2);                                          // version
    // Counts what follows the 16-byte binary header: three values give 110 + 12 + 16 = 138 in an
    // array of 154 bytes.
    Put32(out, 2, quint32(kWaveHeaderSize + dataBytes + 16));  // wfmSize
    Put32(out, 6, 0);                                          // noteSize
    Put32(out, 10, 0);                                         // pictSize
    // Wave header, from offset 16.
    const int w = kBinHeaderSize;
    Put16(out, w + 0, quint16(kFloat32)); // type
    const QByteArray bname = name.toLatin1().left(18);
    std::memcpy(out.data() + w + 6, bname.constData(), std::size_t(bname.size())); // bname[20]
    Put32(out, w + 42, quint32(values.size())); // npnts
    PutDouble(out, w + 48, 1.0);               // hsA: x step
    PutDouble(out, w + 56, 0.0);               // hsB: x offset
    // Values.
    for (std::size_t i = 0; i < values.size(); ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        Put32(out, kBinHeaderSize + kWaveHeaderSize + int(i * 4), bits);
    }
    // The shorts of both headers sum to 0.
    quint16 sum = 0;
    // The checksum field at 14 is still 0 here and adds nothing, so the other header fields must
    // be set before this loop. A sum of 5 stores 65531, and 5 + 65531 wraps to 0 in 16 bits.
    for (int i = 0; i < kBinHeaderSize + kWaveHeaderSize; i += 2)
        sum = quint16(sum + qFromLittleEndian<quint16>(out.constData() + i));
    Put16(out, 14, quint16(-sum));
    return out;
}

QByteArray PackedTrack(const CTrack& track)
{
    const int n = track.GetPointCount();
    std::vector<std::vector<float>> columns(7);
    for (int i = 0; i < n; ++i) {
        const C3DTrackElement2009& e = track.GetElement(i);
        // The first point holds the point count in its time field.
        columns[0].push_back(i == 0 ? 0.0f : float(e.m_Time));
        columns[1].push_back(float(e.m_X));
        columns[2].push_back(float(e.m_Y));
        columns[3].push_back(float(e.m_Z));
        columns[4].push_back(float(e.m_Area));
        columns[5].push_back(float(e.m_Outline));
        columns[6].push_back(e.m_fAngle);
    }
    const char* const names[] = {"Time", "X", "Y", "Z", "Area", "Outline", "Angle"};
    QByteArray out;
    // A track without points still gives seven records, each with a wave of 0 points. The byte
    // count in a record header covers the wave alone, not the header's own 8 bytes.
    for (int c = 0; c < 7; ++c) {
        const QByteArray wave = BinaryWave(QString::fromLatin1(names[c]), columns[std::size_t(c)]);
        QByteArray header(kRecordHeaderSize, '\0');
        Put16(header, 0, kWaveRecord);
        Put16(header, 2, 0);
        Put32(header, 4, quint32(wave.size()));
        out += header;
        out += wave;
    }
    return out;
}
} // namespace igor

extern "C" __attribute__((visibility("default"))) int WriteIgorPackedFile(const char* target, const CTrack* track)
{
    if (!target || !track)
        return -1;
    return WriteWholeFile(QFile::decodeName(target) + QStringLiteral(".pxp"), igor::PackedTrack(*track)) ? 0 : -1;
}
