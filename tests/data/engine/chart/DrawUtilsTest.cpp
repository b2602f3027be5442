// The drawing layer and the small drawing routines: palette, arrow, cross
// cursor and its overlay, frames, text alignment, mapping, colour button.
#include "data/engine/ColButton.h"
#include "data/engine/Cross.h"
#include "data/engine/DrawUtils.h"
#include "data/engine/Line.h"

#include "tests/data/engine/chart/ChartTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using charttest::Pixel;
using charttest::WhiteImage;

// Entries are compared channel by channel with the index as message, so a failure names the entry
// that differs. The order matters as much as the colours: entry 1 is white, and the half-intensity
// colours start at entry 8.
TEST(DrawUtils, StandardPaletteHoldsTheSixteenColoursThenBlack)
{
    const std::vector<PALETTEENTRY> p16 = CreateStdPalette(16);
    ASSERT_EQ(p16.size(), 16u);
    const BYTE expected[16][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {0, 255, 0},
                                  {0, 0, 255},   {255, 255, 0},   {255, 0, 255},   {0, 255, 255},
                                  {128, 128, 128}, {192, 192, 192}, {128, 0, 0},   {0, 128, 0},
                                  {0, 0, 128},   {128, 128, 0},   {128, 0, 128},   {0, 128, 128}};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(p16[i].peRed, expected[i][0]) << i;
        EXPECT_EQ(p16[i].peGreen, expected[i][1]) << i;
        EXPECT_EQ(p16[i].peBlue, expected[i][2]) << i;
    }
    // A larger palette keeps the requested size. Its last entry, 255, lies beyond the sixteen
    // colours; the sum of its channels is zero only if each one is zero, since they are unsigned
    // bytes.
    const std::vector<PALETTEENTRY> p256 = CreateStdPalette(256);
    ASSERT_EQ(p256.size(), 256u);
    EXPECT_EQ(p256[255].peRed + p256[255].peGreen + p256[255].peBlue, 0);
    // One entry short of the sixteen colours gives an empty vector rather than a shortened
    // palette, so a caller has to check the size before indexing.
    EXPECT_TRUE(CreateStdPalette(15).empty());
}

TEST(DrawUtils, ArrowHeadPointsBackAlongTheShaft)
{
    CPoint head[2];
    // For a shaft from (0,0) to the tip (10,0), both head corners lie 5 pixels back from the tip,
    // at x = 5, and 2 pixels to either side of the shaft.
    GetArrowHead(0, 0, 10, 0, head);
    EXPECT_EQ(head[0], CPoint(5, -2));
    EXPECT_EQ(head[1], CPoint(5, 2));

    QImage image = WhiteImage(40, 40);
    {
        // The inner scope ends the painter before the image is read. The same head geometry
        // applies here: the tip at (30,20) puts the corners at x = 30 - 5 = 25 and y = 20 - 2 and
        // 20 + 2.
        QPainter painter(&image);
        CDC dc(&painter);
        DrawArrow(&dc, 10, 20, 30, 20);
    }
    EXPECT_EQ(Pixel(image, 20, 20), 0u);  // shaft
    EXPECT_EQ(Pixel(image, 25, 18), 0u);  // head corner
    EXPECT_EQ(Pixel(image, 25, 22), 0u);
}

TEST(DrawUtils, LinesLeaveOutTheirEndPixel)
{
    QImage image = WhiteImage(20, 20);
    {
        QPainter painter(&image);
        CDC dc(&painter);
        CLine(PS_SOLID, 1, RGB(255, 0, 0)).Draw(&dc, 2, 5, 10, 5);
    }
    // The line runs from x = 2 to x = 10, so pixels 2 to 9 are red and pixel 10 keeps the
    // background.
    EXPECT_EQ(Pixel(image, 2, 5), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(image, 9, 5), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(image, 10, 5), RGB(255, 255, 255));
}

