// The grid list: the cell cursor, when editing starts, and how the in-place
// editor ends.
#include "analysis/dialogs/GridListCtrl.h"

#include "tests/common/TestSupport.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Serves for both signals. A begin has no cancel state, so its flag is filled with false.
struct Edit {
    int item, subItem;
    QString text;
    bool cancelled;
};

// A window with a 3 x 4 grid whose owner edits columns 2 and 3 like the
// class-learning dialog: editor on begin, cell text on a completed end.
struct GridFixture : ::testing::Test {
    // The window comes first and is destroyed last, so the editor is deleted while its parent grid
    // still exists and is not deleted twice.
    QWidget window;
    CGridListCtrl* grid = nullptr;
    std::vector<Edit> begins;
    std::vector<Edit> ends;
    std::unique_ptr<CInPlaceEdit> editor;

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new CGridListCtrl(&window);
        layout->addWidget(grid);
        grid->setColumnCount(4);
        grid->setHorizontalHeaderLabels({"Index", "Name", "Min", "Max"});
        grid->setRowCount(3);
        // Each text names its own cell, for example r1c2 for row 1, column 2, so a wrong cell
        // shows up in the comparison.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
        // Four columns of 60 take 240 of the 400 pixels, which leaves an editor room to grow past
        // its column.
        for (int c = 0; c < 4; ++c)
            grid->setColumnWidth(c, 60);
        QObject::connect(grid, &CGridListCtrl::beginLabelEdit, grid, [this](int item, int sub, const QString& text) {
            begins.push_back({item, sub, text, false});
            // The first two columns are recorded as begun but get no editor.
            if (sub < 2)
                return;
            auto edit = std::make_unique<CInPlaceEdit>(grid, item, sub, text);
            // Ownership moves to the fixture when the editor could be placed; otherwise the local
            // pointer deletes it at the end of the handler.
            if (grid->PositionEditor(edit.get(), item, sub))
                editor = std::move(edit);
        });
        QObject::connect(grid, &CGridListCtrl::endLabelEdit, grid,
                         [this](int item, int sub, const QString& text, bool cancelled) {
                             ends.push_back({item, sub, text, cancelled});
                             // A cancelled end carries an empty text, so writing it without this
                             // check would wipe the cell.
                             if (!cancelled)
                                 grid->item(item, sub)->setText(text);
                         });
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        // Key tests depend on focus, which needs an active window. A failure here keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
    void ClickCell(int row, int col)
    {
        // The item rectangle is in viewport coordinates, so the click goes to the viewport and not
        // to the grid, whose header would shift it.
        const QRect r = grid->visualItemRect(grid->item(row, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace

TEST_F(GridFixture, LeftAndRightStopAtTheEnds)
{
    EXPECT_EQ(grid->GetCurrentColumn(), -1);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->GetCurrentColumn(), -1);
    // From -1, four presses reach column 3 and the other two must leave it there.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->GetCurrentColumn(), 3);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->GetCurrentColumn(), 2);
    EXPECT_EQ(grid->GetCurrentSubItem(), 2);
}

TEST_F(GridFixture, PositionsFollowTheHeaderOrder)
{
    // The visible order becomes 3, 0, 1, 2. Column 3 is then at position 0, column 0 at position
    // 1, and the unknown column 7 gives -1.
    grid->horizontalHeader()->moveSection(3, 0); // "Max" shown first
    EXPECT_EQ(grid->GetSubItemPosition(3), 0);
    EXPECT_EQ(grid->GetSubItemPosition(0), 1);
    EXPECT_EQ(grid->GetSubItemPosition(7), -1);
    QTest::keyClick(grid, Qt::Key_Right);
    // The cursor counts positions: one step right from -1 is position 0, which now shows column 3.
    EXPECT_EQ(grid->GetCurrentSubItem(), 3);
}

TEST_F(GridFixture, FirstClickMovesCursorSecondClickStartsEditing)
{
    ClickCell(1, 2);
    EXPECT_EQ(grid->GetCurrentColumn(), 2);
    EXPECT_TRUE(begins.empty());
    ClickCell(1, 2);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].item, 1);
    EXPECT_EQ(begins[0].subItem, 2);
    EXPECT_EQ(begins[0].text, QStringLiteral("r1c2"));
    ASSERT_TRUE(editor);
    // The editor sits inside the cell with its insets.
    const int cellLeft = grid->columnViewportPosition(2);
    EXPECT_EQ(editor->geometry().left(), cellLeft + 4);
    EXPECT_EQ(editor->geometry().top(), grid->rowViewportPosition(1));
    window.grab().save(testsupport::OutputFolder() + QStringLiteral("/GridListCtrl.png"));
}

TEST_F(GridFixture, EnterTakesTypedTextEscapeKeepsValue)
{
    ClickCell(0, 3);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(editor);
    // The whole text starts selected, so the first typed key replaces it.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("r0c3"));
    const int before = editor->width();
    QTest::keyClicks(editor.get(), QStringLiteral("12.5 and a much longer text than the column"));
    EXPECT_GT(editor->width(), before); // grows with its text
    // Growth stops short of the right edge of the viewport, however long the text is.
    EXPECT_LE(editor->geometry().right(), grid->viewport()->width() - 2);
    QTest::keyClick(editor.get(), Qt::Key_Return);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].cancelled);
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("12.5 and a much longer text than the column"));
    // Without this the check after the next F2 would pass on the old editor.
    editor.reset();

    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor.get(), QStringLiteral("99"));
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_TRUE(ends[1].cancelled);
    EXPECT_TRUE(ends[1].text.isEmpty());
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("12.5 and a much longer text than the column"));
}

