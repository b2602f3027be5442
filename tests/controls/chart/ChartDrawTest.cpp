// Drawing of the chart control into images, zoom, scrolling, incremental
// drawing and the demo timer; the axis operations the control adds.
#include "tests/controls/chart/ChartFixture.h"

#include "data/engine/DC.h"
#include "platform/framework/ControlId.h"

#include <QAbstractEventDispatcher>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <iomanip>

namespace {

// The control drawn into a white image of its size.
QImage Render(CZRChartCtrl& chart)
{
    QImage image(chart.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    chart.DrawMetaFile(&dc);
    return image;
}

std::vector<QPoint> PixelsOf(const QImage& image, QRgb colour)
{
    std::vector<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                found.emplace_back(x, y);
    return found;
}

} // namespace

TEST_F(ChartFixture, FreshControlShowsAxesAndNoData)
{
    const QImage image = Render(*chart);
    image.save(QStringLiteral("%1/chart-empty.png").arg(qEnvironmentVariable("TORVEX_TEST_OUTPUT", ".")));
    const CLineChart& c = chart->Chart();
    ASSERT_GT(c.m_nPlotWidth, 100);
    // The plot frame in the fore colour (black) and text in its middle.
    EXPECT_EQ(image.pixel(c.m_nPlotX, c.m_nPlotY + c.m_nPlotHeight / 2) & 0xFFFFFF, 0u);
    // Dark pixels in a band of 13 rows around the middle of the chart. The columns start one past
    // the plot's left edge, because the frame there is black itself and would count as text.
    int dark = 0;
    const int cy = c.m_rcChart.top + c.m_rcChart.Height() / 2;
    for (int x = c.m_nPlotX + 1; x < c.m_nPlotX + c.m_nPlotWidth; ++x)
        for (int y = cy - 6; y <= cy + 6; ++y)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 30) << "no title text";
}

TEST_F(ChartFixture, OneValueShowsOnlyADiamond)
{
    chart->SetXType(0);
    chart->AddCurve(QStringLiteral("one"), 0x0000FF);
    chart->AddDataFloat(5.0f, 0);
    chart->Attrib().m_Items[0]->m_strName.clear(); // keep the legend out of the count
    chart->Attrib().m_Items[0]->m_bVisible = TRUE;
    const QImage image = Render(*chart);
    const CLineChart& c = chart->Chart();
    const int px = c.m_XAxis.m_nOrgX + c.m_XAxis.ValueToPixel(0.0);
    const int py = c.m_LeftAxis.m_nOrgY + c.m_LeftAxis.ValueToPixel(5.0);
    const auto red = PixelsOf(image, qRgb(255, 0, 0));
    ASSERT_FALSE(red.empty());
    int inDiamond = 0;
    for (const QPoint& p : red)
        if (std::abs(p.x() - px) + std::abs(p.y() - py) <= 3)
            ++inDiamond;
    // Legend text aside, every red pixel near the point; a line would run away from it.
    EXPECT_GE(inDiamond, 4);
    // A line would leave red pixels in the point's own rows. With dy = 0, a pixel at dx = 2 passes
    // and one at dx = 10 fails; only the left half of the plot is searched.
    for (const QPoint& p : red)
        EXPECT_FALSE(std::abs(p.y() - py) <= 2 && std::abs(p.x() - px) > 3 && p.x() < c.m_nPlotX + c.m_nPlotWidth / 2)
            << p.x() << "," << p.y();
}

TEST_F(ChartFixture, RightAxisCurveIsNotDrawn)
{
    chart->SetXType(0);
    chart->AddCurve(QStringLiteral("right"), 0x00FF00);
    chart->AddData(FloatArray({1, 5, 2, 8, 3}), 0);
    chart->Attrib().m_Items[0]->m_wParam = 1;
    chart->Attrib().m_Items[0]->m_bVisible = FALSE; // legend off; drawing is asked directly below
    QImage image = Render(*chart);
    chart->Attrib().m_Items[0]->m_bVisible = TRUE;
    {
        // The inner block ends the painting before the pixels are read.
        QPainter painter(&image);
        CDC dc(&painter);
        CLineChart& c = chart->Chart();
        c.ResetLastDrawn(1);
        c.DrawCurve(&dc, *chart->Curves()[0], *chart->Attrib().m_Items[0], STYLE_LINE, 0);
    }
    EXPECT_TRUE(PixelsOf(image, qRgb(0, 255, 0)).empty());
    // Counter-check: the same item with m_wParam back at 0 does leave green, so the empty result
    // above is not due to a colour the search misses.
    chart->Attrib().m_Items[0]->m_wParam = 0;
    EXPECT_FALSE(PixelsOf(Render(*chart), qRgb(0, 255, 0)).empty());
}

