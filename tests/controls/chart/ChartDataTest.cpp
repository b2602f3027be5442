// Curves and data of the chart control: defaults, AddData, auto-scaling,
// transforms and resampling.
#include "tests/controls/chart/ChartFixture.h"

#include "platform/msgbox/MessageBox.h"

namespace {
const QString kNoCurve =
    QStringLiteral("Error: No curve defined under current index!. Please call AddCurve first.");
const QString kInvalidType =
    QStringLiteral("Invalid variant type passed to Data.. property.\nOnly single float arrays are allowed.");
} // namespace

TEST_F(ChartFixture, FreshControlHasItsDefaults)
{
    EXPECT_EQ(chart->GetDataItemCount(), 0);
    double lo = 1, hi = 2;
    EXPECT_EQ(chart->AutoScale(&lo, &hi), VARIANT_FALSE);
    EXPECT_EQ(chart->Getxmin(), 0.0);
    EXPECT_EQ(chart->Getxmax(), 10.0);
    EXPECT_EQ(chart->GetFilterType(), 0);
    EXPECT_EQ(chart->GetFilterWidth(), 3);
    EXPECT_EQ(chart->GetXTitle(), QStringLiteral("Undefined"));
    EXPECT_EQ(chart->GetYTitle(), QStringLiteral("Undefined"));
    EXPECT_EQ(chart->GetXType(), 2);
    EXPECT_EQ(chart->GetYType(), 0);
    EXPECT_EQ(chart->Getymax(), 10.0);
    EXPECT_EQ(chart->GetScrollRange(), 0.0);
    EXPECT_EQ(chart->TimerId(), 0);
    EXPECT_EQ(chart->Chart().m_LeftAxis.GetStyle(0xFFFFFF), DWORD(0x221));
}

TEST_F(ChartFixture, TestLineChartHasTwoCurvesOfHundredValues)
{
    chart->ShowTestLineChart();
    ASSERT_EQ(chart->GetDataItemCount(), 2);
    EXPECT_EQ(chart->GetTitle(0), QStringLiteral("Kurve1"));
    EXPECT_EQ(chart->GetTitle(1), QStringLiteral("Kurve2"));
    EXPECT_EQ(chart->GetLineColor(0), 255u);
    EXPECT_EQ(chart->GetLineColor(1), 65280u);
    EXPECT_EQ(chart->GetDataSize(0, 0), 100);
    EXPECT_EQ(chart->GetDataSize(1, 1), 100);
    EXPECT_FLOAT_EQ(chart->GetDataValue(0, 99, 1), float(99 / 20.23));
    EXPECT_FLOAT_EQ(chart->GetDataValue(1, 10, 1), float(std::sin(0.5)));
    EXPECT_EQ(chart->GetXTitle(), QStringLiteral("Long"));
    EXPECT_EQ(chart->GetYType(), 1);
    // YType 1 rounds to tenths: sin(4.95) - 0.1 and 99 / 20.23 + 0.1.
    EXPECT_EQ(chart->Getymin(), double(float(std::trunc((float(std::sin(99 / 20.0)) - 0.1) * 10) / 10)));
    // 4.894 + 0.1 = 4.994, times ten 49.94, cut to 49, gives 4.9; the lower end goes from -0.972 -
    // 0.1 = -1.072 to -10 tenths, so -1.0. The comparison is exact, so the expected value passes
    // through float too: 4.9 as a float widened to double is not the double 4.9.
    EXPECT_EQ(chart->Getymax(), double(float(std::trunc((99 / 20.23 + 0.1) * 10) / 10)));
    chart->Refresh();
    chart->BackBuffer().save(QStringLiteral("%1/chart-test-line.png").arg(qEnvironmentVariable("TORVEX_TEST_OUTPUT",
                                                                                                QStringLiteral("."))));
}

