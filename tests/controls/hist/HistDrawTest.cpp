// Drawing of the histogram control offscreen: bars, overflow marks, Pareto
// order, tooltips, chart and bar selection with the mouse, the typed Draw.
#include "tests/controls/hist/HistFixture.h"
#include "tests/common/TextRecorder.h"

#include "controls/hist/MultilineToolTip.h"
#include "data/engine/NumberFormat.h"

#include <QTest>

#include <algorithm>

namespace {

// COLORREF keeps red in the lowest byte while QRgb keeps blue there, so the channels are moved one
// by one: 0x0000FF becomes qRgb(255, 0, 0).
QRgb HistRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Masks the top byte off, so that the alpha qRgb sets to 0xFF never decides a comparison.
bool SameRgb(QRgb a, QRgb b)
{
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}

} // namespace

TEST_F(HistFixture, CutBarIsDrawnToYmaxWithTheOverflowLine)
{
    // With the axis limited to 10, the bar of 25 is cut and the bar of 3 fits, so one picture
    // shows both cases.
    hist->SetData(HistRows({{3, QStringLiteral("a")}, {25, QStringLiteral("b")}}), 0);
    hist->Setymax(10);
    const QImage image = RenderHist(*hist);
    CHistBarChart* c = hist->Chart(0);
    // ValueToPixel gives an offset from the axis origin, so the origin is added to get a pixel of
    // the image. Bar a spans a to a + 1 on the x axis, which puts the middle of the second bar at
    // 1.5.
    const int top = c->m_LeftAxis.m_nOrgY + c->m_LeftAxis.ValueToPixel(10);
    const int x = c->m_XAxis.m_nOrgX + c->m_XAxis.ValueToPixel(1.5);
    const QRgb overflow = HistRgb(c->m_Pens[1].lopnColor);
    EXPECT_TRUE(SameRgb(image.pixel(x, top), overflow)) << "top of the cut bar";
    // Five pixels further down lies past the overflow line, in the bar's own fill.
    EXPECT_TRUE(SameRgb(image.pixel(x, top + 5), HistRgb(TranslateColor(hist->GetBarColor())))) << "the bar below it";
    // The uncut bar has no such line.
    const int x0 = c->m_XAxis.m_nOrgX + c->m_XAxis.ValueToPixel(0.5);
    const int top0 = c->m_LeftAxis.m_nOrgY + c->m_LeftAxis.ValueToPixel(3);
    EXPECT_FALSE(SameRgb(image.pixel(x0, top0), overflow));
    EXPECT_TRUE(SameRgb(image.pixel(x0, top0), HistRgb(TranslateColor(hist->GetBarBorderColor()))));
}

TEST_F(HistFixture, BarBlankLeavesAQuarterFreeOnEitherSide)
{
    hist->SetData(HistRows({{5, QStringLiteral("a")}, {5, QStringLiteral("b")}}), 0);
    // A blank of 0.5 is split between both sides, so the first bar fills 0.25 to 0.75 of its slot:
    // 0.5 hits the bar, 0.1 and 0.9 hit the gaps.
    hist->SetBarBlank(0.5);
    const QImage image = RenderHist(*hist);
    CHistBarChart* c = hist->Chart(0);
    const int y = c->m_LeftAxis.m_nOrgY + c->m_LeftAxis.ValueToPixel(2.5);
    const QRgb bar = HistRgb(TranslateColor(hist->GetBarColor()));
    auto px = [&](double v) { return c->m_XAxis.m_nOrgX + c->m_XAxis.ValueToPixel(v); };
    EXPECT_TRUE(SameRgb(image.pixel(px(0.5), y), bar));
    EXPECT_FALSE(SameRgb(image.pixel(px(0.1), y), bar));
    EXPECT_FALSE(SameRgb(image.pixel(px(0.9), y), bar));
}

