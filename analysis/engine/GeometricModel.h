#pragma once
// A learned object shape: a polygon of feature points (corners and straight
// lines with their curvature), the reference image it was learned from, the
// rotated box and the ellipse around it, and the limits under which a match
// is accepted. Models are stored whole as XML and created by element name
// when read.
//
// CFeaturePoint: one point of the polygon. x and y are -1 while unset; a
// line point keeps its start and end. m_bValid is worked out on every store
// or read: a line is valid, any other point when x and y are both >= 0.
//
// CGeometricModel: m_nCorners and m_nLines are counted on every store or
// read (lines first: a line that also carries the corner flag counts as a
// line). A stored model without a reference position reads with (204, 126);
// a box centred at (0, 0) clears both axes, and the box's width and height
// are always the long and the short axis.

#include "image/engine/MinAreaRect.h"
#include "platform/object/Object.h"
#include "platform/types/Rect.h"
#include "platform/xml/ArrayObjectsXML.h"

#include <QString>

class CFeaturePoint : public CObject {
    DECLARE_SERIAL(CFeaturePoint)
public:
    CFeaturePoint() = default;
    CFeaturePoint(const CFeaturePoint& other) : CObject() { *this = other; }
    CFeaturePoint& operator=(const CFeaturePoint& other);

    // XML archive: "CFeaturePoint" with "x", "y", "curv", "isline",
    // "corner" and, for lines only, "start" and "end".
    void Serialize(CArchive& ar) override;

    int m_nX = -1;
    int m_nY = -1;
    CPoint m_ptStart{0, 0};
    CPoint m_ptEnd{0, 0};
    int m_bCorner = 0;
    int m_bIsLine = 0;
    double m_dCurv = 0.0;
    int m_bValid = 0;
    int m_nReserved = 0;
};

// The model's points, one XML element each; the running index counts the
// points stored last (-1 until then).
class CFeaturePolygon : public CArrayObjectsXML<CFeaturePoint> {
public:
    void Serialize(CArchive& ar) override;

    int m_nIndex = -1;
};

class CGeometricModel : public CObject {
    DECLARE_SERIAL(CGeometricModel)
public:
    CGeometricModel() = default;
    ~CGeometricModel() override;

    // XML archive: "CGeometricModel" (element order and rules above).
    void Serialize(CArchive& ar) override;
    // Empties the polygon and clears the position, the counts, the axes and
    // the ellipse (centre (-1, -1)); keeps the name, the reference image,
    // the box and the match limits.
    void Reset();

    CPoint m_ptCenter{0, 0};
    CPoint m_ptRefPosition{0, 0};
    sMinAreaRect m_Box;
    double m_dAngleCone = 0.0;
    CFeaturePolygon m_Polygon;
    QString m_strName;
    QString m_strRefImage;
    int m_nCorners = 0;
    int m_nLines = 0;
    int m_nLongAxis = 0;
    int m_nShortAxis = 0;
    int m_nEllipseLeftX = 0;
    int m_nEllipseLeftY = 0;
    int m_nEllipseRightX = 0;
    int m_nEllipseRightY = 0;
    double m_dMaxDist = 150.0;
    double m_dCurvThres = 30.0;
    int m_nMinMatchPoints = 4;
    double m_dMaxLineAngle = 20.0;
    int m_nReserved[3] = {0, 0, 0};
    double m_dReserved = 0.0;

private:
    void CountPoints();
};
