// The typed wrappers: creation by class id as a child found by its id, and
// calls that reach the control by dispatch id.
#include "tests/controls/chart/ChartFixture.h"
#include "controls/chart/ZRChartCtrl.h"
#include "controls/hist/MultilineToolTip.h"
#include "controls/hist/ZRHistCtrl.h"
#include "controls/host/ControlLibraries.h"
#include "controls/host/DZRChart.h"
#include "controls/host/DZRHist.h"
#include "data/engine/DataFilter.h"
#include "platform/framework/ControlId.h"
#include "platform/variant/SafeArray.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A wrapper that names any class id, for the ids no library registered.
class CAnyControl : public CHostedControl {
public:
    // The rectangle is fixed at 50 by 40 and the caption is empty, since callers of this class
    // look only at whether a control was made.
    BOOL Create(const QString& classId, QWidget* parent, UINT id)
    {
        return CreateControl(classId, QString(), WS_VISIBLE, CRect(0, 0, 50, 40), parent, id);
    }
};

} // namespace

TEST(HostWrappers, BothControlLibrariesAreLoaded)
{
    EXPECT_TRUE(LoadControlLibraries());
}

TEST(HostWrappers, CreateMakesAChildWithTheIdOnlyForARegisteredClassId)
{
    struct Case {
        const char* name;
        // The wrappers' Create functions take different arguments; the lambdas bring them to one
        // form so that a single loop can run them all.
        std::function<BOOL(QWidget*, UINT)> create;
        const char* expectedClass; // null: nothing is created
    };
    _DZRChart chart;
    _DZRHist hist;
    CAnyControl unknown;
    // The rectangles here are left, top, right, bottom, so {1, 2, 301, 202} is 300 by 200. The
    // QRect checked below takes width and height instead.
    const Case cases[] = {
        {"chart", [&](QWidget* p, UINT id) { return chart.Create({}, "Chart", WS_VISIBLE, {1, 2, 301, 202}, p, id); },
         "CZRChartCtrl"},
        {"histogram",
         [&](QWidget* p, UINT id) { return hist.Create({}, "Histogram", WS_VISIBLE, {1, 2, 301, 202}, p, id); },
         "CZRHistCtrl"},
        {"unknown id",
         [&](QWidget* p, UINT id) { return unknown.Create("{00000000-0000-0000-0000-000000000001}", p, id); },
         nullptr},
    };
    for (const Case& c : cases) {
        // A new parent for each case keeps id 1000 unique and lets the count of children speak for
        // this case alone. It deletes its child at the end of the turn.
        QWidget parent;
        const BOOL created = c.create(&parent, 1000);
        QWidget* child = FindControl(&parent, 1000);
        if (c.expectedClass) {
            EXPECT_TRUE(created) << c.name;
            ASSERT_NE(child, nullptr) << c.name;
            // The class name from the meta-object shows that the right control was made, not just
            // some widget with that id.
            EXPECT_STREQ(child->metaObject()->className(), c.expectedClass);
            EXPECT_EQ(child->geometry(), QRect(1, 2, 300, 200)) << c.name;
        } else {
            EXPECT_FALSE(created) << c.name;
            EXPECT_EQ(child, nullptr) << c.name;
            // A failed creation must not leave a half-made widget behind on the parent.
            EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty()) << c.name;
        }
    }
    // Nothing without a parent.
    EXPECT_FALSE(chart.Create({}, "Chart", WS_VISIBLE, {0, 0, 10, 10}, nullptr, 1));
}

