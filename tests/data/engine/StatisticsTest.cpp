/*
 * Checks the running statistics of the data engine: mean and spread, line regression, circular
 * mean and the frequency of direction changes. Samples are added one at a time, then a closing
 * call such as Finish or Calculate derives the results that the getters and members expose. The
 * circular mean has no closing call and works from its sums at each request. CNormStat can also
 * start from a value range, and its stored form is compared byte by byte.
 */
#include "data/engine/CircStat.h"
#include "data/engine/MathConst.h"
#include "data/engine/DataArray.h"
#include "data/engine/FreqAnal.h"
#include "data/engine/NormStat.h"
#include "data/engine/Regression.h"
#include "tests/common/Bytes.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// Runs the required order of calls: Reset, then Add for each point, then Calculate, without which
// slope and intercept would not be derived.
CRegression Line(std::initializer_list<std::pair<double, double>> points)
{
    CRegression r;
    r.Reset();
    for (const auto& [x, y] : points)
        r.Add(x, y);
    r.Calculate();
    return r;
}
} // namespace

TEST(NormStat, WeightsExtremesAndFinish)
{
    CNormStat s;
    // A weight of 3 counts as three equal samples at positions 0, 1 and 2, so the extremes are
    // placed at 2, the last of them.
    s.Add(5.0, 3);
    EXPECT_EQ(s.m_n, 3);
    EXPECT_EQ(s.m_dSum, 15.0);
    EXPECT_EQ(s.m_dMin, 5.0);
    EXPECT_EQ(s.m_dMax, 5.0);
    EXPECT_EQ(s.m_nMinPos, 2);
    EXPECT_EQ(s.m_nMaxPos, 2);
    // These samples take positions 3, 4 and 5.
    s.Add(1.0);
    s.Add(9.0);
    s.Add(1.0); // the latest of equal extremes wins
    EXPECT_EQ(s.m_nMinPos, 5);
    EXPECT_EQ(s.m_nMaxPos, 4);
    // Returns 5 for six samples, the same number that divides the variance below.
    EXPECT_EQ(s.Finish(), 5);
    EXPECT_DOUBLE_EQ(s.GetMean(), 26.0 / 6.0);
    // Sum of squares less the squared sum over n: 158 - 676 / 6 = 45.33, divided by 5 gives 9.07.
    EXPECT_DOUBLE_EQ(s.GetVariance(), (75 + 1 + 81 + 1 - 26.0 * 26.0 / 6.0) / 5.0);

    // With one sample the divisor n - 1 would be 0, and with none the mean would divide by 0; both
    // cases yield 0 instead.
    CNormStat one;
    one.Add(4.0);
    one.Finish();
    EXPECT_EQ(one.GetVariance(), 0.0);
    CNormStat none;
    none.Finish();
    EXPECT_EQ(none.GetMean(), 0.0);
    EXPECT_EQ(none.GetVariance(), 0.0);
}

TEST(NormStat, RangeStatistics)
{
    // A range stands for two samples around its middle, with a standard deviation of one sixth of
    // its width: 6 / 6 = 1 here and 180 / 6 = 30 below.
    CNormStat range(0.0, 6.0);
    EXPECT_EQ(range.m_n, 2);
    EXPECT_DOUBLE_EQ(range.GetMean(), 3.0);
    EXPECT_NEAR(range.GetStdDev(), 1.0, 1e-8); // to the precision of the constant
    EXPECT_EQ(range.m_dMin, 0.0);
    EXPECT_EQ(range.m_dMax, 6.0);
    // A range symmetric about 0 is a range too.
    CNormStat symmetric(-90.0, 90.0);
    EXPECT_EQ(symmetric.m_n, 2);
    EXPECT_NEAR(symmetric.GetMean(), 0.0, 1e-12);
    EXPECT_NEAR(symmetric.GetStdDev(), 30.0, 3e-7);
    EXPECT_EQ(symmetric.m_dMin, -90.0);
    EXPECT_EQ(symmetric.m_dMax, 90.0);
    CNormStat fresh;
    fresh.SetRange(); // no range on a reset statistic
    EXPECT_EQ(fresh.m_n, 0);
    // DBL_MAX is the reset value of the minimum, so that any first sample replaces it.
    EXPECT_EQ(fresh.m_dMin, DBL_MAX);
}