TEST_F(ChartFixture, AddDataTakesOneDimensionalArraysOfItsThreeTypes)
{
    // result is both AddData's return value and the number of values curve 0 then holds;
    // curvesAfter must agree between the control and its attribute list; an empty message means
    // that no box was shown.
    struct Case {
        const char* what;
        CVariant data;
        short index;
        int result;
        int curvesAfter;
        QString message;
    };
    CSafeArray r8(VT_R8, 3);
    CSafeArray twoD(VT_R4, {{2, 0}, {2, 0}});
    // Every row starts with one empty curve at index 0. An empty variant or the text "Reset" drops
    // the curves, the empty variant even with index 7. The 2-D array has an accepted element type
    // but is refused for its shape, without a message, while a wrong element type or index does
    // show one.
    const std::vector<Case> cases = {
        {"empty R4 array", CVariant(CSafeArray(VT_R4, 0)), 0, 0, 1, {}},
        {"VT_EMPTY, bad index", CVariant(), 7, 0, 0, {}},
        {"Reset text", CVariant(QStringLiteral("Reset")), 0, 0, 0, {}},
        {"other text", CVariant(QStringLiteral("abc")), 0, 0, 1, QStringLiteral("Data not of type array")},
        {"R8 array", CVariant(r8), 0, 0, 1, kInvalidType},
        {"2-D array", CVariant(twoD), 0, 0, 1, {}},
        {"bad index", FloatArray({1, 2}), 3, 0, 1, kNoCurve},
        {"R4 array", FloatArray({1, 2, 3}, 5), 0, 3, 1, {}},
    };
    for (const Case& c : cases) {
        chart->Reset();
        chart->AddCurve(QStringLiteral("c"), 255);
        // Needed in each round: the recorder is otherwise cleared only before a test, and the 2-D
        // row, which expects no text, would still see the box of the R8 row before it.
        MessageBoxRecorder::Instance().Clear();
        EXPECT_EQ(chart->AddData(c.data, c.index), c.result) << c.what;
        EXPECT_EQ(chart->GetDataItemCount(), c.curvesAfter) << c.what;
        EXPECT_EQ(int(chart->Attrib().m_Items.size()), c.curvesAfter) << c.what;
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), c.message) << c.what;
        if (c.curvesAfter)
            EXPECT_EQ(chart->GetDataSize(0, 0), c.result) << c.what;
    }
}

// A curve holds one element type at a time. The two floats are dropped when longs arrive, so the
// size is 3 and not 5, and value 2 is 102.
TEST_F(ChartFixture, LongValuesStartAFloatCurveAnew)
{
    chart->AddCurve(QStringLiteral("c"), 255);
    chart->AddData(FloatArray({1.5f, 2.5f}), 0);
    CSafeArray longs(VT_I4, 3);
    for (LONG i = 0; i < 3; ++i)
        longs.PutElement(i, CVariant(LONG(100 + i)));
    EXPECT_EQ(chart->AddData(CVariant(longs), 0), 3);
    ASSERT_EQ(chart->GetDataSize(0, 1), 3);
    EXPECT_EQ(chart->GetDataValue(0, 2, 1), 102.0f);
    EXPECT_EQ(chart->Curves()[0]->m_nDataType, int(CDataArray::Long));
}

TEST_F(ChartFixture, AutoScaleRoundsByTheYAxisType)
{
    struct Case {
        std::vector<float> values;
        int yType;
        double lo, hi;
    };
    // Type 1 widens the range by 0.01 here and cuts to hundredths. 0.2f gives 0.19, but 0.9f lies
    // just below 0.9, so 0.9f + 0.01 is cut to 90 hundredths, 0.90 and not 0.91. For the wider
    // range of the test line chart the same type works with 0.1 and tenths.
    const std::vector<Case> cases = {
        {{0.2f, 0.5f, 0.9f}, 0, -5, 6},
        {{0, 50, 100}, 0, 0, 100},
        {{0.2f, 0.9f}, 1, std::trunc((0.2f - 0.01) * 100) / 100, std::trunc((0.9f + 0.01) * 100) / 100},
    };
    for (const Case& c : cases) {
        chart->Reset();
        chart->SetYType(c.yType);
        chart->AddCurve(QStringLiteral("c"), 255);
        chart->AddData(FloatArray(c.values), 0);
        double lo = 0, hi = 0;
        EXPECT_EQ(chart->AutoScale(&lo, &hi), VARIANT_TRUE);
        EXPECT_DOUBLE_EQ(lo, c.lo);
        EXPECT_DOUBLE_EQ(hi, c.hi);
    }
    // A visible empty curve spoils the scale; a hidden one is skipped.
    chart->AddCurve(QStringLiteral("empty"), 255);
    double lo = 0, hi = 0;
    EXPECT_EQ(chart->AutoScale(&lo, &hi), VARIANT_FALSE);
    chart->SetLineVisible(1, VARIANT_FALSE);
    EXPECT_EQ(chart->AutoScale(&lo, &hi), VARIANT_TRUE);
}

