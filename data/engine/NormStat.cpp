#include "data/engine/NormStat.h"

#include "platform/archive/Archive.h"

#include <cfloat>
#include <cmath>

IMPLEMENT_SERIAL(CNormStat, CObject, VERSIONABLE_SCHEMA | 1)

CNormStat::CNormStat()
{
    Reset();
}

CNormStat::CNormStat(double min, double max)
{
    Reset();
    m_dMin = min;
    m_dMax = max;
    SetRange();
}

void CNormStat::Reset()
{
    m_n = 0;
    m_dSum = m_dSumSq = m_dSumDev = m_dMean = m_dVariance = 0.0;
    m_dMin = DBL_MAX;
    m_dMax = -DBL_MAX;
    m_nMinPos = m_nMaxPos = 0;
    m_bFinished = FALSE;
}

void CNormStat::Add(double x, int weight)
{
    if (m_n == 0) {
        m_dMin = m_dMax = x;
    } else {
        if (x < m_dMin)
            m_dMin = x;
        if (x > m_dMax)
            m_dMax = x;
    }
    m_n += weight;
    m_dSum += weight * x;
    m_dSumSq += weight * x * x;
    if (x == m_dMin)
        m_nMinPos = m_n - 1;
    if (x == m_dMax)
        m_nMaxPos = m_n - 1;
    m_bFinished = FALSE;
}

int CNormStat::Finish()
{
    m_bFinished = TRUE;
    if (m_n == 0) {
        m_dMean = 0.0;
        m_dVariance = 0.0;
        return 0;
    }
    m_dMean = m_dSum / m_n;
    m_dSumDev = std::fabs(m_dSumSq - m_dSum * m_dSum / m_n);
    m_dVariance = m_n > 1 ? m_dSumDev / (m_n - 1) : m_dSumDev;
    return m_n > 1 ? m_n - 1 : m_n;
}

void CNormStat::SetRange()
{
    // A statistic fresh from Reset has no range, and neither has a single
    // value such as the 0..0 a newly added feature starts with: its two
    // limits would enter the learned mean and spread as samples. Any other
    // pair of extremes is a range, also one symmetric about 0 such as -90..90.
    if (m_dMin == DBL_MAX && m_dMax == -DBL_MAX)
        return;
    if (m_dMin == m_dMax)
        return;
    const double min = m_dMin;
    const double max = m_dMax;
    Reset();
    const double mid = (min + max) * 0.5;
    const double d = (max - min) / 8.4852813446908; // 6·√2
    Add(mid - d, 1);
    Add(mid + d, 1);
    Finish();
    m_dMin = min;
    m_dMax = max;
}

double CNormStat::GetStdDev() const
{
    return std::sqrt(m_dVariance);
}

void CNormStat::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CNormStat));
        ar << m_n << m_dSum << m_dSumSq << m_dSumDev << m_dMean << m_dVariance << m_dMin << m_nMinPos << m_dMax
           << m_nMaxPos << WORD(m_bFinished);
    } else {
        UINT schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CNormStat), &schema);
        WORD finished = 0;
        ar >> m_n >> m_dSum >> m_dSumSq >> m_dSumDev >> m_dMean >> m_dVariance >> m_dMin >> m_nMinPos >> m_dMax >>
            m_nMaxPos >> finished;
        m_bFinished = finished;
    }
}
