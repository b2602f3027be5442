/*
 * Checks how a resizable dialog rearranges its controls. A small subclass creates labels at given
 * places, fixes the opening size at 400 x 300 and registers an anchor rule per label and direction
 * when the dialog initialises. The tests then show it, resize it by code or by dragging the grip,
 * and compare the geometry with values worked out from the opening layout. Showing comes before
 * resizing, since the opening size is the base for the rules and the lower limit.
 */
#include "platform/framework/ControlId.h"
#include "platform/kit/ResizingDialog.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One control to create: its id, a RESIZE_ rule for each direction and its place at the opening
// size.
struct Anchored {
    int id;
    int horizontal;
    int vertical;
    QRect rect;
};

// A dialog 400 x 300 with one control per anchor rule.
class AnchorDialog : public CResizingDialog {
public:
    explicit AnchorDialog(std::vector<Anchored> controls, bool allowHorizontal = true)
        : CResizingDialog(100), m_anchored(std::move(controls))
    {
        SetAllowHorizontalSizing(allowHorizontal);
        for (const Anchored& a : m_anchored) {
            auto* label = new QLabel(QStringLiteral("control"), this);
            SetControlId(label, a.id);
            label->setGeometry(a.rect);
        }
        // The opening size: growth is measured from here, and the dialog does not shrink below it.
        resize(400, 300);
    }

protected:
    bool OnInitDialog() override
    {
        CResizingDialog::OnInitDialog();
        // The labels were made and given their ids in the constructor, so AddControl can refer to
        // them by id here.
        for (const Anchored& a : m_anchored)
            AddControl(a.id, a.horizontal, a.vertical);
        return true;
    }

private:
    std::vector<Anchored> m_anchored;
};

QRect ControlRect(const QWidget& dlg, int id)
{
    return FindControl(&dlg, id)->geometry();
}

void ExpectGripInCorner(const QWidget& dlg)
{
    const QRect grip = ControlRect(dlg, CResizingDialog::kGripId);
    // QRect::right() is the last column inside the rectangle, one less than the width when the
    // grip touches the edge.
    EXPECT_EQ(grip.right() + 1, dlg.width());
    EXPECT_EQ(grip.bottom() + 1, dlg.height());
}

} // namespace

TEST(ResizingDialog, ControlsFollowTheirAnchorRules)
{
    // All seven controls start at the same place, so differences after a resize come from their
    // rules alone.
    const QRect start(100, 50, 80, 20);
    AnchorDialog dlg({{10, RESIZE_FIXED, RESIZE_FIXED, start},
                      {11, RESIZE_STRETCH, RESIZE_FIXED, start},
                      {12, RESIZE_MOVE, RESIZE_FIXED, start},
                      {13, RESIZE_PROPORTIONAL, RESIZE_FIXED, start},
                      {14, RESIZE_FIXED, RESIZE_STRETCH, start},
                      {15, RESIZE_FIXED, RESIZE_MOVE, start},
                      {16, RESIZE_FIXED, RESIZE_PROPORTIONAL, start}});
    dlg.show();
    ASSERT_EQ(dlg.size(), QSize(400, 300));
    ExpectGripInCorner(dlg);

    // The dialog grows by 30 across and 20 down. Stretching adds that to the size, 80 + 30 = 110,
    // and moving adds it to the position, 100 + 30 = 130.
    dlg.resize(430, 320);
    const struct {
        int id;
        QRect expected;
    } wider[] = {
        {10, start},
        {11, QRect(100, 50, 110, 20)},
        {12, QRect(130, 50, 80, 20)},
        // 430 * (100/300) / (100/300 + 1) = 107.5, truncated
        {13, QRect(107, 50, 80, 20)},
        {14, QRect(100, 50, 80, 40)},
        {15, QRect(100, 70, 80, 20)},
        // 320 * (50/250) / (50/250 + 1) = 53.3
        {16, QRect(100, 53, 80, 20)},
    };
    for (const auto& c : wider)
        EXPECT_EQ(ControlRect(dlg, c.id), c.expected) << "control " << c.id;
    ExpectGripInCorner(dlg);

    // Proportional: left 100 of 400 becomes 200 of 800, width kept.
    dlg.resize(800, 300);
    EXPECT_EQ(ControlRect(dlg, 13), QRect(200, 50, 80, 20));
    // Back to the opening size: every control is where it started.
    dlg.resize(400, 300);
    // The position truncated to 107 at width 430 must not carry over: going back has to give
    // exactly 100 again.
    for (int id = 10; id <= 16; ++id)
        EXPECT_EQ(ControlRect(dlg, id), start) << "control " << id;
    ExpectGripInCorner(dlg);
}

