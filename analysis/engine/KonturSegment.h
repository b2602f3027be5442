#pragma once
// CKonturSegment: one stretch of an object's contour (straight, convex or
// concave) with its points, the curvature series along it, its angles, a
// probe circle grown at its reference end, its straight runs and extreme
// points. Object measurement cuts contours into segments and assembles
// ellipses from them.
//
// Angles are radians. Type: -1 unset, 0 straight, 1 convex, any other value
// concave.

#include "analysis/engine/ObjDataBase.h"
#include "analysis/engine/ObjDraw.h"
#include "data/engine/DataAnalysis.h"
#include "image/engine/MinAreaRect.h"
#include "image/engine/RPolygon.h"

#include <utility>
#include <vector>

class Device;
class ISegThresTests;

class CKonturSegment : public CObjDataBase {
    DECLARE_SERIAL(CKonturSegment)
public:
    CKonturSegment();
    ~CKonturSegment() override;

    // Point count × factor.
    double GetLength() const override;
    double GetRoundness() const override { return 0.0; }

    // "Index", "Length", "Angle Range", "Sehne", "Angle Open", "Length",
    // "RectSize", "Type", "CurvMax", "CurvMean", "Roughness"; values empty.
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    QString GetText(int col) const override;
    using CBaseObj::GetText;

    // Extreme point i; (0, 0) at or past the end.
    CPoint GetExtremePoint(int i) const;
    // Whether other's angle range lies inside this one (see the source).
    BOOL ContainsAngleRange(const CKonturSegment& other) const;
    // Whether both reference ends are set and at most maxDist apart.
    BOOL IsNear(const CKonturSegment& other, double maxDist) const;
    // Places a probe circle of radius 4 in front of the reference end (or
    // the extreme point) and grows it as an inscribed circle.
    void GrowProbe(Device* image, const ISegThresTests* threshold, const CRect* imageRect);
    // Appends the index pairs of the straight runs of the curvature series.
    void FindStraightRuns(int minPoints, double t);

    // Polygon in pen entry 0/1/2 by type, peaks, straight runs, marked
    // pixels, rotated rectangle, extreme and marked points; the flags are
    // not read.
    void Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags) const;

    // The "CBaseObj" element, then type and four angles as elements named
    // after the fields, then the point polygon.
    void Serialize(CArchive& ar) override;

    int m_nType = -1;
    CRPolygon m_Points;
    CDataAnalysis m_Curvature;
    double m_dMeanCurvature = 0.0;
    double m_dStartAngle = 0.0;
    double m_dEndAngle = 0.0;
    double m_dRefAngle = 0.0;     // angle at the reference end
    double m_dExtremeAngle = 0.0; // angle at the extreme point
    double m_dOpenAngle = 0.0;
    int m_nLength2 = 0;
    double m_dValues[3] = {0.0, 0.0, 0.0};
    double m_dChordAngle = 0.0;
    double m_dRoughness = 0.0;
    CPoint m_Points5[5]; // the last one is the reference end point
    CPoint m_Set1[3];
    CPoint m_Set2[3];
    int m_nIndex = -1;
    int m_nMaxIndex = -1; // index of the curvature maximum (the extreme)
    int m_nProbeRadius = 0;
    CPoint m_ptProbe;
    std::vector<std::pair<int, int>> m_StraightRuns;
    std::vector<CPoint> m_ExtremePoints;
    sMinAreaRect m_MinRect;
    std::vector<CPoint> m_MarkedPixels;
    CPoint m_ptMarked;

    const CPoint& RefEnd() const { return m_Points5[4]; }
};
