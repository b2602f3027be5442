#pragma once
// The packed experiment file of one track: a sequence of records, each an
// 8-byte header (u16 record type, i16 version, i32 byte count; little
// endian) and its bytes. Every column of the track's points (time in ms, x,
// y, z, area, outline, angle) is one wave record (type 3) holding a
// version-2 binary wave of 32-bit floats: a 16-byte binary header (version
// 2, wave size, note size 0, picture size 0, checksum making the shorts of
// both headers sum to 0), the 110-byte wave header up to its data (name,
// point count, x scaling 1 and 0), the values, and 16 bytes of padding.

#include <QByteArray>
#include <QString>

#include <vector>

class CTrack;

namespace igor {
inline constexpr unsigned short kWaveRecord = 3;
inline constexpr int kRecordHeaderSize = 8;
inline constexpr int kBinHeaderSize = 16;
inline constexpr int kWaveHeaderSize = 110;
inline constexpr short kFloat32 = 2;

// One version-2 binary wave of float values; the name is cut to 18 bytes
// (the field holds 20 with its zero).
QByteArray BinaryWave(const QString& name, const std::vector<float>& values);
// The packed file of the track's columns, "Time", "X", "Y", "Z", "Area",
// "Outline", "Angle", in that order.
QByteArray PackedTrack(const CTrack& track);
} // namespace igor
