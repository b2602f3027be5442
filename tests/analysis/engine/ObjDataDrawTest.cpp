// Measured objects drawn into an image through the chart library's CDC
// under the what-to-draw mask.
#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/ObjData.h"
#include "platform/image/DIB.h"
#include "platform/object/InvalidArgException.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// COLORREF holds red in the lowest byte and QRgb holds it above green and blue, so the bytes
// change places: 0xFF0000 is blue, 0x0000FF is red.
QRgb Rgb(COLORREF c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A square outline far from the marker, classified or not.
void Square(CObjData& o, bool classified)
{
    for (const CPoint& p : {CPoint(60, 60), CPoint(90, 60), CPoint(90, 90), CPoint(60, 90)})
        o.m_Polygon.Add(p);
    o.m_ptCentroid = CPoint(40, 30);
    o.m_dClass = classified ? 1 : 0;
    // Set for the unclassified object as well, so a contour in its first palette colour shows that
    // the class colour was ignored.
    o.m_ClassColor = 0x0000FF;
}

// Draws on a black 32-bit image, so that an untouched pixel reads as 0 in each channel. The label
// is filled in by Draw.
QImage Render(CObjData& o, ObjColours colours, DWORD flags, QString& label)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    CDC dc(&painter);
    o.Draw(&dc, 17, colours, label, flags);
    // Ended before the image is returned, because the painter must not be active on an image that
    // is handed on.
    painter.end();
    return image;
}

// Smallest x of a pixel in the colour off the cross's row and column.
int LeftmostLabelPixel(const QImage& image, QRgb colour, CPoint cross)
{
    // Starts at the image width, which is therefore the result when no pixel matches. The cross
    // has the same colour as the number, so its row and column are left out of the search.
    int left = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (y != cross.y && x != cross.x && image.pixel(x, y) == colour)
                left = std::min(left, x);
    return left;
}

} // namespace

TEST(ObjDataDraw, ClassifiedObjectUsesClassColourAndPutsItsNumberLeft)
{
    const ObjColours colours = {0xFF0000, 0x00FFFF, 0x00FF00};
    QString label;
    CObjData plain;
    Square(plain, false);
    // 71 is 64 + 4 + 2 + 1. The contour hangs on the 2, the only flag shared with the mask 2 | 16
    // | 32 in the next test, which draws it too.
    const QImage plainImage = Render(plain, colours, 71, label);
    EXPECT_EQ(label, QStringLiteral("17"));
    CObjData classified;
    Square(classified, true);
    const QImage classImage = Render(classified, colours, 71, label);
    classImage.save(testsupport::OutputFolder() + QStringLiteral("/objdata_classified.png"));

    // Contour: entry 0 for the plain object, the class colour when classified.
    EXPECT_EQ(plainImage.pixel(75, 60), Rgb(0xFF0000));
    EXPECT_EQ(classImage.pixel(75, 60), Rgb(0x0000FF));
    // Marker cross (arm 7) in entry 2.
    EXPECT_EQ(classImage.pixel(40 - 7, 30), Rgb(0x00FF00));
    EXPECT_EQ(classImage.pixel(40, 30 + 6), Rgb(0x00FF00));
    // The number 5 pixels right of the cross, 5 pixels left when classified.
    const int plainLeft = LeftmostLabelPixel(plainImage, Rgb(0x00FF00), CPoint(40, 30));
    const int classLeft = LeftmostLabelPixel(classImage, Rgb(0x00FF00), CPoint(40, 30));
    ASSERT_LT(plainLeft, plainImage.width()) << "no number drawn";
    // The number starts at 40 + 5 = 45. The first coloured pixel may lie further right, as a glyph
    // need not fill its left edge.
    EXPECT_GE(plainLeft, 45);
    // Both objects draw the same "17", so the glyph offset cancels out and only the start moves,
    // from 5 right of the cross to 5 left: 10 pixels.
    EXPECT_EQ(classLeft, plainLeft - 10);
}

TEST(ObjDataDraw, MaskSelectsWhatIsDrawn)
{
    const ObjColours colours = {0xFF0000, 0x00FFFF, 0x00FF00};
    QString label;
    CObjData o;
    Square(o, false);
    o.m_MarkPoints = {CPoint(20, 100)};
    o.m_PixelPoints = {CPoint(100, 10)};
    o.m_fOrientation = 0.0f; // horizontal axis through the centroid
    const QImage none = Render(o, colours, 0, label);
    // Flags 0: no contour, marker, pixel or axis, but the mark-point crosses.
    EXPECT_EQ(none.pixel(75, 60), qRgb(0, 0, 0));
    EXPECT_EQ(none.pixel(40, 30), qRgb(0, 0, 0));
    EXPECT_EQ(none.pixel(100, 10), qRgb(0, 0, 0));
    EXPECT_EQ(none.pixel(20 + 3, 100), Rgb(0x00FF00));
    const QImage all = Render(o, colours, 2 | 16 | 32, label);
    EXPECT_EQ(all.pixel(75, 60), Rgb(0xFF0000));
    EXPECT_EQ(all.pixel(100, 10), Rgb(0xFFFF00));
    // The cross would paint this pixel in entry 2, so entry 0 tells that it belongs to the axis.
    EXPECT_EQ(all.pixel(40 + 4, 30), Rgb(0xFF0000)); // axis in the first pen
    // This orientation stands for no axis, so nothing is drawn along the row although the mask
    // still has 16.
    o.m_fOrientation = -10.0f;
    const QImage noAxis = Render(o, colours, 16, label);
    EXPECT_EQ(noAxis.pixel(40 + 4, 30), qRgb(0, 0, 0));
    noAxis.save(testsupport::OutputFolder() + QStringLiteral("/objdata_mask.png"));
}

