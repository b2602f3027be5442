/*
 * Gives each chart test a live control: SetUp has the registry build one by class id, hands it to
 * the unique_ptr and shows it at 400 by 300. A fatal failure in SetUp keeps the test body from
 * running, so tests use chart without a null check.
 */
#pragma once
// A chart control created by class id, shown offscreen at a fixed size.

#include "controls/chart/ZRChartCtrl.h"
#include "controls/framework/ControlRegistry.h"
#include "platform/variant/SafeArray.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

inline CVariant FloatArray(const std::vector<float>& values, LONG lowerBound = 0)
{
    CSafeArray array(VT_R4, DWORD(values.size()), lowerBound);
    // Element indices start at lowerBound: with a bound of 1, values[0] becomes element 1.
    for (std::size_t i = 0; i < values.size(); ++i)
        array.PutElement(LONG(i) + lowerBound, CVariant(values[i]));
    return CVariant(array);
}

inline std::vector<float> Ramp(int n, float step = 1.0f)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back(float(i) * step);
    return v;
}

class ChartFixture : public testing::Test {
protected:
    void SetUp() override
    {
        COleControl* control = CreateControl(CLSID_ZRChart);
        ASSERT_NE(control, nullptr);
        chart.reset(qobject_cast<CZRChartCtrl*>(control));
        ASSERT_TRUE(chart);
        chart->resize(400, 300);
        chart->show();
        QApplication::processEvents();
    }

    std::unique_ptr<CZRChartCtrl> chart;
};
