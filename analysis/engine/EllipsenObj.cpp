/*
 * Implements three result objects: a shape assembled from contour segments, a curvature result and
 * an edge-scan result. Each supplies one table row through GetColumnTitles and GetText, so the
 * column numbers must keep the order of the titles. The first object owns its segments, widens its
 * rectangle as they arrive and passes drawing on to them. The curvature result can be drawn on a
 * device context or burnt into an image.
 */
#include "analysis/engine/EllipsenObj.h"

#include "analysis/engine/ObjectIds.h"
#include "platform/image/Device.h"
#include "platform/object/InvalidArgException.h"
#include "platform/xml/XMLArchive.h"

#include <cmath>

IMPLEMENT_SERIAL(CEllipsenObj, CObjDataBase, 1)
IMPLEMENT_SERIAL(CCurvatureObj, CObjDataBase, 1)
IMPLEMENT_SERIAL(CEdgeObj, CObjDataBase, 1)

CEllipsenObj::CEllipsenObj()
{
    m_ID = ObjectKind::EllipsenObj;
    // Bits 2, 3 and 8 to 10: area, form factor and mean colour in the column-mask numbering that
    // CFormThres uses.
    m_Type = 0x70C;
}

CEllipsenObj::~CEllipsenObj() = default;

// A null segment is ignored. One with an empty rectangle is still kept but stays out of the union,
// where its coordinates could stretch m_Rect; likewise an empty m_Rect is replaced, not joined.
// For example (10,10,20,20) joined with (5,12,18,30) gives (5,10,20,30).
void CEllipsenObj::AddSegment(CKonturSegment* segment)
{
    if (!segment)
        return;
    m_Segments.emplace_back(segment);
    const CRect& r = segment->m_Points.GetBoundingRect();
    if (r.IsRectEmpty())
        return;
    if (m_Rect.IsRectEmpty())
        m_Rect = r;
    else
        m_Rect = CRect(std::min(m_Rect.left, r.left), std::min(m_Rect.top, r.top), std::max(m_Rect.right, r.right),
                       std::max(m_Rect.bottom, r.bottom));
}

CKonturSegment* CEllipsenObj::GetSegment(int i) const
{
    if (i < 0 || i >= int(m_Segments.size()))
        AfxThrowInvalidArgException("segment index");
    return m_Segments[std::size_t(i)].get();
}

// GetSegment is called for its index check, which throws before anything changes. The release must
// come before the erase, since erasing a filled unique_ptr would delete the segment the caller
// receives. m_Rect is not shrunk.
CKonturSegment* CEllipsenObj::RemoveSegment(int i)
{
    GetSegment(i);
    CKonturSegment* s = m_Segments[std::size_t(i)].release();
    m_Segments.erase(m_Segments.begin() + i);
    return s;
}

void CEllipsenObj::AddSegmentEnds(const std::function<int(int)>& x, const std::function<int(int)>& y, int f, int n)
{
    // f is the first of n positions: f = 10 and n = 5 give last 14 and middle 12; with n = 4 the
    // middle rounds down to 11.
    const int last = f + n - 1;
    const int middle = f + (last - f) / 2;
    m_Points.emplace_back(x(f), f);
    m_Points.emplace_back(x(middle), middle);
    m_Points.emplace_back(x(last), last);
    m_Points.emplace_back(y(middle), middle);
}

BOOL CEllipsenObj::SampleSegmentPoints(int)
{
    // The sampling is computed as object measurement expects; nothing reads
    // the samples, so none are kept.
    std::vector<CPoint> samples;
    int n = m_Segments.size() > 1 ? 5 : 9;
    for (const auto& segment : m_Segments) {
        const int count = segment->m_Points.GetSize();
        if (count < 16)
            n = 5;
        // With fewer points than n, step would be 0 and the loop below would not end.
        if (count < n)
            continue;
        const int step = count / n;
        samples.push_back(segment->m_Points.GetAt(0));
        for (int k = 0; k < count; k += step)
            samples.push_back(segment->m_Points.GetAt(k));
    }
    return TRUE;
}

void CEllipsenObj::GetColumnTitles(QStringList& titles, DWORD) const
{
    AppendTitles(titles, {"Index", "Area[Units]", "Form", "Fit Quality", "Segments", "Red", "Green", "Blue", "Class"});
}

QString CEllipsenObj::GetText(int col) const
{
    switch (col) {
    case 0: return QStringLiteral("0");
    case 1: return QString::asprintf("%.3lf", GetArea());
    case 2: return QString::asprintf("%.2f", GetFormFactor());
    case 3: return QString::asprintf("%.4lf", double(m_fFitQuality));
    case 4: return QString::asprintf("%d", int(m_Segments.size()));
    // A COLORREF keeps red in the lowest byte: 0xFF8040 shows as red 64, green 128, blue 255.
    case 5: return QString::asprintf("%d", int(m_Color & 0xFF));
    case 6: return QString::asprintf("%d", int((m_Color >> 8) & 0xFF));
    case 7: return QString::asprintf("%d", int((m_Color >> 16) & 0xFF));
    case 8: return m_strClassName;
    default: return {};
    }
}

void CEllipsenObj::Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags) const
{
    if (!m_bHideSegments)
        for (const auto& s : m_Segments)
            s->Draw(dc, number, colours, label, flags);
    // Set last, because the segments are handed the same label and may change it.
    label = QString::asprintf("%d", number);
}

