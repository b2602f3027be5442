#include "geometry/Ellipse.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr std::uint32_t kRedBgr = 0x000000FF;

QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsRed(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 0, 0);
}

// Whether a red pixel lies within radius r of (x, y).
bool RedNear(const QImage& image, int x, int y, int r = 1)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (image.rect().contains(x + dx, y + dy) && IsRed(image, x + dx, y + dy))
                return true;
    return false;
}

} // namespace

TEST(EllipseDrawing, AxisParallelOutlineWithHandlesAndCross)
{
    CEllipse e(30, 40, 70, 60, 3); // centre (50, 50), a 20, b 10
    QImage image = Canvas(100, 100);
    {
        QPainter painter(&image);
        e.Draw(&painter, kRedBgr, 1, 36, 5, 1);
        EXPECT_EQ(painter.pen().color(), QColor(Qt::black)) << "the pen is restored";
    }
    EXPECT_TRUE(RedNear(image, 30, 50));
    EXPECT_TRUE(RedNear(image, 69, 50));
    EXPECT_TRUE(RedNear(image, 50, 40));
    EXPECT_TRUE(RedNear(image, 50, 59));
    EXPECT_FALSE(RedNear(image, 40, 50, 2)) << "hollow inside";
    EXPECT_FALSE(RedNear(image, 50, 70, 3)) << "nothing outside";
    EXPECT_TRUE(IsRed(image, 55, 50)) << "centre cross";
    EXPECT_TRUE(IsRed(image, 50, 45));
    // Handle squares around the axis ends (half size 3).
    EXPECT_TRUE(IsRed(image, 27, 47));
    EXPECT_TRUE(IsRed(image, 72, 52));
}

TEST(EllipseDrawing, RotatedPolylineScaled)
{
    point centre(50, 50);
    CEllipse e(30, 10, centre, std::numbers::pi / 2); // long axis vertical
    QImage image = Canvas(220, 220);
    {
        QPainter painter(&image);
        e.Draw(&painter, kRedBgr, 1, 72, 0, 2);
    }
    // Turned a quarter: the ends of the long axis at (50, 20) and (50, 80),
    // doubled by the scale.
    EXPECT_TRUE(RedNear(image, 100, 40, 2));
    EXPECT_TRUE(RedNear(image, 100, 160, 2));
    EXPECT_TRUE(RedNear(image, 80, 100, 2));
    EXPECT_TRUE(RedNear(image, 120, 100, 2));
    EXPECT_FALSE(RedNear(image, 40, 100, 2)) << "not the unturned ellipse";
    EXPECT_FALSE(RedNear(image, 100, 100, 5));
}

TEST(EllipseDrawing, OtherMappingModeDrawsInDevicePixels)
{
    CEllipse e(30, 40, 70, 60, 3); // centre (50, 50), a 20, b 10
    QImage image = Canvas(200, 200);
    {
        QPainter painter(&image);
        painter.setWindow(0, 0, 100, 100); // two device pixels per unit
        painter.setViewport(0, 0, 200, 200);
        e.DrawNotMM_TEXT(&painter, kRedBgr, 1, 36, 4);
        EXPECT_EQ(painter.window(), QRect(0, 0, 100, 100)) << "mapping restored";
    }
    EXPECT_TRUE(RedNear(image, 60, 100));
    EXPECT_TRUE(RedNear(image, 139, 100));
    EXPECT_TRUE(RedNear(image, 100, 80));
    EXPECT_TRUE(RedNear(image, 100, 119));
    EXPECT_TRUE(IsRed(image, 104, 100)) << "cross of 4 device pixels at the scaled centre";
    EXPECT_FALSE(IsRed(image, 106, 100));
    // The pen stays one device pixel wide: the outline is thin at its left end.
    EXPECT_FALSE(IsRed(image, 58, 100));
    EXPECT_FALSE(IsRed(image, 62, 100));
    // No handles in a scaled mode, neither unscaled nor scaled.
    EXPECT_FALSE(RedNear(image, 27, 47, 1));
    EXPECT_FALSE(RedNear(image, 54, 94, 1));

    // In plain pixel mode the same call draws the handles, unscaled.
    QImage plain = Canvas(100, 100);
    {
        QPainter painter(&plain);
        e.DrawNotMM_TEXT(&painter, kRedBgr, 1, 36, 0);
    }
    EXPECT_TRUE(RedNear(plain, 30, 50));
    EXPECT_TRUE(IsRed(plain, 27, 47)) << "handle";
}
