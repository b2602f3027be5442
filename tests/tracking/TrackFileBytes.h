#pragma once
// Track files of every stored layout built from bytes, as older versions of
// the program wrote them: the head and the point records.

#include "tests/common/Bytes.h"
#include "tracking/tracks/TrackElement.h"

#include <cstdint>

// Bytes 0 to 67 of a file of that version and track count.
inline Bytes FileHead(int version, int tracks, float scale = 1.0f)
{
    Bytes b;
    QByteArray text("01/02/03 04:05:06 Old run");
    text.append(QByteArray(54 - text.size(), ' '));
    for (char c : text)
        b.u8(std::uint8_t(c));
    b.u8(0).f32(scale).u16(768).u16(576).u8(0);
    b.u16(std::uint16_t(std::int16_t(version))).u16(std::uint16_t(tracks));
    return b;
}

// A record of the layout of that version: the first field is time (or
// the count), then x, y, z, area, outline, angle, green values.
inline void Record(Bytes& b, int version, std::uint32_t time, int x, int y)
{
    const int size = TrackRecordSize(version);
    if (size == 10) {
        b.u16(std::uint16_t(time)).u16(std::uint16_t(x)).u16(std::uint16_t(y)).u16(300).u16(50);
    } else if (size == 12) {
        b.u16(std::uint16_t(time)).u16(std::uint16_t(x)).u16(std::uint16_t(y)).u16(7).u16(300).u16(50);
    } else if (size == 32) {
        b.u32(time).u16(std::uint16_t(x)).u16(std::uint16_t(y)).u16(7).u16(0).u32(70000).u16(50).u16(0).f32(0.5f);
        b.u32(11).u32(12);
    } else {
        b.u32(time).u16(std::uint16_t(x)).u16(std::uint16_t(y)).u16(7).u16(300).u16(50).u16(0).f32(0.5f);
        if (size == 28)
            b.u32(11).u32(12);
    }
}
