// The image axis (end points in an image, projections, drawing, trigger
// values) and the perspective record in the XML archive.
#include "platform/xml/XMLArchive.h"
#include "image/engine/ImageAxis.h"
#include "image/engine/ImageAxisTrigger.h"
#include "image/engine/PerspectiveTransform.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cfloat>

namespace {

// The slope is rows gained per column, and DBL_MAX stands for a vertical axis through x. The
// enabled flag must be set here, since an axis starts disabled and then reports no line.
CImageAxis Axis(int x, int y, double slope)
{
    CImageAxis axis;
    axis.m_x = x;
    axis.m_y = y;
    axis.m_dSlope = slope;
    axis.m_bEnabled = TRUE;
    return axis;
}

TEST(ImageAxis, StartsDisabledThroughTheOrigin)
{
    const CImageAxis axis;
    EXPECT_EQ(axis.m_x, 0);
    EXPECT_EQ(axis.m_dSlope, 0.0);
    EXPECT_EQ(axis.m_ptA, CPoint(0, 0));
    EXPECT_FALSE(axis.m_bEnabled);
    CPoint p1(-1, -1), p2(-2, -2);
    EXPECT_FALSE(axis.GetLineInRect(CRect(0, 0, 640, 480), p1, p2));
    EXPECT_EQ(p1, CPoint(-1, -1));
    EXPECT_EQ(p2, CPoint(-2, -2));
}

TEST(ImageAxis, EndPointsInTheImage)
{
    struct Case {
        const char* name;
        int x, y;
        double slope;
        CPoint p1, p2;
    };
    // The rectangle's right and bottom are exclusive, so 639 and 479 are the last pixels. Slope 10
    // through (320, 240) meets row 0 at 320 - 24 = 296 and row 479 at 343.9, cut to 343. Falling
    // ends lie one column before the exact crossing: 300 - 0.5x is 0 at x = 600, and 599 is
    // expected.
    const Case cases[] = {
        {"horizontal", 10, 100, 0.0, {0, 100}, {639, 100}},
        {"vertical", 50, 7, DBL_MAX, {50, 0}, {50, 479}},
        {"slope 1 entering at the top", 0, -10, 1.0, {10, 0}, {489, 479}},
        {"slope 1 leaving at the bottom", 0, 0, 1.0, {0, 0}, {479, 479}},
        {"falling", 0, 300, -0.5, {0, 300}, {599, 0}},
        {"falling, entering at the bottom", 0, 600, -1.0, {120, 479}, {599, 0}},
        {"steep, entering and leaving off the sides", 320, 240, 10.0, {296, 0}, {343, 479}},
        {"horizontal on the last row", 5, 479, 0.0, {0, 479}, {639, 479}},
    };
    for (const Case& c : cases) {
        CPoint p1, p2;
        EXPECT_TRUE(Axis(c.x, c.y, c.slope).GetLineInRect(CRect(0, 0, 640, 480), p1, p2)) << c.name;
        EXPECT_EQ(p1, c.p1) << c.name;
        EXPECT_EQ(p2, c.p2) << c.name;
    }
}

TEST(ImageAxis, AxisThatMissesTheImageHasNoEndPoints)
{
    struct Case {
        const char* name;
        int x, y;
        double slope;
    };
    // Row 480 and columns -1 and 640 test the limits one pixel outside. A sloped axis must miss
    // over the whole width: slope 0.25 from row -200 has only reached -40.25 at column 639.
    const Case cases[] = {
        {"rising, below the image", 0, 500, 0.25},
        {"rising, above the image", 0, -200, 0.25},
        {"falling, above the image", 0, -5, -1.0},
        {"falling, below the image", 700, 480, -0.5},
        {"horizontal above", 5, -5, 0.0},
        {"horizontal below", 5, 600, 0.0},
        {"horizontal just below", 5, 480, 0.0},
        {"vertical left of it", -1, 10, DBL_MAX},
        {"vertical right of it", 640, 10, DBL_MAX},
    };
    for (const Case& c : cases) {
        CPoint p1(-7, -7), p2(-8, -8);
        EXPECT_FALSE(Axis(c.x, c.y, c.slope).GetLineInRect(CRect(0, 0, 640, 480), p1, p2)) << c.name;
        EXPECT_EQ(p1, CPoint(-7, -7)) << c.name;
        EXPECT_EQ(p2, CPoint(-8, -8)) << c.name;
    }
}

TEST(ImageAxis, EndPointsNeverLeaveTheImage)
{
    // Axes through every tenth row of a band reaching well past the image,
    // at slopes flat and steep, rising and falling: whenever an axis is
    // reported, both its ends are pixels of the image.
    const CRect image(0, 0, 64, 48);
    for (double slope : {-20.0, -1.0, -0.25, -0.01, 0.01, 0.25, 1.0, 20.0}) {
        // Rows far outside matter for steep slopes: at slope 20 an axis through (32, 400) still
        // crosses row 0 at column 12. At slope 0.01 it misses and is skipped; the two tests above
        // fix which axes must be reported.
        for (int y = -400; y <= 400; y += 10) {
            CPoint p1, p2;
            if (!Axis(32, y, slope).GetLineInRect(image, p1, p2))
                continue;
            for (const CPoint& p : {p1, p2}) {
                EXPECT_TRUE(p.x >= 0 && p.x < 64 && p.y >= 0 && p.y < 48)
                    << "slope " << slope << " through (32, " << y << "): " << p.x << "," << p.y;
            }
        }
    }
}

TEST(ImageAxis, ProjectsPointsOntoTheAxis)
{
    struct Case {
        int x0, y0;
        double slope;
        CPoint point, foot;
    };
    // The foot is where the perpendicular from the point meets the axis. For slope 0.5 through the
    // origin and the point (10, 0), x = 10 / (1 + 0.25) = 8 and y = 4. A vertical axis keeps the
    // point's y and supplies its own x; DBL_MAX squared in that formula would overflow.
    const Case cases[] = {
        {0, 40, 0.0, {13, 7}, {13, 40}},     {25, 0, DBL_MAX, {13, 7}, {25, 7}},
        {0, 0, 1.0, {4, 0}, {2, 2}},         {0, 0, -1.0, {3, 1}, {1, -1}},
        {10, 10, 1.0, {10, 10}, {10, 10}},   {0, 0, 0.5, {10, 0}, {8, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Axis(c.x0, c.y0, c.slope).ProjectPoint(c.point.x, c.point.y), c.foot)
            << "slope " << c.slope << " point " << c.point.x << "," << c.point.y;
}

QImage Paint(const CImageAxis& axis)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Pure red would show up as blue if the channels were swapped: RGB() keeps red in the lowest
    // byte, while qRgb() keeps it above green and blue.
    axis.Draw(painter, RGB(255, 0, 0), CRect(0, 0, 40, 30));
    return image;
}

TEST(ImageAxis, DrawsTheLineAndCrossesAtDistinctReferencePoints)
{
    CImageAxis axis = Axis(0, 15, 0.0);
    QImage image = Paint(axis);
    EXPECT_EQ(image.pixel(0, 15), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(39, 15), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 5), qRgb(255, 255, 255)); // A = B: no crosses

    axis.m_ptA = CPoint(10, 5);
    axis.m_ptB = CPoint(30, 5);
    image = Paint(axis);
    // The crosses are green although the line colour passed is red. The samples 4 up and 7 right
    // lie on the arms, and the white diagonal neighbour shows that the arms are upright and thin.
    for (const CPoint& c : {axis.m_ptA, axis.m_ptB}) {
        EXPECT_EQ(image.pixel(c.x, c.y), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(c.x, c.y - 4), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(c.x + 7, c.y), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(c.x + 1, c.y + 1), qRgb(255, 255, 255));
    }

    axis.m_bEnabled = FALSE;
    image = Paint(axis);
    EXPECT_EQ(image.pixel(0, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 5), qRgb(255, 255, 255));
}

TEST(ImageAxisTrigger, WritesItsValuesToTheImageAxisSection)
{
    CImageAxisTrigger trigger;
    trigger.m_dThreshold = 12.5;
    trigger.m_nNullTrigger = -3;
    trigger.m_nMaxTrigger = 250;
    const QString ini = testsupport::HomeFolder() + QStringLiteral("/ImageAxis.ini");
    ASSERT_TRUE(trigger.Save(ini));
    // The threshold is stored as text with six decimals. The fallbacks given to these reads differ
    // from the values saved, so a missing key fails the test.
    EXPECT_EQ(GetPrivateProfileString("ImageAxis", "Threshold", "", ini), "12.500000");
    EXPECT_EQ(GetPrivateProfileInt("ImageAxis", "NullTrigger", 0, ini), -3);
    EXPECT_EQ(GetPrivateProfileInt("ImageAxis", "MaxTrigger", 0, ini), 250);
    EXPECT_TRUE(CImageAxisTrigger::DefaultIniFile().endsWith("/ImageAxis.ini"));
}

QByteArray StorePerspective(CPerspectiveTransform& t)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::store, &buffer);
    CXMLArchiveNode* root = ar.GetNode(QStringLiteral("Perspective"));
    t.Serialize(ar);
    root->Close();
    ar.Close();
    return bytes;
}

