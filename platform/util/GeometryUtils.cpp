/*
 * Maps rectangles from the screen into a window's scaled coordinates and tests line segments for
 * crossing. Neither keeps any state.
 */
#include "platform/util/GeometryUtils.h"

#include <QWidget>

#include <cstdint>

namespace {

// The window's rectangle in screen coordinates, frame included.
CRect WindowRect(const QWidget* window)
{
    if (window->isWindow())
        return CRect::FromQRect(window->frameGeometry());
    const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
    return CRect(CPoint(topLeft.x(), topLeft.y()), CSize(window->width(), window->height()));
}

double Scale(int size, int referenceSize)
{
    // A reference without extent leaves sizes unscaled instead of dividing by zero.
    return referenceSize == 0 ? 1.0 : double(size) / double(referenceSize);
}

// Which side of the line AB the point P lies on: +1 (also on the line) or -1.
// The product wraps like 32-bit integer arithmetic.
int Side(int ax, int ay, int bx, int by, int px, int py)
{
    // Unsigned arithmetic makes the wrapping defined; signed overflow would not be.
    const auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    const std::uint32_t cross = (u(bx) - u(ax)) * (u(py) - u(ay)) - (u(by) - u(ay)) * (u(px) - u(ax));
    return static_cast<std::int32_t>(cross) >= 0 ? 1 : -1;
}

} // namespace

void MapRectToWindow(CRect& rect, const QWidget* window, const CRect& reference)
{
    if (!window)
        return;
    const CRect w = WindowRect(window);
    const double sx = Scale(w.Width(), reference.Width());
    const double sy = Scale(w.Height(), reference.Height());
    // Read before the edges change. With the window at 100, scale 2 and a rectangle from 150 to
    // 170, left becomes 100 and right 100 + 40 = 140.
    const int width = rect.Width();
    const int height = rect.Height();
    rect.left = int((rect.left - w.left) * sx);
    rect.top = int((rect.top - w.top) * sy);
    rect.right = rect.left + int(width * sx);
    rect.bottom = rect.top + int(height * sy);
}

BOOL SegmentsIntersect(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // Segments cross when each has its ends on different sides of the other's line. For
    // (0,0)-(4,4) and (0,4)-(4,0) the products are -16 and 16 here, then 16 and -16 below, so the
    // result is TRUE. Segments on one common line give +1 throughout and count as not crossing.
    if (Side(x3, y3, x4, y4, x1, y1) == Side(x3, y3, x4, y4, x2, y2))
        return FALSE;
    return Side(x1, y1, x2, y2, x3, y3) != Side(x1, y1, x2, y2, x4, y4) ? TRUE : FALSE;
}
