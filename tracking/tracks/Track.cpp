/*
 * Stores the time-stamped points of one track and reads them back as a data series, table texts,
 * export lines or part of a joined track. The capacity starts at 0, so SetSize has to run before
 * AddPoint can store anything; records then grow on demand through Reach. Positions, area, outline
 * and angle are read through Interpolated, which takes its index as a point number or, with the
 * switch in TrackContext() on, as a frame number that FindFrame resolves. The point and frame
 * vectors share one index and are resized together.
 */
#include "tracking/tracks/Track.h"

#include "data/engine/MathConst.h"
#include "data/engine/NumberFormat.h"
#include "platform/object/InvalidArgException.h"
#include "tracking/tracks/TrackContext.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CTrack, CData, VERSIONABLE_SCHEMA | 3)

namespace {

double RadToDeg(double radians)
{
    return radians / g_dDataPi * 180.0;
}

// Cuts toward zero, so tables show 12.9 as 12 and -28.6 as -28.
int Trunc(double v)
{
    return int(std::trunc(v));
}

// Records every buffer holds from the start (see SetSize).
constexpr int kFirstRecords = 16;

// A zero interval (only a run above 1000 frames per second stores one) counts
// as 1 ms, so that no frame number divides by zero.
DWORD FrameIntervalOrOne()
{
    return std::max<DWORD>(1, TrackContext().nFrameInterval);
}

} // namespace

CTrack::CTrack()
{
    m_ID = kObjectKind;
}

CTrack::~CTrack() = default;

CTrack& CTrack::operator=(const CTrack& other)
{
    // SetSize below sets the count to 0, so assigning a track to itself would lose its points
    // without this test.
    if (this == &other)
        return *this;
    // The capacity becomes the source's point count, not its capacity. The copy is therefore full,
    // and AddPoint returns 0 on it until SetSize runs again.
    SetSize(other.m_nCount, 0);
    Reach(other.m_nCount);
    m_nCount = other.m_nCount;
    std::copy_n(other.m_Points.begin(), m_nCount, m_Points.begin());
    std::copy_n(other.m_Frames.begin(), m_nCount, m_Frames.begin());
    m_Stops = other.m_Stops;
    m_nWhoClass = other.m_nWhoClass;
    m_nHyper = other.m_nHyper;
    m_nDistPix = other.m_nDistPix;
    m_dDistance = other.m_dDistance;
    m_dVCL = other.m_dVCL;
    m_dVSL = other.m_dVSL;
    m_dVAP = other.m_dVAP;
    m_nCrossings = other.m_nCrossings;
    m_dBCF = other.m_dBCF;
    m_dALH = other.m_dALH;
    m_dRadius = other.m_dRadius;
    m_nMeanX = other.m_nMeanX;
    m_nMeanY = other.m_nMeanY;
    m_dRadiusSpread = other.m_dRadiusSpread;
    return *this;
}

// ---- points ----

void CTrack::SetSize(int n, int)
{
    if (n < 0)
        AfxThrowInvalidArgException("negative track size");
    // Has to be set before Reach is called, because Reach limits its growth to m_nCapacity.
    m_nCapacity = n;
    if (int(m_Points.size()) > n) {
        m_Points.resize(std::size_t(n));
        m_Frames.resize(std::size_t(n));
    }
    // The first records are always there: readers of points 0 and 1 find them
    // as they would in a buffer of the whole capacity.
    Reach(std::min(n, kFirstRecords));
    m_nCount = 0;
    m_bHasBuffer = true;
}

void CTrack::Reach(int n)
{
    if (n <= int(m_Points.size()))
        return;
    // Doubling keeps reallocations rare while points arrive one by one: with a capacity of 40, 16
    // records grow to 32 and then to 40. An n above the capacity would be cut down to it, so
    // callers check the capacity first.
    const int grown = std::min(m_nCapacity, std::max(n, 2 * int(m_Points.size())));
    m_Points.resize(std::size_t(grown));
    m_Frames.resize(std::size_t(grown));
}

// With advance other than 1 the point is written but not counted, so the next call overwrites the
// same slot; the result is still 1. A full track stores nothing.
int CTrack::AddPoint(const C3DTrackElement2009& point, WORD frame, int advance)
{
    if (m_nCount >= GetCapacity())
        return 0;
    Reach(m_nCount + 1);
    m_Points[std::size_t(m_nCount)] = point;
    m_Frames[std::size_t(m_nCount)] = frame;
    if (advance == 1)
        ++m_nCount;
    return 1;
}