TEST_F(ChartFixture, DataMethodsTransformDisplayedValues)
{
    chart->AddCurve(QStringLiteral("c"), 255);
    chart->AddData(FloatArray({1, 2, 4}), 0);
    chart->SetDataSize(0, 7200, 3600); // one value per hour
    chart->SetDataMethod(3);
    EXPECT_FLOAT_EQ(chart->GetDataValue(0, 2, 0), 2.0f);
    EXPECT_FLOAT_EQ(chart->GetDataValue(0, 0, 0), 1.0f);
    // The last argument 0 reads the transformed value, 1 the stored one. Changing the method
    // leaves the stored values alone: the display shows 100 * ln(2), about 69.3, while the stored
    // value is still 2.
    chart->SetDataMethod(1);
    EXPECT_FLOAT_EQ(chart->GetDataValue(0, 1, 0), float(100 * std::log(2.0)));
    EXPECT_FLOAT_EQ(chart->GetDataValue(0, 1, 1), 2.0f);
}

TEST_F(ChartFixture, SetDataSizeScalesEveryCurve)
{
    chart->SetDataSize(0, 10, 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Chart::SetDataSize called without curves available, call AddCurve first!"));
    chart->AddCurve(QStringLiteral("c"), 255);
    // A step of 0 is replaced by 0.001. The curve then has room for 10 / 0.001 + 1 = 10001 values,
    // but none is stored yet, so GetDataSize stays 0.
    chart->SetDataSize(0, 10, 0);
    EXPECT_EQ(chart->GetStep(0), 0.001);
    EXPECT_EQ(chart->Curves()[0]->GetSize(), 10001);
    EXPECT_EQ(chart->GetDataSize(0, 0), 0);
}

TEST_F(ChartFixture, ResamplingKeepsOneFilteredValuePerWindow)
{
    chart->SetFilterWidth(10);
    chart->SetFilterType(1);
    chart->AddCurve(QStringLiteral("c"), 255);
    std::vector<float> squares;
    for (int i = 0; i < 100; ++i)
        squares.push_back(float(i * i % 37));
    chart->AddData(FloatArray(squares), 0);
    const CDataFilter& curve = *chart->Curves()[0];
    std::vector<double> expected;
    // The first value, the window middles 5 to 75 and the last value: 100 / 10 = 10 in all. They
    // must be read before ResampleCurves, which replaces the curve's values.
    for (int at : {0, 5, 15, 25, 35, 45, 55, 65, 75, 99})
        expected.push_back(float(curve.GetY(at)));

    ASSERT_TRUE(chart->ResampleCurves());
    ASSERT_EQ(chart->GetDataSize(0, 1), 10);
    EXPECT_EQ(chart->GetStep(0), 10.0);
    for (int k = 0; k < 10; ++k)
        EXPECT_FLOAT_EQ(chart->GetDataValue(0, short(k), 1), float(expected[std::size_t(k)])) << k;

    // The ten values left are too few for another pass with width 10, and a refused pass must
    // leave them as they are.
    EXPECT_FALSE(chart->ResampleCurves());
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Signal too short - no more resampling action possible\n"));
    EXPECT_EQ(chart->GetDataSize(0, 1), 10);
}

TEST_F(ChartFixture, ResamplingAShortCurveKeepsItsValues)
{
    // No filter type is set, so the default 0 applies and the chosen values come through
    // unchanged: place 1 takes value 5 and place 9 the last one, 99.
    chart->SetFilterWidth(10);
    chart->AddCurve(QStringLiteral("c"), 255);
    CSafeArray shorts(VT_I2, 100);
    for (LONG i = 0; i < 100; ++i)
        shorts.PutElement(i, CVariant(short(i)));
    chart->AddData(CVariant(shorts), 0);
    ASSERT_TRUE(chart->ResampleCurves());
    EXPECT_EQ(chart->Curves()[0]->m_nDataType, int(CDataArray::Short));
    ASSERT_EQ(chart->GetDataSize(0, 1), 10);
    EXPECT_EQ(chart->GetDataValue(0, 1, 1), 5.0f);
    EXPECT_EQ(chart->GetDataValue(0, 9, 1), 99.0f);
}

TEST_F(ChartFixture, RemovingCurvesKeepsItemsInStep)
{
    for (const char* name : {"a", "b", "c"})
        chart->AddCurve(QString::fromLatin1(name), 255);
    // "c" moves down to index 1; index 9 does not exist and must change nothing.
    chart->RemoveCurve(1);
    chart->RemoveCurve(9);
    ASSERT_EQ(chart->GetDataItemCount(), 2);
    EXPECT_EQ(chart->GetTitle(1), QStringLiteral("c"));
    chart->AddData(FloatArray({1, 2}), 0);
    // -1 is accepted where 5 is reported as a missing curve; curve 0 must be empty afterwards.
    chart->RemoveData(-1);
    EXPECT_EQ(chart->GetDataSize(0, 0), 0);
    chart->RemoveData(5);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), kNoCurve);
}