// The bytes come by value because QBuffer needs a non-const array to work on. ASSERT_NE returns
// from this helper only, so the calling test goes on after a missing node.
void LoadPerspective(QByteArray bytes, CPerspectiveTransform& t)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::load, &buffer);
    CXMLArchiveNode* root = ar.GetNode(QStringLiteral("Perspective"));
    ASSERT_NE(root, nullptr);
    t.Serialize(ar);
    root->Close();
}

TEST(PerspectiveTransform, StoresCornersAndSizeAndReadsThemBack)
{
    CPerspectiveTransform t;
    EXPECT_EQ(t.m_pMatrix, nullptr);
    EXPECT_EQ(t.m_bOwner, 0);
    t.m_FL = CPoint(10, 400);
    t.m_FR = CPoint(600, 410);
    t.m_BL = CPoint(80, 20);
    t.m_BR = CPoint(-5, 30);
    t.m_Width = 120.25;
    t.m_Height = 0.1;
    const QByteArray bytes = StorePerspective(t);
    // The exact text fixes the element names, their order and the number format, such as 0.1
    // without trailing digits. A corner outside the image, like -5,30, is stored as it is.
    EXPECT_EQ(bytes.toStdString(),
              "<Perspective><CPerspectiveTransform><FL>10,400</FL><FR>600,410</FR><BL>80,20</BL>"
              "<BR>-5,30</BR><Width>120.25</Width><Height>0.1</Height></CPerspectiveTransform></Perspective>");

    CPerspectiveTransform back;
    back.m_bOwner = 1; // loading clears the owner flag
    LoadPerspective(bytes, back);
    EXPECT_EQ(back.m_FL, t.m_FL);
    EXPECT_EQ(back.m_BR, t.m_BR);
    EXPECT_EQ(back.m_Width, 120.25);
    EXPECT_EQ(back.m_Height, 0.1);
    EXPECT_EQ(back.m_bOwner, 0);
}