TEST_F(HistFixture, ParetoDrawsTheTallestBarFirstAndItsTipShowsItsOwnBin)
{
    hist->SetToolTips(TRUE);
    // No value occurs more than three times, so the count of 4 expected below means that the
    // leading bin holds two different values.
    hist->SetData(HistValues({0.5f, 1.5f, 1.5f, 1.5f, 2.5f, 2.5f, 2.5f, 3.5f}), 0);
    // Switches Pareto order on by dispatch id, as a container would; a property put answers with
    // an empty variant.
    ASSERT_EQ(hist->Invoke(9, DISPATCH_PROPERTYPUT, {CVariant::FromBool(true)}).IsEmpty(), true);
    RenderHist(*hist);
    const CHistogram& h = hist->Histogram(0);
    ASSERT_GE(h.GetSize(), 3);
    EXPECT_EQ(h.GetCount(0), 4) << "the tallest bin leads";
    // GetIndex leads from the drawn position back to the bin's place before sorting. If it were 0,
    // the tallest bin would have led anyway and the checks below would prove nothing about the
    // order.
    const int own = h.GetIndex(0);
    ASSERT_NE(own, 0);

    QTest::mouseMove(hist.get(), BarCentre(0, 0));
    QApplication::processEvents();
    // Both calls work on the same variable, so whatever the right edge leaves in it is what the
    // left edge starts from. Keep the right edge first.
    int decimals = -1;
    const QString right = FormatDecimals(h.GetBinRight(0), &decimals);
    const QString left = FormatDecimals(h.GetBinLeft(0), &decimals);
    EXPECT_TRUE(hist->TipText().contains(QStringLiteral("Min:") + left)) << hist->TipText().toStdString();
    EXPECT_TRUE(hist->TipText().contains(QStringLiteral("Max:") + right));
    EXPECT_TRUE(hist->TipText().endsWith(QStringLiteral("Number:4")));
    // The edges follow the bin when it moves: the left one is still the minimum plus the old index
    // times the bin width.
    EXPECT_DOUBLE_EQ(h.GetBinLeft(0), h.m_fMin + own * double(h.m_fWidth));
    CMultilineToolTip* tip = hist->ToolTip();
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetTipText(), hist->TipText());
    // The tip is as large as its text plus 16 pixels across and 4 down. The measuring rectangle is
    // huge so that it never limits the text.
    const QRect text = QFontMetrics(tip->font()).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter,
                                                              tip->GetTipText());
    EXPECT_EQ(tip->size(), QSize(text.width() + 16, text.height() + 4));
    tip->grab().save(TestOutput("hist-tooltip.png"));
    RenderHist(*hist).save(TestOutput("hist-pareto.png"));

    // Empty space hides the tip.
    QTest::mouseMove(hist.get(), QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(hist->TipText().isEmpty());
}

TEST_F(HistFixture, TwoChartsAreSelectedByClickAndBarsByDoubleClick)
{
    hist->SetData(HistValues({1, 2, 2, 3, 3, 3}), 0);
    hist->SetData(HistRows({{4, QStringLiteral("x")}, {7, QStringLiteral("y")}}), 1);
    // Filling chart 1 makes it the current one, so the click on chart 0 below has a selection to
    // change.
    ASSERT_EQ(hist->CurrentChart(), 1);
    hist->Refresh();
    QApplication::processEvents();
    CRect top;
    CRect bottom;
    hist->Chart(0)->GetPlotRect(&top);
    hist->Chart(1)->GetPlotRect(&bottom);
    EXPECT_LT(top.bottom, bottom.top) << "the first chart lies above";

    const QPoint bar = BarCentre(0, 0);
    QTest::mouseClick(hist.get(), Qt::LeftButton, {}, bar);
    EXPECT_EQ(hist->CurrentChart(), 0);
    const QRgb before = hist->BackBuffer().pixel(bar);
    EXPECT_TRUE(SameRgb(before, HistRgb(TranslateColor(hist->GetBarColor()))));
    QTest::mouseDClick(hist.get(), Qt::LeftButton, {}, bar);
    QApplication::processEvents();
    // A double click toggles the bin: the first one selects it, the second one at the end of the
    // test frees it again.
    EXPECT_TRUE(hist->Histogram(0).IsBinSelected(0));
    // The value is a COLORREF, hence the red expected below. No events are processed in between,
    // so the back buffer has to show the new colour without waiting for a paint event.
    hist->SetSelectedBarsColor(0x0000FF);
    EXPECT_TRUE(SameRgb(hist->BackBuffer().pixel(bar), qRgb(255, 0, 0)));
    hist->BackBuffer().save(TestOutput("hist-two-charts.png"));
    QTest::mouseDClick(hist.get(), Qt::LeftButton, {}, bar);
    EXPECT_FALSE(hist->Histogram(0).IsBinSelected(0));
}

