// The chart control's property sheet driven as a user does.
#include "tests/controls/chart/ChartFixture.h"

#include "controls/chart/ZRChartPropPages.h"
#include "data/engine/ColButton.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Opens the sheet through dispatch id 27, as a container would, and then looks it up among the
// chart's children. Invoke has to return while the sheet is still open, since the tests go on to
// drive it. The result is null if no sheet appeared, so callers assert on it first.
CZRChartPropSheet* OpenSheet(CZRChartCtrl& chart)
{
    chart.Invoke(27, DISPATCH_METHOD);
    auto* sheet = chart.findChild<CZRChartPropSheet*>();
    if (sheet)
        QApplication::processEvents();
    return sheet;
}

// Returns a marker with the id when the field does not exist, so a comparison fails with a
// readable text instead of dereferencing null.
QString TextOf(QWidget* parent, UINT id)
{
    auto* e = FindControlAs<QLineEdit>(parent, id);
    return e ? e->text() : QStringLiteral("<missing %1>").arg(id);
}

// Makes the page active before grabbing it, and leaves it active afterwards; tests rely on this as
// a way of opening a page. The picture goes to the directory in TORVEX_TEST_OUTPUT, or to the
// working directory if that is unset.
void Screenshot(CZRChartPropSheet* sheet, int page, const char* name)
{
    sheet->SetActivePage(page);
    QApplication::processEvents();
    sheet->grab().save(QStringLiteral("%1/%2").arg(qEnvironmentVariable("TORVEX_TEST_OUTPUT", "."),
                                                    QString::fromLatin1(name)));
}

} // namespace

TEST_F(ChartFixture, ScalePageSplitsTimeAndWritesItBack)
{
    // 3723.5 seconds are 3600 + 2 * 60 + 3 + 0.5, hence the 01, 02, 03 and 500 expected in the
    // fields below.
    chart->Setxmin(3723.5);
    chart->Setxmax(7200);
    CZRChartPropSheet* sheet = OpenSheet(*chart);
    ASSERT_NE(sheet, nullptr);
    QWidget* page = sheet->GetPage(1);
    EXPECT_EQ(TextOf(page, 216), QStringLiteral("0"));
    EXPECT_EQ(TextOf(page, 223), QStringLiteral("01"));
    EXPECT_EQ(TextOf(page, 225), QStringLiteral("02"));
    EXPECT_EQ(TextOf(page, 227), QStringLiteral("03"));
    EXPECT_EQ(TextOf(page, 218), QStringLiteral("500"));
    EXPECT_FALSE(FindControl(page, 207)->isEnabled());
    Screenshot(sheet, 0, "chart-page-general.png");
    // This leaves page 1 showing, so the focus changes below happen on visible fields.
    Screenshot(sheet, 1, "chart-page-scale.png");

    // A valid typed minute is taken over when the field loses the focus.
    auto* minutes = FindControlAs<QLineEdit>(page, 225);
    minutes->setFocus();
    minutes->setText(QStringLiteral("04"));
    FindControl(page, 227)->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(FindControlAs<QPushButton>(sheet, IDOK), Qt::LeftButton);
    // Raising the minutes from 02 to 04 adds 120 seconds: 3723.5 + 120 = 3843.5. The half second
    // survives the trip through the split fields.
    EXPECT_EQ(chart->Getxmin(), 3843.5);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ChartFixture, ScalePageRefusesAnEmptyYRange)
{
    chart->SetXType(0);
    CZRChartPropSheet* sheet = OpenSheet(*chart);
    ASSERT_NE(sheet, nullptr);
    // The framework's sheet applies the pages the user has opened.
    ASSERT_TRUE(sheet->SetActivePage(1));
    QWidget* page = sheet->GetPage(1);
    FindControlAs<QLineEdit>(page, 205)->setText(QStringLiteral("5"));
    FindControlAs<QLineEdit>(page, 206)->setText(QStringLiteral("5"));
    QTest::mouseClick(FindControlAs<QPushButton>(sheet, IDOK), Qt::LeftButton);
    // A range from 5 to 5 has no extent, so OK reports the error, keeps the sheet open and leaves
    // the chart's own maximum at 10.
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Range Error"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(chart->Getymax(), 10.0);
    // The refused sheet is still open; reject closes it without another attempt to apply the
    // range.
    sheet->reject();
}

TEST_F(ChartFixture, ColourPageRecoloursACurveAndStylePageSetsEveryCurve)
{
    // A COLORREF holds blue, green and red from high to low byte: 0x0000FF is red, 0x00FF00 green
    // and 0xFF0000 blue.
    chart->AddCurve(QStringLiteral("a"), 0x0000FF);
    chart->AddCurve(QStringLiteral("b"), 0x00FF00);
    chart->SetLineStyle(1, 0x01000101);
    CZRChartPropSheet* sheet = OpenSheet(*chart);
    ASSERT_NE(sheet, nullptr);
    QWidget* colours = sheet->GetPage(2);
    // The combo box picks the curve that the colour buttons act on. Index 1 is curve "b", so curve
    // 0 must still be red at the end.
    FindControlAs<QComboBox>(colours, 1578)->setCurrentIndex(1);
    Screenshot(sheet, 2, "chart-page-colour.png");
    QTest::mouseClick(FindControlAs<CColButton>(colours, 1004), Qt::LeftButton); // blue
    // More than a picture: it opens the style page, and OK applies the pages that have been
    // opened. Without this step the two line styles would have no reason to become equal.
    Screenshot(sheet, 3, "chart-page-style.png");
    QTest::mouseClick(FindControlAs<QPushButton>(sheet, IDOK), Qt::LeftButton);
    EXPECT_EQ(chart->GetLineColor(1), COLORREF(0xFF0000));
    EXPECT_EQ(chart->GetLineColor(0), COLORREF(0x0000FF));
    EXPECT_EQ(chart->GetLineStyle(1), chart->GetLineStyle(0));
}

TEST_F(ChartFixture, GeneralPageHidesCurvesAndSetsTheFilter)
{
    chart->SetFilterType(2);
    chart->AddCurve(QStringLiteral("a"), 255);
    chart->AddCurve(QStringLiteral("b"), 255);
    CZRChartPropSheet* sheet = OpenSheet(*chart);
    ASSERT_NE(sheet, nullptr);
    QWidget* page = sheet->GetPage(0);
    auto* filter = FindControlAs<QComboBox>(page, 1545);
    EXPECT_EQ(filter->currentText(), QStringLiteral("Median"));
    filter->setCurrentIndex(1);
    auto* list = FindControlAs<QListWidget>(page, 1132);
    // List rows follow the curve order and a selected row means a visible curve, so deselecting
    // row 0 hides curve 0 alone.
    list->item(0)->setSelected(false);
    QTest::mouseClick(FindControlAs<QPushButton>(sheet, IDOK), Qt::LeftButton);
    EXPECT_EQ(chart->GetFilterType(), 1);
    // The filter chosen on the page has to reach the curves that already exist, as well as the
    // control's own setting.
    EXPECT_EQ(chart->Curves()[1]->m_nFilterType, 1);
    EXPECT_EQ(chart->GetLineVisible(0), VARIANT_FALSE);
    EXPECT_EQ(chart->GetLineVisible(1), VARIANT_TRUE);
}
