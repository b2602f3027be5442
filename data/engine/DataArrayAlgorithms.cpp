// Smoothing, sorting, extremes, valley and flank search and text export of a
// data series.
#include "data/engine/DataArray.h"

#include "data/engine/DataArrayTypes.h"
#include "platform/archive/WholeFile.h"
#include "platform/object/InvalidArgException.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

// Orders only the first rows values; those behind them keep their places. Callers must pass a rows
// value that is not negative.
template <class T>
void SortFirst(std::vector<T>& values, int rows)
{
    // Rows past the end of the array would be read from nowhere.
    if (values.empty() || std::size_t(rows) > values.size())
        AfxThrowInvalidArgException("sorting more rows than the series holds");
    std::sort(values.begin(), values.begin() + rows);
}

} // namespace

// The x of a sample follows from its index alone, so sorting cuts the tie between a value and its
// former position. An attached outside array is itself reordered.
void CDataArray::Sort()
{
    const int rows = GetRowCount();
    if (rows <= 0)
        return;
    switch (m_nDataType) {
    case Short: SortFirst(m_ShortData, rows); break;
    case Long: SortFirst(m_pExtLongData ? *m_pExtLongData : m_LongData, rows); break;
    case Float: SortFirst(m_FloatData, rows); break;
    case Double: SortFirst(m_DoubleData, rows); break;
    default: break;
    }
}

// Width 3 averages i-1 to i+1; an even width reaches one further to the left, so 4 covers i-2 to
// i+1. At index 0 of an open series, width 3 takes value 1 twice through the mirror.
void CDataArray::Smooth(int width, int)
{
    if (width < 1)
        width = 1;
    const int n = GetSize();
    const int h = width / 2;
    // The means are collected first and stored afterwards, since writing at once would feed
    // smoothed values into the following windows.
    std::vector<double> means(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < width; ++k)
            sum += GetYWrapped(i - h + k);
        means[std::size_t(i)] = sum / width;
    }
    for (int i = 0; i < n; ++i)
        SetValue(i, means[std::size_t(i)]);
}

void CDataArray::FillEnds(int width)
{
    const int n = GetSize();
    // Leaving short series alone keeps the two end stretches from meeting.
    if (n <= width)
        return;
    const int h = width / 2;
    // With width 5, indices 0, 1, n-2 and n-1 all take the value at 2.
    const double v = GetYWrapped(h);
    for (int j = 0; j < h; ++j) {
        SetValue(j, v);
        SetValue(n - 1 - j, v);
    }
}

// Covers the full size, so a partly filled series counts as completely filled afterwards.
void CDataArray::Negate()
{
    const int n = GetSize();
    for (int i = 0; i < n; ++i)
        SetValue(i, -1.0 * GetYWrapped(i));
}

// The positions are indices, not x values. Strict comparisons keep the first of several equal
// extremes.
void CDataArray::GetMinMax(double* min, double* max, double* minPos, double* maxPos) const
{
    const int rows = GetRowCount();
    if (rows <= 0)
        return;
    *min = *max = GetY(0);
    *minPos = *maxPos = 0.0;
    for (int i = 1; i < rows; ++i) {
        const double y = GetY(i);
        if (y < *min) {
            *min = y;
            *minPos = i;
        }
        if (y > *max) {
            *max = y;
            *maxPos = i;
        }
    }
}

int CDataArray::FindDeepestValley(double* depth) const
{
    *depth = 0.0;
    int result = 0;
    const int n = GetSize();
    if (n <= 4)
        return 0;
    for (int i = 2; i <= n - 3; ++i) {
        const double y = GetY(i);
        const double l1 = GetY(i - 1), l2 = GetY(i - 2), r1 = GetY(i + 1), r2 = GetY(i + 2);
        if (!(l1 > y && l2 > y && r1 > y && r2 > y))
            continue;
        // Depth is measured from the highest of the four neighbours, or from 0 when all are
        // negative: a value of 1 among 5, 6, 4 and 7 has depth 6, and -5 among four times -2 has
        // depth 5. Of equal depths the first stays.
        const double m = std::max({0.0, l1, l2, r1, r2});
        if (std::fabs(m - y) > *depth) {
            *depth = std::fabs(m - y);
            result = i;
        }
    }
    return result;
}

void CDataArray::GetPeakBand(int pos, int* lo, int* hi) const
{
    *lo = *hi = pos;
    const int n = GetSize();
    double previous = GetY(pos);
    for (int i = pos + 1; i < n; ++i) {
        // Averaging with the next two values outward carries the flank over a small bump: from a
        // peak of 9 followed by 6, 7, 2, 1 the means 5 and 3.3 keep falling although 7 is above 6.
        // The last two samples lack such neighbours and are compared singly.
        const double v = i < n - 2 ? (GetY(i) + GetY(i + 1) + GetY(i + 2)) / 3.0 : GetY(i);
        if (!(v < previous))
            break;
        *hi = i;
        previous = v;
    }
    previous = GetY(pos);
    // The walk stops at index 1, so *lo is 0 only when pos is 0.
    for (int i = pos - 1; i >= 1; --i) {
        const double v = i >= 2 ? (GetY(i) + GetY(i - 1) + GetY(i - 2)) / 3.0 : GetY(i);
        if (!(v < previous))
            break;
        *lo = i;
        previous = v;
    }
}

bool CDataArray::ExportText(const QString& path, char separator) const
{
    if (m_nDataType < Short || m_nDataType > Double)
        return WriteWholeFile(path, QByteArray());
    std::ostringstream out;
    // The classic locale fixes the decimal point and keeps digit grouping out, whatever locale the
    // program runs under.
    out.imbue(std::locale::classic());
    // Only filled rows are written; a series without rows still produces an empty file.
    const int rows = GetRowCount();
    for (int i = 0; i < rows; ++i) {
        const double x = GetX(i);
        const double y = GetY(i);
        if (m_nDataType == Short)
            out << TruncateTo<short>(x) << separator << TruncateTo<short>(y);
        else if (m_nDataType == Long)
            out << TruncateTo<LONG>(x) << separator << TruncateTo<LONG>(y);
        else
            out << x << separator << y;
        out << "\r\n";
    }
    const std::string text = out.str();
    return WriteWholeFile(path, QByteArray(text.data(), qsizetype(text.size())));
}