TEST(ResizingDialog, CannotShrinkBelowItsOpeningSize)
{
    AnchorDialog dlg({{10, RESIZE_STRETCH, RESIZE_STRETCH, QRect(10, 10, 100, 100)}});
    dlg.show();
    dlg.resize(200, 150);
    EXPECT_EQ(dlg.size(), QSize(400, 300));
    // The limit works per direction: the width of 300 is raised to 400 while the height of 500 is
    // accepted. The stretched control gains the 200 extra rows, 100 + 200 = 300.
    dlg.resize(300, 500);
    EXPECT_EQ(dlg.size(), QSize(400, 500));
    EXPECT_EQ(ControlRect(dlg, 10), QRect(10, 10, 100, 300));
}

TEST(ResizingDialog, HorizontalSizingCanBeSwitchedOff)
{
    AnchorDialog dlg({}, false);
    dlg.show();
    dlg.resize(600, 400);
    EXPECT_EQ(dlg.size(), QSize(400, 400));
}

TEST(ResizingDialog, SizingFlagsChangedAfterOpeningTakeEffect)
{
    const struct {
        const char* what;
        // A pointer to the setter lets one loop run the same steps for both directions.
        void (CResizingDialog::*set)(bool);
        QSize whenLocked;
    } cases[] = {
        {"horizontal", &CResizingDialog::SetAllowHorizontalSizing, QSize(400, 400)},
        {"vertical", &CResizingDialog::SetAllowVerticalSizing, QSize(600, 300)},
    };
    for (const auto& c : cases) {
        AnchorDialog dlg({});
        dlg.show();
        (dlg.*c.set)(false);
        dlg.resize(600, 400);
        EXPECT_EQ(dlg.size(), c.whenLocked) << c.what << " switched off";
        (dlg.*c.set)(true);
        // Unlocking is followed by a new request for the size, as the earlier one was cut down
        // while the lock was on.
        dlg.resize(600, 400);
        EXPECT_EQ(dlg.size(), QSize(600, 400)) << c.what << " switched on again";
        // Switching a direction back on must leave the lower limit in place.
        dlg.resize(200, 200);
        EXPECT_EQ(dlg.size(), QSize(400, 300)) << c.what << ": never below the opening size";
    }
}

TEST(ResizingDialog, DraggingTheGripResizesAndLaysOut)
{
    AnchorDialog dlg({{12, RESIZE_MOVE, RESIZE_MOVE, QRect(300, 250, 60, 20)}});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QWidget* grip = FindControl(&dlg, CResizingDialog::kGripId);
    ASSERT_NE(grip, nullptr);
    const QPoint inside = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, inside);
    // A move carries no button of its own, so the held left button is passed in the button state,
    // which marks this as a drag. The local and global positions describe the same point, 50 right
    // and 40 down of the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(50, 40)),
                     QPointF(grip->mapToGlobal(inside + QPoint(50, 40))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, inside + QPoint(50, 40));
    EXPECT_EQ(dlg.size(), QSize(450, 340));
    // The control moves with the corner: 300 + 50 = 350 and 250 + 40 = 290, its size unchanged.
    EXPECT_EQ(ControlRect(dlg, 12), QRect(350, 290, 60, 20));
    ExpectGripInCorner(dlg);
}