TEST(ObjDataDraw, TwoColoursAreTooFew)
{
    CObjData o;
    Square(o, false);
    // Draw takes its marker colour from entry 2, so a palette of two is refused with an exception.
    ObjColours two = {0xFF0000, 0x00FF00};
    QString label;
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    CDC dc(&painter);
    EXPECT_THROW(o.Draw(&dc, 1, two, label, 71), CInvalidArgException);
}

TEST(CurvatureDraw, PointsTopmostPointCurrentPointAndImageMark)
{
    CCurvatureObj c;
    // Two points share the smallest y, 20. The later one at x = 50 becomes the topmost point,
    // while the one at x = 30 keeps the ordinary cross colour.
    for (const CPoint& p : {CPoint(20, 40), CPoint(30, 20), CPoint(50, 20), CPoint(60, 50)})
        c.m_Points.Add(p);
    c.m_ptCurrent = CPoint(80, 80);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    CDC dc(&painter);
    QString label;
    c.DrawDefault(&dc, 4, label);
    painter.end();
    image.save(testsupport::OutputFolder() + QStringLiteral("/curvature_default.png"));
    EXPECT_EQ(label, QStringLiteral("4"));
    EXPECT_EQ(image.pixel(20 - 3, 40), Rgb(0xFF0000));      // point cross, entry 1
    EXPECT_EQ(image.pixel(30 - 3, 20), Rgb(0xFF0000));
    EXPECT_EQ(image.pixel(50 + 3, 20), Rgb(0x32FF00));      // topmost, rightmost of equal y
    EXPECT_EQ(image.pixel(80, 80 + 3), Rgb(0x00FFFF));      // current point, yellow
    ObjColours two = {1, 2};
    EXPECT_THROW(c.Draw(&dc, 1, two, label, 0), CInvalidArgException);

    CDIB dib;
    ASSERT_TRUE(dib.InitDIB(10, 10, 8));
    dib.SetAllGray(200);
    // So close to the corner that arms of 3 pixels would reach x = -2 and y = -1. They must be cut
    // short and also leave row 0 and column 0 as they are, while the right and lower arms keep
    // their full length.
    c.m_ptCurrent = CPoint(1, 2);
    c.MarkInImage(&dib);
    EXPECT_EQ(dib.GetPixel(1, 2), 0u);
    EXPECT_EQ(dib.GetPixel(4, 2), 0u);
    EXPECT_EQ(dib.GetPixel(1, 5), 0u);
    EXPECT_EQ(dib.GetPixel(0, 2), 0xC8C8C8u); // the border stays
    EXPECT_EQ(dib.GetPixel(1, 0), 0xC8C8C8u);
}

TEST(CurvatureDraw, AssignmentTakesTheCurrentValueAsReference)
{
    CCurvatureObj src;
    src.m_Points.Add(CPoint(3, 4));
    src.m_fLength = 12.0f;
    src.m_fCurvature = 0.7f;
    src.m_ptCurrent = CPoint(5, 6);
    // The reference values differ from the current ones on purpose. Assignment does not copy them:
    // the target's reference becomes the source's current curvature 0.7 and current point (5, 6),
    // not 33 and (9, 9).
    src.m_fRefAngle = 33.0f;
    src.m_ptRef = CPoint(9, 9);
    src.m_ptLineCentre[1] = CPoint(7, 8);
    src.m_nHalfLength = 11;
    src.m_dLineAngle[0] = 45.0;
    src.m_dLast = 2.5;
    CCurvatureObj copy;
    copy = src;
    EXPECT_EQ(copy.m_Points.Points(), src.m_Points.Points());
    EXPECT_EQ(copy.m_fLength, 12.0f);
    EXPECT_EQ(copy.m_fCurvature, 0.7f);
    EXPECT_EQ(copy.m_ptCurrent, CPoint(5, 6));
    EXPECT_EQ(copy.m_fRefAngle, 0.7f);
    EXPECT_EQ(copy.m_ptRef, CPoint(5, 6));
    EXPECT_EQ(copy.m_ptLineCentre[1], CPoint(7, 8));
    EXPECT_EQ(copy.m_nHalfLength, 11);
    EXPECT_EQ(copy.m_dLineAngle[0], 45.0);
    EXPECT_EQ(copy.m_dLast, 2.5);
    // The test sets no ID on either object, so 14 comes from the class itself.
    EXPECT_EQ(copy.m_ID, 14);
}
