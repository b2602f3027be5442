#pragma once
// One image row read through its address: the measurements inside a region
// take a row's first byte once and read its pixels inline, instead of one
// virtual call per pixel. Pixels outside the image read as 0, as
// Device::GetPixel gives them; colours come out as 0x00BBGGRR (an 8-bit
// grey level g as g * 0x010101).

#include "platform/image/Device.h"

#include <cstddef>

struct PixelRow {
    const BYTE* bits = nullptr;
    int width = 0;
    int bytes = 1;

    PixelRow(Device* image, int y)
        : width(int(image->GetWidth())), bytes(int(image->GetBytes()))
    {
        if (y >= 0 && y < int(image->GetHeight()))
            bits = image->GetPixelAddr(0, y);
    }
    bool Inside(int x) const { return bits && x >= 0 && x < width; }
    // Red, green and blue bytes of pixel x (0 outside the image).
    void Channels(int x, int& r, int& g, int& b) const
    {
        if (!Inside(x)) {
            r = g = b = 0;
            return;
        }
        const BYTE* p = bits + std::size_t(x) * std::size_t(bytes);
        if (bytes == 1) {
            r = g = b = p[0];
        } else {
            b = p[0];
            g = p[1];
            r = p[2];
        }
    }
    COLORREF Colour(int x) const
    {
        int r, g, b;
        Channels(x, r, g, b);
        return RGB(r, g, b);
    }
};

// The bytes Device::SetPixel stores for a pixel value on a surface of that
// many bytes per pixel (8 bits take the green byte, 32 bits a fourth 0).
inline void PixelValueBytes(DWORD value, int bytes, BYTE out[4])
{
    if (bytes == 1) {
        out[0] = BYTE((value >> 8) & 0xFF);
        return;
    }
    out[0] = BYTE((value >> 16) & 0xFF);
    out[1] = BYTE((value >> 8) & 0xFF);
    out[2] = BYTE(value & 0xFF);
    out[3] = 0;
}
