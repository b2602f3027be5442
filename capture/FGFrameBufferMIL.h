#pragma once
// Pixel access of plug-in source 2: the pixels live in the plug-in's own
// frame memory, rows top-down, pixel (x, y) at base + (y * pitch + x) * bytes
// per pixel. Width, height, depth (bands x bits), pitch (pixels) and bytes
// per pixel are the plug-in's parameters 110 to 114, read once; the base is
// GetPixelAddr(0, 0), read again after every plug-in snapshot (RefreshBase)
// because the plug-in may switch buffers.
//
// Values as CDIB's (0x00BBGGRR, grey * 0x010101 for depth 8), so a 24-bit
// value written reads back unchanged; other depths read 0x7F00 and ignore
// writes.

#include "capture/FGFrameBuffer.h"
#include "capture/GrabberPlugin.h"

class CPluginLibrary;

class CFGFrameBufferMIL : public CFGFrameBuffer {
public:
    explicit CFGFrameBufferMIL(const CPluginLibrary& plugin);

    void RefreshBase();
    unsigned long GetPixel(unsigned short x, unsigned short y) override;
    void SetPixel(unsigned short x, unsigned short y, unsigned long value) override;
    BYTE* GetPixelAddr(unsigned short x, unsigned short y) override;

    int GetPitch() const { return m_pitch; }
    int GetDepth() const { return m_depth; }

private:
    PluginGetPixelAddrFn m_pfnGetPixelAddr = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 0;
    int m_pitch = 0;
    int m_bytesPerPixel = 0;
    BYTE* m_base = nullptr;
};