TEST_F(HistFixture, TypedDrawGivesTheWidgetsPicture)
{
    hist->SetGauss(TRUE);
    hist->SetMoments(TRUE);
    hist->SetData(HistValues({1, 2, 2, 3, 3, 3, 4, 4, 5}), 0);
    hist->Refresh();
    QApplication::processEvents();
    // QImage compares unequal when the formats differ, so the grab is brought to the format
    // RenderHist uses.
    const QImage widget = hist->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = RenderHist(*hist);
    ASSERT_EQ(widget.size(), drawn.size());
    EXPECT_EQ(widget, drawn);
    // Into a rectangle of a page: the same picture, moved.
    QImage page(600, 500, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The block ends the painter before the page is read.
        QPainter painter(&page);
        CDC dc(&painter);
        // This is 400 by 300, the size the fixture gives the control, so the picture is moved but
        // not scaled and can be compared pixel by pixel.
        const CRect at(100, 50, 500, 350);
        // ByRef gets a pointer to non-const, hence the cast. The last argument is 1 here and 0 in
        // RenderHist, and the pictures must still agree.
        hist->Invoke(22, DISPATCH_METHOD, {CVariant::ByRef(&dc), CVariant::ByRef(const_cast<CRect*>(&at)),
                                           CVariant(short(1))});
    }
    EXPECT_EQ(page.copy(100, 50, 400, 300), drawn);
}

TEST_F(HistFixture, DemoTicksNeedBins)
{
    hist->Run();
    EXPECT_NE(hist->TimerId(), 0);
    // The tick is built by hand and sent directly, so it is handled before sendEvent returns and
    // the test does not wait for the real timer.
    QTimerEvent tick(hist->TimerId());
    QApplication::sendEvent(hist.get(), &tick);
    // A tick without a chart creates none; once there are bins, a tick adds exactly one value.
    EXPECT_EQ(hist->ChartCount(), 0);
    hist->ShowTestBarChart();
    const int total = hist->Histogram(0).GetTotal();
    EXPECT_EQ(total, 250);
    QApplication::sendEvent(hist.get(), &tick);
    EXPECT_EQ(hist->Histogram(0).GetTotal(), total + 1);
    hist->Stop();
    EXPECT_EQ(hist->TimerId(), 0);
}

namespace {

// Speeds as the database window's VAP histogram gets them: twenty bins
// over a wide spread, so that the bins' labels are long decimals.
std::vector<float> VapSpeeds()
{
    // 37 and 60 share no factor, so i * 37 % 60 takes each value from 0 to 59 once, in mixed
    // order. The speeds run from -1.3 to 270.1 in steps of 4.6; the second one is -1.3 + 37 * 4.6
    // = 168.9.
    std::vector<float> v;
    for (int i = 0; i < 60; ++i)
        v.push_back(float(-1.3 + (i * 37 % 60) * 4.6));
    return v;
}

TEST_F(HistFixture, VapHistogramLabelsNeverOverlapAtAnySizeOrInPrint)
{
    hist->SetXTitle(QStringLiteral("Speed VAP[µm/s]"));
    hist->SetBars(20);
    hist->SetData(HistValues(VapSpeeds()), 0);
    hist->Refresh();
    // All labels, where there is room for each: the first is kept in every
    // smaller picture.
    std::vector<testsupport::PaintedText> all;
    {
        testsupport::TextRecordingDevice wide(4000, 400);
        QPainter painter(&wide);
        CDC dc(&painter);
        const CRect at(0, 0, 4000, 400);
        hist->Draw(&dc, &at, 0);
        painter.end();
        all = testsupport::LowestRowOfNumbers(wide.Texts());
    }
    // Also guards all.front() in the loop below, which needs at least one label.
    ASSERT_GE(all.size(), 10u);
    struct Case {
        int width, height, dpi;
    };
    // The last case stands for print: 4000 pixels at 600 dpi are as wide on paper as 640 at 96
    // dpi, but text takes about six times the pixels.
    const Case cases[] = {{250, 200, 96}, {400, 300, 96}, {640, 480, 96}, {1000, 600, 96}, {4000, 2400, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.dpi << " dpi");
        testsupport::TextRecordingDevice device(c.width, c.height, c.dpi);
        QPainter painter(&device);
        CDC dc(&painter);
        const CRect at(0, 0, c.width, c.height);
        hist->Draw(&dc, &at, 0);
        painter.end();
        const auto labels = testsupport::LowestRowOfNumbers(device.Texts());
        // With fewer than two labels the loop below would compare nothing and pass.
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels.front().text, all.front().text) << "the first label is kept";
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_LT(labels[i - 1].rect.right(), labels[i].rect.left())
                << '"' << labels[i - 1].text.toStdString() << "\" runs into \"" << labels[i].text.toStdString() << '"';
    }
}

} // namespace
