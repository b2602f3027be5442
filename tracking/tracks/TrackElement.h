#pragma once
// One point of a track, in memory as in the current track file layout: 32
// little-endian bytes
//   0 u32 time      milliseconds; the FIRST point of a track holds the number
//                   of points of the track here instead
//   4 u16 x, 6 u16 y, 8 u16 z   pixels (z 0 where the engine has none)
//  10 2 reserved
//  12 u32 area      pixels
//  16 u16 outline   pixels
//  18 2 reserved
//  20 f32 angle     main-axis orientation, radians
//  24 u32 GreenEven, 28 u32 GreenOdd   values an engine keeps per point
// Older files hold shorter records; DecodeTrackRecord reads every layout,
// field by field.

#include "platform/types/WinTypes.h"

#include <cstddef>

class C3DTrackElement2009 {
public:
    static constexpr int kRecordSize = 32;

    C3DTrackElement2009() = default;
    void Set(DWORD time, WORD x, WORD y, WORD z, DWORD area, WORD outline, float angle, DWORD greenEven,
             DWORD greenOdd);
    // x = truncate(x × factor), kept in 16 bits.
    void ScaleX(float factor);

    // The 32 bytes of the current layout.
    void Encode(unsigned char* out) const;

    DWORD m_Time = 0;
    WORD m_X = 0;
    WORD m_Y = 0;
    WORD m_Z = 0;
    DWORD m_Area = 0;
    WORD m_Outline = 0;
    float m_fAngle = 0.0f;
    DWORD m_GreenEven = 0;
    DWORD m_GreenOdd = 0;
};

// Bytes of one point record in a track file of that version; 0 for a
// version that is not one of -1, -3, -11, -13, -21, -23, -31, -33, -40, -41.
int TrackRecordSize(int version);
// Decodes one record of that version (TrackRecordSize(version) bytes at
// bytes) into a point; fields the layout lacks are 0.
C3DTrackElement2009 DecodeTrackRecord(const unsigned char* bytes, int version);
