/*
 * Reads and writes pixels straight in the plug-in's frame memory. GetPixel and SetPixel share the
 * check in GetPixelAddr, which also gives null when a plug-in function is missing.
 */
#include "capture/FGFrameBufferMIL.h"

#include "capture/PluginLibrary.h"

CFGFrameBufferMIL::CFGFrameBufferMIL(const CPluginLibrary& plugin)
    : m_pfnGetPixelAddr(plugin.Function<PluginGetPixelAddrFn>(kPluginGetPixelAddr.elf))
{
    if (auto getParameter = plugin.Function<PluginGetParameterFn>(kPluginGetParameter.elf)) {
        m_width = int(getParameter(110));
        m_height = int(getParameter(111));
        m_depth = int(getParameter(112));
        m_pitch = int(getParameter(113));
        m_bytesPerPixel = int(getParameter(114));
    }
    RefreshBase();
}

void CFGFrameBufferMIL::RefreshBase()
{
    m_base = m_pfnGetPixelAddr ? m_pfnGetPixelAddr(0, 0) : nullptr;
}

BYTE* CFGFrameBufferMIL::GetPixelAddr(unsigned short x, unsigned short y)
{
    if (!m_base || x >= m_width || y >= m_height)
        return nullptr;
    // With pitch 1024 and 3 bytes per pixel, (10, 2) lies at offset (2 * 1024 + 10) * 3 = 6174.
    return m_base + (std::size_t(y) * std::size_t(m_pitch) + x) * std::size_t(m_bytesPerPixel);
}

unsigned long CFGFrameBufferMIL::GetPixel(unsigned short x, unsigned short y)
{
    const BYTE* p = GetPixelAddr(x, y);
    if (!p)
        return 0;
    switch (m_depth) {
    case 8: return p[0] * 0x010101UL;
    // The first byte in memory becomes the highest: 0x10, 0x20, 0x30 read as 0x102030.
    case 24: return (unsigned long)p[2] | ((unsigned long)p[1] << 8) | ((unsigned long)p[0] << 16);
    default: return 0x7F00;
    }
}

void CFGFrameBufferMIL::SetPixel(unsigned short x, unsigned short y, unsigned long value)
{
    BYTE* p = GetPixelAddr(x, y);
    if (!p)
        return;
    switch (m_depth) {
    // Grey keeps the middle byte: writing 0x112233 stores 0x22, which reads back as 0x222222.
    case 8: p[0] = BYTE((value >> 8) & 0xFF); break;
    case 24:
        p[0] = BYTE((value >> 16) & 0xFF);
        p[1] = BYTE((value >> 8) & 0xFF);
        p[2] = BYTE(value & 0xFF);
        break;
    default: break;
    }
}
