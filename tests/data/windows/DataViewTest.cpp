/*
 * Checks the chart rectangle on a printed page, the mapping between logical and device points, and
 * the tip text of a data view that is not shown. Each test builds its own views, so no state
 * passes between tests.
 */
#include "data/engine/DC.h"
#include "data/windows/DataView.h"

#include <gtest/gtest.h>

TEST(DataView, PrintedChartRectUsesSinglePrecisionFactors)
{
    struct Case {
        int margin, w, h;
        CRect expected;
    };
    const Case cases[] = {
        {5, 4800, 6800, CRect(220, 85, 4311, 1491)},
        // 0.9 in single precision: 4800 ends at 4319 + 100, not 4320 + 100.
        {0, 4800, 6800, CRect(100, 0, 4419, 1529)},
    };
    for (const Case& c : cases) {
        CDataView view;
        view.m_nHorzMargin = c.margin;
        view.m_nVertMargin = c.margin;
        EXPECT_EQ(view.ChartRectOfPage(c.w, c.h), c.expected) << c.margin;
    }
    CDataView view;
    view.ChartRectOfPage(4800, 6800);
    EXPECT_EQ(view.m_nMarginWidth, 240);
    EXPECT_EQ(view.m_nMarginHeight, 170);
}

TEST(DataView, ScreenMappingPutsOriginBottomLeftWithYUp)
{
    CDataView view;
    // The height of 100 becomes the device y of logical 0, and y counts upward from there: logical
    // 20 lands on 100 - 20 = 80.
    view.resize(200, 100);
    CDC dc;
    CRect rc;
    EXPECT_EQ(*view.GetChartRect(&rc, &dc), CRect(0, 0, 200, 100));
    view.PrepareDC(&dc);
    EXPECT_EQ(dc.LPtoDP(CPoint(0, 0)), CPoint(0, 100));
    EXPECT_EQ(dc.LPtoDP(CPoint(10, 20)), CPoint(10, 80));
    EXPECT_EQ(dc.DPtoLP(CPoint(200, 0)), CPoint(200, 100));
}

TEST(DataView, TipTextIsCutTo79AndStaysCut)
{
    CDataView view;
    view.resize(100, 50);
    QString text;
    EXPECT_TRUE(view.OnNeedToolTipText(QPoint(5, 5), &text));
    EXPECT_TRUE(text.isEmpty());

    view.SetTipText(QString(100, QLatin1Char('x')));
    // x = 150 is outside the 100 pixel wide view, so the request is refused and the stored text
    // keeps its 100 characters. The next request, inside the view, shortens the stored text too.
    EXPECT_FALSE(view.OnNeedToolTipText(QPoint(150, 5), &text));
    EXPECT_EQ(view.GetTipText().size(), 100);
    EXPECT_TRUE(view.OnNeedToolTipText(QPoint(5, 5), &text));
    EXPECT_EQ(text, QString(79, QLatin1Char('x')));
    EXPECT_EQ(view.GetTipText().size(), 79);
}
