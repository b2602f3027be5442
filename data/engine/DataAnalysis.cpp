// Peak search of an analysed series: above a fixed threshold and against the
// running local background.
#include "data/engine/DataAnalysis.h"

#include "platform/archive/WholeFile.h"

#include <QByteArray>

#include <algorithm>

IMPLEMENT_SERIAL(CDataAnalysis, CDataArray, VERSIONABLE_SCHEMA | 6)

CDataAnalysis::CDataAnalysis(int dataType) : CDataArray(dataType) {}

// Takes a sample as a peak when neither of its two left neighbours is higher and both right ones
// are strictly lower, so a plateau counts once, at its last sample: in 5, 9, 9, 4, 3 the second 9
// is chosen. In an open series the left test is left out for the first three samples and the right
// test for the last two.
BOOL CDataAnalysis::FindPeaks(double threshold)
{
    m_Peaks.clear();
    const int n = GetSize();
    if (n < 10)
        return FALSE;
    const bool open = !m_bCyclic;
    auto y = [this](int i) { return GetYWrapped(i); };
    // Looking three samples ahead lets a walk down a flank step over a short bump or a flat piece
    // instead of ending there.
    auto anyBelow = [&](int at, int direction) {
        const double v = y(at);
        return y(at + direction) < v || y(at + 2 * direction) < v || y(at + 3 * direction) < v;
    };
    int i = 0;
    while (i < n) {
        const double v = y(i);
        bool candidate = v > threshold;
        if (candidate && (!open || i - 1 > 1))
            candidate = !(y(i - 1) > v) && !(y(i - 2) > v);
        if (candidate && (!open || i + 1 < n - 1))
            candidate = y(i + 1) < v && y(i + 2) < v;
        if (!candidate) {
            ++i;
            continue;
        }
        // In a cyclic series each walk ends at the latest at the lowest value.
        int start = i - 1;
        while (!(open && start <= 0) && anyBelow(start, -1))
            --start;
        int end = i + 1;
        while (!(open && end >= n - 1) && anyBelow(end, +1))
            ++end;
        m_Peaks.push_back({i, start, end, v});
        if (open && end >= n - 1)
            break;
        // The search resumes behind the extent just found, so a smaller maximum on the falling
        // flank does not become a peak of its own.
        i = end + 1;
    }
    return !m_Peaks.empty();
}

// Keeps a running sum of the h values before i, so the cost does not grow with the window. With 10
// values h is 5: the sum for index 0 covers -5 to -1, and the step to index 1 adds value 0 and
// drops value -5. The sample itself is left out of its own background.
void CDataAnalysis::CalcLocalBackground()
{
    const int n = GetSize();
    const int h = std::min(n / 2, 200);
    m_Background.assign(std::size_t(std::max(n, 0)), 0.0f);
    if (n <= 0)
        return;
    double sum = 0.0;
    for (int k = 1; k <= h; ++k)
        sum += GetYWrapped(-k);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            sum += GetYWrapped(i - 1) - GetYWrapped(i - 1 - h);
        m_Background[std::size_t(i)] = float(sum / h);
    }
}

// Each run of samples above their background gives at most one peak, placed at the run's largest
// excess. A level of 51 on a scale of 255 asks for an excess of more than 20.
BOOL CDataAnalysis::FindPeaksAdaptive(double level, double scale)
{
    m_Peaks.clear();
    const int n = GetSize();
    if (n < 8)
        return FALSE;
    CalcLocalBackground();
    const double threshold = level / scale * 100.0;

    bool open = false;
    int start = 0;
    int end = 0;
    double largest = 0.0;
    int largestAt = 0;
    auto excess = [this](int i) { return GetYWrapped(i) - double(m_Background[std::size_t(i)]); };
    auto track = [&](int i, double e) {
        if (e > largest) {
            largest = e;
            largestAt = i;
        }
    };
    // A peak running over the end of the series is opened here and closed
    // near the beginning, so it is recorded once with nStart > nEnd.
    for (int i = n - 1; i >= 0; --i) {
        const double e = excess(i);
        if (!(e > 0.0))
            break;
        open = true;
        start = i;
        track(i, e);
    }
    for (int i = 0; i < n; ++i) {
        const double e = excess(i);
        if (e > 0.0) {
            // A run opened by the backward pass keeps its start near the end of the series; only a
            // fresh run starts here.
            if (!open) {
                open = true;
                start = i;
            }
            end = i;
            track(i, e);
        } else {
            if (open && largest > threshold)
                m_Peaks.push_back({largestAt, start, end, largest});
            // Without this reset the height of one run would decide whether the next one is
            // recorded.
            largest = 0.0;
            open = false;
        }
    }
    return !m_Peaks.empty();
}

// Afterwards the peaks no longer stand in order of position, and peaks of equal value come in no
// fixed order.
void CDataAnalysis::SortPeaks()
{
    std::sort(m_Peaks.begin(), m_Peaks.end(), [](const sPeak& a, const sPeak& b) { return a.dValue > b.dValue; });
}

int CDataAnalysis::GetPeakWidth(int i) const
{
    if (i < 0 || std::size_t(i) >= m_Peaks.size())
        return 0;
    const sPeak& p = m_Peaks[std::size_t(i)];
    int width = p.nEnd - p.nStart;
    // In a series of 100 a peak from 98 to 3 has 3 - 98 + 100 = 5. A negative nStart from the
    // fixed search needs no such correction.
    if (p.nStart > p.nEnd)
        width += GetSize();
    return width;
}

bool CDataAnalysis::ExportText(const QString& path, char separator) const
{
    const int n = GetSize();
    if (n <= 0)
        return false;
    auto number = [](double v) { return QString::asprintf("%lf", v).replace(QLatin1Char('.'), QLatin1Char(',')); };
    // The background column appears only while the background has one value per sample, as after
    // CalcLocalBackground on a series of this size. All samples are written, not just the filled
    // rows.
    const bool withBackground = m_Background.size() == std::size_t(n);
    QByteArray text;
    for (int i = 0; i < n; ++i) {
        QString line = QString::number(i) + QLatin1Char(separator) + number(GetYWrapped(i));
        if (withBackground)
            line += QLatin1Char(separator) + number(m_Background[std::size_t(i)]);
        text += line.toLatin1() + "\r\n";
    }
    return WriteWholeFile(path, text);
}
