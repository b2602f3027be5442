#pragma once
// CObjData: one segmented object as object measurement leaves it: outer
// contour as chain and polygon, convex hull, holes, contour segments, colour
// positions, marked points, attached line results, and the measures.
//
// Everything stored is in pixels; calibrated measures multiply by the
// program-wide calibration factor at the moment they are asked (areas by its
// square).
//
// Table columns: "Index" always, the others when their bit of m_Type is set
// (see ObjData.cpp for the order); a column number counts only the present
// columns.

#include "analysis/engine/Chain.h"
#include "analysis/engine/KonturSegment.h"
#include "analysis/engine/ObjDataBase.h"
#include "analysis/engine/ObjDraw.h"
#include "data/engine/PointList.h"
#include "data/engine/ScanRayResult.h"
#include "image/engine/ColorPositionArray.h"
#include "image/engine/MinAreaRect.h"
#include "image/engine/RPolygon.h"

#include <memory>
#include <vector>

class CKontur;
class Device;

class CObjData : public CObjDataBase {
    DECLARE_SERIAL(CObjData)
public:
    CObjData();
    ~CObjData() override;

    // ---- measures ----
    // (area - hole area) × factor².
    double GetArea() const override;
    double GetFormFactor() const override { return m_FF; }
    // The first attached scan-ray result's length (pixels) when there is
    // one, else the rotated rectangle's width × factor.
    double GetLength() const override;
    double GetWidth() const override;
    // Rotated rectangle width / height; 0.0 when either is 0.
    double GetRoundness() const override;
    DWORD GetMeanColor() const override { return m_MeanColor; }
    double GetHomogeneity() const override { return m_dHomogeneity; }
    // |area / hull area|; 1.0 while no hull area is known.
    double GetConvexity() const override;
    double GetTailLength() const override;
    // |orientation - tail angle folded to at most π/2|.
    double GetMovement() const override;

    virtual float GetExtra() const { return m_fCurvature; }
    virtual int GetExtraInt() const { return m_bTail; }
    virtual CPoint GetCentroid() const { return m_ptCentroid; }
    virtual BOOL GetHitBoundary() const { return m_bHitBoundary; }
    virtual short GetIndex() const { return m_Index; }
    virtual int GetMemberCount() const { return 0; }

    // ---- building ----
    void SetFromContour(const CKontur& contour);
    void SetRect(const CRect& rect) { m_Rect = rect; }
    void SetCentroid(int x, int y) { m_ptCentroid = CPoint(x, y); }
    void SetHomogeneity(double h) { m_dHomogeneity = h; }
    // Appends a copy of the chain; the first hole resets the hole area.
    void AddHole(const CChain8& chain, long area);
    // Hull of the chain's polygon as chain and its area.
    void ComputeHull();
    void SetExtraPoints(const std::vector<CPoint>& points) { m_ExtraPoints = points; }
    void SetPixelPoints(const std::vector<CPoint>& points) { m_PixelPoints = points; }
    // Takes ownership; an empty operation here (members belong to
    // CObjDataII and CObjCluster).
    virtual void AddMember(CObjData* member);

    // ---- columns ----
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    QString GetText(int col) const override;
    CVariant GetValue(int col) const override;
    using CBaseObj::GetText;
    using CBaseObj::GetValue;

    // ---- copying and storing ----
    // The fields a table copy keeps (not polygon, holes, segments, point
    // lists, results, contour colour, movement, orientation, N/C, nuclei).
    virtual void CopyFrom(const CObjData& src);
    // The element "CObjData" with its values, then the "CBaseObj" element.
    void Serialize(CArchive& ar) override;

    // ---- drawing ----
    // flags: the what-to-draw mask (1 marker, 2 contour, 4 holes, 8 rotated
    // rectangle, 16 axis, 32 pixels, 64 tips, 128 nodes, 256 bounding
    // rectangle). colours: 0 contour (class colour when classified), 1, 2
    // marker; fewer than 3 entries throw CInvalidArgException.
    virtual void Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags);
    virtual void DrawMarker(CDC* dc, COLORREF crossColour, COLORREF contourColour);
    virtual void DrawChainToImage(Device* image);
    // Cross and the label 5 pixels right of it (left when classified).
    void DrawNumberedCross(CDC* dc, int x, int y, const QString& label, COLORREF colour) const;
    void DrawAxis(CDC* dc, double h) const;

    CChain8 m_Chain;
    CRPolygon m_Polygon;
    CChain8 m_HullChain;
    std::vector<std::unique_ptr<CChain8>> m_HoleChains;
    std::vector<std::unique_ptr<CKonturSegment>> m_Segments;
    std::vector<std::unique_ptr<CKonturSegment>> m_Segments2;
    CColorPositionArray m_ColorPositions;
    std::vector<CPoint> m_MarkPoints;
    std::vector<CPoint> m_ExtraPoints;
    std::vector<CPoint> m_PixelPoints;
    std::vector<std::unique_ptr<CResult>> m_Results;
    CRect m_Rect;
    CPoint m_ptCentroid;
    short m_Index = -1;
    LONG m_lArea = 0;
    LONG m_lHullArea = 0;
    LONG m_lHoleArea = 0;
    float m_FF = 1.0f;
    COLORREF m_MeanColor = 0;
    DWORD m_ContourColor = 0;
    double m_dHomogeneity = 1.0;
    float m_fCurvature = 0.0f;
    CPoint m_ptCurvature;
    float m_fCurvature2 = 0.0f;
    int m_bTail = 0;
    int m_nMoving = 0; // 2: the object moves
    float m_fOrientation = -10.0f; // radians; -10.0 not computed
    int m_bTailMeasured = 0;
    sPointList m_Tail; // points, length (pixels), angle (radians)
    sMinAreaRect m_MinRect;
    float m_fNC = 0.0f;
    WORD m_wNuclei = 0;
    CPoint m_ptRef; // marker position; (0, 0): the centroid
    double m_dValue = 0.0;
    BOOL m_bHitBoundary = FALSE;
    WORD m_wMemberCount = 0;

protected:
    // The contour pen's colour: entry 0, or the class colour when classified.
    COLORREF ContourColour(const ObjColours& colours) const { return m_dClass != 0 ? m_ClassColor : colours[0]; }
    // The "CObjData" element itself, inside whatever is open.
    void SerializeObjData(CArchive& ar);
    // Contour, hull and tail, holes, members, rectangles, axis (steps 5 to 13).
    virtual void DrawMembers(CDC* dc) const { (void)dc; }
};
