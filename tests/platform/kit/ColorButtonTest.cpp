/*
 * Paints a colour button and a gradient label into images and checks the result pixel by pixel.
 * The button tests share a fixture that fixes size, font and colours. They change one piece of
 * state, grab the widget again and compare single pixels, colour counts or the bounding box of the
 * caption colour. This relies on unsmoothed text, since a blended glyph edge would match no exact
 * colour, and on a caption colour that differs from the face. The gradient test works the same way
 * but allows for rounding.
 */
#include "platform/kit/ColorButton.h"
#include "platform/kit/GradientStatic.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

using kittest::BoundsOfColor;
using kittest::CountColor;
using kittest::PixelAt;

namespace {

constexpr COLORREF kText = RGB(200, 0, 0);
constexpr COLORREF kFace = RGB(0, 90, 160);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A button 120 x 40 with a large caption drawn without smoothing, so its
// pixels have exactly the caption colour.
struct ButtonFixture : testing::Test {
    ButtonFixture() : button(QStringLiteral("HIT"))
    {
        QFont font = button.font();
        font.setPixelSize(22);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        button.setFont(font);
        button.resize(120, 40);
        button.SetColors(kText, kFace);
    }
    // Renders the widget anew on each call, so a shot shows the state set just before it. An image
    // taken earlier does not change.
    QImage Shot() { return button.grab().toImage(); }

    CColorButton button;
};

// Equal within the rounding of a gradient.
bool Near(COLORREF a, COLORREF b)
{
    // The limit of 3 holds for each channel separately: 128 against 125 passes, 128 against 124
    // fails, however close the other two channels are.
    return std::abs(GetRValue(a) - GetRValue(b)) <= 3 && std::abs(GetGValue(a) - GetGValue(b)) <= 3 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 3;
}

} // namespace

TEST_F(ButtonFixture, ShowsAndReturnsItsColours)
{
    EXPECT_EQ(button.GetTextColor(), kText);
    EXPECT_EQ(button.GetFaceColor(), kFace);
    button.show();
    const QImage image = Shot();
    // Inside the frame the face colour, the caption in the text colour.
    EXPECT_EQ(PixelAt(image, 6, 6), kFace);
    // The mirror point of (6, 6): the last column is 119 and the last row 39, so 119 - 6 = 113 and
    // 39 - 6 = 33.
    EXPECT_EQ(PixelAt(image, 113, 33), kFace);
    const QRect caption = BoundsOfColor(image, kText);
    ASSERT_FALSE(caption.isNull());
    // Centred both ways, within a couple of pixels.
    EXPECT_NEAR(caption.center().x(), 60 - 1, 3);
    // Rows run from 0 to 39 and QRect::center() rounds down, so the middle is (0 + 39) / 2 = 19.
    // The same reasoning gives 59 for the 120 columns.
    EXPECT_NEAR(caption.center().y(), 20 - 1, 4);

    button.SetColors(RGB(255, 255, 255), kBlack);
    const QImage repainted = Shot();
    EXPECT_EQ(PixelAt(repainted, 6, 6), kBlack);
    // Searching the whole image shows that the old caption colour is gone everywhere, not just at
    // a sampled point.
    EXPECT_EQ(CountColor(repainted, repainted.rect(), kText), 0);
}

TEST_F(ButtonFixture, FrameShowsTheButtonState)
{
    button.show();
    const QPalette pal = QApplication::palette();
    // The edge colours come from the application palette, so the expected values follow whatever
    // palette the test runs under.
    const COLORREF highlight = RGB(pal.color(QPalette::Light).red(), pal.color(QPalette::Light).green(),
                                   pal.color(QPalette::Light).blue());
    const COLORREF darkShadow = RGB(pal.color(QPalette::Shadow).red(), pal.color(QPalette::Shadow).green(),
                                    pal.color(QPalette::Shadow).blue());

    // Plain: raised, highlight on the top-left edge.
    QImage image = Shot();
    EXPECT_EQ(PixelAt(image, 5, 0), highlight);
    EXPECT_EQ(PixelAt(image, 5, 39), darkShadow);
    // Kept as the reference for the pressed caption further down.
    const QRect restingCaption = BoundsOfColor(image, kText);

    // Default button: a black frame around the raised one.
    button.setDefault(true);
    image = Shot();
    EXPECT_EQ(PixelAt(image, 5, 0), kBlack);
    // The black frame takes row 0 and pushes the raised edge inwards by one pixel.
    EXPECT_EQ(PixelAt(image, 5, 1), highlight);
    // Must be undone before the pressed check, which expects the sunken edge itself in row 0 and
    // column 0.
    button.setDefault(false);

    // Held down: sunken, and the caption moves one pixel right and down.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 20));
    // mousePress sends no release, so the button is still down while the next shot is taken.
    ASSERT_TRUE(button.isDown());
    image = Shot();
    EXPECT_EQ(PixelAt(image, 5, 0), darkShadow);
    EXPECT_EQ(PixelAt(image, 0, 5), darkShadow);
    EXPECT_EQ(BoundsOfColor(image, kText), restingCaption.translated(1, 1));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 20));
}

