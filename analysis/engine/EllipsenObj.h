#pragma once
// CEllipsenObj: an object assembled from contour segments or clicked points
// (kind 13, column mask 0x70C). CCurvatureObj (kind 14) and CEdgeObj (kind
// 15) are the curvature and edge-scan results; their producers fill them.

#include "analysis/engine/Chain.h"
#include "analysis/engine/KonturSegment.h"
#include "analysis/engine/ObjDataBase.h"
#include "image/engine/Color_Double.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class Device;

class CEllipsenObj : public CObjDataBase {
    DECLARE_SERIAL(CEllipsenObj)
public:
    CEllipsenObj();
    ~CEllipsenObj() override;

    double GetArea() const override { return m_nArea * Factor() * Factor(); }
    // a / b; the largest double when b is 0.
    double GetFormFactor() const override
    {
        return m_fB == 0.0f ? std::numeric_limits<double>::max() : double(m_fA) / double(m_fB);
    }
    DWORD GetMeanColor() const override { return m_Color; }

    void AddPoint(int x, int y) { m_Points.emplace_back(x, y); }
    // Ownership passes; the bounding rectangle grows by the segment's.
    void AddSegment(CKonturSegment* segment);
    CKonturSegment* GetSegment(int i) const;
    // Takes segment i out without destroying it (the caller owns it).
    CKonturSegment* RemoveSegment(int i);
    // (x(f), f), (x(mid), mid), (x(last), last), (y(mid), mid).
    void AddSegmentEnds(const std::function<int(int)>& x, const std::function<int(int)>& y, int f, int n);
    // Computes the sampling and keeps nothing; always TRUE.
    BOOL SampleSegmentPoints(int n);

    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    QString GetText(int col) const override;
    using CBaseObj::GetText;
    void Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags) const;
    void Serialize(CArchive& ar) override;

    std::vector<std::unique_ptr<CKonturSegment>> m_Segments;
    std::vector<CPoint> m_Points;
    int m_nArea = 1;
    float m_fA = 1.0f;
    float m_fB = 1.0f;
    float m_fFitQuality = 1.0f;
    CRect m_Rect;
    COLORREF m_Color = 0;
    Color_Double m_ColorRecord;
    int m_nColorValue = 0;
    BOOL m_bHideSegments = FALSE;
};

class CCurvatureObj : public CObjDataBase {
    DECLARE_SERIAL(CCurvatureObj)
public:
    CCurvatureObj();
    CCurvatureObj(const CCurvatureObj& other) : CCurvatureObj() { *this = other; }
    // Kind, chain, points, length, curvature and current point; the copy's
    // reference (angle, point) becomes the source's (curvature, current
    // point); then the line centres, half length, line angles, last value.
    CCurvatureObj& operator=(const CCurvatureObj& other);
    double GetLength() const override { return m_fLength; }
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    QString GetText(int col) const override;
    using CBaseObj::GetText;

    // The chain in entry 0, a cross of entry 1 at every point, one of entry
    // 2 at the topmost point (rightmost of equal y), a yellow cross at the
    // current point, and the two lines in entry 2; flags are not read.
    // Fewer than 3 colours throw CInvalidArgException.
    void Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags) const;
    // The same in red, blue and 0x32FF00.
    void DrawDefault(CDC* dc, int number, QString& label) const;
    // The chain as 0xFFFFFF, then a cross of arm 3 of 0 at the current point
    // (only inside the image less its one-pixel border).
    void MarkInImage(Device* image) const;

    CChain8 m_Chain;
    CRPointArray m_Points;
    float m_fCurvature = 0.0f;
    CPoint m_ptCurrent;
    float m_fRefAngle = 90.0f;
    CPoint m_ptRef;
    float m_fLength = 0.0f;
    CPoint m_ptLineCentre[2];
    int m_nHalfLength = 0;
    double m_dLineAngle[2] = {0.0, 0.0}; // degrees
    double m_dLast = 0.0;
};

class CEdgeSegment : public CObject {
public:
    DWORD m_dwFlags = 0; // bit 0: a valid segment
};

class CEdgeObj : public CObjDataBase {
    DECLARE_SERIAL(CEdgeObj)
public:
    CEdgeObj();
    ~CEdgeObj() override;
    double GetArea() const override { return 0.0; }
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    QString GetText(int col) const override;
    using CBaseObj::GetText;

    std::vector<std::unique_ptr<CEdgeSegment>> m_Segments;
    std::vector<std::unique_ptr<CEdgeSegment>> m_Segments2;
    std::vector<CPoint> m_ScanPoints;
    std::vector<CPoint> m_FoundPoints;
    int m_nScanPoints = 0;
    sMinAreaRect m_MinRect;
    double m_dTopAngle = 0.0;
};
