#pragma once
// A contour polygon: a point list (usually 8-connected boundary pixels) that
// can be closed, with marked cuts that split it into parts and join parts
// again. Index access wraps round a closed polygon and clamps on an open one.

#include "image/engine/ChainCodeView.h"
#include "image/engine/MinAreaRect.h"
#include "image/engine/RPointArray.h"

#include <memory>
#include <vector>

// A cut across a contour: the contour points start .. start + count - 1 are
// covered by it (on a closed polygon an end index of 0 stands for the point
// count); (x1, y1)-(x2, y2) is the cut line.
struct tagCUT {
    int nStart = 0;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int nCount = 0;
    int nExtra = 0; // set only by AddCutBetween
    int bValid = 0; // non-zero: the cut counts
};

class CRPolygon : public CRPointArray {
    DECLARE_SERIAL(CRPolygon)
public:
    // Open, no cuts, the five caller values 0, 0, -1, 0, 0.
    CRPolygon() = default;
    CRPolygon(const CRPolygon& other) : CRPointArray() { Copy(other); }
    CRPolygon& operator=(const CRPolygon& other) { Copy(other); return *this; }
    // The polygon of a chain code whose start point is shifted by (-dx, -dy).
    explicit CRPolygon(const ChainCodeView& chain, int dx = 0, int dy = 0);
    explicit CRPolygon(const std::vector<CPoint>& vertices) { CreateFromVertices(vertices); }
    ~CRPolygon() override = default;

    // Fills the gap to the first point when it is more than one pixel away,
    // then marks the polygon closed.
    virtual void Close();
    // Closed: the index wraps round; open: it is clamped to the points.
    // An empty polygon throws CInvalidArgException.
    virtual CPoint GetPoint(int index) const;

    BOOL IsClosed() const { return m_bClosed; }
    void SetClosed(BOOL closed) { m_bClosed = closed; }
    // The five values that travel with every copy; their meaning belongs to
    // the callers.
    int GetParam(int i) const { return m_nParam[i]; }
    void SetParam(int i, int value) { m_nParam[i] = value; }

    using CRPointArray::Copy;
    // Points with their bounding data, closed flag, cuts and the five values.
    void Copy(const CRPolygon& other);
    // Appends the point; a gap of more than one pixel to the last point is
    // filled with the straight line between them. Points equal to the last
    // or the first point are not added again.
    void AddPointFilled(const CPoint& p);
    // Takes points 0 .. n - 1 of the source (wrapping round a closed source)
    // and its five values; closed when the last and first point touch.
    void CopyPoints(const CRPolygon& source, int n);
    // Overwrites points 0 .. n - 1 (the list must hold n points) with the
    // points of the chain; closed exactly when the last and first touch.
    void CreateFromChain(const ChainCodeView& chain, int n);
    // The closed ring through the vertices, gaps filled with straight lines;
    // when the closing line is needed the ring ends with its first point again.
    void CreateFromVertices(const std::vector<CPoint>& vertices);

    int FindPoint(int x, int y) const;
    int FindPoint(const CPoint& p) const { return FindPoint(p.x, p.y); }
    int FindPointReverse(int x, int y) const;
    int FindPointReverse(const CPoint& p) const { return FindPointReverse(p.x, p.y); }
    int FindNeighbour(int x, int y) const;
    int FindPointOrNeighbour(int x, int y) const;
    // Smallest city-block distance, the first on ties; -1 when empty.
    int FindNearestPoint(int x, int y) const;
    // Where the other list's start and end meet this polygon (by point or
    // 8-neighbour). TRUE when both were found and differ.
    BOOL FindCommonSection(const CRPointArray& other, int& i1, int& i2) const;
    // Length walked from index from to index to (-1: the first and the last
    // point), going round the end; 1.0 per straight, 1.4142135623731 per
    // diagonal step.
    double GetPathLength(int from, int to) const;
    // Appends the stretch of contour between a and b to the target.
    void CopySection(std::vector<CPoint>& target, int a, int b) const;
    // Joins polygon B in along the line (first point on this polygon, last on
    // B), there and back. FALSE when an end of the line is on neither.
    BOOL JoinAlongLine(const std::vector<CPoint>& line, const CRPolygon& b);

    // Cuts.
    const std::vector<tagCUT>& GetCuts() const { return m_Cuts; }
    void AddCut(int start, int count, int x1, int y1, int x2, int y2);
    void AddCutBetween(int start, int x1, int y1, int x2, int y2, int count, int extra, int valid);
    BOOL HasCut(int x1, int y1, int x2, int y2) const;
    BOOL GetCutAt(int x, int y, CPoint& p1, CPoint& p2) const;
    void DrawCuts(QPainter& painter) const;
    // Splits the polygon along the line whose ends lie on it; this polygon
    // keeps the larger part and the smaller one is returned (null when no
    // split happened).
    std::unique_ptr<CRPolygon> SplitOffByCut(std::vector<CPoint> line);
    // Joins the other polygon in across the cut p1-p2 that both carry.
    // A cut missing on either side throws CInvalidArgException.
    BOOL MergeAtCut(CRPolygon& other, const CPoint& p1, const CPoint& p2);

    void GetMinAreaRect(sMinAreaRect& rect) const;

private:
    CPoint CutFirstPoint(const tagCUT& cut) const { return GetPoint(cut.nStart); }
    CPoint CutLastPoint(const tagCUT& cut) const { return GetPoint(cut.nStart + cut.nCount - 1); }
    int FindCutBetweenEnds(const CPoint& p1, const CPoint& p2) const;

    BOOL m_bClosed = FALSE;
    std::vector<tagCUT> m_Cuts;
    int m_nParam[5] = {0, 0, -1, 0, 0};
};