const C3DTrackElement2009& CTrack::GetElement(int i) const
{
    if (i < 0 || i >= GetCapacity())
        AfxThrowInvalidArgException("track point index");
    // A const read cannot grow the buffer, so a record inside the capacity that Reach has not made
    // yet is answered by this one shared default record.
    static const C3DTrackElement2009 unwritten{};
    return i < int(m_Points.size()) ? m_Points[std::size_t(i)] : unwritten;
}

C3DTrackElement2009& CTrack::GetElement(int i)
{
    if (i < 0 || i >= GetCapacity())
        AfxThrowInvalidArgException("track point index");
    // Makes slot i writable for the caller. A later growth can move the storage, so the returned
    // reference must not be kept across AddPoint or another call of this method.
    Reach(i + 1);
    return m_Points[std::size_t(i)];
}

// ---- series interface ----

int CTrack::GetSeriesLength() const
{
    // By frame, the length includes the gaps: a last point with frame 12 gives 13 indices, 0 to
    // 12, however few points are stored.
    if (TrackContext().bByFrame && m_nCount > 0)
        return m_Frames[std::size_t(m_nCount - 1)] + 1;
    return m_nCount;
}

// Guesses the point from the average number of points per frame, then walks to the right
// neighbour, which needs ascending frame numbers. By frame, stored frames 0, 2, 4, 6 give length 7
// and r = 3/7; f = 3 starts at k = 1, needs no step and returns 1 with fraction (3 - 2) / 2 = 0.5.
int CTrack::FindFrame(int f, double* fraction) const
{
    *fraction = 0.0;
    const int last = m_nCount - 1;
    if (last <= 0)
        return 0;
    const float r = float(double(last) / double(GetSeriesLength()));
    int k = Trunc(double(f) * double(r));
    if (k >= last)
        return last;
    k = std::max(k, 0);
    // The strict comparison can stop one point before an exact match. The fraction is then 1.0,
    // which interpolates to the matching point all the same.
    while (k < last && m_Frames[std::size_t(k + 1)] < f)
        ++k;
    while (k > 0 && m_Frames[std::size_t(k)] > f)
        --k;
    if (k >= last)
        return last;
    const int span = int(m_Frames[std::size_t(k + 1)]) - int(m_Frames[std::size_t(k)]);
    // Two neighbouring points may carry the same frame number; the fraction then stays 0 instead
    // of dividing by zero.
    if (span != 0)
        *fraction = double(f - int(m_Frames[std::size_t(k)])) / double(span);
    return k;
}

template <class Field>
double CTrack::Interpolated(int i, Field field) const
{
    if (!TrackContext().bByFrame)
        return field(GetElement(i));
    double fraction = 0.0;
    const int k = FindFrame(i, &fraction);
    const double v = field(GetElement(k));
    // The last point has no successor to interpolate towards, so its own value also serves frames
    // past the end.
    if (k >= m_nCount - 1)
        return v;
    return v + (field(GetElement(k + 1)) - v) * fraction;
}

double CTrack::GetPosX(int i) const
{
    return Interpolated(i, [](const C3DTrackElement2009& e) { return double(e.m_X); });
}

double CTrack::GetPosY(int i) const
{
    return Interpolated(i, [](const C3DTrackElement2009& e) { return double(e.m_Y); });
}

double CTrack::GetPosZ(int i) const
{
    return Interpolated(i, [](const C3DTrackElement2009& e) { return double(e.m_Z); });
}

double CTrack::GetAvgPosX(int i) const
{
    if (m_nCount == 0)
        AfxThrowInvalidArgException("track point index");
    if (i == 0 || i == GetSeriesLength() - 1)
        return m_Points[std::size_t(ClampIndex(i))].m_X;
    double sum = 0.0;
    // Near the ends the window is clamped and the end point counts more than once: i = 1 averages
    // points 0, 0, 1, 2 and 3, so the divisor stays 5.
    for (int j = i - 2; j <= i + 2; ++j)
        sum += m_Points[std::size_t(ClampIndex(j))].m_X;
    return sum / 5.0;
}

double CTrack::GetAvgPosY(int i) const
{
    if (m_nCount == 0)
        AfxThrowInvalidArgException("track point index");
    if (i == 0 || i == GetSeriesLength() - 1)
        return m_Points[std::size_t(ClampIndex(i))].m_Y;
    double sum = 0.0;
    for (int j = i - 2; j <= i + 2; ++j)
        sum += m_Points[std::size_t(ClampIndex(j))].m_Y;
    return sum / 5.0;
}

