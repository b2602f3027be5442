// The histogram dialog (level curves on the chart control) and the
// statistics dialog (labelled bars on the histogram control), shown as a
// user sees them.
#include "controls/chart/ZRChartCtrl.h"
#include "controls/hist/MultilineToolTip.h"
#include "controls/hist/ZRHistCtrl.h"
#include "data/engine/DataArray.h"
#include "data/windows/HistDlg.h"
#include "data/windows/StatDlg.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three 256-level series; the blue one peaks highest.
struct LevelSeries {
    // Each series gets one value per level. Red stays within 0 to 49 and green within 1 to 100,
    // while blue is 10 except for 900 at level 128, so a y axis scaled to red or green alone would
    // cut the blue peak.
    LevelSeries()
    {
        for (int level = 0; level < 256; ++level) {
            red.AddValue(level % 50);
            green.AddValue(100 - level % 100);
            blue.AddValue(level == 128 ? 900 : 10);
        }
    }
    CDataArray red{CDataArray::Float};
    CDataArray green{CDataArray::Float};
    CDataArray blue{CDataArray::Float};
};

// Makes OnInitDialog callable from a test, so its return value can be checked without showing the
// dialog.
class CStatProbe : public CStatDlg {
public:
    using CStatDlg::OnInitDialog;
};

} // namespace

TEST(HistDlg, ShowsThreeLevelCurvesScaledToTheirValues)
{
    LevelSeries series;
    CHistDlg dlg;
    // The dialog gets pointers to the arrays. They are set before show, which fills the chart, and
    // the series is declared first so that it outlives the dialog.
    dlg.m_Series = {&series.red, &series.green, &series.blue};
    dlg.show();
    QApplication::processEvents();
    auto* chart = qobject_cast<CZRChartCtrl*>(dlg.m_ChartCtrl.GetControl());
    ASSERT_NE(chart, nullptr);
    const struct {
        const char* title;
        COLORREF colour;
    } expected[] = {{"Red", 0xff}, {"Green", 0xff00}, {"Blue", 0xff0000}};
    ASSERT_EQ(chart->Attrib().m_Items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chart->Attrib().m_Items[i]->m_strName, QString::fromLatin1(expected[i].title));
        // The mask drops the high byte, which is not part of the red, green and blue value.
        EXPECT_EQ(chart->Attrib().m_Items[i]->m_Color & 0xffffff, expected[i].colour);
        EXPECT_EQ(chart->Curves()[i]->GetSize(), 256);
    }
    EXPECT_EQ(chart->GetXTitle(), QStringLiteral("Value"));
    EXPECT_EQ(chart->GetYTitle(), QStringLiteral("Number"));
    EXPECT_DOUBLE_EQ(chart->Getxmin(), 0.0);
    EXPECT_DOUBLE_EQ(chart->Getxmax(), 255.0);
    double yMin = 0, yMax = 0;
    // The axis has to end exactly where AutoScale puts it, and that must be at or above the blue
    // peak of 900.
    ASSERT_TRUE(dlg.m_ChartCtrl.AutoScale(&yMin, &yMax));
    EXPECT_DOUBLE_EQ(chart->Getymax(), yMax);
    EXPECT_GE(chart->Getymax(), 900.0);
    dlg.grab().save(testsupport::OutputFolder() + QStringLiteral("/hist-dialog.png"));

    // Resizing stretches the chart and moves the buttons.
    const QRect chartBefore = chart->geometry();
    const QRect closeBefore = FindControl(&dlg, IDOK)->geometry();
    const QRect propsBefore = FindControl(&dlg, CHistDlg::IDC_PROPERTIES)->geometry();
    dlg.resize(dlg.width() + 60, dlg.height() + 40);
    QApplication::processEvents();
    // The dialog grows by 60 x 40. The chart keeps its top left corner and takes up the whole
    // growth, while the buttons keep their size and move by the same amount.
    EXPECT_EQ(chart->geometry(), chartBefore.adjusted(0, 0, 60, 40));
    EXPECT_EQ(FindControl(&dlg, IDOK)->geometry(), closeBefore.translated(60, 40));
    EXPECT_EQ(FindControl(&dlg, CHistDlg::IDC_PROPERTIES)->geometry(), propsBefore.translated(60, 40));
}

TEST(HistDlg, AMissingSeriesStopsAtThatCurveAndIsReported)
{
    LevelSeries series;
    CHistDlg dlg;
    dlg.m_Series = {&series.red};
    // Called directly, FillChart lets the exception out. Curve 0 is already filled by then, and
    // curve 1 exists but is empty, so a failure does not undo the earlier work.
    EXPECT_THROW(dlg.FillChart(), CInvalidArgException);
    auto* chart = qobject_cast<CZRChartCtrl*>(dlg.m_ChartCtrl.GetControl());
    EXPECT_EQ(chart->Curves()[0]->GetSize(), 256);
    EXPECT_EQ(chart->Curves()[1]->GetSize(), 0) << "the curve is added, its data never arrive";

    // The recorder is a shared instance, so messages from before are cleared first. Through show,
    // the same failure ends in one message box instead of an exception.
    MessageBoxRecorder::Instance().Clear();
    CHistDlg shown;
    shown.show(); // no series at all: reported, the dialog stays usable
    QApplication::processEvents();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(shown.isVisible());
}

TEST(HistDlg, AModelessDialogIsGoneAfterClose)
{
    LevelSeries series;
    // The dialog is on the heap because a modeless one deletes itself after closing. QPointer
    // turns null when that happens, so the test can look without touching freed memory.
    QPointer<CHistDlg> dlg = new CHistDlg;
    dlg->m_bModeless = TRUE;
    dlg->m_Series = {&series.red, &series.green, &series.blue};
    dlg->show();
    QApplication::processEvents();
    static_cast<QAbstractButton*>(FindControl(dlg, IDOK))->click();
    // Qt does not handle a deferred delete in a plain processEvents call made outside an event
    // loop, so it is sent explicitly; otherwise the dialog would still exist at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
}

TEST(StatDlg, ShowsOneLabelledBarPerValue)
{
    CStatProbe dlg;
    dlg.m_strTitle = QStringLiteral("Class Statistic");
    // Values and labels belong together by index: the count of 9 checked below at index 1 is the
    // bar labelled Medium.
    dlg.m_Values = {4, 9, 2};
    dlg.m_Labels = {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")};
    dlg.show();
    QApplication::processEvents();
    auto* hist = qobject_cast<CZRHistCtrl*>(dlg.m_HistCtrl.GetControl());
    ASSERT_NE(hist, nullptr);
    EXPECT_EQ(hist->GetXTitle(), QStringLiteral("Class Statistic"));
    EXPECT_EQ(hist->Histogram(0).GetSize(), 3);
    EXPECT_DOUBLE_EQ(hist->Histogram(0).GetCount(1), 9.0);
    EXPECT_DOUBLE_EQ(hist->GetBarBlank(), 0.2);
    dlg.grab().save(testsupport::OutputFolder() + QStringLiteral("/stat-dialog.png"));
}

TEST(StatDlg, WithoutValuesTheControlStaysEmpty)
{
    CStatProbe dlg;
    // With no values OnInitDialog returns FALSE, yet the control has been created, and its first
    // histogram simply has size zero.
    EXPECT_FALSE(dlg.OnInitDialog());
    auto* hist = qobject_cast<CZRHistCtrl*>(dlg.m_HistCtrl.GetControl());
    ASSERT_NE(hist, nullptr);
    EXPECT_EQ(hist->Histogram(0).GetSize(), 0);
}
