// Learned geometric models: their XML form and the rules applied while it is
// stored or read.
#include "analysis/engine/GeometricModel.h"

#include "platform/xml/XMLArchive.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// The model is not const: Serialize handles both directions, and the corner and line counts are
// expected in the stored model afterwards.
QByteArray StoreModel(CGeometricModel& model)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    CXMLArchive ar(QStringLiteral("model.xml"), CArchive::store, &buffer);
    model.Serialize(ar);
    ar.Close();
    return bytes;
}

// Takes the bytes by value because QBuffer needs an array it may modify. The caller's XML stays as
// it was.
void LoadModel(QByteArray bytes, CGeometricModel& model)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXMLArchive ar(QStringLiteral("model.xml"), CArchive::load, &buffer);
    model.Serialize(ar);
}

// A line gets ends 3 pixels to either side of its point on the same row: a line at (9, 10) runs
// from (6, 10) to (12, 10). For other points the ends keep their defaults.
CFeaturePoint Point(int x, int y, int corner, int line)
{
    CFeaturePoint p;
    p.m_nX = x;
    p.m_nY = y;
    p.m_bCorner = corner;
    p.m_bIsLine = line;
    if (line) {
        p.m_ptStart = CPoint(x - 3, y);
        p.m_ptEnd = CPoint(x + 3, y);
    }
    return p;
}

} // namespace

TEST(GeometricModel, DefaultsAreTheMatchLimits)
{
    CGeometricModel model;
    EXPECT_DOUBLE_EQ(model.m_dMaxDist, 150.0);
    EXPECT_DOUBLE_EQ(model.m_dCurvThres, 30.0);
    EXPECT_EQ(model.m_nMinMatchPoints, 4);
    EXPECT_DOUBLE_EQ(model.m_dMaxLineAngle, 20.0);
    // A new model has its centre at (0, 0), whereas Reset sets it to (-1, -1).
    EXPECT_EQ(model.m_ptCenter, CPoint(0, 0));
}

TEST(GeometricModel, RoundTripKeepsValuesAndCountsCornersAndLines)
{
    CGeometricModel out;
    out.m_strName = QStringLiteral("Cell");
    out.m_strRefImage = QStringLiteral("ref.bmp");
    out.m_dMaxDist = 99.5;
    out.m_ptCenter = CPoint(10, 20);
    out.m_ptRefPosition = CPoint(7, 8);
    // The box centre must not be (0, 0) here, because a zero centre makes loading drop the axes,
    // as the next test shows.
    out.m_Box.x = 40;
    out.m_Box.y = 50;
    out.m_Box.angle = 0.25;
    out.m_Box.corners[2] = CPoint(3, 4);
    out.m_nLongAxis = 30;
    out.m_nShortAxis = 12;
    out.m_nEllipseRightY = 77;
    // Three corners, two lines; one line also has its corner flag.
    out.m_Polygon.Add(Point(1, 2, 1, 0));
    out.m_Polygon.Add(Point(3, 4, 1, 0));
    out.m_Polygon.Add(Point(5, 6, 1, 0));
    out.m_Polygon.Add(Point(7, 8, 0, 1));
    out.m_Polygon.Add(Point(9, 10, 1, 1));
    out.m_Polygon.Add(Point(11, 12, 0, 0));

    const QByteArray xml = StoreModel(out);
    // After storing, the index equals the number of points, 6.
    EXPECT_EQ(out.m_Polygon.m_nIndex, 6);
    // Four points carry the corner flag, but the one at (9, 10) is also a line and counts only as
    // a line. That leaves 3 corners and 2 lines.
    EXPECT_EQ(out.m_nCorners, 3);
    EXPECT_EQ(out.m_nLines, 2);

    CGeometricModel in;
    LoadModel(xml, in);
    EXPECT_EQ(in.m_strName, QStringLiteral("Cell"));
    EXPECT_EQ(in.m_strRefImage, QStringLiteral("ref.bmp"));
    EXPECT_DOUBLE_EQ(in.m_dMaxDist, 99.5);
    EXPECT_EQ(in.m_ptCenter, CPoint(10, 20));
    EXPECT_EQ(in.m_ptRefPosition, CPoint(7, 8));
    EXPECT_EQ(in.m_Box.x, 40);
    EXPECT_EQ(in.m_Box.y, 50);
    EXPECT_DOUBLE_EQ(in.m_Box.angle, 0.25);
    EXPECT_EQ(in.m_Box.corners[2], CPoint(3, 4));
    // The box size was never set in the stored model. Loading derives it from the axes: width from
    // the long axis 30, height from the short axis 12.
    EXPECT_DOUBLE_EQ(in.m_Box.width, 30.0);
    EXPECT_DOUBLE_EQ(in.m_Box.height, 12.0);
    EXPECT_EQ(in.m_nEllipseRightY, 77);
    // Must stop the test on a wrong size, since the next lines index the fifth point.
    ASSERT_EQ(in.m_Polygon.GetSize(), 6);
    EXPECT_EQ(in.m_Polygon[4].m_ptStart, CPoint(6, 10));
    EXPECT_EQ(in.m_Polygon[4].m_ptEnd, CPoint(12, 10));
    EXPECT_EQ(in.m_nCorners, 3);
    EXPECT_EQ(in.m_nLines, 2);
}

