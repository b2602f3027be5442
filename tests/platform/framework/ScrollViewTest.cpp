// A scroll view draws its document shifted by the scroll position and maps
// clicks back into document coordinates; shrunk to fit it scales instead.
#include "platform/framework/ScrollView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A document of 1000 x 800 with a black 10 x 10 square at (100, 50); it
// keeps the last click in document coordinates.
class CSquareView : public CScrollView {
public:
    void OnDraw(QPainter* painter) override { painter->fillRect(100, 50, 10, 10, Qt::black); }
    CPoint m_click{-1, -1};

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_click = DeviceToLogical(CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
    }
};

bool IsBlack(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::black);
}

} // namespace

TEST(ScrollView, ScrolledViewDrawsShiftedAndMapsClicks)
{
    CSquareView view;
    view.resize(300, 200);
    view.SetScrollSizes(CScrollView::kMapText, CSize(1000, 800));
    view.show();
    view.ScrollToPosition(CPoint(100, 50));
    EXPECT_EQ(view.GetDeviceScrollPosition(), CPoint(100, 50));

    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(IsBlack(shot, 5, 5));
    EXPECT_FALSE(IsBlack(shot, 105, 55));

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(view.m_click, CPoint(110, 60));
}

TEST(ScrollView, ScrollPositionStaysInRange)
{
    CSquareView view;
    view.resize(300, 200);
    view.SetScrollSizes(CScrollView::kMapText, CSize(1000, 800));
    view.show();
    view.ScrollToPosition(CPoint(5000, -20));
    const CPoint pos = view.GetScrollPosition();
    EXPECT_GT(pos.x, 1000 - 300);
    EXPECT_LT(pos.x, 1000);
    EXPECT_EQ(pos.y, 0);
    // A document that fits needs no scrolling.
    view.SetScrollSizes(CScrollView::kMapText, CSize(100, 100));
    view.ScrollToPosition(CPoint(50, 50));
    EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));
}

TEST(ScrollView, ScaleToFitShrinksTheDocumentIntoTheWindow)
{
    CSquareView view;
    view.resize(250, 200);
    view.SetScaleToFitSize(CSize(500, 400));
    view.show();
    ASSERT_TRUE(view.IsScaledToFit());
    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(IsBlack(shot, 52, 27)); // (100, 50) at half size
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(view.m_click, CPoint(120, 60));
}