QString CTrack::GetChannelName(int c) const
{
    // The position in this list is the channel number of the cases in GetChannelValue, and the
    // length must match GetChannelCount.
    static const char* const names[] = {"Index", "Frame",    "mSecs", "PosX",     "PosY",      "PosZ",     "VArea",
                                        "Form",  "DistPix",  "DistUnits", "Angle", "MainAxis", "GreenEven", "GreenOdd"};
    if (c < 0 || c >= int(std::size(names)))
        return QStringLiteral("Undef");
    return QString::fromLatin1(names[c]);
}

double CTrack::GetChannelValue(int i, int c) const
{
    switch (c) {
    case 0: return i;
    case 1: return GetFrame(i);
    case 2: return double(GetTime(i));
    case 3: return GetPosX(i);
    case 4: return GetPosY(i);
    case 5: return GetPosZ(i);
    case 6: return GetArea(i);
    case 7: return GetFormFactor(i);
    // Index 0 has no predecessor; GetPointDistance answers the index -1 with 0.0.
    case 8: return GetPointDistance(i - 1, i);
    case 9: return GetPointDistance(i - 1, i) * m_Calibration.Factor;
    case 10: return RadToDeg(GetDirection(i, 5));
    case 11: return RadToDeg(GetAngle(i));
    case 12: return GetGreenEven(i);
    case 13: return GetGreenOdd(i);
    default: return -1.0;
    }
}

// ---- point access ----

int CTrack::GetFrame(int i) const
{
    if (TrackContext().bByFrame)
        return i;
    if (i < 0 || i >= GetCapacity())
        AfxThrowInvalidArgException("track frame index");
    return i < int(m_Frames.size()) ? m_Frames[std::size_t(i)] : WORD(0);
}

long long CTrack::StoredTime(int i) const
{
    if (i == 0) {
        if (m_nCount < 2)
            return 0;
        // The signed 64-bit subtraction lets the result go below zero instead of wrapping: a
        // second point at 80 ms with an interval of 40 ms gives 40, one at 10 ms gives -30.
        return (long long)m_Points[1].m_Time - (long long)TrackContext().nFrameInterval;
    }
    return GetElement(i).m_Time;
}

long long CTrack::GetTime(int i) const
{
    if (i == 0 || !TrackContext().bByFrame)
        return StoredTime(i);
    double fraction = 0.0;
    const int k = FindFrame(i, &fraction);
    // Both ends come from StoredTime, so the count kept in the first record never enters the
    // interpolation. Times 40 and 80 on frames 1 and 3 give 60 for frame 2.
    const long long t = StoredTime(k);
    if (k >= m_nCount - 1)
        return t;
    const long long next = StoredTime(k + 1);
    return t + (long long)std::trunc(double(next - t) * fraction);
}

double CTrack::GetArea(int i) const
{
    return Interpolated(i, [](const C3DTrackElement2009& e) { return double(e.m_Area); });
}

double CTrack::GetOutline(int i) const
{
    return Interpolated(i, [](const C3DTrackElement2009& e) { return double(e.m_Outline); });
}

double CTrack::GetAngle(int i) const
{
    return Interpolated(i, [](const C3DTrackElement2009& e) { return -double(e.m_fAngle); });
}

DWORD CTrack::GetGreenEven(int i) const
{
    return GetElement(i).m_GreenEven;
}

DWORD CTrack::GetGreenOdd(int i) const
{
    return GetElement(i).m_GreenOdd;
}

double CTrack::GetFormFactor(int i) const
{
    return float(CalcFormFactor(GetArea(i), GetOutline(i)));
}

