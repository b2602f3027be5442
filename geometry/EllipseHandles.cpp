// Editing an ellipse through its grab handles.
#include "geometry/Ellipse.h"

#include <cmath>

namespace {
enum Slot { SlotTop, SlotBottom, SlotLeft, SlotRight, SlotCentre };

// Handle numbers and array slots run in different orders: handle 1 is the centre but lies in the
// last slot. An unknown number gives -1, which must be caught before it is used as an index.
int SlotOf(int handle)
{
    switch (handle) {
    case 1: return SlotCentre;
    case 2: return SlotTop;
    case 3: return SlotBottom;
    case 4: return SlotLeft;
    case 5: return SlotRight;
    default: return -1;
    }
}
} // namespace

void CEllipse::CalcRects()
{
    if (m_grabSize == 0)
        return;
    const int g = m_grabSize;
    const double cx = m_center.getx();
    const double cy = m_center.gety();
    // The centre is cut to whole pixels before g is applied. With g = 3, (10.7, 20.2) gives 7, 17,
    // 13, 23, so hits run from x 7 to 12.
    auto square = [g](double x, double y) {
        const int ix = int(x), iy = int(y);
        return GeoRect(ix - g, iy - g, ix + g, iy + g);
    };
    m_handles[SlotTop] = square(cx, cy - m_b);
    m_handles[SlotBottom] = square(cx, cy + m_b);
    m_handles[SlotLeft] = square(cx - m_a, cy);
    m_handles[SlotRight] = square(cx + m_a, cy);
    m_handles[SlotCentre] = square(cx, cy);
    // The loop stops before the centre handle, so SlotCentre must stay last in the enum.
    if (m_rotation != 0.0)
        for (int slot = SlotTop; slot <= SlotRight; ++slot)
            Rotate(&m_handles[slot], 0);
}

const GeoRect& CEllipse::GetHandleRect(int handle) const
{
    const int slot = SlotOf(handle);
    return m_handles[slot < 0 ? SlotCentre : slot];
}

int CEllipse::GetPointPos(const QPoint* p)
{
    if (m_grabSize == 0)
        return 0;
    CalcRects();
    // Where handles overlap on a small ellipse the lowest number wins, so the centre comes first.
    for (int handle = 1; handle <= 5; ++handle)
        if (m_handles[SlotOf(handle)].PtInRect(*p))
            return handle;
    return 0;
}

QPoint CEllipse::GetPos(int handle)
{
    if (handle >= 2 && handle <= 5 && m_grabSize != 0) {
        CalcRects();
        return m_handles[SlotOf(handle)].CenterPoint();
    }
    return m_center.MFCPOINT();
}

std::uint16_t CEllipse::SetNewVal(const QPoint* p, int handle)
{
    if (handle < 1 || handle > 5)
        return 0;
    if (handle == 1) {
        m_center.set(p->x(), p->y());
        CalcRects();
        return 1;
    }

    // Work in the ellipse's own frame, where the axes are parallel to x and y.
    point dragged(p->x(), p->y());
    if (m_rotation != 0.0)
        Rotate(&dragged, 1);
    const double cx = m_center.getx();
    const double cy = m_center.gety();
    double newCx = cx;
    double newCy = cy;
    if (handle == 2 || handle == 3) {
        // Uses the old half axis, so it must come before SetYAxis. With cy = 50, m_b = 20 and
        // handle 2 dragged to y = 10, opposite is 70, b is 30 and the centre moves to 40.
        const double opposite = handle == 2 ? cy + m_b : cy - m_b;
        const double b = std::fabs(opposite - dragged.gety()) / 2.0;
        newCy = handle == 2 ? dragged.gety() + b : dragged.gety() - b;
        SetYAxis(b);
    } else {
        const double opposite = handle == 4 ? cx + m_a : cx - m_a;
        const double a = std::fabs(opposite - dragged.getx()) / 2.0;
        newCx = handle == 4 ? dragged.getx() + a : dragged.getx() - a;
        SetXAxis(a);
    }
    if (!m_forceRel)
        StoreRelation();

    // The centre moved along the ellipse's own axis; turn that move back into
    // the frame of the points so the opposite end stays where it was.
    const double c = std::cos(m_rotation);
    const double s = std::sin(m_rotation);
    const double mx = newCx - cx;
    const double my = newCy - cy;
    // With a rotation of pi/2, a move of (0, -10) in the ellipse's frame becomes (10, 0) here.
    m_center.set(cx + mx * c - my * s, cy + mx * s + my * c);
    CalcRects();
    return 1;
}
