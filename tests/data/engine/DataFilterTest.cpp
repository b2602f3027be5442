/*
 * Checks a series that smooths its values when they are read and leaves the stored ones raw. Each
 * test fills raw values, chooses a type and width with SetFilter and reads through GetY or
 * GetYWrapped. A window that reaches past an end repeats the first or last filled value. The
 * settings are not part of the stored record, so they must be set again after loading.
 */
#include "data/engine/DataFilter.h"
#include "tests/data/engine/SeriesFill.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

TEST(DataFilter, FilteredValues)
{
    struct Case {
        const char* name;
        int dataType;
        WORD type;
        short width;
        std::vector<double> raw;
        int at;
        double expected;
    };
    // At the start, mean 5 takes 3, 3, 3, 6, 9, which is 24 / 5 = 4.8, rounded to float. Median 4
    // covers i-2 to i+1 and takes the upper middle: 1, 2, 8, 9 gives 8. The steep case has x 0, 0,
    // 0, 1, 2 and y 0, 0, 0, 0, 9, so the means are 0.6 and 1.8, Syy is 64.8 and Sxy 12.6.
    const std::vector<Case> cases = {
        {"mean 5 at the start repeats value 0", CDataArray::Float, CDataFilter::Mean, 5, {3, 6, 9, 12, 15}, 0, double(4.8f)},
        {"mean 4 takes five samples", CDataArray::Double, CDataFilter::Mean, 4, {1, 2, 4, 8, 16, 32, 64}, 3, double(float(62.0 / 5))},
        {"mean width 1 is raw", CDataArray::Double, CDataFilter::Mean, 1, {1, 2, 4}, 1, 2.0},
        {"width 0 is raw", CDataArray::Double, CDataFilter::Median, 0, {1, 7, 2}, 1, 7.0},
        {"negative width is raw", CDataArray::Double, CDataFilter::Mean, -3, {1, 7, 2}, 1, 7.0},
        {"median 4 of 1 9 2 8", CDataArray::Double, CDataFilter::Median, 4, {0, 1, 9, 2, 8, 0}, 3, 8.0},
        {"median 3", CDataArray::Float, CDataFilter::Median, 3, {5, 100, 6, 7}, 1, 6.0},
        {"median of longs", CDataArray::Long, CDataFilter::Median, 3, {-4, 10, -9}, 1, -4.0},
        {"regression on a line", CDataArray::Double, CDataFilter::Regression, 5, {1, 3, 5, 7, 9, 11}, 2, 5.0},
        // Points spreading more in y are regressed x on y (slope Syy / Sxy).
        {"regression, steep variant", CDataArray::Double, CDataFilter::Regression, 5, {0, 0, 9, 0, 0}, 0,
         1.8 - (64.8 / 12.6) * 0.6},
        {"regression lines width 1 is raw", CDataArray::Double, CDataFilter::RegressionLines, 1, {4, 1, 4}, 1, 1.0},
        {"unknown type", CDataArray::Double, 9, 3, {4, 1, 4}, 1, 0.0},
    };
    for (const Case& c : cases) {
        CDataFilter f(c.dataType);
        Fill(f, c.raw);
        f.SetFilter(c.type, c.width);
        EXPECT_DOUBLE_EQ(f.GetY(c.at), c.expected) << c.name;
        // Reading must not add filtered values to a value array.
        EXPECT_EQ(f.m_DoubleData.size() + f.m_FloatData.size() + f.m_LongData.size(), c.raw.size()) << c.name;
    }
}

TEST(DataFilter, RegressionFollowsTheLocalLineAndTheXScale)
{
    CDataFilter f(CDataArray::Double);
    Fill(f, {0, 0, 0, 10, 20, 30, 40});
    f.m_dX0 = 100.0;
    f.m_dStep = 2.0;
    f.SetFilter(CDataFilter::RegressionLines, 3);
    EXPECT_TRUE(f.IsRegressionFilter());
    EXPECT_TRUE(f.DrawsRegressionLines());
    EXPECT_DOUBLE_EQ(f.GetY(4), 20.0);
    EXPECT_NEAR(f.GetY(6), 40.0, 1e-9); // window clamps to 5, 6, 6
    f.SetFilter(CDataFilter::Regression, 3);
    // Only RegressionLines counts here, not Regression, and a width of 1 leaves no line to draw.
    EXPECT_FALSE(f.IsRegressionFilter());
    f.SetFilter(CDataFilter::RegressionLines, 1);
    EXPECT_FALSE(f.DrawsRegressionLines());
}

TEST(DataFilter, ReadsThroughTheSeriesInterfaceSeeFilteredValues)
{
    CDataFilter f(CDataArray::Double);
    Fill(f, {0, 0, 9, 0, 0, 0});
    f.SetFilter(CDataFilter::Mean, 3);
    // The window around 1 holds 0, 0, 9, so the mean is 3, where the raw value is 0.
    EXPECT_DOUBLE_EQ(f.GetYWrapped(-1), 3.0); // mirrored to 1, then filtered
    EXPECT_EQ(f.m_DoubleData[2], 9.0);          // raw values stay
    EXPECT_EQ(f.GetMinX(), 0.0);
    EXPECT_EQ(f.GetMaxX(), 5.0);
}

TEST(DataFilter, ClampsAtTheLastFilledValue)
{
    CDataFilter f(CDataArray::Double);
    f.SetSize(10, -1);
    EXPECT_EQ(f.ClampIndex(3, 2), -1); // nothing filled
    // Writing to the array directly leaves the row count at 0, so the slot has a value but does
    // not count as filled.
    f.m_DoubleData[0] = 6.0;
    f.SetFilter(CDataFilter::Mean, 5);
    EXPECT_DOUBLE_EQ(f.GetY(4), 6.0); // every read falls back to sample 0
    f.SetValue(0, 6.0);
    f.SetValue(1, 1.0);
    // SetValue has raised the count to 2, which makes index 1 the upper limit.
    EXPECT_EQ(f.ClampIndex(0, 5), 1);
    EXPECT_EQ(f.ClampIndex(0, -2), 0);
}

TEST(DataFilter, CopyAndReloadedSettings)
{
    CDataFilter src(CDataArray::Float);
    Fill(src, {1, 2, 3});
    src.SetFilter(CDataFilter::Median, 3);
    CDataFilter copy(CDataArray::Short);
    copy.Copy(src);
    EXPECT_EQ(copy.m_ID, 9);
    EXPECT_EQ(copy.m_nFilterType, CDataFilter::Median);
    EXPECT_EQ(copy.m_nFilterWidth, 3);
    // The helper series must take over the source's type as well, since the target began as Short.
    EXPECT_EQ(copy.m_Window.m_nDataType, CDataArray::Float);
    EXPECT_DOUBLE_EQ(copy.GetY(0), 1.0);

    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        src.Serialize(ar);
    }
    CDataFilter loaded(CDataArray::Float);
    loaded.SetFilter(CDataFilter::Mean, 3);
    // Setting the fields directly goes round SetFilter, so whatever the mean filter prepared stays
    // behind. A mean of 3 would give (1 + 1 + 2) / 3 instead of 1.
    loaded.m_nFilterType = CDataFilter::None;
    loaded.m_nFilterWidth = 1;
    CArchive ar(&bytes, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_DOUBLE_EQ(loaded.GetY(0), 1.0); // unfiltered until the owner sets the filter again
}