// As the image library's lines: whichever way a line runs, its start pixel
// is drawn and its end pixel is not, one pixel per step of its major
// coordinate; a closed outline has no gap.
TEST(DrawUtils, LinesIncludeTheirStartAndLeaveOutTheirEndInEveryDirection)
{
    const CPoint centre(20, 20);
    // Eight compass directions at 10 pixels, then four slopes with unequal steps, so that both x
    // and y take a turn as the major coordinate in each sign.
    const std::vector<std::pair<const char*, CPoint>> ends{
        {"east", {30, 20}},        {"north-east", {30, 10}}, {"north", {20, 10}},       {"north-west", {10, 10}},
        {"west", {10, 20}},        {"south-west", {10, 30}}, {"south", {20, 30}},       {"south-east", {30, 30}},
        {"shallow west", {11, 16}}, {"steep north", {17, 11}}, {"shallow east", {29, 24}}, {"steep south", {23, 29}},
    };
    const COLORREF red = RGB(255, 0, 0);
    for (const auto& [name, end] : ends) {
        // Each line is drawn from the centre and back to it. The two runs swap start and end, so
        // the omitted pixel has to follow the drawing direction and not a fixed side.
        for (const bool outward : {true, false}) {
            const CPoint from = outward ? centre : end;
            const CPoint to = outward ? end : centre;
            const std::string what = std::string(name) + (outward ? " outward" : " inward");
            QImage image = WhiteImage(40, 40);
            {
                QPainter painter(&image);
                CDC dc(&painter);
                CLine(PS_SOLID, 1, red).Draw(&dc, from.x, from.y, to.x, to.y);
            }
            EXPECT_EQ(Pixel(image, from.x, from.y), red) << what << ": start drawn";
            EXPECT_EQ(Pixel(image, to.x, to.y), RGB(255, 255, 255)) << what << ": end left out";
            // Counting red over the whole image finds gaps, doubled steps and stray pixels that
            // the two end checks would miss.
            int drawn = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    drawn += Pixel(image, x, y) == red ? 1 : 0;
            // The shallow west line goes from (20,20) to (11,16): 9 steps in x and 4 in y, so 9
            // pixels are expected.
            EXPECT_EQ(drawn, std::max(std::abs(to.x - from.x), std::abs(to.y - from.y))) << what;
        }
    }
    // A closed outline with a thin pen: all four corners.
    QImage frame = WhiteImage(20, 20);
    {
        QPainter painter(&frame);
        CDC dc(&painter);
        // MoveTo sets the current position and each LineTo carries on from where the last one
        // stopped. A segment leaves out its end corner, which the next one draws as its start; the
        // last segment ends on (2,3), which the first has already drawn.
        CLine line(PS_SOLID, 1, red);
        dc.MoveTo(2, 3);
        line.LineTo(&dc, 12, 3);
        line.LineTo(&dc, 12, 15);
        line.LineTo(&dc, 2, 15);
        line.LineTo(&dc, 2, 3);
    }
    for (const CPoint corner : {CPoint(2, 3), CPoint(12, 3), CPoint(12, 15), CPoint(2, 15)})
        EXPECT_EQ(Pixel(frame, corner.x, corner.y), red) << corner.x << "," << corner.y;
}

TEST(DrawUtils, EdgeFrameColoursItsSides)
{
    QImage image = WhiteImage(20, 20);
    const COLORREF lower = RGB(0, 0, 255);
    const COLORREF upper = RGB(0, 255, 0);
    {
        QPainter painter(&image);
        CDC dc(&painter);
        // The right and bottom bounds are exclusive: with 12 passed, the lower colour appears at x
        // = 11 and y = 11, and pixel (12,12) stays white.
        DrawEdgeFrame(&dc, 2, 2, 12, 12, lower, upper);
    }
    EXPECT_EQ(Pixel(image, 11, 5), lower);  // right edge
    EXPECT_EQ(Pixel(image, 5, 11), lower);  // bottom edge
    EXPECT_EQ(Pixel(image, 2, 5), upper);   // left edge
    EXPECT_EQ(Pixel(image, 5, 2), upper);   // top edge
    EXPECT_EQ(Pixel(image, 12, 12), RGB(255, 255, 255));
}

TEST(Cross, DrawnTwiceInNotModeRestoresAndEraseMovesIt)
{
    QImage image = WhiteImage(60, 60);
    const QImage blank = image.copy();
    // R2_NOT inverts what is on the image and ignores the pen colour, so white turns black and a
    // second pass over the same pixels brings white back.
    CCross cross(0, 1, R2_NOT);
    // Each call opens and closes its own painter, while the cross lives outside the lambda. Its
    // remembered position therefore has to survive a change of DC.
    auto draw = [&](int x, int y, BOOL erase) {
        QPainter painter(&image);
        CDC dc(&painter);
        cross.Draw(&dc, x, y, erase);
    };
    draw(20, 20, FALSE);
    EXPECT_EQ(Pixel(image, 20, 20), 0u);
    EXPECT_EQ(Pixel(image, 25, 20), 0u);
    EXPECT_EQ(Pixel(image, 20, 25), 0u);
    draw(20, 20, FALSE);
    EXPECT_EQ(image, blank);

    draw(20, 20, FALSE);
    draw(40, 40, TRUE); // removes the first, draws the second
    // The reference is a new cross drawn once at (40,40) on the blank image. Equality with it
    // shows that no pixel of the cross at (20,20) is left, including where the arms of the two
    // crosses meet.
    QImage expected = blank.copy();
    {
        QPainter painter(&expected);
        CDC dc(&painter);
        CCross(0, 1, R2_NOT).Draw(&dc, 40, 40, FALSE);
    }
    EXPECT_EQ(image, expected);

    // An erase in R2_NOT mode is another inversion, so erasing a cross that was not drawn would
    // leave a visible one. The cross has to know whether it is on the image.
    CCross fresh(0, 1, R2_NOT);
    const QImage beforeErase = image.copy();
    {
        QPainter painter(&image);
        CDC dc(&painter);
        const CLine pen(PS_SOLID, 1, 0);
        fresh.Erase(&dc, &pen); // not drawn: nothing happens
    }
    EXPECT_EQ(image, beforeErase);
}

