#pragma once
// Contours of traced objects. CKonturParam is the plain record of what a
// contour measures; CKontur is an object's outer boundary as a polygon of
// boundary points with its bounding rectangle, the measured values and the
// operations that paint the contour back into the image. The 8-connected
// tracer that fills it is CKontur8.
//
// After a trace the polygon entries 0 .. m_nCount are the contour points and
// the chain codes 0 .. m_nCount - 1 the steps between them.

#include "analysis/engine/Chain.h"
#include "analysis/engine/SegObj.h"
#include "image/engine/RPolygon.h"

#include <vector>

class CKontur;

// What a contour measures: perimeter in pixel steps (rounded), area in step
// units, the centroid in pixels, and one float value that no contour
// operation sets (the contour following passes it into its track points).
class CKonturParam {
public:
    CKonturParam() = default;
    CKonturParam(const CKonturParam&) = default;
    CKonturParam& operator=(const CKonturParam&) = default;

    // The five values of the contour.
    void CopyFrom(const CKontur& contour);

    int m_nPerimeter = 0;
    int m_nArea = 0;
    int m_nCenterX = 0;
    int m_nCenterY = 0;
    float m_fValue = 0.0f;
};

// The contour's polygon: written by index during a walk, its bounding
// rectangle grown point by point and emptied at the start of each walk.
class CKonturPolygon : public CRPolygon {
public:
    using CRPolygon::CRPolygon;
    using CRPolygon::operator=;

    void ResetBounds() { m_rect = CBoundingRect(); }
    void GrowBounds(const CPoint& p) { m_rect.AddPoint(p); }
    // Stores p at index i (which must exist) and grows the bounds by it.
    void StoreAt(int i, const CPoint& p)
    {
        ElementAt(i) = p;
        m_rect.AddPoint(p);
    }

    // The centroid of the last chain-code measurement.
    CPoint m_ptCenter;
};

// One pixel changed by a marking operation: its old value and position.
struct sUndoPixel {
    int value = 0;
    int x = 0;
    int y = 0;
};
// The undo array a marking operation appends to; it grows by this many
// entries whenever it is full.
using CUndoPixelArray = std::vector<sUndoPixel>;
constexpr int kUndoGrowBy = 30000;

class CKontur : public CSegObj, public CKonturParam {
    DECLARE_DYNAMIC(CKontur)
public:
    ~CKontur() override = default;

    // ---- capacity and chain ----
    virtual CChain8& GetChain() = 0;
    virtual const CChain8& GetChain() const = 0;
    // The capacity set by Size.
    virtual int GetPointCount() const { return GetChain().GetSize(); }
    // Sizes the point array and the chain code to n; call once before tracing.
    virtual void Size(int n, int growBy) = 0;

    // Area in calibrated units: area x step² x factor² of the program-wide
    // calibration at the moment of the call.
    virtual double GetAreaInUnits() const;
    // Mark grey value or grey value in range.
    virtual BOOL IsObjectGrey(BYTE v) const;
    // Mark colour or colour in range.
    virtual BOOL IsObjectColor(COLORREF c) const;
    virtual void SetStart(int x, int y) { GetChain().m_ptStart = CPoint(x, y); }

    // ---- painting the contour points 0 .. m_nCount ----
    // A contour built from an open point list holds one point fewer; only
    // the points that exist are painted. Points outside the image are left
    // out. The undo forms record (old value, x, y) for every changed pixel.
    // 8-bit images: the byte of every point whose green byte differs.
    virtual void MarkContourGreen(BYTE value, CUndoPixelArray& undo, int* undoCount);
    virtual void MarkContourColor(COLORREF value, CUndoPixelArray& undo, int* undoCount);
    // The byte at every point's address.
    virtual void MarkContourGrey(BYTE value);
    virtual void DrawContourToImage(COLORREF value);

    virtual void MeasureChainCode() = 0;
    // The mark colour into (x, y) and its four direct neighbours, unless
    // the point is on the image's outermost rows or columns.
    virtual void MarkPoint(int x, int y);
    // The colour trace and the grey trace of 8-bit images.
    virtual void Trace(int x, int y, BOOL paint, int maxCount) = 0;
    virtual void TraceOutline(int x, int y, BOOL paint, int maxCount) = 0;
    virtual void SetFromPoints(const CRPointArray& points) {}
    // Appends the raster points of the line after its first, then marks the
    // contour closed.
    virtual void AddLine(int x1, int y1, int x2, int y2);
    // Stores the code at chain index m_nCount, the point at point index
    // m_nCount, grows the bounds and counts it.
    virtual void AddPoint(BYTE code, int x, int y);
    // clearAll empties chain and polygon; always empties the bounds and
    // zeroes count, centroid and closed flag.
    virtual void Reset(BOOL clearAll);

    // Whether the contour touches the region's border: the trace's answer
    // when it gave one, else a test of every point.
    BOOL HitsAOIBorder(const CAOI* aoi) const;

    CKonturPolygon m_Polygon;
    COLORREF m_crLast = 0;
    COLORREF m_crMean = 0;
    BOOL m_bClosed = FALSE;
    int m_nBorderState = 0; // 0 not known, 1 touches the border, 2 does not
    int m_nStep = 1;
    int m_nCount = 0;
    int m_nMarkPixels = 0;
    int m_nOverflows = 0;

protected:
    CKontur() = default;
    // Number of polygon points the painting operations may read.
    int PaintablePoints() const;
};
