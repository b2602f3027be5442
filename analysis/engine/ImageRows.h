#pragma once
// Random pixel access through row addresses, for the walks that read one
// pixel per step (contour tracing, label tracing): the first byte of row 0
// and the signed distance between rows are taken once, so a step costs no
// virtual call. A CDIB stores its rows bottom-up, which the negative row
// distance covers. Pixels outside the surface read as 0 (colour) or have no
// address, as Device gives them; a surface without addressable pixels is
// read through its virtual pixel operations instead.

#include "platform/image/Device.h"

#include <cstddef>

class CImageRows {
public:
    explicit CImageRows(Device* image)
        : m_image(image), m_width(int(image->GetWidth())), m_height(int(image->GetHeight())),
          m_bytes(int(image->GetBytes()))
    {
        if (m_width > 0 && m_height > 0)
            m_origin = image->GetPixelAddr(0, 0);
        if (m_origin && m_height > 1) {
            const BYTE* next = image->GetPixelAddr(0, 1);
            m_stride = next ? next - m_origin : 0;
            if (!next)
                m_origin = nullptr;
        }
    }

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Bytes() const { return m_bytes; }
    // Whether the rows are read through their addresses.
    bool Addressable() const { return m_origin != nullptr; }

    // Address of pixel (x, y); nullptr outside the surface.
    BYTE* Addr(int x, int y) const
    {
        if (!Inside(x, y))
            return nullptr;
        if (!m_origin)
            return m_image->GetPixelAddr(x, y);
        return m_origin + std::ptrdiff_t(y) * m_stride + std::ptrdiff_t(x) * m_bytes;
    }
    // The pixel value 0x00BBGGRR (grey g as g * 0x010101); 0 outside.
    COLORREF Colour(int x, int y) const
    {
        if (!m_origin)
            return m_image->GetPixel(x, y);
        const BYTE* p = Addr(x, y);
        if (!p)
            return 0;
        if (m_bytes == 1)
            return COLORREF(p[0]) * 0x010101u;
        return COLORREF(p[2]) | (COLORREF(p[1]) << 8) | (COLORREF(p[0]) << 16);
    }
    // Colour of a pixel known to lie inside an addressable surface of 3 or
    // 4 bytes per pixel, without the tests Colour makes: for walks that
    // keep inside the surface by their own bounds.
    COLORREF ColourInside(int x, int y) const
    {
        const BYTE* p = m_origin + std::ptrdiff_t(y) * m_stride + std::ptrdiff_t(x) * m_bytes;
        return COLORREF(p[2]) | (COLORREF(p[1]) << 8) | (COLORREF(p[0]) << 16);
    }
    // The first byte of pixel (x, y); false outside the surface.
    bool Byte(int x, int y, BYTE& value) const
    {
        const BYTE* p = Addr(x, y);
        if (!p)
            return false;
        value = *p;
        return true;
    }

private:
    Device* m_image;
    BYTE* m_origin = nullptr;
    std::ptrdiff_t m_stride = 0;
    int m_width;
    int m_height;
    int m_bytes;
};
