// The rubber polygon driven by mouse events in a small view and painted in
// its paint event.
#include "image/engine/RubberPolygon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

const QRgb kBackground = qRgb(200, 100, 50);
const QRgb kInverted = qRgb(55, 155, 205);
const QRgb kLine = qRgb(0, 0, 0);

// Drives the polygon the way the image view does in freehand mode: a stroke
// with the button held adds filled points and shows them; releasing the
// button adds the point and lets the elastic line follow the mouse.
class FreehandView : public QWidget {
public:
    CRubberPolygon polygon;
    int repaintRequests = 0;

    FreehandView()
    {
        setMouseTracking(true);
        resize(60, 60);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        polygon.SetLastDrawnIndex(polygon.GetSize() - 1);
        polygon.EnableDrawing(FALSE);
        polygon.AddPointFilled(CPoint(e->position().toPoint().x(), e->position().toPoint().y()));
        CRect dirty;
        polygon.DrawNewPoints(&dirty);
        Repaint(dirty);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        if (e->buttons() & Qt::LeftButton) {
            polygon.SetLastDrawnIndex(polygon.GetSize() - 1);
            polygon.AddPointFilled(CPoint(p.x(), p.y()));
            CRect dirty;
            polygon.DrawNewPoints(&dirty);
            Repaint(dirty);
        } else {
            Repaint(polygon.DrawRubberLine(p.x(), p.y()));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        polygon.EnableDrawing(TRUE);
        polygon.SetFirstLine(TRUE);
        polygon.AddPointFilled(CPoint(e->position().toPoint().x(), e->position().toPoint().y()));
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(kBackground));
        polygon.Paint(painter);
    }

private:
    void Repaint(const CRect& area)
    {
        if (area.IsRectEmpty())
            return;
        ++repaintRequests;
        update(area.ToQRect());
    }
};

QImage Shot(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int CountPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

TEST(RubberPolygon, ElasticLineFollowsTheMouseAndLeavesNoTrace)
{
    FreehandView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(view.polygon.Points(), (std::vector<CPoint>{{10, 10}}));
    EXPECT_TRUE(view.polygon.IsDrawingEnabled());

    QTest::mouseMove(&view, QPoint(30, 10));
    QImage shot = Shot(view);
    for (int x = 11; x <= 30; ++x)
        EXPECT_EQ(shot.pixel(x, 10), kLine) << x;

    // The same position again: still exactly one line.
    const int before = CountPixels(shot, kLine);
    QTest::mouseMove(&view, QPoint(30, 11));
    QTest::mouseMove(&view, QPoint(30, 10));
    shot = Shot(view);
    EXPECT_EQ(CountPixels(shot, kLine), before);

    // Moving on: the old line is gone, the new one runs down.
    QTest::mouseMove(&view, QPoint(10, 40));
    shot = Shot(view);
    EXPECT_EQ(shot.pixel(20, 10), kBackground);
    EXPECT_EQ(shot.pixel(30, 10), kBackground);
    for (int y = 11; y <= 40; ++y)
        EXPECT_EQ(shot.pixel(10, y), kLine) << y;
    // The only point so far shows in the inverse of the image beneath it.
    EXPECT_EQ(view.polygon.GetLastDrawnIndex(), 0);
}

TEST(RubberPolygon, AStrokeShowsItsPointsInverted)
{
    FreehandView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(5, 20));
    // While the button is held the elastic line is off and the stroke grows.
    QMouseEvent drag(QEvent::MouseMove, QPointF(25, 20), view.mapToGlobal(QPointF(25, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drag);
    EXPECT_FALSE(view.polygon.IsDrawingEnabled());
    EXPECT_EQ(view.polygon.GetSize(), 21);
    EXPECT_EQ(view.polygon.GetLastDrawnIndex(), 20);
    QImage shot = Shot(view);
    for (int x = 5; x <= 25; ++x)
        EXPECT_EQ(shot.pixel(x, 20), kInverted) << x;
    EXPECT_EQ(CountPixels(shot, kLine), 0);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(25, 20));
    // Released: the first line erases nothing, the next move draws it.
    EXPECT_EQ(CountPixels(Shot(view), kLine), 0);
    QTest::mouseMove(&view, QPoint(25, 50));
    shot = Shot(view);
    EXPECT_EQ(shot.pixel(25, 40), kLine);
    EXPECT_EQ(shot.pixel(15, 20), kInverted);
}

TEST(RubberPolygon, DrawingStateRules)
{
    CRubberPolygon p;
    EXPECT_EQ(p.GetLastDrawnIndex(), 0);
    EXPECT_FALSE(p.IsDrawingEnabled());
    EXPECT_FALSE(p.IsFirstLine());
    EXPECT_EQ(p.GetParam(2), -1);
    EXPECT_EQ(p.GetRuntimeClass(), RUNTIME_CLASS(CRPolygon)); // stored as a plain polygon

    // Without points, or with drawing disabled, the line does not move.
    p.EnableDrawing(TRUE);
    EXPECT_TRUE(p.DrawRubberLine(5, 5).IsRectEmpty());
    p.EnableDrawing(FALSE);
    for (int x = 0; x < 4; ++x)
        p.Add({x, 0});
    EXPECT_TRUE(p.DrawRubberLine(9, 9).IsRectEmpty());
    EXPECT_EQ(p.GetLastMouse(), CPoint(0, 0));
    EXPECT_EQ(p.GetLastDrawnIndex(), 0);

    // New points are shown once.
    CRect dirty;
    EXPECT_EQ(p.DrawNewPoints(&dirty), 4);
    EXPECT_EQ(dirty, CRect(1, 0, 4, 1));
    EXPECT_EQ(p.GetLastDrawnIndex(), 3);
    EXPECT_EQ(p.DrawNewPoints(&dirty), 4);
    EXPECT_TRUE(dirty.IsRectEmpty());

    // Each move repaints the old and the new line.
    p.EnableDrawing(TRUE);
    EXPECT_EQ(p.DrawRubberLine(3, 5), CRect(3, 0, 4, 6));
    EXPECT_EQ(p.DrawRubberLine(8, 0), CRect(3, 0, 9, 6));
    p.Add({4, 0});
    EXPECT_EQ(p.DrawRubberLine(8, 0), CRect(3, 0, 9, 1));
    EXPECT_EQ(p.GetLastDrawnIndex(), 4);
}

TEST(RubberPolygon, PaintsOverAnImageWithoutDisturbingTheRest)
{
    CRubberPolygon p;
    p.SetLastDrawnIndex(-1);
    for (const CPoint& pt : {CPoint(2, 2), CPoint(3, 2), CPoint(4, 3)})
        p.AddPointFilled(pt);
    p.DrawNewPoints();
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(kBackground);
    image.setPixel(3, 2, qRgb(0, 0, 0));
    QPainter painter(&image);
    p.Paint(painter);
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), kInverted);
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 3), kInverted);
    EXPECT_EQ(CountPixels(image, kBackground), 97);
}

} // namespace
