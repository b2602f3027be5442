/*
 * Presents a skeleton-measured object as table cells and as a drawing. The type bits decide which
 * columns exist: titles, texts and values all walk the same column list against m_Type, so a
 * column number means the same in all three. Lengths and widths are stored in pixels and come out
 * through the getters, which apply the scale factor. The setters fill chain, length and width,
 * while tips, nodes and total length are public members written directly.
 */
#include "analysis/engine/SkelData.h"

#include "analysis/engine/ObjectIds.h"
#include "data/engine/NumberFormat.h"

#include <cmath>

IMPLEMENT_SERIAL(CSkelData, CObjData, 1)

CSkelData::CSkelData()
{
    m_Type = 0x600030;
}

CSkelData::~CSkelData() = default;

void CSkelData::SetSkeleton(const CChain8& chain, int length, int width)
{
    m_Chain = chain;
    m_nLength = length;
    m_nWidth = width;
}

// Halves round away from zero: 12.5 is stored as 13.
void CSkelData::SetSkeletonLength(double length)
{
    m_nLength = int(std::lround(length));
}

namespace {
namespace SM = ObjectColumnMask;

// The order here is the column order of the table and the index into the two arrays below, so a
// new kind needs its title and its bit at the same place.
enum SkelColumn { SkIndex, SkPosX, SkPosY, SkLength, SkTotal, SkWidth, SkTips, SkNodes, SkRect, SkCurv, SkBorder, SkClass, SkCount };

const char* const kSkelTitles[SkCount] = {"Index", "PosX", "PosY", "Length", "Tot.Length", "Width", "Tips", "Nodes",
                                          "Rect(width,height)", "Curvature", "Border", "Class"};
const DWORD kSkelBits[SkCount] = {0, SM::PosX, SM::PosY, SM::Length, SM::TotalLength, SM::Width, SM::Tips,
                                  SM::Nodes, SM::Rect, SM::Curvature, SM::Border, SM::Class};

// Counts col down over the kinds present in mask and returns the one at which it reaches 0, or -1
// past the end. With just the Length and Width bits set, column 2 passes Index (2 to 1) and Length
// (1 to 0) and yields SkWidth. Index has no bit and is present under any mask.
int SkelColumnKind(int col, DWORD mask)
{
    if (col < 0)
        return -1;
    for (int kind = 0; kind < SkCount; ++kind)
        if ((kind == SkIndex || (mask & kSkelBits[kind])) && col-- == 0)
            return kind;
    return -1;
}
} // namespace

// Like every measured object, the columns follow the type bits.
void CSkelData::GetColumnTitles(QStringList& titles, DWORD) const
{
    // Same order and same test as SkelColumnKind, so title n heads the cell that GetText(n)
    // returns.
    for (int kind = 0; kind < SkCount; ++kind)
        if (kind == SkIndex || (m_Type & kSkelBits[kind]))
            titles.append(QString::fromUtf8(kSkelTitles[kind]));
}

QString CSkelData::GetText(int col) const
{
    switch (SkelColumnKind(col, m_Type)) {
    case SkIndex: return QStringLiteral("0");
    case SkPosX: return QString::asprintf("%d", m_ptCentroid.x);
    case SkPosY: return QString::asprintf("%d", m_ptCentroid.y);
    case SkLength: return FormatDouble(GetLength());
    case SkTotal: return FormatDouble(double(m_nTotalLength));
    case SkWidth: return FormatDouble(GetWidth());
    case SkTips: return QString::asprintf("%d", GetTipCount());
    case SkNodes: return QString::asprintf("%d", GetNodeCount());
    case SkRect: return QString::asprintf("%d,%d", m_Rect.Width(), m_Rect.Height());
    case SkCurv: return FormatDouble(GetExtra());
    case SkBorder: return GetHitBoundary() ? QStringLiteral("True") : QStringLiteral("False");
    case SkClass: return m_strClassName;
    default: return {};
    }
}

CVariant CSkelData::GetValue(int col) const
{
    switch (SkelColumnKind(col, m_Type)) {
    case SkIndex: return CVariant(LONG(0));
    case SkPosX: return CVariant(LONG(m_ptCentroid.x));
    case SkPosY: return CVariant(LONG(m_ptCentroid.y));
    case SkLength: return CVariant(GetLength());
    case SkTotal: return CVariant(double(m_nTotalLength));
    case SkWidth: return CVariant(GetWidth());
    case SkTips: return CVariant(short(GetTipCount()));
    case SkNodes: return CVariant(short(GetNodeCount()));
    // Two numbers do not fit one numeric value, so the rectangle is handed out as its text.
    case SkRect: return CVariant(GetText(col));
    case SkCurv: return CVariant(double(GetExtra()));
    case SkBorder: return CVariant(short(GetHitBoundary()));
    case SkClass: return CVariant(m_strClassName);
    default: return {};
    }
}

void CSkelData::CopyFrom(const CObjData& src)
{
    CObjData::CopyFrom(src);
    // With a source of another type only the base class copy runs, and lengths, tips and nodes
    // here keep their values.
    if (const auto* other = dynamic_cast<const CSkelData*>(&src)) {
        m_nLength = other->m_nLength;
        m_nWidth = other->m_nWidth;
        m_Tips = other->m_Tips;
        m_Nodes = other->m_Nodes;
    }
}

void CSkelData::Serialize(CArchive&)
{
    // A skeleton object leaves nothing in a stored list.
}

void CSkelData::Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags)
{
    // Before an entry of colours is read, RequireColours is called with a count that includes it.
    objdraw::RequireColours(colours, 3);
    label = QString::asprintf("%d", number);
    if (flags & 1)
        DrawNumberedCross(dc, m_ptCentroid.x, m_ptCentroid.y, label, colours[2]);
    if (flags & 64) {
        objdraw::RequireColours(colours, 4);
        for (const CPoint& p : m_Tips)
            objdraw::Cross(dc, p.x, p.y, colours[3]);
    }
    if (flags & 128) {
        objdraw::RequireColours(colours, 5);
        for (const CPoint& p : m_Nodes)
            objdraw::Cross(dc, p.x, p.y, colours[4]);
    }
    // (0, 0) stands for no curvature point; the cross depends on no flag.
    if (m_ptCurvature.x != 0 || m_ptCurvature.y != 0)
        objdraw::Cross(dc, m_ptCurvature.x, m_ptCurvature.y, 0xFFFFFF);
    if (flags & 2) {
        // The previous pen goes back into the caller's device context after the chain.
        const LOGPEN old = dc->SelectPen(objdraw::Pen(ContourColour(colours)));
        m_Chain.Draw(dc);
        dc->SelectPen(old);
    }
    if (flags & 8)
        objdraw::MinRect(dc, m_MinRect);
}
