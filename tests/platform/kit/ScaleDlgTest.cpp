#include "platform/framework/ControlId.h"
#include "platform/kit/ScaleDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A dialog 300 x 200 with a text, a button, an empty edit field and a
// hidden label.
class ScalingFixture : public CScaleDlg {
public:
    ScalingFixture() : CScaleDlg(200)
    {
        text = new QLabel(QStringLiteral("Counts"), this);
        text->setGeometry(10, 20, 101, 31);
        button = new QPushButton(QStringLiteral("Start"), this);
        SetControlId(button, 1001);
        button->setAutoDefault(false); // the dialog's default button keeps its font
        button->setGeometry(150, 100, 75, 25);
        edit = new QLineEdit(this);
        edit->setGeometry(7, 150, 33, 13);
        hidden = new QLabel(QStringLiteral("hidden"), this);
        hidden->setGeometry(200, 10, 50, 10);
        hidden->hide();
        resize(300, 200);
    }
    void SetMaximizedChild(int id) { m_nMaximizedChildId = id; }

    QLabel* text;
    QPushButton* button;
    QLineEdit* edit;
    QLabel* hidden;
};

} // namespace

TEST(ScaleDlg, ScalesEveryChildAndRestoresExactly)
{
    ScalingFixture dlg;
    dlg.show();
    dlg.resize(600, 400);
    EXPECT_EQ(dlg.text->geometry(), QRect(20, 40, 202, 62));
    EXPECT_EQ(dlg.button->geometry(), QRect(300, 200, 150, 50));
    EXPECT_EQ(dlg.edit->geometry(), QRect(14, 300, 66, 26));

    // Odd factors truncate toward zero from the captured rectangles ...
    dlg.resize(450, 300);
    EXPECT_EQ(dlg.text->geometry(), QRect(15, 30, 151, 46));
    dlg.resize(301, 203);
    dlg.resize(599, 397);
    // ... and never accumulate: the way back lands exactly on the start.
    dlg.resize(300, 200);
    EXPECT_EQ(dlg.text->geometry(), QRect(10, 20, 101, 31));
    EXPECT_EQ(dlg.button->geometry(), QRect(150, 100, 75, 25));
    EXPECT_EQ(dlg.edit->geometry(), QRect(7, 150, 33, 13));
    EXPECT_DOUBLE_EQ(dlg.HorizontalScale(), 1.0);
}

TEST(ScaleDlg, HiddenChildStaysHidden)
{
    ScalingFixture dlg;
    dlg.show();
    dlg.resize(600, 400);
    EXPECT_FALSE(dlg.hidden->isVisible());
    EXPECT_EQ(dlg.hidden->geometry(), QRect(400, 20, 100, 20));
    EXPECT_TRUE(dlg.text->isVisible());
}

TEST(ScaleDlg, MaximizedChildFillsTheDialogAlone)
{
    ScalingFixture dlg;
    dlg.show();
    dlg.SetMaximizedChild(1001);
    dlg.resize(500, 350);
    EXPECT_EQ(dlg.button->geometry(), QRect(0, 0, 500, 350));
    EXPECT_TRUE(dlg.button->isVisible());
    EXPECT_FALSE(dlg.text->isVisible());
    EXPECT_FALSE(dlg.edit->isVisible());

    // Without it again, the children that were visible come back in place.
    dlg.SetMaximizedChild(0);
    dlg.resize(300, 200);
    EXPECT_TRUE(dlg.text->isVisible());
    EXPECT_TRUE(dlg.edit->isVisible());
    EXPECT_FALSE(dlg.hidden->isVisible());
    EXPECT_EQ(dlg.button->geometry(), QRect(150, 100, 75, 25));
}

TEST(ScaleDlg, FontsFollowTheHeightOnlyWhenSwitchedOn)
{
    ScalingFixture dlg;
    const QFont editFont = dlg.edit->font();
    dlg.show();
    dlg.resize(600, 400);
    EXPECT_FALSE(dlg.IsFontScaling());
    EXPECT_NE(dlg.text->font().pixelSize(), 50);

    dlg.EnableScaling(true);
    EXPECT_TRUE(dlg.IsFontScaling());
    // Switching on captured the layout at 600 x 400: that is the reference now.
    dlg.resize(1200, 800);
    EXPECT_EQ(dlg.text->geometry(), QRect(40, 80, 404, 124));
    EXPECT_EQ(dlg.text->font().pixelSize(), 99);   // 80 % of 124
    EXPECT_EQ(dlg.button->font().pixelSize(), 80); // 80 % of 100
    // A child without text keeps its font.
    EXPECT_EQ(dlg.edit->font(), editFont);
}