void CEllipsenObj::Serialize(CArchive& ar)
{
    CBaseObj::Serialize(ar);
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    if (CXMLArchiveNode* node = xml->GetCurrentNode()) {
        node->DataNodeDword(QStringLiteral("m_Color"), m_Color);
        // The rectangle goes through r so that the same call serves storing and loading;
        // afterwards m_Rect is rebuilt from whatever r then holds.
        int r[4] = {m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom};
        node->DataNodeIntBuffer(QStringLiteral("m_Rect"), r, 4);
        m_Rect = CRect(r[0], r[1], r[2], r[3]);
    }
    if (xml->IsLoading())
        SampleSegmentPoints(0);
}

CCurvatureObj::CCurvatureObj()
{
    m_ID = ObjectKind::CurvatureObj;
}

void CCurvatureObj::GetColumnTitles(QStringList& titles, DWORD) const
{
    AppendTitles(titles, {"Index", "Length", "Ends", "Curvature"});
}

QString CCurvatureObj::GetText(int col) const
{
    switch (col) {
    case 0: return QStringLiteral("0");
    case 1: return QString::asprintf("%d", int(m_fLength));
    case 2: return QString::asprintf("%d", m_Points.GetSize());
    case 3: return QString::asprintf("%f", double(m_fCurvature));
    default: return {};
    }
}

CCurvatureObj& CCurvatureObj::operator=(const CCurvatureObj& other)
{
    if (this == &other)
        return *this;
    m_ID = other.m_ID;
    m_Chain = other.m_Chain;
    m_Points.Copy(other.m_Points);
    m_fLength = other.m_fLength;
    m_fCurvature = other.m_fCurvature;
    m_ptCurrent = other.m_ptCurrent;
    // The source's own reference is not carried over: from curvature 45 and reference angle 90 the
    // copy gets 45 for both.
    m_fRefAngle = other.m_fCurvature;
    m_ptRef = other.m_ptCurrent;
    m_ptLineCentre[0] = other.m_ptLineCentre[0];
    m_ptLineCentre[1] = other.m_ptLineCentre[1];
    m_nHalfLength = other.m_nHalfLength;
    m_dLineAngle[0] = other.m_dLineAngle[0];
    m_dLineAngle[1] = other.m_dLineAngle[1];
    m_dLast = other.m_dLast;
    return *this;
}

void CCurvatureObj::Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD) const
{
    objdraw::RequireColours(colours, 3);
    label = QString::asprintf("%d", number);
    const LOGPEN old = dc->SelectPen(objdraw::Pen(colours[0]));
    m_Chain.Draw(dc);
    const std::vector<CPoint>& points = m_Points.Points();
    for (const CPoint& p : points)
        objdraw::Cross(dc, p.x, p.y, colours[1]);
    if (!points.empty()) {
        CPoint top = points.front();
        // The smallest y is the top: of (4,2), (9,2) and (5,7) the point (9,2) wins.
        for (const CPoint& p : points)
            if (p.y < top.y || (p.y == top.y && p.x > top.x))
                top = p;
        objdraw::Cross(dc, top.x, top.y, colours[2]);
    }
    // (0, 0) counts as no current point.
    if (m_ptCurrent.x != 0 || m_ptCurrent.y != 0)
        objdraw::Cross(dc, m_ptCurrent.x, m_ptCurrent.y, 0x00FFFF);
    dc->SelectPen(objdraw::Pen(colours[2]));
    for (int i = 0; i < 2; ++i)
        objdraw::AxisLine(dc, m_ptLineCentre[i].x, m_ptLineCentre[i].y, m_dLineAngle[i] * M_PI / 180.0,
                          double(m_nHalfLength));
    dc->SelectPen(old);
}

void CCurvatureObj::DrawDefault(CDC* dc, int number, QString& label) const
{
    ObjColours colours = {0x0000FF, 0xFF0000, 0x32FF00};
    Draw(dc, number, colours, label, 0);
}

void CCurvatureObj::MarkInImage(Device* image) const
{
    if (!image)
        return;
    m_Chain.DrawToImage(image, 0xFFFFFF);
    const int w = int(image->GetWidth());
    const int h = int(image->GetHeight());
    auto clear = [&](int x, int y) {
        // Each pixel is tested by itself, so a cross near the edge is clipped, not dropped. In an
        // image 100 wide, x may run from 1 to 98; a current point of (0, 0) leaves no mark, as
        // both arms lie on the border.
        if (x >= 1 && x < w - 1 && y >= 1 && y < h - 1)
            image->SetPixel(x, y, 0);
    };
    for (int d = -3; d <= 3; ++d) {
        clear(m_ptCurrent.x + d, m_ptCurrent.y);
        clear(m_ptCurrent.x, m_ptCurrent.y + d);
    }
}

CEdgeObj::CEdgeObj()
{
    m_ID = ObjectKind::EdgeObj;
}

CEdgeObj::~CEdgeObj() = default;

void CEdgeObj::GetColumnTitles(QStringList& titles, DWORD) const
{
    AppendTitles(titles, {"Index", "Punkte", "Gefundene Punkte", "Gültige Segmente", "Winkel Oberkante"});
}

QString CEdgeObj::GetText(int col) const
{
    switch (col) {
    case 0: return QStringLiteral("0");
    case 1: return QString::asprintf("%d", m_nScanPoints);
    case 2: return QString::asprintf("%d", int(m_FoundPoints.size()));
    case 3: {
        int valid = 0;
        for (const auto& s : m_Segments)
            valid += (s->m_dwFlags & 1) ? 1 : 0;
        return QString::asprintf("%d", valid);
    }
    // Radians to whole degrees, cut towards zero: 1.57 shows as 89°.
    case 4: return QString::asprintf("%d°", int(m_dTopAngle * 180.0 / M_PI));
    default: return {};
    }
}