// A range of a single value is no range: learning starts from nothing, so
// the learned mean and spread are those of the learned values alone.
TEST(NormStat, RangeOfOneValueAddsNoSamples)
{
    const double ranges[][2] = {{0.0, 0.0}, {5.0, 5.0}, {-3.0, -3.0}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(range[0]);
        CNormStat s(range[0], range[1]);
        EXPECT_EQ(s.m_n, 0);
        EXPECT_EQ(s.m_dMin, range[0]);
        EXPECT_EQ(s.m_dMax, range[1]);
        // The mean is 5 and the squared deviations add up to 2; divided by n - 1 = 1 this gives a
        // deviation of the square root of 2.
        s.Add(4.0);
        s.Add(6.0);
        s.Finish();
        EXPECT_EQ(s.m_n, 2);
        EXPECT_DOUBLE_EQ(s.GetMean(), 5.0);
        EXPECT_DOUBLE_EQ(s.GetStdDev(), std::sqrt(2.0));
        // The first sample must replace the range ends, or the minimum would remain 0 for the
        // range 0 to 0.
        EXPECT_EQ(s.m_dMin, 4.0);
        EXPECT_EQ(s.m_dMax, 6.0);
    }
    // Setting a one-value range on a learned statistic keeps what was learned.
    CNormStat learned;
    learned.Add(4.0);
    learned.Add(6.0);
    learned.Finish();
    // Setting both extremes to one value makes the range empty while the two learned samples
    // remain counted.
    learned.m_dMin = learned.m_dMax = 0.0;
    learned.SetRange();
    EXPECT_EQ(learned.m_n, 2);
    EXPECT_DOUBLE_EQ(learned.GetMean(), 5.0);
}

