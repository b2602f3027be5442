#pragma once
// Tests of 16 pixels at once on an image row's bytes, for the loops that pass
// over long stretches of a frame where nothing is to be done (the
// object-start scan, the escape of the mark colour). A block is 16 pixels
// from a row address: 48 bytes of a 24-bit row (stored order blue, green,
// red) or 16 bytes of an 8-bit row.
//
// A pattern holds, for every byte of a block, the value of that byte's
// channel; the tests compare each byte with its own channel's value at once
// and give a bit mask of the bytes that pass, which turns into a mask of the
// pixels whose bytes all pass. Without vector instructions the same masks
// come from a plain loop.
//
// Include only from sources that compile against OpenCV's headers.

#include "platform/types/WinTypes.h"

#include <opencv2/core/hal/intrin.hpp>

#include <cstdint>

constexpr int kPixelBlock = 16;

// Bytes: bytes per pixel, 3 (blue, green, red) or 1 (grey).
template <int Bytes>
class CPixelBlockPattern {
    static_assert(Bytes == 1 || Bytes == 3);

public:
    // One value per channel of a 24-bit block.
    CPixelBlockPattern(BYTE blue, BYTE green, BYTE red)
        requires(Bytes == 3)
        : m_bytes{blue, green, red}
    {
#if CV_SIMD128
        const BYTE b = blue, g = green, r = red;
        m_part[0] = cv::v_uint8x16(b, g, r, b, g, r, b, g, r, b, g, r, b, g, r, b);
        m_part[1] = cv::v_uint8x16(g, r, b, g, r, b, g, r, b, g, r, b, g, r, b, g);
        m_part[2] = cv::v_uint8x16(r, b, g, r, b, g, r, b, g, r, b, g, r, b, g, r);
#endif
    }
    // The value of every byte of an 8-bit block.
    explicit CPixelBlockPattern(BYTE grey)
        requires(Bytes == 1)
        : m_bytes{grey, grey, grey}
    {
#if CV_SIMD128
        m_part[0] = cv::v_setall_u8(grey);
#endif
    }

    // Masks of the bytes of a block that pass a byte test: bit i for byte i.
#if CV_SIMD128
    // Bytes equal to their channel's value.
    uint64_t BytesEqual(const BYTE* block) const
    {
        return Mask(block, [this](const cv::v_uint8x16& v, int i) { return v == m_part[i]; });
    }
    // Bytes at most their channel's value.
    uint64_t BytesAtMost(const BYTE* block) const
    {
        return Mask(block, [this](const cv::v_uint8x16& v, int i) { return cv::v_min(v, m_part[i]) == v; });
    }
    // Bytes at least their channel's value.
    uint64_t BytesAtLeast(const BYTE* block) const
    {
        return Mask(block, [this](const cv::v_uint8x16& v, int i) { return cv::v_max(v, m_part[i]) == v; });
    }
    // Bytes within their channel's lower..upper (both included).
    static uint64_t BytesWithin(const BYTE* block, const CPixelBlockPattern& lower, const CPixelBlockPattern& upper)
    {
        return lower.Mask(block, [&](const cv::v_uint8x16& v, int i) {
            return cv::v_min(cv::v_max(v, lower.m_part[i]), upper.m_part[i]) == v;
        });
    }

