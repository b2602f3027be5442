/*
 * Drives two dialogs with simulated keys and clicks and reads back their public members. The
 * colour page pairs a list of items with sixteen palette buttons: choosing an item highlights the
 * button of its colour, and clicking a button stores that colour for the chosen item. The other
 * dialog edits three numbers and writes them back when OK finds them valid; otherwise it shows a
 * message and stays open. Message boxes are captured by a shared recorder, so no test waits for an
 * answer.
 */
#include "platform/kit/CircDlg.h"
#include "platform/kit/ColorDlg.h"
#include "platform/framework/ControlId.h"
#include "platform/kit/PaletteButton.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/platform/kit/KitTestUtil.h"
#include "tests/common/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kNotInPalette = RGB(18, 52, 86);

// A page with three items: red, a colour outside the palette, green.
struct ColorPage : testing::Test {
    ColorPage()
    {
        // Names and colours belong together by index. Both are set before show(), so the page
        // opens with them.
        page.m_arrItemNames = {QStringLiteral("Track"), QStringLiteral("Region"), QStringLiteral("Cursor")};
        page.m_arrColors = {kRed, kNotInPalette, kGreen};
        page.show();
        combo = FindControlAs<QComboBox>(&page, CColorDlg::kComboId);
    }
    // Picks the item with the keyboard, as a user would.
    void PickItem(int item)
    {
        // At most one of the two loops runs, moving one entry per key press. The item must exist:
        // at either end of the list the key no longer changes the index, and the loop would not
        // finish.
        while (combo->currentIndex() < item)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > item)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    kit::PaletteButton* Button(int i) const
    {
        // Button ids are consecutive, so palette entry i is found at FirstId() + i.
        return FindControlAs<kit::PaletteButton>(&page, page.FirstId() + i);
    }

    CColorDlg page;
    // Belongs to the page and is looked up after show(); it must not be used once the page is
    // gone.
    QComboBox* combo = nullptr;
};

} // namespace

TEST_F(ColorPage, ShowsItemsAndSixteenPaletteButtons)
{
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Track"));
    // The order matters, as it fixes the button ids: red is entry 2, green 3, blue 4.
    const COLORREF palette[] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),   RGB(0, 255, 0),
                                RGB(0, 0, 255),   RGB(255, 255, 0),   RGB(255, 0, 255), RGB(0, 255, 255),
                                RGB(128, 128, 128), RGB(192, 192, 192), RGB(128, 0, 0), RGB(0, 128, 0),
                                RGB(0, 0, 128),   RGB(128, 128, 0),   RGB(128, 0, 128), RGB(0, 128, 128)};
    for (int i = 0; i < 16; ++i) {
        kit::PaletteButton* button = Button(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->GetColor(), palette[i]) << i;
        // Four columns of 20 pixel squares starting at (200, 20). Button 6, for example, has
        // column 2 and row 1 and sits at (240, 40).
        EXPECT_EQ(button->geometry(), QRect(200 + (i % 4) * 20, 20 + (i / 4) * 20, 20, 20)) << i;
    }
    // Item 0 is red: the red button is highlighted, and only it.
    EXPECT_EQ(page.SelectedButtonId(), 1002);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Button(i)->IsSelected(), i == 2) << i;
}

