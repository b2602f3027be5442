// The built-in test-pattern camera.
#include "capture/TestPatternSource.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TestPattern, FrameNumberAndDiscsAreInThePixels)
{
    // The background is 40 in each channel, so three channels sum to 120 and a disc centre must
    // give another sum. At 8 bits the one grey byte is counted three times to fit the same check.
    for (int bits : {8, 24, 32}) {
        CTestPatternSource source({120, 90, bits, 10.0}, nullptr);
        std::vector<BYTE> frame;
        source.Render(300, frame);
        const int bytes = bits / 8;
        EXPECT_EQ(CTestPatternSource::ReadFrameNumber(frame.data(), bits), 300) << bits;
        for (int d = 0; d < CTestPatternSource::DiscCount; ++d) {
            const CPoint c = CTestPatternSource::DiscCentre(d, 300, 120, 90);
            // At 120 pixels a row takes 120, 360 or 480 bytes, all multiples of four, so this
            // offset needs no row padding.
            const BYTE* px = frame.data() + (std::size_t(c.y) * 120 + std::size_t(c.x)) * std::size_t(bytes);
            EXPECT_NE(px[bytes == 1 ? 0 : 1] + px[0] + px[bytes == 1 ? 0 : 2], 3 * 40) << bits << " disc " << d;
        }
        // Background far from every disc.
        EXPECT_EQ(frame[(std::size_t(89) * 120 + 60) * std::size_t(bytes) + 0] == 40 ||
                      CTestPatternSource::DiscCentre(0, 300, 120, 90).y > 70,
                  true);
    }
}

TEST(TestPattern, DiscsMoveAndStayInside)
{
    const int r = CTestPatternSource::DiscRadius(200, 100);
    for (long n = 0; n < 500; n += 7) {
        for (int d = 0; d < CTestPatternSource::DiscCount; ++d) {
            const CPoint c = CTestPatternSource::DiscCentre(d, n, 200, 100);
            // A centre at least one radius from each edge keeps the whole disc in the picture,
            // whose last column is 199 and last row 99.
            ASSERT_GE(c.x, r);
            ASSERT_LE(c.x, 199 - r);
            ASSERT_GE(c.y, r);
            ASSERT_LE(c.y, 99 - r);
        }
    }
    EXPECT_NE(CTestPatternSource::DiscCentre(0, 0, 200, 100), CTestPatternSource::DiscCentre(0, 5, 200, 100));
}

TEST(TestPattern, FlatFramesCarryTheirNumberInEveryByte)
{
    CTestPatternSource source({16, 8, 24, 10.0}, nullptr, CTestPatternSource::Pattern::Flat);
    std::vector<BYTE> frame;
    // Only the low byte of the number fits: 258 is 256 + 2, so each byte is 2.
    source.Render(258, frame);
    // Checked first, since an empty frame would pass the loop below.
    ASSERT_EQ(frame.size(), 16u * 8u * 3u);
    for (BYTE b : frame)
        ASSERT_EQ(b, 2);
}