TEST_F(ButtonFixture, DisabledCaptionIsEmbossedWhiteAndGrey)
{
    button.setEnabled(false);
    button.show();
    const QImage image = Shot();
    const COLORREF disabledFace = RGB(QApplication::palette().color(QPalette::Button).red(),
                                      QApplication::palette().color(QPalette::Button).green(),
                                      QApplication::palette().color(QPalette::Button).blue());
    // A disabled button takes its face from the palette, not from the kFace given to SetColors.
    EXPECT_EQ(PixelAt(image, 6, 6), disabledFace);
    EXPECT_EQ(CountColor(image, image.rect(), kText), 0);
    // Inside the frame, whose edges may use the same system colours.
    const QRect inside = image.rect().adjusted(4, 4, -4, -4);
    // The margin of 4 leaves columns 4 to 115 and rows 4 to 35 to search.
    const QRect grey = BoundsOfColor(image, kGrey, inside);
    const QRect white = BoundsOfColor(image, RGB(255, 255, 255), inside);
    ASSERT_FALSE(grey.isNull());
    // The corners in the direction of the shift are compared, because a pixel where the two copies
    // overlap can show just one of the colours.
    ASSERT_FALSE(white.isNull());
    // The white copy lies one pixel right of and below the grey one.
    EXPECT_EQ(white.bottomRight(), grey.bottomRight() + QPoint(1, 1));
}

TEST_F(ButtonFixture, StyleFlagsPlaceTheCaption)
{
    button.show();
    // The centre under the default style, measured first as the reference for the left-aligned
    // caption.
    const int centreX = BoundsOfColor(Shot(), kText).center().x();

    button.SetButtonStyle(CColorButton::BS_LEFT | CColorButton::BS_TOP);
    const QRect topLeft = BoundsOfColor(Shot(), kText);
    EXPECT_LT(topLeft.left(), 10);
    EXPECT_LT(topLeft.center().x(), centreX);

    button.SetButtonStyle(CColorButton::BS_RIGHT | CColorButton::BS_BOTTOM);
    const QRect bottomRight = BoundsOfColor(Shot(), kText);
    EXPECT_GT(bottomRight.right(), 108);
    EXPECT_GT(bottomRight.top(), topLeft.top());

    // Two lines only with the multi-line flag.
    button.setText(QStringLiteral("A\nB"));
    // Two lines of a 22 pixel font need more than the 40 rows of the fixture; without the extra
    // height the second line could be cut off.
    button.resize(120, 70);
    button.SetButtonStyle(0);
    const int oneLineHeight = BoundsOfColor(Shot(), kText).height();
    button.SetButtonStyle(CColorButton::BS_MULTILINE);
    EXPECT_GT(BoundsOfColor(Shot(), kText).height(), oneLineHeight + 10);
}

TEST(GradientStatic, FillsFromStartToEndColourAndDrawsTheCaption)
{
    CGradientStatic title(QStringLiteral("Results"));
    title.m_clrStart = RGB(0, 0, 255);
    title.m_clrEnd = RGB(255, 255, 0);
    title.m_clrText = RGB(255, 255, 255);
    QFont font = title.font();
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    title.m_font = font;
    title.resize(200, 24);
    title.show();

    // The caption is the text of the last UpdateText.
    QImage image = title.grab().toImage();
    EXPECT_TRUE(Near(PixelAt(image, 0, 12), RGB(0, 0, 255)));
    // Halfway along, each channel is 255 * 100 / 200 = 127.5, so the blend of blue and yellow
    // passes through grey.
    EXPECT_TRUE(Near(PixelAt(image, 100, 12), RGB(128, 128, 128)));
    EXPECT_TRUE(Near(PixelAt(image, 199, 12), RGB(255, 255, 0)));
    // Along this gradient blue falls as red and green rise, so it never reaches white. A white
    // pixel can therefore come from the caption alone, and there is none before UpdateText
    // although the constructor was given a text.
    EXPECT_EQ(CountColor(image, image.rect(), RGB(255, 255, 255)), 0);

    title.UpdateText();
    image = title.grab().toImage();
    const QRect caption = BoundsOfColor(image, RGB(255, 255, 255));
    ASSERT_FALSE(caption.isNull());
    EXPECT_GE(caption.left(), 10);
    EXPECT_LT(caption.left(), 14);

    // Takes effect at the next grab, without another UpdateText.
    title.m_bCenter = true;
    image = title.grab().toImage();
    EXPECT_NEAR(BoundsOfColor(image, RGB(255, 255, 255)).center().x(), 100, 3);
}
