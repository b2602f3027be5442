// A traced contour is painted in the threshold's mark and the scan passes
// over it only when it reads back as the mark. Whatever the picture's depth
// and the band's colours (a band and mark left from a colour picture on a
// grey one, whose pixels keep only the mark's green byte), one square counts
// as one object with its area, once, and the count ends.

#include "analysis/engine/BV.h"
#include "analysis/engine/SegThres.h"
#include "tests/analysis/engine/CountOracle.h"
#include "tests/analysis/engine/EngineImages.h"

#include <gtest/gtest.h>

#include <string>

namespace mark_depth_count {

// One threshold mode with a band and the pictures it takes: a square of
// one grey on a ground of another, the square passing the band.
struct Band {
    const char* name;
    WORD mode;
    COLORREF lower;
    COLORREF upper;
    // A mark that is no grey for the modes whose mark is not made from the
    // lower limit (0: the mark the mode gives).
    COLORREF colourMark;
    BYTE square;
    BYTE ground;
};

// Grey bands, then bands whose channels differ (as the Thresholds dialog
// moves each channel of a colour picture on its own); the mark is the one
// the dialog sets for the mode, and for Dark and Bright also one that is no
// grey. Any mode above 3 tests like Middle.
const Band kBands[] = {
    {"Dark, grey band", 0, 0x606060, 0xF0F0F0, 0, 0x30, 0xC8},
    {"Dark, colour band", 0, 0x506070, 0xF0F0F0, 0x10E0F0, 0x30, 0xC8},
    {"Bright, grey band", 1, 0x505050, 0xB0B0B0, 0, 0xE8, 0x40},
    {"Bright, colour band", 1, 0x505050, 0xA0B0C0, 0x3020F0, 0xE8, 0x40},
    {"Middle, grey band", 2, 0x505050, 0xA0A0A0, 0, 0x80, 0xE8},
    {"Middle, colour band", 2, 0x304050, 0xA0B0C0, 0, 0x80, 0xE8},
    {"Dark/Bright, grey band", 3, 0x505050, 0xA0A0A0, 0, 0x20, 0x80},
    {"Dark/Bright, colour band", 3, 0x304050, 0xA0B0C0, 0, 0x20, 0x80},
    {"mode 7, colour band", 7, 0x304050, 0xA0B0C0, 0x2F3F4F, 0x80, 0xE8},
};

} // namespace mark_depth_count

using namespace mark_depth_count;

TEST(MarkDepthCount, OneSquareIsOneObjectWithItsAreaAtEveryDepthAndBand)
{
    for (const Band& band : kBands) {
        for (const int bits : {8, 24, 32}) {
            SCOPED_TRACE(std::string(band.name) + ", " + std::to_string(bits) + " bits");
            CBV bv;
            CSegThres& threshold = bv.Settings().m_SegThres;
            threshold.m_wMode = band.mode;
            threshold.m_crLower = band.lower;
            threshold.m_crUpper = band.upper;
            threshold.SetMarkColorByMode();
            if (band.colourMark != 0)
                threshold.m_crMark = band.colourMark;

            CDIB image;
            ASSERT_TRUE(image.InitDIB(40, 30, bits));
            image.SetAllGray(band.ground);
            FillRect(image, 12, 9, 6, 5, COLORREF(band.square) * 0x010101u);
            ASSERT_EQ(IndependentCount(image, threshold), 1) << "the square alone passes the band";

            CountedRegion frame(CRect(0, 0, 40, 30));
            bv.EscapeMarkColor(&image, &frame, threshold);
            try {
                bv.SegmentObjects(&image, &frame);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            if (bv.m_arrSegObj.size() != 1u) {
                ADD_FAILURE() << bv.m_arrSegObj.size() << " objects";
                continue;
            }
            // The outline through the pixel centres encloses 5 x 4 pixels.
            EXPECT_EQ(bv.m_arrSegObj[0].area, 20);
            EXPECT_EQ(bv.m_arrSegObj[0].x, 14);
            EXPECT_EQ(bv.m_arrSegObj[0].y, 11);
        }
    }
}

// A mark stored with a fourth byte (a hand-edited parameter file) is
// painted as its three colour bytes: that is what the scan passes over.
TEST(MarkDepthCount, AMarkWithAFourthByteIsMetAsItsColourBytes)
{
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        CBV bv;
        CSegThres& threshold = bv.Settings().m_SegThres;
        threshold.m_wMode = 1;
        threshold.m_crUpper = 0xB0B0B0;
        threshold.m_crMark = 0xFF000000;
        CDIB image;
        ASSERT_TRUE(image.InitDIB(40, 30, bits));
        image.SetAllGray(0x40);
        FillRect(image, 12, 9, 6, 5, 0xE8E8E8);
        CountedRegion frame(CRect(0, 0, 40, 30));
        bv.EscapeMarkColor(&image, &frame, threshold);
        ASSERT_NO_THROW(bv.SegmentObjects(&image, &frame));
        ASSERT_EQ(bv.m_arrSegObj.size(), 1u);
        EXPECT_EQ(bv.m_arrSegObj[0].area, 20);
    }
}
