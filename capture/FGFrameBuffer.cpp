/*
 * Forwards each pixel call to the target image with its coordinates unchecked, so CDIB decides
 * what happens outside the frame.
 */
#include "capture/FGFrameBuffer.h"

#include "platform/image/DIB.h"

unsigned long CFGFrameBufferDIB::GetPixel(unsigned short x, unsigned short y)
{
    return m_pDIB ? m_pDIB->GetPixel(int(x), int(y)) : 0;
}

void CFGFrameBufferDIB::SetPixel(unsigned short x, unsigned short y, unsigned long value)
{
    if (m_pDIB)
        m_pDIB->SetPixel(int(x), int(y), DWORD(value));
}

BYTE* CFGFrameBufferDIB::GetPixelAddr(unsigned short x, unsigned short y)
{
    return m_pDIB ? m_pDIB->GetPixelAddr(int(x), int(y)) : nullptr;
}
