#include "image/engine/AOIEllipse.h"

#include "image/engine/LineRaster.h"
#include "platform/archive/Archive.h"
#include "platform/object/InvalidArgException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CAOIEllipse, CAOI2, VERSIONABLE_SCHEMA | 6)

namespace {
// Largest diameter a stored ellipse may claim.
constexpr DWORD kMaxDiameter = 65535;
} // namespace

CAOIEllipse::CAOIEllipse()
{
    m_nType = AOI_ELLIPSE;
}

void CAOIEllipse::BuildSpans()
{
    m_Spans.RemoveAll();
    const int dx = m_nDiameterX;
    const int dy = m_nDiameterY;
    if (dx <= 0 || dy <= 0)
        return;
    const double A = double(dx) * dx * 0.25;
    const double B = double(dy - 1) * (dy - 1) * 0.25;
    const double cy = (dy - 1) / 2.0;
    const int cx = dx / 2;
    for (int r = 0; r < dy; ++r) {
        const double d = r - cy;
        // A vertical diameter of 1 has B = 0: its one row is the middle row
        // and spans the full width, the formula's limit.
        const double inner = d == 0.0 ? 0.0 : A * d * d / B;
        const double radicand = std::max(0.0, A - inner);
        const int h = int(std::sqrt(radicand) + 0.5);
        m_Spans.Add(CPoint(std::max(0, cx - h), r));
        m_Spans.Add(CPoint(std::min(dx - 1, cx + h), r));
    }
}

int CAOIEllipse::SpanRow(int y) const
{
    const int r = y - m_y;
    if (r < 0 || 2 * r + 1 >= m_Spans.GetSize())
        AfxThrowInvalidArgException("Row outside the ellipse");
    return r;
}

bool CAOIEllipse::HasRow(int y) const
{
    const int r = y - m_y;
    return r >= 0 && 2 * r + 1 < m_Spans.GetSize();
}

int CAOIEllipse::GetRowStart(int y) const
{
    return m_Spans.GetAt(2 * SpanRow(y)).x + m_x;
}

int CAOIEllipse::GetRowEnd(int y) const
{
    return m_Spans.GetAt(2 * SpanRow(y) + 1).x + m_x;
}

void CAOIEllipse::SetEllipse(int cx, int cy, int rx, int ry)
{
    m_x = cx - rx;
    m_y = cy - ry;
    m_nWidth = m_nDiameterX = 2 * rx;
    m_nHeight = m_nDiameterY = 2 * ry;
    BuildSpans();
}

void CAOIEllipse::SetFromCorners(int x1, int y1, int x2, int y2)
{
    SetRectFromPoints(x1, y1, x2, y2);
    if (m_nWidth > 2 && m_nHeight > 2) {
        m_nDiameterX = m_nWidth;
        m_nDiameterY = m_nHeight;
        BuildSpans();
    } else {
        m_nWidth = m_nHeight = 0;
        m_Spans.RemoveAll();
    }
}

void CAOIEllipse::Copy(const CAOIEllipse& other)
{
    CAOI::Copy(other);
    m_nDiameterX = other.m_nDiameterX;
    m_nDiameterY = other.m_nDiameterY;
    BuildSpans();
    // Unrotated spans under a turned box would answer rows the box does not
    // have: turn them again, as loading does.
    if (m_dAngle != 0.0) {
        const double angle = m_dAngle;
        m_dAngle = 0.0;
        SetAngle(angle);
    }
}

int CAOIEllipse::MoveResize(int x, int y, int width, int height, const CRect& clip, int flags)
{
    const int oldWidth = m_nWidth;
    const int oldHeight = m_nHeight;
    const int result = CAOI::MoveResize(x, y, width, height, clip, flags);
    // Only a size this call changed becomes the diameters: the box of a
    // turned ellipse differs from them and stays turned when it is moved.
    if (m_nWidth != oldWidth || m_nHeight != oldHeight) {
        m_nDiameterX = m_nWidth;
        m_nDiameterY = m_nHeight;
        BuildSpans();
    }
    return result;
}

