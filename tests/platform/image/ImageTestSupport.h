#pragma once
// Small helpers of the image library tests: patterned images whose every
// pixel differs from its neighbours, and exact comparison of two images.

#include "platform/image/DIB.h"

#include <QString>

#include <gtest/gtest.h>

namespace imagetest {

// A value that differs for every (x, y) in small images and uses all three
// colour bytes.
inline DWORD PatternValue(int x, int y)
{
    return RGB(x * 7 + y * 3, x * 13 + y * 29 + 5, x * 3 + y * 17 + 100);
}

// An image of that size and depth filled with PatternValue (8-bit images
// keep the green byte).
inline CDIB MakePattern(int width, int height, int bits)
{
    CDIB image;
    EXPECT_TRUE(image.InitDIB(width, height, bits));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, PatternValue(x, y));
    return image;
}

// Size and every pixel value equal.
inline testing::AssertionResult SamePixels(const CDIB& a, const CDIB& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return testing::AssertionFailure() << "size " << a.GetWidth() << "x" << a.GetHeight() << " vs "
                                           << b.GetWidth() << "x" << b.GetHeight();
    for (int y = 0; y < int(a.GetHeight()); ++y)
        for (int x = 0; x < int(a.GetWidth()); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << std::hex
                                                   << a.GetPixel(x, y) << " vs " << b.GetPixel(x, y);
    return testing::AssertionSuccess();
}

} // namespace imagetest
