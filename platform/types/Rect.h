/*
 * Gives layout and geometry code small values that are copied freely and can be computed at
 * compile time. Positions and extents are separate types, so the operators tell a move from a
 * distance. Edges are stored as given and are not put in order, so a rectangle may have a negative
 * width until NormalizeRect is called. Intersection and union reduce an empty result to all zeros,
 * which gives the operators built on them one form of "nothing".
 */
#pragma once
// Points, sizes and rectangles with the integer arithmetic stored layouts and
// geometry code rely on: right and bottom are exclusive, a rectangle is empty
// when its width or height is not positive. Converted to Qt types only where
// painting needs them.

#include <algorithm>

// Declared only, so that code using this header does not pull in the Qt headers.
class QRect;
class QPoint;

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int x, int y) : cx(x), cy(y) {}
    constexpr bool operator==(const CSize&) const = default;
    constexpr CSize operator+(CSize s) const { return {cx + s.cx, cy + s.cy}; }
    constexpr CSize operator-(CSize s) const { return {cx - s.cx, cy - s.cy}; }
};

struct CPoint {
    int x = 0;
    int y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    constexpr bool operator==(const CPoint&) const = default;
    constexpr CPoint operator+(CSize s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(CSize s) const { return {x - s.cx, y - s.cy}; }
    constexpr CPoint operator+(CPoint p) const { return {x + p.x, y + p.y}; }
    // The distance between two points is a size: (7, 5) - (2, 1) gives cx 5 and cy 4.
    constexpr CSize operator-(CPoint p) const { return {x - p.x, y - p.y}; }
    constexpr CPoint operator-() const { return {-x, -y}; }
    constexpr CPoint& operator+=(CSize s) { x += s.cx; y += s.cy; return *this; }
    constexpr CPoint& operator-=(CSize s) { x -= s.cx; y -= s.cy; return *this; }
    constexpr void Offset(int dx, int dy) { x += dx; y += dy; }
    QPoint ToQPoint() const;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(CPoint topLeft, CSize size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}
    // Takes the second corner, not an extent. Name the type of the second argument, since a bare
    // {3, 4} fits this constructor and the one above equally and does not compile.
    constexpr CRect(CPoint topLeft, CPoint bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
    constexpr bool operator==(const CRect&) const = default;

    // Negative when the edges are swapped; IsRectEmpty counts that as empty.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    constexpr bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    // Stricter than empty: (5, 5, 5, 5) is empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Right and bottom edges are outside the rectangle.
    constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    constexpr void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    constexpr void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    // Moves each edge, so the width grows by twice dx: 10 to 20 inflated by 3 becomes 7 to 23.
    constexpr void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    // Deflating by more than half the size swaps the edges and leaves an empty rectangle.
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    constexpr void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Intersection; an empty result is set to all zeros and false is returned.
    constexpr bool IntersectRect(const CRect& a, const CRect& b)
    {
        *this = CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom));
        // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 leave 10 to 10, width
        // 0. Either operand may be this rectangle, because the new value is complete before it is
        // assigned.
        if (IsRectEmpty()) { SetRectEmpty(); return false; }
        return true;
    }
    // Smallest rectangle holding both; empty operands are ignored.
    constexpr bool UnionRect(const CRect& a, const CRect& b)
    {
        // Without this test an all-zero rectangle would stretch the union to the origin.
        if (a.IsRectEmpty()) *this = b;
        else if (b.IsRectEmpty()) *this = a;
        else *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                           std::max(a.bottom, b.bottom));
        // Reached with an empty rectangle when both operands are empty.
        if (IsRectEmpty()) { SetRectEmpty(); return false; }
        return true;
    }
    constexpr CRect operator&(const CRect& o) const { CRect r; r.IntersectRect(*this, o); return r; }
    constexpr CRect operator|(const CRect& o) const { CRect r; r.UnionRect(*this, o); return r; }

    QRect ToQRect() const;
    static CRect FromQRect(const QRect& r);
};