TEST_F(ChartFixture, PlotSegmentPagesByTheScrollRange)
{
    chart->SetXType(0);
    chart->AddCurve(QStringLiteral("c"), 255);
    chart->AddData(FloatArray(Ramp(8)), 0);
    chart->SetScrollRange(5);
    chart->Draw();
    chart->AddData(FloatArray({8, 9, 10, 11}), 0);
    // The twelve values now reach x = 11, past the shown end 10, so the view moves on to a page
    // five wide, 10 to 15. The argument is the number of values just added.
    chart->PlotSegment(4);
    EXPECT_EQ(chart->Getxmin(), 10.0);
    EXPECT_EQ(chart->Getxmax(), 15.0);

    // Without a scroll range the range grows, but not past the last value.
    chart->SetScrollRange(0);
    chart->SetXRange(0, 10);
    chart->AddData(FloatArray({12, 13}), 0);
    chart->PlotSegment(2);
    EXPECT_EQ(chart->Getxmin(), 0.0);
    EXPECT_EQ(chart->Getxmax(), 13.0);
}

TEST_F(ChartFixture, RubberBandZoomsOnlyWhenLargerThanTwentyPixels)
{
    chart->SetXType(0);
    chart->AddCurve(QStringLiteral("c"), 255);
    chart->AddData(FloatArray(Ramp(11)), 0);
    chart->Draw();
    const CLineChart& c = chart->Chart();
    const QPoint start(c.m_nPlotX + 30, c.m_nPlotY + 30);
    // One drag from press to release. The move event is built by hand: it has no button of its own
    // but reports the left one as held, as a real drag does.
    auto band = [&](QPoint end) {
        QTest::mousePress(chart.get(), Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), chart->mapToGlobal(QPointF(end)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(chart.get(), &move);
        QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, end);
    };
    // 60 pixels high but only 20 wide, which is not more than twenty: the ranges stay and the band
    // is cleared.
    band(start + QPoint(20, 60));
    EXPECT_EQ(chart->Getxmin(), 0.0);
    EXPECT_EQ(chart->Getxmax(), 10.0);
    EXPECT_TRUE(chart->TrackerRect().isEmpty());
    band(start + QPoint(60, 60));
    EXPECT_GT(chart->Getxmin(), 0.0);
    EXPECT_LT(chart->Getxmax(), 10.0);
    EXPECT_LT(chart->Getymax(), 10.0);
}

TEST_F(ChartFixture, ArrowKeysScrollAndPassTheKeyOn)
{
    chart->SetXType(0);
    chart->AddCurve(QStringLiteral("c"), 255);
    chart->AddData(FloatArray(Ramp(21)), 0);
    // Each key moves the range by one value here. Of the two steps left only the first one changes
    // anything, from 1 back to 0.
    QTest::keyClick(chart.get(), Qt::Key_Right);
    EXPECT_EQ(chart->Getxmin(), 1.0);
    EXPECT_EQ(chart->Getxmax(), 11.0);
    QTest::keyClick(chart.get(), Qt::Key_Left);
    QTest::keyClick(chart.get(), Qt::Key_Left);
    EXPECT_EQ(chart->Getxmin(), 0.0); // the first value is no longer below xmin
}

TEST_F(ChartFixture, RunKeepsOneTimerAndEachTickAddsTenValues)
{
    QSignalSpy counts(chart.get(), &CZRChartCtrl::Count);
    chart->Run();
    const int first = chart->TimerId();
    // A second Run must not leave an extra timer behind. The id alone would not show one, so the
    // timers registered for the control are counted.
    chart->Run();
    EXPECT_NE(chart->TimerId(), 0);
    EXPECT_EQ(QAbstractEventDispatcher::instance()->registeredTimers(chart.get()).size(), 1);
    Q_UNUSED(first);

    // Sent by hand with the control's own timer id, so the test waits for no real tick and knows
    // the exact number of ticks.
    QTimerEvent tick(chart->TimerId());
    QApplication::sendEvent(chart.get(), &tick); // no curve 0: nothing happens
    EXPECT_EQ(counts.count(), 0);
    chart->AddCurve(QStringLiteral("demo"), 255);
    QApplication::sendEvent(chart.get(), &tick);
    QApplication::sendEvent(chart.get(), &tick);
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ(counts.at(0).at(0).value<short>(), 10);
    ASSERT_EQ(chart->GetDataSize(0, 0), 20);
    // Value 19 is the tenth of the second tick; it is 9 and not 19, so the second tick does not
    // carry on from the first.
    EXPECT_EQ(chart->GetDataValue(0, 19, 1), 9.0f);
    EXPECT_EQ(chart->BinaryTrack().GetRowCount(), 2);
    chart->Stop();
    EXPECT_EQ(chart->TimerId(), 0);
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(chart.get()).isEmpty());
    chart->Stop();
}