void CAOIEllipse::SetAngle(double angle)
{
    if (m_dAngle != 0.0)
        BuildSpans();
    m_dAngle = angle;
    const int rows = m_Spans.GetSize() / 2;
    if (rows == 0)
        return;

    // The outline: row starts top to bottom, then row ends bottom to top.
    std::vector<CPoint> outline;
    outline.reserve(std::size_t(2 * rows));
    for (int r = 0; r < rows; ++r)
        outline.push_back(m_Spans.GetAt(2 * r));
    for (int r = rows - 1; r >= 0; --r)
        outline.push_back(m_Spans.GetAt(2 * r + 1));

    const int cx = m_nDiameterX / 2;
    const int cy = m_nDiameterY / 2;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (CPoint& p : outline) {
        const int u = p.x - cx;
        const int v = p.y - cy;
        p = CPoint(int(c * u + s * v + 0.5) + cx, int(c * v - s * u + 0.5) + cy);
    }

    // Every row between two outline points gets a point; the closing pair
    // (last, first) is left as it is.
    std::vector<CPoint> filled;
    filled.reserve(outline.size() * 2);
    CLineRaster line;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        filled.push_back(outline[i]);
        if (i + 1 < outline.size() && std::abs(outline[i + 1].y - outline[i].y) > 1) {
            line.Create(outline[i].x, outline[i].y, outline[i + 1].x, outline[i + 1].y);
            const auto& pts = line.GetPoints();
            for (std::size_t k = 1; k + 1 < pts.size(); ++k)
                filled.push_back(pts[k]);
        }
    }
    std::sort(filled.begin(), filled.end(),
              [](const CPoint& a, const CPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });

    int minX = filled.front().x, maxX = minX;
    const int minY = filled.front().y, maxY = filled.back().y;
    for (const CPoint& p : filled) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    m_Spans.RemoveAll();
    for (std::size_t i = 0; i < filled.size();) {
        std::size_t j = i;
        while (j + 1 < filled.size() && filled[j + 1].y == filled[i].y)
            ++j;
        m_Spans.Add(CPoint(filled[i].x - minX, filled[i].y - minY));
        m_Spans.Add(CPoint(filled[j].x - minX, filled[j].y - minY));
        i = j + 1;
    }
    m_nWidth = maxX - minX + 1;
    m_nHeight = maxY - minY + 1;
}

void CAOIEllipse::GetOutline(std::vector<CPoint>& points) const
{
    points.clear();
    const int rows = m_Spans.GetSize() / 2;
    for (int r = 1; r < rows; ++r)
        points.emplace_back(m_Spans.GetAt(2 * r).x + m_x, r + m_y);
    for (int r = rows - 1; r >= 0; --r)
        points.emplace_back(m_Spans.GetAt(2 * r + 1).x + m_x, r + m_y);
}

void CAOIEllipse::Serialize(CArchive& ar)
{
    CAOI2::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteClass(GetRuntimeClass());
        ar << DWORD(m_nDiameterX) << DWORD(m_nDiameterY);
        return;
    }
    UINT schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CAOIEllipse), &schema);
    if (schema >= 2) {
        DWORD dx = 0, dy = 0;
        ar >> dx >> dy;
        if (dx > kMaxDiameter || dy > kMaxDiameter)
            throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                    QStringLiteral("ellipse %1 x %2").arg(dx).arg(dy));
        m_nDiameterX = int(dx);
        m_nDiameterY = int(dy);
    }
    BuildSpans();
    if (m_dAngle != 0.0) {
        const double angle = m_dAngle;
        m_dAngle = 0.0;
        SetAngle(angle);
    }
    // Every row of the stored box must be a row of the ellipse, or its area
    // and inside test would run off the spans.
    if (m_nHeight > 0 && !HasRow(m_y + m_nHeight - 1))
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                QStringLiteral("ellipse region of %1 rows with %2 rows of spans")
                                    .arg(m_nHeight)
                                    .arg(m_Spans.GetSize() / 2));
    CheckSpansInBox(ar, QStringLiteral("ellipse"));
}