TEST(PerspectiveTransform, AProfileWithoutTheRecordLeavesItAsItWas)
{
    CPerspectiveTransform t;
    t.m_FL = CPoint(1, 2);
    t.m_Width = 3.0;
    t.m_bOwner = 1;
    // With no record to read even the owner flag stays, whereas a successful load clears it.
    LoadPerspective("<Perspective><Other>1</Other></Perspective>", t);
    EXPECT_EQ(t.m_FL, CPoint(1, 2));
    EXPECT_EQ(t.m_Width, 3.0);
    EXPECT_EQ(t.m_bOwner, 1);
    t.m_bOwner = 0; // it never owned a matrix: nothing to release
}

TEST(PerspectiveTransform, MapsImagePointsOntoTheAreaAndBack)
{
    CPerspectiveTransform t;
    // Front corners 400 pixels apart and back corners 200 apart become a 200 by 300 plane, with FL
    // as its origin, the first coordinate running towards FR and the second towards BL.
    t.m_FL = CPoint(100, 400);
    t.m_FR = CPoint(500, 400);
    t.m_BL = CPoint(200, 100);
    t.m_BR = CPoint(400, 100);
    t.m_Width = 200.0;
    t.m_Height = 300.0;
    double px = 0, py = 0;
    EXPECT_FALSE(t.ImageToPlane(100, 400, px, py)); // nothing computed yet
    ASSERT_TRUE(t.Compute());
    EXPECT_TRUE(t.IsComputed());
    EXPECT_EQ(t.m_bOwner, 1);
    struct Corner {
        CPoint image;
        double u, v;
    };
    for (const Corner& c : {Corner{t.m_FL, 0, 0}, Corner{t.m_FR, 200, 0}, Corner{t.m_BL, 0, 300},
                            Corner{t.m_BR, 200, 300}}) {
        ASSERT_TRUE(t.ImageToPlane(c.image.x, c.image.y, px, py));
        EXPECT_NEAR(px, c.u, 1e-9);
        EXPECT_NEAR(py, c.v, 1e-9);
    }
    // The back edge shows half as wide as the front, so it is twice as far:
    // the image row halfway between them lies a third of the depth back.
    ASSERT_TRUE(t.ImageToPlane(300, 250, px, py));
    // Distance goes as one over the visible width. At row 250 the area is 300 wide, so it lies at
    // 400 / 300 = 4/3 of the front distance; the back lies at 2, which gives (4/3 - 1) / (2 - 1) *
    // 300 = 100.
    EXPECT_NEAR(px, 100.0, 1e-9);
    EXPECT_NEAR(py, 100.0, 1e-9);
    double x = 0, y = 0;
    // Two of these points, (37, 211) and (150, 80), lie outside the four corners, so the mapping
    // must hold beyond them. All three stay below row -200, where the converging sides would meet
    // and the mapping has no finite value.
    for (const auto& p : {std::pair{37.0, 211.0}, std::pair{300.0, 250.0}, std::pair{150.0, 80.0}}) {
        ASSERT_TRUE(t.ImageToPlane(p.first, p.second, px, py));
        ASSERT_TRUE(t.PlaneToImage(px, py, x, y));
        EXPECT_NEAR(x, p.first, 1e-9);
        EXPECT_NEAR(y, p.second, 1e-9);
    }

    // Loading new corners lets go of the old matrix.
    LoadPerspective(StorePerspective(t), t);
    // The matrix is dropped even though the corners are unchanged, so Compute has to run again
    // before points can be mapped.
    EXPECT_FALSE(t.IsComputed());
    EXPECT_EQ(t.m_bOwner, 0);
}

TEST(PerspectiveTransform, CornersThatSpanNoAreaGiveNoMatrix)
{
    CPerspectiveTransform t;
    t.m_FL = CPoint(0, 0);
    t.m_FR = CPoint(10, 0);
    t.m_BL = CPoint(20, 0); // three corners on one row
    t.m_BR = CPoint(10, 10);
    t.m_Width = 1.0;
    t.m_Height = 1.0;
    EXPECT_FALSE(t.Compute());
    EXPECT_FALSE(t.IsComputed());
    // Now the corners span a square, so the zero height alone causes the refusal.
    t.m_BL = CPoint(0, 10);
    t.m_Height = 0.0;
    EXPECT_FALSE(t.Compute());
    t.m_Height = 5.0;
    // Earlier refusals don't stick: the same object computes once its corners and sizes are
    // usable.
    EXPECT_TRUE(t.Compute());
}

} // namespace