TEST(NormStat, BinaryRecord)
{
    CNormStat s;
    s.Add(2.0);
    s.Add(4.0);
    s.Finish();
    QByteArray bytes;
    {
        // The inner scope ends the archive's life before the bytes are compared.
        CArchive ar(&bytes, CArchive::store);
        s.Serialize(ar);
    }
    // The order and width of the fields are the storage format, so a change here means older
    // records no longer load. The samples 2 and 4 give count 2, sum 6 and sum of squares 20;
    // further on, each extreme is followed by its position, and the finished flag takes the last
    // two bytes.
    const QByteArray expected = Bytes()
                                    .newClass(1, "CNormStat")
                                    .i32(2).f64(6.0).f64(20.0).f64(2.0).f64(3.0).f64(2.0)
                                    .f64(2.0).i32(0).f64(4.0).i32(1).u16(1)
                                    .data();
    EXPECT_EQ(bytes, expected);
    // Three 2-byte header fields and the 9 letters of the class name come off first. The rest is
    // three integers, seven doubles and the flag: 12 + 56 + 2 = 70.
    EXPECT_EQ(bytes.size() - 2 - 2 - 2 - 9, 70);

    CNormStat loaded;
    {
        CArchive ar(&bytes, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.m_n, 2);
    EXPECT_EQ(loaded.m_dMax, 4.0);
    EXPECT_EQ(loaded.m_nMaxPos, 1);
    EXPECT_TRUE(loaded.m_bFinished);

    // A record of another class must be refused by its name, before its contents are taken for
    // statistics.
    QByteArray other = Bytes().newClass(1, "CChartHeader").i32(0).f64(1.0).data();
    CArchive ar(&other, CArchive::load);
    EXPECT_THROW(loaded.Serialize(ar), CArchiveException);
}

TEST(Regression, LinesAndSteepLines)
{
    // All x are equal, so the slope would divide by zero; the flag is set and DBL_MAX stands in
    // for the slope.
    const CRegression vertical = Line({{3, 0}, {3, 1}, {3, 5}});
    EXPECT_TRUE(vertical.m_bVertical);
    EXPECT_EQ(vertical.m_dSlope, DBL_MAX);
    // The point passed in selects one of the two directions along the line. With y downwards, a
    // point at larger y gives 3/2 pi.
    EXPECT_EQ(vertical.GetDirection(3, 10), 3 * g_dDataPi / 2);
    EXPECT_EQ(vertical.GetDirection(3, -10), g_dDataPi / 2);

    const CRegression steep = Line({{0, 0}, {1, 2}, {2, 4}});
    EXPECT_FALSE(steep.m_bVertical);
    EXPECT_DOUBLE_EQ(steep.m_dSlope, 2.0);
    EXPECT_DOUBLE_EQ(steep.m_dIntercept, 0.0);
    EXPECT_DOUBLE_EQ(steep.m_dSlopeBox, 1.0);

    const CRegression flat = Line({{0, 1}, {4, 3}, {8, 5}});
    EXPECT_DOUBLE_EQ(flat.m_dSlope, 0.5);
    EXPECT_DOUBLE_EQ(flat.m_dIntercept, 1.0);
    const double theta = std::atan(0.5);
    // The line y = 1 + 0.5x has theta = 0.464. A point to the right gives 6.283 - 0.464 = 5.820,
    // one to the left the opposite direction, 2.678.
    EXPECT_DOUBLE_EQ(flat.GetDirection(10, 3), 2 * g_dDataPi - theta);
    EXPECT_DOUBLE_EQ(flat.GetDirection(-10, 3), g_dDataPi - theta);

    const CRegression falling = Line({{0, 4}, {4, 2}, {8, 0}});
    const double t = std::atan(-0.5);
    EXPECT_DOUBLE_EQ(falling.GetDirection(10, 2), -t);
    EXPECT_DOUBLE_EQ(falling.GetDirection(-10, 2), g_dDataPi - t);
    // x = 4 is the middle of the points and cannot decide, so y does: 20 lies towards the left
    // end, where the line has its larger y, and -20 towards the right end.
    EXPECT_DOUBLE_EQ(falling.GetDirection(4, 20), g_dDataPi - t);
    EXPECT_DOUBLE_EQ(falling.GetDirection(4, -20), -t);
}

TEST(CircStat, MeanDirectionAndLength)
{
    CCircStat s;
    s.Add(0.0);
    s.Add(g_dDataPi / 2);
    double direction = 0.0;
    // The unit vectors (1, 0) and (0, 1) average to (0.5, 0.5), which has length 0.707 and points
    // to pi/4.
    EXPECT_DOUBLE_EQ(s.GetMean(&direction), std::sqrt(0.5));
    EXPECT_NEAR(direction, g_dDataPi / 4, 1e-12);
    // Asking again gives the same answer: the sums are not divided in place.
    double again = 0.0;
    EXPECT_DOUBLE_EQ(s.GetMean(&again), std::sqrt(0.5));
    EXPECT_EQ(again, direction);

    CCircStat back;
    back.Add(g_dDataPi, 2);
    EXPECT_NEAR(back.GetMean(&direction), 1.0, 1e-12);
    EXPECT_NEAR(direction, 3 * g_dDataPi / 2, 1e-12);

    CCircStat zeroCos;
    // The sum is set directly because Add would leave a rounding remainder: the cosine of 3/2 pi
    // in doubles is about -1.8e-16, not 0.
    zeroCos.m_dSumSin = -1.0;
    zeroCos.m_nSumWeight = 1;
    zeroCos.GetMean(&direction);
    EXPECT_EQ(direction, g_dDataPi);
    CCircStat empty;
    // Without samples the weight is 0, and the length is returned as 0 rather than divided.
    EXPECT_EQ(empty.GetMean(&direction), 0.0);
}

TEST(FreqAnal, CountsDirectionChanges)
{
    CDataArray s(CDataArray::Double);
    for (double v : {0.0, 1.0, 0.0, 1.0, 0.0})
        s.AddValue(v);
    CFreqAnal f;
    f.CountChanges(&s);
    EXPECT_FLOAT_EQ(f.m_fFrequency, 0.2f);

    CDataArray shortSeries(CDataArray::Double);
    shortSeries.AddValue(1.0);
    shortSeries.AddValue(5.0);
    // Two values cannot contain a change of direction, so the call leaves the 0.2 of the previous
    // series in place. A caller reusing the object must not take it for a new result.
    f.CountChanges(&shortSeries);
    EXPECT_FLOAT_EQ(f.m_fFrequency, 0.2f);
}
