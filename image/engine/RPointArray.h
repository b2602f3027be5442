#pragma once
// A list of integer image points that carries its own bounding data: every
// adding operation grows the bounding rectangle and its four extreme points.
// Contours, polygon regions, span tables and ellipse spans are built on it.
// Stored in archives with the bounding data first (twelve 16-bit values) and
// the points after it; loading rebuilds the bounding data from the points.

#include "image/engine/BoundingRect.h"
#include "platform/object/InvalidArgException.h"
#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <vector>

class CArchive;
class QPainter;

class CRPointArray : public CObject {
    DECLARE_SERIAL(CRPointArray)
public:
    CRPointArray() = default;
    CRPointArray(const CRPointArray& other) : CObject() { CRPointArray::Copy(other); }
    CRPointArray& operator=(const CRPointArray& other) { CRPointArray::Copy(other); return *this; }
    ~CRPointArray() override = default;

    void Serialize(CArchive& ar) override;

    // No points; the rectangle is set empty (the extreme points are
    // overwritten by the next add).
    virtual void RemoveAll();
    // Adds the point to the bounding data, then appends it; returns its index.
    virtual int Add(const CPoint& p);
    // Appends through Add unless the point equals the last or the first
    // point. On an empty list the point is simply added.
    virtual void AddDistinct(const CPoint& p);

    int GetSize() const { return int(m_points.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_points.empty(); }
    // Index-checked access: an index outside the list throws
    // CInvalidArgException.
    // Inline: contour walks read and write a point per step.
    const CPoint& GetAt(int i) const
    {
        if (i < 0 || i >= GetSize())
            AfxThrowInvalidArgException();
        return m_points[std::size_t(i)];
    }
    CPoint& ElementAt(int i)
    {
        if (i < 0 || i >= GetSize())
            AfxThrowInvalidArgException();
        return m_points[std::size_t(i)];
    }
    const CPoint& operator[](int i) const { return GetAt(i); }
    void SetAt(int i, const CPoint& p) { ElementAt(i) = p; }
    const std::vector<CPoint>& Points() const { return m_points; }
    // Resizes the list; new points are (0, 0) and the bounding data is not
    // touched.
    void SetSize(int n);

    // Takes over the other's points and its bounding data as they stand.
    void Copy(const CRPointArray& other);
    // Empties the bounding data and adds every point again in order.
    void RecalcBoundingRect();
    void GetBoundingRect(CBoundingRect& rect) const { rect = m_rect; }
    const CBoundingRect& GetBoundingRect() const { return m_rect; }
    // Moves the bounding data and every point.
    void Offset(int dx, int dy);
    // Rotates every point about (cx, cy) by the angle in radians (truncating
    // after adding 0.5); the bounding data only grows by the new points.
    void Rotate(int cx, int cy, double angle);
    // Sorts the points by row, then by column.
    void SortByRow();
    // Sets every point but the last as one pixel of the colour.
    void DrawPixels(QPainter& painter, COLORREF colour) const;

protected:
    std::vector<CPoint> m_points;
    CBoundingRect m_rect;
};
