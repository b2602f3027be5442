#pragma once
// An integer rectangle with the library's old arithmetic: right and bottom are
// exclusive. Handle hit tests and the ellipse's bounding rectangle compute with
// it; it becomes a QRect only where it is painted.

#include <QPoint>
#include <QRect>

struct GeoRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr GeoRect() = default;
    constexpr GeoRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const GeoRect&) const = default;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr QPoint CenterPoint() const { return QPoint((left + right) / 2, (top + bottom) / 2); }
    constexpr bool PtInRect(const QPoint& p) const
    {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    constexpr void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // The pixels the rectangle covers (right and bottom edges excluded).
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
};