TEST(Cross, OverlayKeepsWhatInvertingWouldLeave)
{
    CCross cross(0, 1, R2_NOT);
    // This DC has no painter, so the checks concern just the list of positions that the cross
    // keeps for its overlay.
    CDC recorder;
    cross.Draw(&recorder, 10, 10, FALSE);
    cross.Draw(&recorder, 10, 10, FALSE); // cancels
    EXPECT_TRUE(cross.GetOverlay().empty());
    // The erase flag takes (10,10) out of the list before (30,30) goes in, matching what the
    // pixels would show.
    cross.Draw(&recorder, 10, 10, FALSE);
    cross.Draw(&recorder, 30, 30, TRUE);
    EXPECT_EQ(cross.GetOverlay(), std::vector<CPoint>{CPoint(30, 30)});

    // A copy pen cannot cancel itself by drawing again. Here the second position replaces the
    // first in the overlay even though the erase flag is FALSE.
    CCross copying(0, 1, R2_COPYPEN);
    copying.Draw(&recorder, 10, 10, FALSE);
    copying.Draw(&recorder, 30, 30, FALSE);
    EXPECT_EQ(copying.GetOverlay(), std::vector<CPoint>{CPoint(30, 30)});
}

TEST(DC, TextAlignmentPlacesTextAroundTheReferencePoint)
{
    QImage image = WhiteImage(100, 100);
    {
        QPainter painter(&image);
        CDC dc(&painter);
        // Without a filled background, the pixels that differ from white are those of the glyphs,
        // so the loop below measures the text and not its box.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        dc.TextOut(50, 50, QStringLiteral("XX"));
    }
    int inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (Pixel(image, x, y) != RGB(255, 255, 255)) {
                ++inked;
                EXPECT_LE(x, 50);
                EXPECT_LE(y, 50);
            }
    // The bounds checks inside the loop would also pass on an empty image; this makes sure that
    // text was drawn.
    EXPECT_GT(inked, 10);
}

TEST(DC, UpwardMappingTurnsLogicalIntoDevicePixels)
{
    QImage image = WhiteImage(100, 100);
    QPainter painter(&image);
    CDC dc(&painter);
    // The extents take effect in the anisotropic mode, so it is set first. The negative viewport
    // height turns y upward and the origin at 99 puts logical 0 on the bottom row: logical y 20
    // becomes 99 - 20 = 79.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(100, -100);
    dc.SetViewportOrg(0, 99);
    EXPECT_EQ(dc.LPtoDP({10, 20}), CPoint(10, 79));
    EXPECT_EQ(dc.DPtoLP({10, 79}), CPoint(10, 20));
    dc.SetPixel(10, 20, RGB(255, 0, 0));
    // The painter shares the scope of the image here, so it is ended by hand before the pixel is
    // read.
    painter.end();
    EXPECT_EQ(Pixel(image, 10, 79), RGB(255, 0, 0));
}

TEST(DC, FontsMapToInstalledFaces)
{
    LOGFONT font;
    // A negative lfHeight gives the character height without internal leading, which corresponds
    // to the pixel size of a QFont: -16 becomes 16.
    font.lfHeight = -16;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    const QFont f = FontFromLogFont(font);
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(f.styleHint(), QFont::SansSerif);
}

TEST(ColButton, ShowsItsColourAndRemembersThePushedId)
{
    CColButton button(1234);
    button.resize(40, 24);
    button.SetColor(RGB(255, 0, 0));
    // grab renders the widget without showing it; (20,12) is the middle of the 40 x 24 button,
    // away from its border.
    const QImage shown = button.grab().toImage();
    EXPECT_EQ(ColorRefFromQColor(shown.pixelColor(20, 12)), RGB(255, 0, 0));
    button.show();
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The id is read through the class and not through the button, so one value is shared by the
    // colour buttons and holds the latest push.
    EXPECT_EQ(CColButton::LastPushedId(), 1234);
}
