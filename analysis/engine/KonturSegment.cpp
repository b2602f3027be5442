/*
 * Describes one piece of a contour by its points, angles and curvature, and offers it as table
 * text, drawing and XML data. Angles are kept in radians and turned into whole degrees only for
 * display. FindStraightRuns reads the curvature and leaves index pairs that Draw later uses to
 * look up points, so curvature and points must match index for index. ContainsAngleRange and
 * IsNear compare two segments, and GrowProbe places a small circle beside the contour and has it
 * grown in the image.
 */
#include "analysis/engine/KonturSegment.h"

#include "analysis/engine/ObjectIds.h"
#include "data/engine/NumberFormat.h"
#include "image/engine/AOIEllipse.h"
#include "platform/xml/XMLArchive.h"

#include <cmath>

IMPLEMENT_SERIAL(CKonturSegment, CObjDataBase, 1)

CKonturSegment::CKonturSegment()
{
    m_ID = ObjectKind::KonturSegment;
}

CKonturSegment::~CKonturSegment() = default;

double CKonturSegment::GetLength() const
{
    // Counts points, not distances, so a diagonal step weighs the same as a straight one: 200
    // points at a factor of 0.5 give 100.
    return m_Points.GetSize() * Factor();
}

void CKonturSegment::GetColumnTitles(QStringList& titles, DWORD) const
{
    // The order is tied to the case numbers in GetText: the title at position n heads the text of
    // case n, so both must change together.
    AppendTitles(titles, {"Index", "Length", "Angle Range", "Sehne", "Angle Open", "Length", "RectSize", "Type",
                          "CurvMax", "CurvMean", "Roughness"});
}

namespace {
int WholeDegrees(double radians)
{
    // The cast cuts toward zero instead of rounding: 1.55 rad is 88.8 degrees and shows as 88.
    return int(radians * 180.0 / M_PI);
}
} // namespace

QString CKonturSegment::GetText(int col) const
{
    switch (col) {
    case 0: return QStringLiteral("0");
    case 1: return FormatDouble(GetLength());
    case 2: return QString::asprintf("%d-%d", WholeDegrees(m_dStartAngle), WholeDegrees(m_dEndAngle));
    case 3: return QString::asprintf("%d", WholeDegrees(m_dChordAngle));
    case 4: return QString::asprintf("%d", WholeDegrees(m_dOpenAngle));
    case 5: return QString::asprintf("%d", m_nLength2);
    case 6: {
        const CRect& r = m_Points.GetBoundingRect();
        return QString::asprintf("%d,%d", r.Width(), r.Height());
    }
    case 7: return m_nType == 0 ? QStringLiteral("Straight") : m_nType == 1 ? QStringLiteral("Convex") : QStringLiteral("Concav");
    case 8:
        // An index outside the curvature array, such as -1, leaves the cell empty.
        if (m_nMaxIndex < 0 || m_nMaxIndex >= m_Curvature.GetSize())
            return {};
        return QString::asprintf("%f", m_Curvature.GetY(m_nMaxIndex));
    case 9: return QString::asprintf("%f", double(float(m_dMeanCurvature)));
    case 10: return QString::asprintf("%lf", m_dRoughness);
    default: return {};
    }
}

CPoint CKonturSegment::GetExtremePoint(int i) const
{
    if (i < 0 || i >= int(m_ExtremePoints.size()))
        return {};
    return m_ExtremePoints[std::size_t(i)];
}

BOOL CKonturSegment::ContainsAngleRange(const CKonturSegment& other) const
{
    if (&other == this)
        return FALSE;
    const double s = m_dStartAngle;
    const double e = m_dEndAngle;
    if (s < e) {
        // Only the two ends of the other range are tested, with a margin of one percent of each
        // limit: a range of 1.0 to 2.0 accepts 0.99 to 2.02.
        auto inside = [&](double a) { return a >= 0.99 * s && a <= 1.01 * e; };
        return inside(other.m_dStartAngle) && inside(other.m_dEndAngle);
    }
    // A start that is not below the end means the range runs through zero, so one side is enough:
    // from 5.5 to 0.5, the angles 6.0 and 0.2 pass and 3.0 does not.
    auto inWrapped = [&](double a) { return a >= s || a <= e; };
    return inWrapped(other.m_dStartAngle) && inWrapped(other.m_dEndAngle);
}

BOOL CKonturSegment::IsNear(const CKonturSegment& other, double maxDist) const
{
    if (&other == this)
        return FALSE;
    const CPoint a = RefEnd();
    const CPoint b = other.RefEnd();
    // A reference end at (0, 0) counts as not set, so such a segment is near nothing.
    if ((a.x == 0 && a.y == 0) || (b.x == 0 && b.y == 0))
        return FALSE;
    return std::hypot(double(a.x - b.x), double(a.y - b.y)) <= maxDist;
}

void CKonturSegment::GrowProbe(Device* image, const ISegThresTests* threshold, const CRect* imageRect)
{
    m_nProbeRadius = 4;
    CPoint origin = RefEnd();
    double angle = m_dRefAngle;
    // An index other than -1 moves the probe from the reference end to that contour point, with
    // the angle belonging to it; the index must then be valid in m_Points.
    if (m_nIndex != -1 && m_Points.GetSize() > 0) {
        origin = m_Points.GetPoint(m_nIndex);
        angle = m_dExtremeAngle;
    }
    // Sine is subtracted because y grows downward in the image: from (50, 50) at a quarter turn
    // the centre becomes (50, 46). With radius 4, the starting circle just reaches back to its
    // origin.
    m_ptProbe = CPoint(origin.x + int(std::lround(4.0 * std::cos(angle))),
                       origin.y - int(std::lround(4.0 * std::sin(angle))));
    CAOIEllipse circle;
    circle.SetEllipse(m_ptProbe.x, m_ptProbe.y, m_nProbeRadius, m_nProbeRadius);
    circle.GrowInscribedCircle(&m_ptProbe, image, threshold, imageRect);
}

