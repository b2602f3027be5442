#pragma once
// Test images for the engine: white 24-bit frames with dark objects (the
// default threshold takes pixels at or below 0x50 in every channel).

#include "platform/image/DIB.h"

#include <gtest/gtest.h>

inline void WhiteImage(CDIB& image, int w, int h)
{
    ASSERT_TRUE(image.InitDIB(w, h, 24));
    image.SetAllGray(255);
}

inline void FillRect(CDIB& image, int x, int y, int w, int h, DWORD colour = 0x101010)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            image.SetPixel(xx, yy, colour);
}
