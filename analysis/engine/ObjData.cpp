/*
 * Derives an object's measures from stored pixel values, fills the object from a measured contour,
 * and presents it as table columns. SetFromContour supplies the chain that ComputeHull later turns
 * into the hull area, which GetConvexity divides by. Titles, texts and values all select their
 * columns through the same presence test on m_Type, so a column number means the same in each
 * until m_Type changes.
 */
#include "analysis/engine/ObjData.h"

#include "analysis/engine/Kontur.h"
#include "analysis/engine/Kontur8.h"
#include "analysis/engine/ObjectIds.h"
#include "data/engine/NumberFormat.h"
#include "image/engine/ContourOps.h"

#include <cmath>
#include <new>

IMPLEMENT_SERIAL(CObjData, CObjDataBase, 1)

CObjData::CObjData()
{
    m_ID = ObjectKind::ObjData;
}

CObjData::~CObjData() = default;

double CObjData::GetArea() const
{
    // The factor applies once per dimension: area 500 with holes of 20 at factor 0.5 gives 480 ×
    // 0.25 = 120.
    const double f = Factor();
    return double(m_lArea - m_lHoleArea) * f * f;
}

double CObjData::GetLength() const
{
    // Empty slots and results of other kinds are skipped; the first match wins.
    for (const auto& result : m_Results)
        if (result && result->IsKindOf(RUNTIME_CLASS(CScanRayResult3)))
            return static_cast<const CScanRayResult3*>(result.get())->GetLength();
    return m_MinRect.width * Factor();
}

double CObjData::GetWidth() const
{
    // The rectangle's height is the object's width, because its width already serves as the
    // length.
    return m_MinRect.height * Factor();
}

double CObjData::GetRoundness() const
{
    // A zero height with a non-zero width would divide by zero.
    if (m_MinRect.width == 0.0 || m_MinRect.height == 0.0)
        return 0.0;
    // Both sides are in pixels, so the calibration factor would cancel out: 40 by 20 gives 2.0, a
    // square 1.0.
    return m_MinRect.width / m_MinRect.height;
}

double CObjData::GetConvexity() const
{
    // Avoids a division by zero before ComputeHull has run. Holes are not subtracted from the
    // ratio, so 80 inside a hull of 100 gives 0.8 with or without them.
    if (m_lHullArea == 0)
        return 1.0;
    return std::fabs(double(m_lArea) / double(m_lHullArea));
}

double CObjData::GetTailLength() const
{
    return double(m_Tail.m_fValue1) * Factor();
}

double CObjData::GetMovement() const
{
    // acos(0.5) is π/3, so p is π, the period of an undirected axis. A tail angle of 3.0 folds to
    // about -0.14; with orientation 0.1 the result is about 0.24.
    const double p = 3.0 * std::acos(0.5);
    double a = m_Tail.m_fValue2;
    while (a > p / 2)
        a -= p;
    return std::fabs(double(m_fOrientation) - a);
}

void CObjData::SetFromContour(const CKontur& contour)
{
    // The same count limits chain and polygon, keeping codes and points in step. Hull, hole area
    // and rotated rectangle are left as they were, so ComputeHull has to be called after this to
    // match the new chain.
    const int n = contour.m_nCount;
    m_lArea = contour.m_nArea;
    m_FF = float(CalcFormFactor(contour.m_nArea, contour.m_nPerimeter));
    m_Chain.CopyFirst(contour.GetChain(), n);
    m_Polygon.CopyPoints(contour.m_Polygon, n);
    m_ptCentroid = CPoint(contour.m_nCenterX, contour.m_nCenterY);
    m_Rect = contour.m_Polygon.GetBoundingRect();
    m_ContourColor = contour.m_crMean;
}

void CObjData::AddHole(const CChain8& chain, long area)
{
    try {
        auto hole = std::make_unique<CChain8>(chain);
        // With no chains stored, any hole area still held belongs to no hole in the list and would
        // distort the new sum.
        if (m_HoleChains.empty())
            m_lHoleArea = 0;
        m_HoleChains.push_back(std::move(hole));
    } catch (const std::bad_alloc&) {
        return; // the new chain is freed, the object unchanged
    }
    // Reached only once the chain is in the list, so a failed allocation adds no area without its
    // chain. Holes of 20 and 15 sum to 35.
    m_lHoleArea += LONG(area);
}

