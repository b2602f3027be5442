// The in-place cell editor against a small owner: the keys of the owner
// contract (properties 1, 12, 25), the mask check and the edit's end.
#include "data/windows/GridEdit.h"
#include "data/windows/MaskEdit.h"

#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class OwnerGrid : public IGridEditOwner {
public:
    QString GetCellText() override { return cell; }
    void SetCellText(const QString& text) override { cell = text; }
    short GetRow() override { return row; }
    void SetRow(short r) override { row = r; }
    void SetEditing(BOOL e) override { editing = e; }
    QWidget* GetOwnerWindow() override { return &window; }

    // The parent must be declared before its child window: members are destroyed in reverse order,
    // so the window is gone before the parent would delete its children.
    QWidget parent;
    QWidget window{&parent};
    QString cell = QStringLiteral("12");
    short row = 0;
    BOOL editing = TRUE;
};

struct EditorOnCell {
    // Declared before the editor for the same reason, since the editor is a child of the owner's
    // parent widget.
    OwnerGrid owner;
    CGridEdit edit{&owner.parent};
    EditorOnCell()
    {
        edit.SetOwner(&owner);
        edit.setText(owner.cell);
        // A child only counts as visible once its parent is shown, and the tests check the
        // editor's visibility.
        owner.parent.show();
        edit.show();
    }
};

} // namespace

TEST(GridEdit, EscapeRestoresTheOwnersTextAfterSeveralKeystrokes)
{
    EditorOnCell e;
    QTest::keyClicks(&e.edit, QStringLiteral("345"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("12345"));
    QTest::keyClick(&e.edit, Qt::Key_Escape);
    EXPECT_EQ(e.edit.text(), QStringLiteral("12"));
    EXPECT_FALSE(e.edit.isVisible());
    // Typing alone does not reach the owner; the cell is written when the edit is committed.
    EXPECT_EQ(e.owner.cell, QStringLiteral("12"));
    EXPECT_FALSE(e.owner.editing);
}

TEST(GridEdit, ArrowsMoveTheOwnersRowEvenAboveTheFirst)
{
    EditorOnCell e;
    QTest::keyClick(&e.edit, Qt::Key_Up);
    EXPECT_EQ(e.owner.row, -1); // the owner decides what that means
    EXPECT_FALSE(e.owner.editing);
    // The Up key ended the edit, so the test switches it on again. Two Down keys then lead from -1
    // to 1.
    e.owner.editing = TRUE;
    QTest::keyClick(&e.edit, Qt::Key_Down);
    QTest::keyClick(&e.edit, Qt::Key_Down);
    EXPECT_EQ(e.owner.row, 1);
}

TEST(GridEdit, MaskRefusalKeepsRowAndTabAndFocusOutCommitsAndTellsTheOwnersParent)
{
    EditorOnCell e;
    e.edit.SetMask(QStringLiteral("###"));
    // The mask wants three digits and the text has two, so Down and Tab are both refused until the
    // 3 is typed.
    EXPECT_FALSE(e.edit.Validate()); // "12"
    QTest::keyClick(&e.edit, Qt::Key_Down);
    EXPECT_EQ(e.owner.row, 0);
    QTest::keyClick(&e.edit, Qt::Key_Tab);
    EXPECT_TRUE(e.owner.editing); // swallowed, focus not handed back
    QTest::keyClick(&e.edit, Qt::Key_3);
    QTest::keyClick(&e.edit, Qt::Key_Tab);
    EXPECT_FALSE(e.owner.editing);

    int told = 0;
    // Registering the same string gives the same message number, so the handler hears what the
    // editor sends.
    const UINT changed = RegisterWindowMessage(LoadStringResource(IDS_GRIDDATACHANGED));
    BindMessage(&e.owner.parent, changed, [&](WPARAM, LPARAM) {
        ++told;
        return LRESULT(0);
    });
    // Sent directly, so the result does not depend on which window really has the focus.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&e.edit, &out);
    EXPECT_EQ(e.owner.cell, QStringLiteral("123"));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(e.edit.isVisible());
}

TEST(MaskEdit, EmptyMaskAcceptsEverythingAndAMaskChecksTheText)
{
    CGridEdit plain;
    EXPECT_TRUE(plain.IsValid(QString()));
    EXPECT_TRUE(plain.IsValid(QStringLiteral("any text")));
    // The slash makes the following character stand for itself: two digits, a hyphen, two digits.
    // "12-3" lacks the last digit.
    CMaskEdit digits(QStringLiteral("##/-##"));
    EXPECT_TRUE(digits.IsValid(QStringLiteral("12-34")));
    EXPECT_FALSE(digits.IsValid(QStringLiteral("12-3")));
}