TEST_F(ChartFixture, ContextMenuResetsTheScale)
{
    chart->SetXType(0);
    chart->AddCurve(QStringLiteral("c"), 255);
    chart->AddData(FloatArray(Ramp(31)), 0);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(50, 50), chart->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(chart.get(), &menuEvent);
    // Sending the event returns with the menu still there, so it can be looked up from the
    // control. Menu and entry are found by their numbers, not by their texts.
    auto* menu = FindControlAs<QMenu>(chart.get(), 203);
    ASSERT_NE(menu, nullptr);
    QAction* reset = nullptr;
    for (QAction* a : menu->actions())
        if (GetControlId(a) == 32769)
            reset = a;
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    EXPECT_EQ(chart->Getxmin(), 0.0);
    EXPECT_EQ(chart->Getxmax(), 30.0);
    EXPECT_EQ(chart->Getymin(), 0.0);
    EXPECT_EQ(chart->Getymax(), 30.0);
    menu->close();
}

TEST(ChartAxis, SubAxesShareNinetyPercent)
{
    CAxisBinary axis;
    axis.SetSubAxisCount(2);
    // Two sub-axes take 0.9 / 2 = 0.45 each, and the free 0.1 is split into three equal gaps:
    // below, between and above. The second base is one height plus two gaps, about 0.517.
    EXPECT_DOUBLE_EQ(axis.m_dHeights[0], 0.45);
    EXPECT_DOUBLE_EQ(axis.m_dBases[0], 0.1 / 3);
    EXPECT_DOUBLE_EQ(axis.m_dBases[1], 0.45 + 0.2 / 3);
    axis.SetSubAxisCount(40); // the tables hold 16
    EXPECT_EQ(axis.m_nChannels, 16);
    axis.m_nLength = 100;
    axis.SetStyle(AXIS_VERT_UP, AXIS_ORIENT_MASK);
    EXPECT_EQ(axis.ValueToPixelSub(0, 16), 0);
    axis.SetSubAxisCount(1);
    // One sub-axis of height 0.9 starts at 0.05, so the value 1 lies at 0.95 of the 100 pixels; up
    // is negative.
    EXPECT_EQ(axis.ValueToPixelSub(1, 0), -95);
}

TEST(ChartAxis, RangeTestFollowsTheDirectionOfTravel)
{
    CAxis up;
    up.SetRange(0, 10);
    CAxis down;
    down.SetRange(10, 0);
    // Results: 0 is inside the range, 1 outside but coming nearer to it, 2 outside and moving
    // away. From 12 to 11 is 1 and from 1 to -1 is 2, on the rising and on the falling axis alike.
    struct Case {
        const CAxis* axis;
        double previous, x;
        int result;
    } cases[] = {
        {&up, 4, 5, 0}, {&up, -2, -1, 1}, {&up, 10, 11, 2}, {&up, 12, 11, 1}, {&up, 1, -1, 2},
        {&down, 12, 11, 1}, {&down, 1, -1, 2}, {&down, -2, -1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.axis->IsInRange(c.previous, c.x), c.result) << c.previous << " -> " << c.x;
}

TEST(ChartAxis, TimeUnitLabelNamesTheShownFields)
{
    CAxis axis;
    axis.SetAxisType(CAxis::Time);
    const std::pair<double, const char*> cases[] = {
        {30, "[min:sec:msec]"}, {600, "[min:sec]"}, {7200, "[hour:min]"}, {200000, "[day:hour]"}};
    for (const auto& [range, label] : cases) {
        axis.SetRange(0, range);
        EXPECT_EQ(axis.GetTimeUnitLabel(), QString::fromLatin1(label));
    }
    // The range is still 200000 here, yet the label changes: it follows the flags, which can be
    // set by hand after SetRange.
    axis.m_bShowMinutes = FALSE;
    axis.m_bShowDays = FALSE;
    axis.m_bShowSeconds = axis.m_bShowMillis = TRUE;
    EXPECT_EQ(axis.GetTimeUnitLabel(), QStringLiteral("[sec:msec]"));
}
