#pragma once
// The statistics of the histogram control: moments of a data set, the
// points of the Gauss curve over a chart's statistic, and the lines of the
// box of moments.

#include "platform/types/WinTypes.h"

#include <QStringList>

class CDataArray;
class CNormStat;

struct sMoments {
    double mean = 0.0;
    double meanAbsDev = 0.0;
    double stdDev = 0.0;
    double variance = 0.0;
    double skewness = 0.0;
    double kurtosis = 0.0;
};

// FALSE with fewer than 2 values or a variance of 0.
BOOL ComputeMoments(const CDataArray& values, sMoments* moments);

// n points of the normal density of the statistic, scaled to reach peak at
// the mean, sampled from 0 to twice the mean and appended to series. FALSE
// (nothing appended) when the statistic is not finished or its standard
// deviation is 0: the curve would divide by it.
BOOL GaussCurvePoints(const CNormStat& stat, CDataArray& series, int n, double peak);

// The box of moments of a finished statistic; with withMoments the
// kurtosis, skewness and variance of values come first when they exist.
QStringList MomentsText(const CNormStat& stat, const CDataArray& values, bool withMoments);