    // Whether any byte of the block passes the test: a pixel can pass a
    // test of all its bytes only then. One vector test for the whole block,
    // far cheaper than the masks, for blocks where mostly nothing passes.
    bool AnyByteEqual(const BYTE* block) const
    {
        return Any(block, [this](const cv::v_uint8x16& v, int i) { return v == m_part[i]; });
    }
    bool AnyByteAtMost(const BYTE* block) const
    {
        return Any(block, [this](const cv::v_uint8x16& v, int i) { return cv::v_min(v, m_part[i]) == v; });
    }
    bool AnyByteAtLeast(const BYTE* block) const
    {
        return Any(block, [this](const cv::v_uint8x16& v, int i) { return cv::v_max(v, m_part[i]) == v; });
    }
    static bool AnyByteWithin(const BYTE* block, const CPixelBlockPattern& lower, const CPixelBlockPattern& upper)
    {
        return lower.Any(block, [&](const cv::v_uint8x16& v, int i) {
            return cv::v_min(cv::v_max(v, lower.m_part[i]), upper.m_part[i]) == v;
        });
    }
    static bool AnyByteOutside(const BYTE* block, const CPixelBlockPattern& lower, const CPixelBlockPattern& upper)
    {
        return lower.Any(block, [&](const cv::v_uint8x16& v, int i) {
            return cv::v_min(cv::v_max(v, lower.m_part[i]), upper.m_part[i]) != v;
        });
    }
#else
    uint64_t BytesEqual(const BYTE* block) const { return Scalar(block, [](BYTE v, BYTE p) { return v == p; }); }
    uint64_t BytesAtMost(const BYTE* block) const { return Scalar(block, [](BYTE v, BYTE p) { return v <= p; }); }
    uint64_t BytesAtLeast(const BYTE* block) const { return Scalar(block, [](BYTE v, BYTE p) { return v >= p; }); }
    static uint64_t BytesWithin(const BYTE* block, const CPixelBlockPattern& lower, const CPixelBlockPattern& upper)
    {
        return lower.BytesAtLeast(block) & upper.BytesAtMost(block);
    }
    bool AnyByteEqual(const BYTE* block) const { return BytesEqual(block) != 0; }
    bool AnyByteAtMost(const BYTE* block) const { return BytesAtMost(block) != 0; }
    bool AnyByteAtLeast(const BYTE* block) const { return BytesAtLeast(block) != 0; }
    static bool AnyByteWithin(const BYTE* block, const CPixelBlockPattern& lower, const CPixelBlockPattern& upper)
    {
        return BytesWithin(block, lower, upper) != 0;
    }
    static bool AnyByteOutside(const BYTE* block, const CPixelBlockPattern& lower, const CPixelBlockPattern& upper)
    {
        return BytesWithin(block, lower, upper) != kAllBytes;
    }
#endif

    // The pixels (bit Bytes*k for pixel k) whose every byte is set in a
    // byte mask.
    static uint64_t PixelsWithAllBytes(uint64_t bytes)
    {
        if constexpr (Bytes == 1)
            return bytes;
        else
            return bytes & (bytes >> 1) & (bytes >> 2) & kAllPixels;
    }
    // Every pixel of a block, in the layout of PixelsWithAllBytes.
    static constexpr uint64_t kAllPixels = Bytes == 1 ? 0xFFFFull : 0x249249249249ull;
    // Every byte of a block, in the layout of the byte masks.
    static constexpr uint64_t kAllBytes = Bytes == 1 ? 0xFFFFull : 0xFFFFFFFFFFFFull;
    // The pixels of a block that have the pattern's colour.
    uint64_t PixelsEqual(const BYTE* block) const { return PixelsWithAllBytes(BytesEqual(block)); }

private:
#if CV_SIMD128
    template <typename Test>
    uint64_t Mask(const BYTE* block, Test test) const
    {
        uint64_t mask = 0;
        for (int i = 0; i < Bytes; ++i)
            mask |= uint64_t(uint16_t(cv::v_signmask(test(cv::v_load(block + 16 * i), i)))) << (16 * i);
        return mask;
    }
    template <typename Test>
    bool Any(const BYTE* block, Test test) const
    {
        cv::v_uint8x16 any = test(cv::v_load(block), 0);
        for (int i = 1; i < Bytes; ++i)
            any = any | test(cv::v_load(block + 16 * i), i);
        return cv::v_check_any(any);
    }
#endif
    template <typename Test>
    uint64_t Scalar(const BYTE* block, Test test) const
    {
        uint64_t mask = 0;
        for (int i = 0; i < 16 * Bytes; ++i)
            if (test(block[i], m_bytes[i % 3]))
                mask |= uint64_t(1) << i;
        return mask;
    }

    BYTE m_bytes[3]; // blue, green, red
#if CV_SIMD128
    cv::v_uint8x16 m_part[Bytes];
#endif
};