double CTrack::GetPointDistance(int a, int b) const
{
    if (a < 0 || b < 0 || b >= GetSeriesLength())
        return 0.0;
    const double dx = GetPosX(b) - GetPosX(a);
    const double dy = GetPosY(b) - GetPosY(a);
    const double dz = GetPosZ(b) - GetPosZ(a);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Adds the step between the fifth-last and fourth-last points to the last position: last (100, 50)
// with a (90, 50) and b (93, 51) predicts (103, 51). Both counts are tested because GetCount can
// be overridden, while the buffer index comes from m_nCount.
CPoint CTrack::PredictPosition() const
{
    const int count = GetCount();
    if (count <= 0 || m_nCount <= 0)
        return CPoint(0, 0);
    const C3DTrackElement2009& last = m_Points[std::size_t(m_nCount - 1)];
    if (count < 5 || m_nCount < 5)
        return CPoint(last.m_X, last.m_Y);
    const C3DTrackElement2009& a = m_Points[std::size_t(m_nCount - 5)];
    const C3DTrackElement2009& b = m_Points[std::size_t(m_nCount - 4)];
    return CPoint(last.m_X + (b.m_X - a.m_X), last.m_Y + (b.m_Y - a.m_Y));
}

COLORREF CTrack::GetClassColor() const
{
    return GetWhoClassColor(m_nWhoClass);
}

int CTrack::CountStops(BOOL isLong) const
{
    // BOOL is an integer and is compared as one, so isLong has to be exactly TRUE or FALSE.
    return int(std::count_if(m_Stops.begin(), m_Stops.end(),
                             [isLong](const CStopReaction& s) { return s.m_bLong == isLong; }));
}

// ---- table columns ----

void CTrack::GetColumnTitles(QStringList& titles, DWORD mask) const
{
    // The order of the titles is tied to case numbers: this set to GetPointText, the one below to
    // GetTrackText.
    if (mask != 0) {
        titles = {QStringLiteral("Index"),     QStringLiteral("Frame"),      QStringLiteral("Time[ms]"),
                  QStringLiteral("PosX"),      QStringLiteral("PosY"),       QStringLiteral("PosZ"),
                  QStringLiteral("Area[Units]"), QStringLiteral("Form"),     QStringLiteral("Distance [Pixel]"),
                  QStringLiteral("Distance [Units]"), QStringLiteral("Angle"), QStringLiteral("MainAxis"),
                  QStringLiteral("GreenEven"), QStringLiteral("GreenOdd")};
        return;
    }
    titles = {QStringLiteral("Index"),       QStringLiteral("Frames"),          QStringLiteral("Distance [Units]"),
              QStringLiteral("Speed (VCL)"), QStringLiteral("Speed (VSL)"),      QStringLiteral("Speed (VAP)"),
              QStringLiteral("Linearity"),   QStringLiteral("Radius"),           QStringLiteral("WHO Class"),
              QStringLiteral("Hyperact./Trans."), QStringLiteral("BCF (1/s)"),   QStringLiteral("Wobble"),
              QStringLiteral("ALH   "),      QStringLiteral("Short Stop"),       QStringLiteral("Long Stop")};
}

QString CTrack::GetTrackText(int col) const
{
    switch (col) {
    case 0: return QStringLiteral("0");
    case 1: return QString::number(m_nCount > 0 ? GetFrame(m_nCount - 1) : 0);
    case 2: return FormatDouble(m_dDistance);
    case 3: return FormatDouble(m_dVCL);
    case 4: return FormatDouble(m_dVSL);
    case 5: return FormatDouble(m_dVAP);
    // GetLinearity is a ratio, so 0.354 is shown as 35.4%.
    case 6: return QString::asprintf("%.1lf%%", GetLinearity() * 100.0);
    case 7: return FormatDouble(m_dRadius);
    case 8: return GetClassLetter();
    case 9:
        return m_nHyper == 1   ? QStringLiteral("Hyperactive")
               : m_nHyper == 2 ? QStringLiteral("Transitional")
                               : QStringLiteral("0");
    case 10: return QString::asprintf("%.2lf", m_dBCF);
    case 11: return QString::asprintf("%.2lf", GetVapRatio());
    case 12: return QString::asprintf("%.2lf", m_dALH);
    case 13: return QString::number(CountStops(FALSE));
    case 14: return QString::number(CountStops(TRUE));
    default: return {};
    }
}

QString CTrack::GetPointText(int col, int point) const
{
    // Turns a bad row into text here, before the getters below can throw for an index beyond the
    // capacity.
    if (point < 0 || point >= GetSeriesLength())
        return QStringLiteral("overflow");
    switch (col) {
    case 0: return QStringLiteral("0");
    case 1: return QString::number(GetFrame(point));
    case 2: return QString::number(GetTime(point));
    case 3: return QString::number(Trunc(GetPosX(point)));
    case 4: return QString::number(Trunc(GetPosY(point)));
    case 5: return QString::number(Trunc(GetPosZ(point)));
    case 6: return QString::number(Trunc(GetArea(point)));
    case 7: return QString::asprintf("%.2f", GetFormFactor(point));
    case 8: return QString::asprintf("%.2f", GetPointDistance(point - 1, point));
    case 9: return QString::asprintf("%.2f", GetPointDistance(point - 1, point) * m_Calibration.Factor);
    case 10: return QString::number(Trunc(RadToDeg(GetDirection(point, 5))));
    case 11: return QString::number(Trunc(RadToDeg(GetAngle(point))));
    case 12: return QString::number(int(GetGreenEven(point)));
    case 13: return QString::number(int(GetGreenOdd(point)));
    default: return {};
    }
}

void CTrack::ExportPoints(std::ostream& out, const QString& separator) const
{
    const bool byFrame = TrackContext().bByFrame;
    out << (byFrame ? "[FRAME]" : "[TIME]") << ",[X],[Y],[Z],[DISTANCE],[AREA],[OUTLINE],[HA],[TANGENT]" << std::endl;
    const std::string sep = separator.toStdString();
    for (int i = 0; i < m_nCount; ++i) {
        // By time, the first row gets 0, because the time field of the first record holds the
        // point count.
        const unsigned long long time = byFrame ? (unsigned long long)i : i == 0 ? 0ull : m_Points[std::size_t(i)].m_Time;
        // The bend direction takes the same minimum chord as the turn
        // consistency of the classification: 5 pixels.
        out << time << sep << Trunc(GetPosX(i)) << sep << Trunc(GetPosY(i)) << sep << Trunc(GetPosZ(i)) << sep
            << QString::asprintf("%.2f", GetPointDistance(i - 1, i)).toStdString() << sep << Trunc(GetArea(i)) << sep
            << WORD(Trunc(GetOutline(i))) << sep << QString::asprintf("%.2f", GetAngle(i)).toStdString() << sep
            << QString::asprintf("%.2f", GetBendDirection(i, 5)).toStdString() << std::endl;
    }
}

// ---- merging ----

double CTrack::GetMergeDistance(const CTrack& other) const
{
    // A track of fewer than 2 points has no time of its own to join at.
    if (m_nCount < 2 || other.m_nCount < 2)
        return -1.0;
    // Pause between this track's end and the start of other. It must be above 0 and at most 1000
    // ms, so other has to be the later track.
    const long long gap = other.StoredTime(0) - StoredTime(m_nCount - 1);
    const C3DTrackElement2009& end = m_Points[std::size_t(m_nCount - 1)];
    const C3DTrackElement2009& start = other.m_Points[0];
    const double dx = double(end.m_X) - double(start.m_X);
    const double dy = double(end.m_Y) - double(start.m_Y);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (gap <= 0 || d > 80.0 || gap > 1000)
        return -1.0;
    // The tolerance is a tenth of the larger VAP: 50 against 46 passes (4 is within 5), 50 against
    // 44 fails (6 is not). The stored measures are read, so both tracks must have theirs already.
    if (std::fabs(m_dVAP - other.m_dVAP) > 0.1 * std::max(m_dVAP, other.m_dVAP))
        return -1.0;
    if (std::fabs(GetLinearity() - other.GetLinearity()) > 0.1)
        return -1.0;
    return d;
}

// Joins the points of other behind those of this track and renumbers the frames. Stops, class and
// measures stay as they were before the join.
void CTrack::Append(const CTrack& other)
{
    if (other.m_nCount == 0)
        return;
    const int total = m_nCount + other.m_nCount;
    std::vector<C3DTrackElement2009> points(m_Points.begin(), m_Points.begin() + m_nCount);
    const std::size_t first = points.size();
    points.insert(points.end(), other.m_Points.begin(), other.m_Points.begin() + other.m_nCount);
    // This record is no longer the first of a track, so its count is replaced by a real time. The
    // total is written afterwards: if this track was empty, both are the same record and the count
    // must win.
    points[first].m_Time = DWORD(other.StoredTime(0));
    if (!points.empty())
        points[0].m_Time = DWORD(total);
    m_Points = std::move(points);
    m_nCount = total;
    // The joined track has no spare capacity, so AddPoint returns 0 on it.
    m_nCapacity = total;
    m_bHasBuffer = true;
    m_Frames.assign(std::size_t(total), 0);
    // StoredTime(0) reads the second point and the count, so the joined points and the new total
    // must be in place by now.
    const long long t0 = StoredTime(0);
    const DWORD interval = FrameIntervalOrOne();
    // Frame numbers are rebuilt from the times: with t0 = 20 and an interval of 20 ms, a point at
    // 110 ms gets 90 / 20 = 4, the remainder dropped. Record 0 keeps frame 0.
    for (int i = 1; i < total; ++i)
        m_Frames[std::size_t(i)] = WORD(DWORD(StoredTime(i) - t0) / interval);
}

COLORREF GetWhoClassColor(int whoClass)
{
    // Classes 0 and 2 share red; class 1 has no case of its own and takes the default black, like
    // values outside 0 to 5.
    switch (whoClass) {
    case 0: return RGB(255, 0, 0);
    case 2: return RGB(255, 0, 0);
    case 3: return RGB(0, 0, 255);
    case 4: return RGB(255, 200, 0);
    case 5: return RGB(0, 255, 0);
    default: return RGB(0, 0, 0);
    }
}