// Collects stretches of low curvature as inclusive index pairs, appended to those already in
// m_StraightRuns. A run opens below t / 2 but survives values up to t, and tolerates one outlier.
// With t = 10 and minPoints = 5, a run opened at 3 with outliers at 9 and 14 closes at 14 - 2 =
// 12, and (3, 12) is stored because 9 >= 5.
void CKonturSegment::FindStraightRuns(int minPoints, double t)
{
    const int n = m_Curvature.GetSize();
    if (n <= minPoints)
        return;
    double sum = 0.0;
    bool inRun = false;
    int start = 0;
    int end = 0;
    int hits = 0;
    for (int i = 0; i < n; ++i) {
        const double c = m_Curvature.GetY(i);
        if (std::fabs(c) >= t) {
            if (inRun) {
                sum += c;
                ++hits;
            }
        } else if (inRun) {
            sum += c;
        } else if (std::fabs(c) < t / 2) {
            inRun = true;
            start = i;
            sum = c;
        }
        bool close = false;
        // Outliers need not be adjacent; the count is cleared only when a run closes.
        if (hits == 2) {
            end = i - 2;
            close = true;
        }
        if (i == n - 1) {
            end = i;
            close = true;
        }
        // Many small values of one sign add up to a bend that no single value shows. The end then
        // moves back to the last nearly flat entry; if that lies before the start, or none exists,
        // the length test below drops the run.
        if (std::fabs(sum) > 150.0) {
            end = -1;
            for (int j = i; j >= 0; --j)
                if (std::fabs(m_Curvature.GetY(j)) < t / 4) {
                    end = j;
                    break;
                }
            close = true;
        }
        if (close) {
            sum = 0.0;
            hits = 0;
            if (inRun && end - start >= minPoints)
                m_StraightRuns.emplace_back(start, end);
            inRun = false;
        }
    }
}

void CKonturSegment::Draw(CDC* dc, int, ObjColours& colours, QString&, DWORD) const
{
    // Three entries are required whatever the type, since the peak crosses use colours[2] as well.
    objdraw::RequireColours(colours, 3);
    const std::size_t entry = m_nType == 0 ? 0 : m_nType == 1 ? 1 : 2;
    const LOGPEN old = dc->SelectPen(objdraw::Pen(colours[entry]));
    objdraw::Polygon(dc, m_Points);
    dc->SelectPen(old);
    if (m_Points.GetSize() > 0) {
        for (const sPeak& peak : m_Curvature.m_Peaks) {
            const CPoint p = m_Points.GetPoint(peak.nPeak);
            objdraw::Cross(dc, p.x, p.y, colours[2]);
        }
        for (const auto& [i, j] : m_StraightRuns)
            for (int k = i; k <= j; ++k) {
                const CPoint p = m_Points.GetPoint(k);
                dc->SetPixel(p.x, p.y, 200);
            }
    }
    for (const CPoint& p : m_MarkedPixels)
        dc->SetPixel(p.x, p.y, 0x008080);
    objdraw::MinRect(dc, m_MinRect);
    for (const CPoint& p : m_ExtremePoints)
        objdraw::Cross(dc, p.x, p.y, 0x80FF00);
    // (0, 0) stands for no marked point and draws nothing.
    if (m_ptMarked.x != 0 || m_ptMarked.y != 0)
        objdraw::Cross(dc, m_ptMarked.x, m_ptMarked.y, 0x80FF00);
}

void CKonturSegment::Serialize(CArchive& ar)
{
    CBaseObj::Serialize(ar);
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    if (CXMLArchiveNode* node = xml->GetCurrentNode()) {
        // The same calls serve storing and loading. Curvature, peaks and straight runs are not
        // written here, so loading does not bring them back.
        node->DataNodeInt(QStringLiteral("m_nType"), m_nType);
        node->DataNodeDouble(QStringLiteral("m_dStartAngle"), m_dStartAngle);
        node->DataNodeDouble(QStringLiteral("m_dEndAngle"), m_dEndAngle);
        node->DataNodeDouble(QStringLiteral("m_dRefAngle"), m_dRefAngle);
        node->DataNodeDouble(QStringLiteral("m_dOpenAngle"), m_dOpenAngle);
        // The points as x, y pairs: the polygon's own record is binary.
        std::vector<int> xy;
        if (xml->IsStoring())
            for (const CPoint& p : m_Points.Points()) {
                xy.push_back(p.x);
                xy.push_back(p.y);
            }
        node->DataNodeIntArray(QStringLiteral("m_Points"), xy);
        if (xml->IsLoading() && !xy.empty()) {
            m_Points.RemoveAll();
            // Points (3, 4) and (5, 6) are stored as 3, 4, 5, 6. The bound i + 1 ignores an
            // unpaired last number, and an empty array leaves the present points untouched.
            for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
                m_Points.Add(CPoint(xy[i], xy[i + 1]));
        }
    }
}