TEST(GeometricModel, MissingRefPositionAndZeroBoxCentreTakeTheirRules)
{
    // Written by hand so that the reference position can be left out and the axes can stand beside
    // a zero box centre, which the round trip above does not cover.
    const QByteArray xml = "<?xml version=\"1.0\"?><root><CGeometricModel>"
                           "<Name>Old</Name><LongAxis>30</LongAxis><ShortAxis>10</ShortAxis>"
                           "<BoxCenter>0,0</BoxCenter>"
                           "<FeaturePolygon><CFeaturePoint><x>-1</x><y>5</y></CFeaturePoint>"
                           "<CFeaturePoint><x>-1</x><y>-1</y><isline>1</isline></CFeaturePoint>"
                           "<CFeaturePoint><x>4</x><y>5</y></CFeaturePoint></FeaturePolygon>"
                           "</CGeometricModel></root>";
    CGeometricModel model;
    LoadModel(xml, model);
    EXPECT_EQ(model.m_strName, QStringLiteral("Old"));
    // The position a model takes when its XML has no reference position.
    EXPECT_EQ(model.m_ptRefPosition, CPoint(204, 126));
    // The file gives axes of 30 and 10, but the box centre 0,0 counts as no box, so both axes and
    // the box size derived from them end at 0.
    EXPECT_EQ(model.m_nLongAxis, 0);
    EXPECT_EQ(model.m_nShortAxis, 0);
    EXPECT_DOUBLE_EQ(model.m_Box.width, 0.0);
    EXPECT_DOUBLE_EQ(model.m_Box.height, 0.0);
    ASSERT_EQ(model.m_Polygon.GetSize(), 3);
    EXPECT_FALSE(model.m_Polygon[0].m_bValid); // x = -1, no line
    EXPECT_TRUE(model.m_Polygon[1].m_bValid);  // a line is always valid
    EXPECT_TRUE(model.m_Polygon[2].m_bValid);
    // Only the second point has the line flag; being a line also keeps it valid in spite of its -1
    // coordinates.
    EXPECT_EQ(model.m_nLines, 1);
}

TEST(GeometricModel, ResetClearsShapeButKeepsNameAndLimits)
{
    CGeometricModel model;
    model.m_strName = QStringLiteral("Keep");
    model.m_dMaxDist = 42.0;
    model.m_Box.x = 9;
    model.m_ptRefPosition = CPoint(1, 1);
    model.m_nLongAxis = 5;
    model.m_dAngleCone = 1.5;
    model.m_Polygon.Add(Point(1, 1, 1, 0));
    model.Reset();
    EXPECT_EQ(model.m_Polygon.GetSize(), 0);
    EXPECT_EQ(model.m_ptCenter, CPoint(-1, -1));
    // Reset gives (0, 0), not the (204, 126) that loading puts in for a missing element.
    EXPECT_EQ(model.m_ptRefPosition, CPoint(0, 0));
    EXPECT_EQ(model.m_nLongAxis, 0);
    EXPECT_DOUBLE_EQ(model.m_dAngleCone, 0.0);
    EXPECT_EQ(model.m_strName, QStringLiteral("Keep"));
    EXPECT_DOUBLE_EQ(model.m_dMaxDist, 42.0);
    // The box position is not part of what Reset clears, although the axes are.
    EXPECT_EQ(model.m_Box.x, 9);
}
