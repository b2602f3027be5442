#pragma once
// Device: the abstract pixel surface shared by the image class CDIB and the
// grabber. Code that only reads and writes pixels, copies lines or burns
// outlines takes a Device and does not care which of the two it holds.
//
// Pixel values are 32-bit words 0x00BBGGRR (red in the low byte) for 24- and
// 32-bit surfaces; for 8-bit surfaces the grey level, read back as
// grey * 0x010101.
//
// Coordinates are plain ints: a pixel outside the surface is never touched
// (reads give 0, writes are skipped), so a coordinate that is negative or
// beyond the surface cannot wrap around into it.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <memory>

class CDIB;

// Line raster operations that LineTo tells apart; every other code writes the
// pen value like R2_COPYPEN.
enum : int {
    R2_NOT = 6,      // each pixel under the line is inverted
    R2_COPYPEN = 13, // each pixel under the line takes the pen value
};

class Device {
public:
    // Aspect ratio 1.0, no palette buffer, pen at (0, 0).
    Device();
    // Copies aspect ratio and pen; the copy carries its own copy of the
    // palette buffer when the original has one.
    Device(const Device& other);
    Device& operator=(const Device& other);
    // Not virtual: surfaces are owned and deleted by their concrete type.
    ~Device();

    // Width of the surface in pixels; 0 while it holds no image.
    virtual DWORD GetWidth() const = 0;
    // Height in pixels; 0 while it holds no image.
    virtual DWORD GetHeight() const = 0;
    // Bits per pixel: 8, 24 or 32.
    virtual DWORD GetBitCount() const = 0;
    // Bytes per pixel: GetBitCount() / 8.
    virtual DWORD GetBytes() const = 0;
    // Bytes of pixel data: stored row width * height.
    virtual DWORD GetSize() const = 0;
    // The image object behind the surface; the surface keeps ownership.
    virtual CDIB* GetDIB() = 0;
    // Grey colour word of a palette index: the low 8 bits of the index in
    // each of the three colour bytes, top byte 0.
    virtual DWORD GetPalEntry(int index) const;
    // Same as GetPixel(pt.x, pt.y).
    virtual DWORD GetPixel(CPoint pt) const;
    // Pixel value at (x, y), row 0 at the top; 0 outside the surface.
    virtual DWORD GetPixel(int x, int y) const = 0;
    // Same as SetPixel(pt.x, pt.y, value).
    virtual void SetPixel(CPoint pt, DWORD value);
    // Writes a pixel value (8 bits take bits 8-15, 32 bits clear the fourth
    // byte); nothing happens outside the surface.
    virtual void SetPixel(int x, int y, DWORD value) = 0;
    // What GetPixel reads back from a pixel that SetPixel wrote value to, on
    // a surface of that many bytes per pixel: an 8-bit pixel keeps only the
    // green byte (read back as that grey in the three colour bytes), a
    // colour pixel its three colour bytes. Code that paints a value and
    // later looks for it (the mark of a traced contour) compares with this.
    static DWORD StoredValue(DWORD value, DWORD bytesPerPixel)
    {
        if (bytesPerPixel == 1)
            return ((value >> 8) & 0xFF) * 0x010101u;
        return value & 0xFFFFFFu;
    }
    // Address of the first byte of pixel (x, y); nullptr outside the surface.
    // Valid until the surface is re-created.
    virtual BYTE* GetPixelAddr(int x, int y) = 0;
    // Copies count pixels of row y from column x into buffer (count * bytes
    // per pixel bytes, stored byte order). Buffer bytes of pixels outside the
    // surface are set to 0.
    virtual void ReadLine(int x, int y, int count, BYTE* buffer) const = 0;
    // Copies count pixels from buffer into row y from column x; pixels
    // outside the surface are skipped.
    virtual void WriteLine(int x, int y, int count, const BYTE* buffer) = 0;

    float GetAspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(float ratio) { m_aspectRatio = ratio; }

    // Sets the pen position; draws nothing.
    void MoveTo(CPoint pt);
    // Draws from the pen towards pt through GetPixel/SetPixel and moves the
    // pen to pt. rop R2_NOT inverts the pixels under the line and ignores
    // value; any other rop writes value. The line includes its start (the
    // pen) and leaves out its end (pt) whichever way it runs, so a polyline
    // writes every pixel exactly once and a closed one has no gap; the
    // pixels between the ends are the same in both directions.
    void LineTo(CPoint pt, DWORD value, int rop);
    CPoint GetPenPosition() const { return {m_penX, m_penY}; }

protected:
    // The 1024-byte colour table (256 entries blue, green, red, reserved) of
    // a surface that keeps one; created by the derived class on demand.
    BYTE* GetPaletteBuffer() const { return m_palette.get(); }
    BYTE* CreatePaletteBuffer();

private:
    std::unique_ptr<BYTE[]> m_palette;
    float m_aspectRatio = 1.0f;
    int m_penX = 0;
    int m_penY = 0;
};
