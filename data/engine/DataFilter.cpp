/*
 * Computes filtered reads of a series without changing its stored values. GetY picks the filter,
 * which gathers the neighbours of a sample through ClampIndex and reads them with the base class
 * GetY; calling the virtual GetY there would filter again without end. The median sorts in
 * m_Window, so even a const read writes to the object.
 */
#include "data/engine/DataFilter.h"

#include "data/engine/NormStat.h"
#include "data/engine/Regression.h"

IMPLEMENT_SERIAL(CDataFilter, CDataArray, VERSIONABLE_SCHEMA | 6)

CDataFilter::CDataFilter(int dataType) : CDataArray(dataType), m_Window(dataType)
{
    m_ID = 9;
}

void CDataFilter::SetFilter(WORD type, short width)
{
    m_nFilterType = type;
    m_nFilterWidth = width;
    m_Window.RemoveAll();
    m_Window.m_nDataType = m_nDataType;
    m_Window.SetSize(EffectiveWidth(), -1);
}

BOOL CDataFilter::IsRegressionFilter() const
{
    return m_nFilterType == RegressionLines && m_nFilterWidth > 1;
}

CDataFilter& CDataFilter::Copy(const CDataFilter& src)
{
    if (this == &src)
        return *this;
    CDataArray::Copy(static_cast<const CDataArray&>(src));
    m_ID = src.m_ID;
    m_nFilterType = src.m_nFilterType;
    m_nFilterWidth = src.m_nFilterWidth;
    m_Window.Copy(src.m_Window);
    return *this;
}

int CDataFilter::ClampIndex(int i, int offset) const
{
    int j = i + offset;
    if (j < 0)
        j = 0;
    if (j > m_nLastIndex)
        j = m_nLastIndex;
    return j;
}

double CDataFilter::GetY(int i) const
{
    if (m_nFilterType == None || EffectiveWidth() == 1)
        return CDataArray::GetY(i);
    switch (m_nFilterType) {
    case Mean: return MeanAt(i);
    case Median: return MedianAt(i);
    case Regression:
    case RegressionLines: return RegressionAt(i);
    default: return 0.0;
    }
}

double CDataFilter::MeanAt(int i) const
{
    // Takes h samples on either side, so width 4 averages five values, just as width 5 does.
    const int h = EffectiveWidth() / 2;
    CNormStat stat;
    stat.Reset();
    for (int k = -h; k <= h; ++k)
        stat.Add(RawAt(i, k), 1);
    stat.Finish();
    return double(float(stat.GetMean()));
}

double CDataFilter::MedianAt(int i) const
{
    const int w = EffectiveWidth();
    const int h = w / 2;
    if (m_Window.GetSize() != w)
        m_Window.SetSize(w, -1);
    m_Window.ResetCount();
    // Exactly w samples are taken, starting h below i: width 4 at i = 10 reads 8 to 11 and returns
    // index 2 of the sorted window.
    for (int k = -h, taken = 0; taken < w; ++k, ++taken)
        m_Window.SetValue(m_Window.m_nLastIndex + 1, double(float(RawAt(i, k))));
    m_Window.Sort();
    return m_Window.GetY(h);
}

double CDataFilter::RegressionAt(int i) const
{
    const int h = EffectiveWidth() / 2;
    CRegression line;
    line.Reset();
    for (int k = -h; k <= h; ++k) {
        // Near an end the clamped index repeats, so the end sample weighs more: i = 0 with width 5
        // adds samples 0, 0, 0, 1 and 2.
        const int j = ClampIndex(i, k);
        line.Add(j * m_dStep + m_dX0, CDataArray::GetY(j));
    }
    line.Calculate();
    const double x = ClampIndex(i, 0) * m_dStep + m_dX0;
    return line.m_dSlope * x + line.m_dIntercept;
}
