/*
 * Keeps a ring as two ellipses inside one box and answers row queries by combining them. The box,
 * both ellipses and the ring width have to agree, so SetFromCorners, MoveResize and Serialize each
 * update the box first and then the two ellipses. The span methods read only the ellipses.
 */
#include "image/engine/AOIRing.h"

#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CAOIRing, CAOI2, VERSIONABLE_SCHEMA | 6)

namespace {
// Keeps twice the width, as MoveResize needs it, far inside the range of int.
constexpr DWORD kMaxRingWidth = 65535;
} // namespace

CAOIRing::CAOIRing()
{
    m_nType = AOI_RING;
}

BOOL CAOIRing::GetSpanStart(int n, int y, int& x) const
{
    if (n == 0) {
        x = m_Outer.GetRowStart(y);
        return TRUE;
    }
    if (n == 1 && m_Inner.HasRow(y)) {
        x = m_Inner.GetRowEnd(y);
        return TRUE;
    }
    return FALSE;
}

BOOL CAOIRing::GetSpanEnd(int n, int y, int& x) const
{
    if (n == 0) {
        // With an outer row of 10..50 and a hole of 20..40, the spans are 10..20 and 40..50. A row
        // above or below the hole has the single span 10..50.
        x = m_Inner.HasRow(y) ? m_Inner.GetRowStart(y) : m_Outer.GetRowEnd(y);
        return TRUE;
    }
    if (n == 1 && m_Inner.HasRow(y)) {
        x = m_Outer.GetRowEnd(y);
        return TRUE;
    }
    return FALSE;
}

void CAOIRing::SetFromCorners(int x1, int y1, int x2, int y2)
{
    SetRectFromPoints(x1, y1, x2, y2);
    if (m_nWidth >= 2 && m_nHeight >= 2) {
        const int d = m_nRingWidth;
        m_Outer.SetFromCorners(x1, y1, x2, y2);
        m_Inner.SetFromCorners(x1 + d, y1 + d, x2 - d, y2 - d);
    } else {
        // A box under 2 pixels either way becomes empty; the ellipses keep their former shape.
        m_nWidth = m_nHeight = 0;
    }
}

int CAOIRing::MoveResize(int x, int y, int width, int height, const CRect& clip, int flags)
{
    // The result describes the box alone; what the two ellipses return is not used.
    const int result = CAOI::MoveResize(x, y, width, height, clip, flags);
    const int d = m_nRingWidth;
    m_Outer.MoveResize(x, y, width, height, clip, flags);
    // The hole is inset by d on both sides, hence 2 * d off each size: width 100 with d = 4 leaves
    // 92.
    m_Inner.MoveResize(x + d, y + d, width - 2 * d, height - 2 * d, clip, flags);
    return result;
}

void CAOIRing::Serialize(CArchive& ar)
{
    CAOI2::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteClass(GetRuntimeClass());
        ar << DWORD(m_nRingWidth);
    } else {
        UINT schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CAOIRing), &schema);
        // Data of schema 1 or lower holds no ring width, so the member keeps the value it had.
        if (schema >= 2) {
            DWORD width = 0;
            ar >> width;
            // Tested while still unsigned, so a huge stored value cannot turn into a negative int.
            if (width > kMaxRingWidth)
                throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                        QStringLiteral("ring width %1").arg(width));
            m_nRingWidth = int(width);
        }
    }
    // Outer before inner is the stored order, for writing and reading alike; swapping them would
    // exchange the ellipses of existing data.
    m_Outer.Serialize(ar);
    m_Inner.Serialize(ar);
    // The ring answers its rows through the outer ellipse, so every row of
    // its stored box must be one of the outer ellipse's; the hole is only
    // asked for rows it has.
    if (ar.IsLoading() && m_nHeight > 0 && !(m_Outer.HasRow(m_y) && m_Outer.HasRow(m_y + m_nHeight - 1)))
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                QStringLiteral("ring region of %1 rows at row %2 around an ellipse of %3 rows at row %4")
                                    .arg(m_nHeight)
                                    .arg(m_y)
                                    .arg(m_Outer.m_nHeight)
                                    .arg(m_Outer.m_y));
    // Comes last because the spans depend on both ellipses being loaded.
    if (ar.IsLoading())
        CheckSpansInBox(ar, QStringLiteral("ring"));
}