TEST_F(GridFixture, NarrowColumnCannotBeEdited)
{
    // The editor starts 4 pixels into the cell, so a column 4 wide leaves it no room.
    grid->setColumnWidth(2, 4);
    CInPlaceEdit edit(grid, 0, 2, QStringLiteral("x"));
    EXPECT_FALSE(grid->PositionEditor(&edit, 0, 2));
    // Column 9 does not exist. The same editor can then still be placed in column 3, so the
    // refusals leave it usable.
    EXPECT_FALSE(grid->PositionEditor(&edit, 0, 9));
    EXPECT_TRUE(grid->PositionEditor(&edit, 0, 3));
}

// Rows are drawn by the list: selected ones in the highlight colours, texts
// inset 2 pixels in the first column and 6 in the others.
TEST_F(GridFixture, RowsAreOwnerDrawnWithInsetTexts)
{
    grid->item(0, 0)->setText(QStringLiteral("WWWW"));
    grid->item(0, 1)->setText(QStringLiteral("WWWW"));
    grid->selectRow(1);
    grid->setCurrentCell(1, 0);
    grid->clearFocus(); // no cell cursor painted over the rows
    const QImage shot = grid->viewport()->grab().toImage();
    const QPalette& pal = grid->palette();
    const QRect selected = grid->visualItemRect(grid->item(1, 3));
    // Sampled at the right end of the cell, clear of the short text at its left, so the pixel
    // shows the background.
    EXPECT_EQ(shot.pixelColor(selected.right() - 2, selected.center().y()), pal.color(QPalette::Highlight));
    const QRect plain = grid->visualItemRect(grid->item(2, 3));
    EXPECT_EQ(shot.pixelColor(plain.right() - 2, plain.center().y()), pal.color(QPalette::Base));

    // The first inked column of row 0 in each of the first two cells.
    const QColor base = pal.color(QPalette::Base);
    // Scans one pixel column at a time from the left and returns the offset of the first pixel
    // that is not background. This needs row 0 to be unselected. An empty cell gives -1, which
    // fails the lower bounds below.
    auto firstInk = [&](int column) {
        const QRect cell = grid->visualItemRect(grid->item(0, column));
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (shot.pixelColor(x, y) != base)
                    return x - cell.left();
        return -1;
    };
    const int first = firstInk(0);
    const int second = firstInk(1);
    // Two pixels of slack above each inset allow for the blank edge of the glyph.
    EXPECT_GE(first, 2);
    EXPECT_LE(first, 4);
    EXPECT_GE(second, 6);
    EXPECT_LE(second, 8);
}