void CObjData::ComputeHull()
{
    // The outline is rebuilt from the chain, not taken from m_Polygon, so the chain must be filled
    // first.
    const CRPolygon outline{ChainCodeView(m_Chain)};
    std::vector<CPoint> hull;
    GetConvexHull(outline.Points(), hull);
    // Without hull points the previous hull chain and area stay in place.
    if (hull.empty())
        return;
    const CRPolygon ring(hull);
    // The hull chain has to be set before the measuring contour is built from it; the area is then
    // taken from that chain code.
    m_HullChain.SetFromPoints(ring);
    CKontur8 measured(ring, m_HullChain);
    measured.MeasureChainCode();
    m_lHullArea = measured.m_nArea;
}

void CObjData::AddMember(CObjData* member)
{
    (void)member; // plain objects have no members
}

// ---- columns ----

namespace {
namespace M = ObjectColumnMask;

// The order here is the column order on screen and also the index into kObjTitles, so a new column
// must go at the same position in both.
enum ObjColumn {
    ColIndex, ColPosX, ColPosY, ColArea, ColForm, ColLength, ColWidth, ColRoundness, ColRed, ColGreen, ColBlue,
    ColHomogeneity, ColConvexity, ColNuclei, ColNC, ColCurvature, ColHoles, ColTail, ColBorder, ColRect, ColClass,
    ColCount
};

const char* const kObjTitles[ColCount] = {"Index", "PosX", "PosY", "Area[Units]", "Form", "Length", "Width",
                                          "Roundness", "Red", "Green", "Blue", "Homogenity", "Convexity", "Nuclei",
                                          "N/C", "Curvature", "Holes", "Tail/Moving", "Border",
                                          "Rect(width,height)", "Class"};

bool ObjColumnPresent(int kind, DWORD mask)
{
    switch (kind) {
    case ColIndex: return true;
    case ColPosX: return mask & M::PosX;
    case ColPosY: return mask & M::PosY;
    case ColArea: return mask & M::Area;
    case ColForm: return mask & M::Form;
    case ColLength: return mask & M::Length;
    case ColWidth: return mask & M::Width;
    // A ratio needs both sides, so one of the two bits alone does not show the column.
    case ColRoundness: return (mask & (M::Length | M::Width)) == (M::Length | M::Width);
    // The three channels share one test and therefore appear or vanish together; any bit of
    // M::Colours is enough.
    case ColRed:
    case ColGreen:
    case ColBlue: return mask & M::Colours;
    case ColHomogeneity: return mask & M::Homogeneity;
    case ColConvexity: return mask & M::Convexity;
    case ColNuclei: return mask & M::Nuclei;
    case ColNC: return mask & M::NC;
    case ColCurvature: return mask & M::Curvature;
    case ColHoles: return mask & M::Holes;
    case ColTail: return mask & M::Tail;
    case ColBorder: return mask & M::Border;
    case ColRect: return mask & M::Rect;
    case ColClass: return mask & M::Class;
    default: return false;
    }
}

// The kind of the col-th present column; -1 past the last.
int ObjColumnKind(int col, DWORD mask)
{
    if (col < 0)
        return -1;
    // col counts down only on present columns, since && skips the decrement otherwise. With just
    // the Area and Width bits set, col 0 is Index, 1 is Area, 2 is Width, and 3 runs off the end
    // to -1.
    for (int kind = 0; kind < ColCount; ++kind)
        if (ObjColumnPresent(kind, mask) && col-- == 0)
            return kind;
    return -1;
}

QString TrueFalse(BOOL v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

// The columns are the object's own (its type bits), whatever the table
// passes as mask: a table's mask is its row mode.
void CObjData::GetColumnTitles(QStringList& titles, DWORD) const
{
    for (int kind = 0; kind < ColCount; ++kind)
        if (ObjColumnPresent(kind, m_Type))
            titles.append(QString::fromUtf8(kObjTitles[kind]));
}

QString CObjData::GetText(int col) const
{
    switch (ObjColumnKind(col, m_Type)) {
    // A fixed zero, not m_Index; GetValue does the same.
    case ColIndex: return QStringLiteral("0");
    case ColPosX: return QString::asprintf("%d", GetCentroid().x);
    case ColPosY: return QString::asprintf("%d", GetCentroid().y);
    case ColArea: return FormatDouble(GetArea());
    case ColForm: return QString::asprintf("%.2f", double(m_FF));
    case ColLength: return FormatDouble(GetLength());
    case ColWidth: return FormatDouble(GetWidth());
    case ColRoundness: return QString::asprintf("%.2lf", GetRoundness());
    // The colour is packed with red in the low byte, then green, then blue.
    case ColRed: return QString::asprintf("%d", int(m_MeanColor & 0xFF));
    case ColGreen: return QString::asprintf("%d", int((m_MeanColor >> 8) & 0xFF));
    case ColBlue: return QString::asprintf("%d", int((m_MeanColor >> 16) & 0xFF));
    case ColHomogeneity: return QString::asprintf("%.2lf", m_dHomogeneity);
    case ColConvexity: return QString::asprintf("%.2lf", GetConvexity());
    case ColNuclei: return QString::asprintf("%d", int(m_wNuclei));
    case ColNC: return QString::asprintf("%.2f", double(m_fNC));
    case ColCurvature:
        // Zero counts as no curvature. Otherwise m_fCurvature2 comes first in the text, and it is
        // also the one GetValue returns.
        if (m_fCurvature == 0.0f)
            return QStringLiteral("-");
        return QString::asprintf("%.2f,%.2f", double(m_fCurvature2), double(m_fCurvature));
    case ColHoles: return QString::asprintf("%d", int(m_HoleChains.size()));
    case ColTail:
        // The order of these tests matters: moving hides any tail state, and the figures appear
        // only for a tail that was also measured. The angle is the deviation from GetMovement in
        // degrees, so 0.5 rad prints as 28.65.
        if (m_nMoving == 2)
            return QStringLiteral("Moving");
        if (m_bTail == 0)
            return QStringLiteral("False");
        if (m_bTailMeasured == 0)
            return QStringLiteral("True");
        return QString::asprintf("Len:%.2lf Ang:%.2lf°", GetTailLength(), GetMovement() * 180.0 / M_PI);
    case ColBorder: return TrueFalse(GetHitBoundary());
    case ColRect: return QString::asprintf("%d,%d", m_Rect.Width(), m_Rect.Height());
    case ColClass: return m_strClassName;
    default: return {};
    }
}

CVariant CObjData::GetValue(int col) const
{
    // Unlike GetText this keeps raw numbers without formatting. The tail column gives only the
    // m_bTail flag, and the rectangle column has no case, so it yields a default variant just as
    // an absent column does.
    switch (ObjColumnKind(col, m_Type)) {
    case ColIndex: return CVariant(LONG(0));
    case ColPosX: return CVariant(LONG(GetCentroid().x));
    case ColPosY: return CVariant(LONG(GetCentroid().y));
    case ColArea: return CVariant(GetArea());
    case ColForm: return CVariant(m_FF);
    case ColLength: return CVariant(GetLength());
    case ColWidth: return CVariant(GetWidth());
    case ColRoundness: return CVariant(GetRoundness());
    case ColRed: return CVariant(BYTE(m_MeanColor & 0xFF));
    case ColGreen: return CVariant(BYTE((m_MeanColor >> 8) & 0xFF));
    case ColBlue: return CVariant(BYTE((m_MeanColor >> 16) & 0xFF));
    case ColHomogeneity: return CVariant(m_dHomogeneity);
    case ColConvexity: return CVariant(GetConvexity());
    case ColNuclei: return CVariant(short(m_wNuclei));
    case ColNC: return CVariant(m_fNC);
    case ColCurvature: return CVariant(m_fCurvature2);
    case ColHoles: return CVariant(short(m_HoleChains.size()));
    case ColTail: return CVariant(short(m_bTail));
    case ColBorder: return CVariant(short(GetHitBoundary()));
    case ColClass: return CVariant(m_strClassName);
    default: return {};
    }
}