TEST_F(ColorPage, ColourOutsideThePaletteHighlightsNothing)
{
    PickItem(1);
    EXPECT_EQ(page.CurrentItem(), 1);
    // 0 stands for no highlighted button. Item 0 had red highlighted when the page opened, so this
    // also shows that the old highlight is removed.
    EXPECT_EQ(page.SelectedButtonId(), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(Button(i)->IsSelected()) << i;
    PickItem(2);
    EXPECT_EQ(page.SelectedButtonId(), 1003);
}

TEST_F(ColorPage, ClickingAButtonStoresItsColourForTheSelectedItem)
{
    PickItem(2);
    // Item 2 starts green, on button 3, so the click has to move the highlight to button 4 as well
    // as store blue.
    QTest::mouseClick(Button(4), Qt::LeftButton);
    EXPECT_EQ(page.GetColor(2), kBlue);
    EXPECT_EQ(page.SelectedButtonId(), 1004);
    EXPECT_FALSE(Button(3)->IsSelected());
    // The other items keep theirs.
    EXPECT_EQ(page.GetColor(0), kRed);
    EXPECT_EQ(page.GetColor(1), kNotInPalette);
    EXPECT_TRUE(page.OnApply());
}

TEST_F(ColorPage, ColourOutsideTheListIsBlack)
{
    // With three items the valid indexes are 0 to 2, so these are the nearest ones outside at both
    // ends.
    EXPECT_EQ(page.GetColor(3), 0u);
    EXPECT_EQ(page.GetColor(-1), 0u);
}

TEST(ColorDlg, ItemsWithoutColoursGetOneWhenChosen)
{
    CColorDlg page;
    // m_arrColors stays empty here, so the page has to make room for a colour when one is picked.
    page.m_arrItemNames = {QStringLiteral("one"), QStringLiteral("two")};
    page.show();
    auto* combo = FindControlAs<QComboBox>(&page, CColorDlg::kComboId);
    QTest::keyClick(combo, Qt::Key_Down);
    // Palette entry 5 is yellow, and one press of Down has moved from item 0 to item 1.
    QTest::mouseClick(FindControl(&page, page.FirstId() + 5), Qt::LeftButton);
    EXPECT_EQ(page.GetColor(1), RGB(255, 255, 0));
    // Storing a colour at index 1 leaves the skipped item 0 black.
    EXPECT_EQ(page.GetColor(0), 0u);
}

TEST(ColorDlg, IsCreatedByItsClassName)
{
    std::unique_ptr<CObject> object = CRuntimeClass::CreateObjectByName(QStringLiteral("CColorDlg"));
    ASSERT_NE(object, nullptr);
    // The factory returns a base class pointer, so the cast is what proves the created type.
    EXPECT_NE(dynamic_cast<CColorDlg*>(object.get()), nullptr);
}

namespace {

QLineEdit* CircEdit(CCircDlg& dlg, int id)
{
    return FindControlAs<QLineEdit>(&dlg, id);
}

void Retype(QLineEdit* edit, const QString& text)
{
    // With everything selected, the first key replaces the old text. Otherwise typing 360 after 45
    // would give 45360.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(CircDlg, ShowsItsValuesAndTakesValidOnes)
{
    CCircDlg dlg;
    dlg.m_nAngleShift = 45;
    dlg.m_nRangeFrom = 10;
    dlg.m_nRangeTo = 350;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(CircEdit(dlg, CCircDlg::kAngleShiftId)->text(), QStringLiteral("45"));
    EXPECT_EQ(CircEdit(dlg, CCircDlg::kRangeFromId)->text(), QStringLiteral("10"));
    EXPECT_EQ(CircEdit(dlg, CCircDlg::kRangeToId)->text(), QStringLiteral("350"));

    // 360 and 0 are the two ends of the accepted range, and both count as valid.
    Retype(CircEdit(dlg, CCircDlg::kAngleShiftId), QStringLiteral("360"));
    Retype(CircEdit(dlg, CCircDlg::kRangeFromId), QStringLiteral("0"));
    QTest::mouseClick(FindControl(&dlg, IDOK), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_nAngleShift, 360u);
    EXPECT_EQ(dlg.m_nRangeFrom, 0u);
    EXPECT_EQ(dlg.m_nRangeTo, 350u);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST(CircDlg, RefusesValuesOutsideZeroTo360)
{
    // Two kinds of refusal: 361 is a number but out of range, while an overflowing number, a
    // negative one and a word all get the message about a positive integer.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {CCircDlg::kAngleShiftId, "361", "Please enter an integer between 0 and 360."},
        {CCircDlg::kRangeToId, "99999999999999999999999", "Please enter a positive integer."},
        {CCircDlg::kRangeFromId, "-5", "Please enter a positive integer."},
        {CCircDlg::kAngleShiftId, "ten", "Please enter a positive integer."},
    };
    for (const auto& c : cases) {
        // The recorder is shared, so the previous case's message is dropped; otherwise LastText
        // could match a leftover.
        MessageBoxRecorder::Instance().Clear();
        CCircDlg dlg;
        dlg.m_nAngleShift = 7;
        dlg.show();
        dlg.activateWindow();
        // A widget has focus only in the active window, so the hasFocus check below depends on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QLineEdit* edit = CircEdit(dlg, c.id);
        Retype(edit, QString::fromUtf8(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
        EXPECT_TRUE(edit->hasFocus()) << c.typed;
        // The refused text is left fully selected, ready to be typed over.
        EXPECT_EQ(edit->selectedText(), edit->text()) << c.typed;
        EXPECT_EQ(dlg.m_nAngleShift, 7u) << "a refused dialog keeps its values";
    }
}

// Checks that the dialog can be rendered and the picture saved; the look itself is not compared
// with anything.
TEST(CircDlg, Screenshot)
{
    CCircDlg dlg;
    dlg.m_nAngleShift = 90;
    dlg.m_nRangeTo = 180;
    dlg.show();
    const QImage shot = dlg.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(testsupport::OutputFolder() + QStringLiteral("/kit_circ_dialog.png")));
}
