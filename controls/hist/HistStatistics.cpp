/*
 * Computes the moments of a data set, samples a Gauss curve and formats the lines of the box of
 * moments. ComputeMoments takes two passes, the mean first and then powers of the deviations from
 * it. MomentsText takes the deviation, mean and total from the CNormStat, so these three lines
 * remain when ComputeMoments fails.
 */
#include "controls/hist/HistStatistics.h"

#include "data/engine/DataArray.h"
#include "data/engine/NormStat.h"

#include <cmath>

BOOL ComputeMoments(const CDataArray& values, sMoments* m)
{
    const int n = values.GetRowCount();
    if (n < 2)
        return FALSE;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += values.GetY(i);
    m->mean = sum / n;
    double absDev = 0.0;
    double d1 = 0.0;
    double d2 = 0.0;
    double d3 = 0.0;
    double d4 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = values.GetY(i) - m->mean;
        absDev += std::fabs(d);
        d1 += d;
        d2 += d * d;
        d3 += d * d * d;
        d4 += d * d * d * d;
    }
    m->meanAbsDev = absDev / n;
    // d1 would be zero in exact arithmetic; subtracting its square corrects the rounding error of
    // the mean.
    m->variance = (d2 - d1 * d1 / n) / (n - 1);
    m->stdDev = std::sqrt(m->variance);
    if (m->variance == 0.0)
        return FALSE;
    m->skewness = d3 / (m->stdDev * m->variance * n);
    // Subtracting 3 makes a normal distribution read 0. Values 1 and 3 have variance 2 and d4 = 2,
    // giving 2 / 8 - 3 = -2.75.
    m->kurtosis = d4 / (m->variance * n * m->variance) - 3.0;
    return TRUE;
}

BOOL GaussCurvePoints(const CNormStat& stat, CDataArray& series, int n, double peak)
{
    if (!stat.m_bFinished || n < 2)
        return FALSE;
    const double sd = stat.m_dVariance > 0.0 ? std::sqrt(stat.m_dVariance) : 0.0;
    if (sd == 0.0)
        return FALSE;
    const double mean = stat.m_dMean;
    // The mean falls on i = n / 2: for n = 100 and mean 10 the step is 0.2 and point 50 reaches
    // peak.
    const double f = mean / (n / 2);
    for (int i = 0; i < n; ++i) {
        const double h = (i * f - mean) / sd;
        series.AddValue(peak * std::exp(-h * h / 2.0));
    }
    return TRUE;
}

QStringList MomentsText(const CNormStat& stat, const CDataArray& values, bool withMoments)
{
    QStringList lines;
    if (!stat.m_bFinished)
        return lines;
    sMoments m;
    if (withMoments && ComputeMoments(values, &m)) {
        lines << QString::asprintf("Kurtosis:%.2lf", m.kurtosis) << QString::asprintf("Skewness:%.2lf", m.skewness)
              << QString::asprintf("Variance:%.2lf", m.variance);
    }
    const double sd = stat.m_dVariance > 0.0 ? std::sqrt(stat.m_dVariance) : 0.0;
    lines << QString::asprintf("Std. Dev.:%.2lf", sd) << QString::asprintf("Mean:%.2lf", stat.m_dMean)
          << QString::asprintf("Total:%ld", long(stat.m_n));
    return lines;
}
