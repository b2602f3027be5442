#pragma once
// Pixel access of the grabber's current source: the grabber's GetPixel,
// SetPixel and GetPixelAddr go through the one frame buffer it owns, which
// knows where the pixels of the source live.
//
// CFGFrameBufferDIB: the pixels are those of the target image, addressed as
// CDIB addresses them (rows bottom-up, by the stored, padded row width) and
// read and written as CDIB does (0x00BBGGRR both ways), so a value written
// through the grabber reads back unchanged.

#include "platform/types/WinTypes.h"

class CDIB;

class CFGFrameBuffer {
public:
    virtual ~CFGFrameBuffer() = default;
    virtual unsigned long GetPixel(unsigned short x, unsigned short y) = 0;
    virtual void SetPixel(unsigned short x, unsigned short y, unsigned long value) = 0;
    // Null outside the frame.
    virtual BYTE* GetPixelAddr(unsigned short x, unsigned short y) = 0;
};

class CFGFrameBufferDIB : public CFGFrameBuffer {
public:
    // image stays the caller's; null gives 0 / nothing / null.
    explicit CFGFrameBufferDIB(CDIB* image) : m_pDIB(image) {}
    unsigned long GetPixel(unsigned short x, unsigned short y) override;
    void SetPixel(unsigned short x, unsigned short y, unsigned long value) override;
    BYTE* GetPixelAddr(unsigned short x, unsigned short y) override;

private:
    CDIB* m_pDIB;
};
