// Measures of a traced contour from its chain code, and its smoothing.

#include "analysis/engine/Kontur8.h"

#include <cstdint>

namespace {
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
} // namespace

void CKontur8::MeasureChainCode()
{
    m_nPerimeter = 0;
    m_nArea = 0;
    m_nCenterX = 0;
    m_nCenterY = 0;
    if (!m_bClosed)
        return;
    if (m_nCount <= 1) {
        m_bClosed = FALSE;
        return;
    }
    const int step = m_nStep != 0 ? m_nStep : 1;
    const CPoint start = m_Polygon[0];
    // 64-bit sums: the moments of a large object pass the 32-bit range.
    std::int64_t x = start.x / step;
    std::int64_t y = start.y / step;
    int straight = 0;
    int diagonal = 0;
    std::int64_t a = 0;
    std::int64_t sx = 0;
    std::int64_t sy = 0;
    const int n = std::min(m_nCount, m_Chain.GetSize());
    const BYTE* codes = m_Chain.GetData();
    for (int i = 0; i < n; ++i) {
        const int c = codes[i] & 7;
        const int dx = codes[i] < 8 ? kDx[c] : 1; // any other code steps east
        const int dy = codes[i] < 8 ? kDy[c] : 0;
        if (codes[i] < 8 && (c & 1))
            ++diagonal;
        else
            ++straight;
        if (dx != 0) {
            a += -dx * (2 * y + dy);
            sy += -dx * (3 * y * y + 3 * y * dy + dy * dy);
        }
        if (dy != 0)
            sx += -dy * (3 * x * x + 3 * x * dx + dx * dx);
        x += dx;
        y += dy;
    }
    if (a != 0) {
        m_nCenterY = int(double(sy) / double(3 * a) * step);
        m_nCenterX = int(-double(sx) / double(3 * a) * step);
    } else {
        m_bClosed = FALSE;
    }
    m_nArea = int(a >> 1);
    m_nPerimeter = int(diagonal * 1.4142 + 0.5 + straight);
    m_Polygon.m_ptCenter = CPoint(m_nCenterX, m_nCenterY);
}

int CKontur8::Smooth(int turns, int grade)
{
    if (turns < 1 || grade < 0 || m_nCount < 6 || m_nCount < 8 * grade - 15)
        return m_nCount;
    const int count = m_Chain.Smooth(turns, grade, m_nCount);
    m_nCount = count;
    if (m_Polygon.GetSize() < count + 1)
        m_Polygon.SetSize(count + 1);
    m_Polygon.ResetBounds();
    m_Polygon.CreateFromChain(m_Chain.View(count), count + 1);
    return count;
}