TEST(HostWrappers, TypedCallsReachTheControlByDispatchId)
{
    QWidget parent;
    _DZRChart chart;
    _DZRHist hist;
    ASSERT_TRUE(chart.Create({}, "Chart", WS_VISIBLE, {0, 0, 300, 200}, &parent, 1));
    ASSERT_TRUE(hist.Create({}, "Histogram", WS_VISIBLE, {0, 0, 300, 200}, &parent, 2));
    // The controls behind the wrappers are fetched so that a value set through a wrapper can be
    // read on the control itself, not only back through the same wrapper.
    auto* chartCtrl = qobject_cast<CZRChartCtrl*>(chart.GetControl());
    auto* histCtrl = qobject_cast<CZRHistCtrl*>(hist.GetControl());
    ASSERT_TRUE(chartCtrl && histCtrl);

    chart.SetFilterType(4);
    EXPECT_EQ(chartCtrl->GetFilterType(), 4);
    EXPECT_EQ(chart.GetFilterType(), 4);
    hist.SetData(FloatArray({1, 2, 2, 3, 3, 3}), 0);
    hist.SetBars(4);
    EXPECT_EQ(histCtrl->GetBars(), 4);

    chart.SetXTitle("Time");
    chart.SetYTitle("Area");
    chart.SetXType(2);
    EXPECT_EQ(chartCtrl->GetXTitle(), QStringLiteral("Time"));
    EXPECT_EQ(chart.GetYTitle(), QStringLiteral("Area"));
    EXPECT_EQ(chart.GetXType(), 2);

    // Undoes the filter type 4 set above, so that it has no part in the data checks that follow.
    chart.SetFilterType(0);
    chart.AddCurve("Red", 0xff);
    // AddData returns 3, the number of values in the array. The single value appended next makes
    // the curve 1, 5, 3, 7, hence the size of 4 and the 5 at index 1.
    EXPECT_EQ(chart.AddData(FloatArray({1, 5, 3}), 0), 3);
    chart.AddDataFloat(7, 0);
    EXPECT_EQ(chart.GetDataItemCount(), 1);
    EXPECT_EQ(chart.GetDataSize(0, FALSE), 4);
    EXPECT_FLOAT_EQ(chart.GetDataValue(0, 1, FALSE), 5.0f);
    EXPECT_EQ(chart.GetTitle(0), QStringLiteral("Red"));
    double yMin = 0, yMax = 0;
    // The upper end has to be the largest value, 7. The lower end may lie below the smallest, so
    // it is only checked to be at most 1.
    EXPECT_TRUE(chart.AutoScale(&yMin, &yMax));
    EXPECT_LE(yMin, 1.0);
    EXPECT_DOUBLE_EQ(yMax, 7.0);
    chart.SetLineStyle(0, 0x01020304);
    EXPECT_EQ(chart.GetLineStyle(0), 0x01020304);

    // The curve array comes back typed: the control's own curves.
    const CChartCurveArray* curves = chart.GetDataArray();
    ASSERT_NE(curves, nullptr);
    // The addresses are equal, so the caller gets the control's own array and no copy. It must not
    // be used once the control is gone.
    EXPECT_EQ(curves, &chartCtrl->Curves());
    EXPECT_EQ((*curves)[0]->GetSize(), 4);

    // Reset drops the curves, so elements reached through the array pointer above are not to be
    // used after it. With no data left, AutoScale reports failure.
    chart.Reset();
    EXPECT_EQ(chart.GetDataItemCount(), 0);
    EXPECT_FALSE(chart.AutoScale(&yMin, &yMax));
}

TEST(HostWrappers, DispatchErrorsReachTheCaller)
{
    QWidget parent;
    _DZRChart chart;
    ASSERT_TRUE(chart.Create({}, "Chart", WS_VISIBLE, {0, 0, 300, 200}, &parent, 1));
    // Caught by hand instead of with EXPECT_THROW, because the error code in the exception is
    // checked too.
    try {
        chart.GetTitle(3);
        FAIL() << "no exception for a curve that does not exist";
    } catch (const CDispatchException& e) {
        EXPECT_EQ(e.m_scError, E_INVALIDARG);
    }
    // A wrapper whose control is gone (destroyed with its parent) raises too.
    _DZRHist orphan;
    {
        // The parent dies before the wrapper and takes the control with it. The wrapper has to
        // notice: it then returns null and raises, rather than calling through a dangling pointer.
        QWidget gone;
        ASSERT_TRUE(orphan.Create({}, "Histogram", WS_VISIBLE, {0, 0, 10, 10}, &gone, 1));
    }
    EXPECT_EQ(orphan.GetControl(), nullptr);
    EXPECT_THROW(orphan.SetBars(3), CDispatchException);
}
