#pragma once
// The header that leads a device-independent bitmap in memory and in BMP
// files (40 bytes, little-endian fields), followed by the colour table of
// 8-bit images. CDIB keeps its pixels behind exactly this header.

#include "platform/types/WinTypes.h"

#include <cstdint>

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0; // positive: rows stored bottom-up
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0; // uncompressed
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header has its fixed size");

// One colour-table entry: blue, green, red, reserved.
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
static_assert(sizeof(RGBQUAD) == 4, "a colour-table entry has 4 bytes");
