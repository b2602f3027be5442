/*
 * Converts track points between memory and the byte records of track files. Decoding chooses the
 * layout by record size, so versions of equal size share a branch, while encoding writes the
 * 32-byte layout alone. Both go through helpers that handle single bytes, so neither the byte
 * order of the machine nor struct padding reaches the file.
 */
#include "tracking/tracks/TrackElement.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

WORD U16At(const unsigned char* p)
{
    return WORD(p[0] | (p[1] << 8));
}

DWORD U32At(const unsigned char* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would run
    // into the sign bit.
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

void PutU16(unsigned char* p, WORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

void PutU32(unsigned char* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}

} // namespace

void C3DTrackElement2009::Set(DWORD time, WORD x, WORD y, WORD z, DWORD area, WORD outline, float angle,
                              DWORD greenEven, DWORD greenOdd)
{
    m_Time = time;
    m_X = x;
    m_Y = y;
    m_Z = z;
    m_Area = area;
    m_Outline = outline;
    m_fAngle = angle;
    m_GreenEven = greenEven;
    m_GreenOdd = greenOdd;
}

void C3DTrackElement2009::ScaleX(float factor)
{
    // Going through long long makes a product above 65535 wrap in a defined way: 40000 × 2 = 80000
    // is kept as 14464.
    m_X = WORD(static_cast<long long>(std::trunc(double(m_X) * double(factor))));
}

void C3DTrackElement2009::Encode(unsigned char* out) const
{
    PutU32(out, m_Time);
    PutU16(out + 4, m_X);
    PutU16(out + 6, m_Y);
    PutU16(out + 8, m_Z);
    // Reserved bytes are written as 0, so nothing left in the caller's buffer gets into the file.
    PutU16(out + 10, 0);
    PutU32(out + 12, m_Area);
    PutU16(out + 16, m_Outline);
    PutU16(out + 18, 0);
    PutU32(out + 20, std::bit_cast<std::uint32_t>(m_fAngle));
    PutU32(out + 24, m_GreenEven);
    PutU32(out + 28, m_GreenOdd);
}

int TrackRecordSize(int version)
{
    switch (version) {
    case -1: return 10;
    case -3: return 12;
    case -11: case -13: case -21: case -23: return 20;
    case -31: case -33: case -40: return 28;
    case -41: return C3DTrackElement2009::kRecordSize;
    // The 0 doubles as the mark of an unknown version: CTrackFile::IsKnownVersion rests on it.
    default: return 0;
    }
}

C3DTrackElement2009 DecodeTrackRecord(const unsigned char* p, int version)
{
    C3DTrackElement2009 e;
    // With size 0 no branch matches: p is not read and the point stays all zero.
    const int size = TrackRecordSize(version);
    if (size == 10) {
        e.m_Time = U16At(p);
        e.m_X = U16At(p + 2);
        e.m_Y = U16At(p + 4);
        e.m_Area = U16At(p + 6);
        e.m_Outline = U16At(p + 8);
    } else if (size == 12) {
        e.m_Time = U16At(p);
        e.m_X = U16At(p + 2);
        e.m_Y = U16At(p + 4);
        e.m_Z = U16At(p + 6);
        e.m_Area = U16At(p + 8);
        e.m_Outline = U16At(p + 10);
    } else if (size == 20 || size == 28) {
        e.m_Time = U32At(p);
        e.m_X = U16At(p + 4);
        e.m_Y = U16At(p + 6);
        e.m_Z = U16At(p + 8);
        e.m_Area = U16At(p + 10);
        e.m_Outline = U16At(p + 12);
        e.m_fAngle = std::bit_cast<float>(U32At(p + 16));
        if (size == 28) {
            e.m_GreenEven = U32At(p + 20);
            e.m_GreenOdd = U32At(p + 24);
        }
    } else if (size == 32) {
        // These offsets mirror Encode; change both together.
        e.m_Time = U32At(p);
        e.m_X = U16At(p + 4);
        e.m_Y = U16At(p + 6);
        e.m_Z = U16At(p + 8);
        e.m_Area = U32At(p + 12);
        e.m_Outline = U16At(p + 16);
        e.m_fAngle = std::bit_cast<float>(U32At(p + 20));
        e.m_GreenEven = U32At(p + 24);
        e.m_GreenOdd = U32At(p + 28);
    }
    return e;
}
