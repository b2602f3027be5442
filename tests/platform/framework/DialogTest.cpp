// Dialogs with data exchange and property sheets, driven as a user would:
// typing into fields, pressing OK, Cancel and Apply, switching tabs.
#include "platform/framework/DataExchange.h"
#include "platform/framework/PropertySheet.h"
#include "platform/msgbox/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The second radio button answers to kRadioId + 1, so 1006 is taken although the list does not
// name it.
enum : int { kCountId = 1001, kFactorId = 1002, kNameId = 1003, kCheckId = 1004, kRadioId = 1005, kComboId = 1007 };

// An int field limited 1..100, a double, a text, a check box, two radio
// buttons and a combo box.
class CFieldsDlg : public CDialog {
public:
    // Creates every control under the id that DoDataExchange looks for, so the fields are in place
    // before the dialog is first shown. The controls are children of the dialog, which deletes
    // them. OK has to be connected to accept by hand.
    CFieldsDlg()
    {
        for (int id : {kCountId, kFactorId, kNameId})
            SetControlId(new QLineEdit(this), UINT(id));
        SetControlId(new QCheckBox(this), kCheckId);
        SetControlId(new QRadioButton(this), kRadioId);
        SetControlId(new QRadioButton(this), kRadioId + 1);
        auto* combo = new QComboBox(this);
        combo->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
        SetControlId(combo, kComboId);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        SetControlId(ok, IDOK);
        connect(ok, &QPushButton::clicked, this, &CFieldsDlg::accept);
    }
    QLineEdit* Edit(int id) { return FindControlAs<QLineEdit>(this, UINT(id)); }

    int m_count = 10;
    double m_factor = 0.1;
    QString m_name = QStringLiteral("first");
    int m_check = 1;
    // Zero-based position within the group, not an id: 1 means the button kRadioId + 1, 0 the
    // button kRadioId.
    int m_radio = 1;
    // Zero-based index into the combo box items, so 2 selects "Blue".
    int m_colour = 2;

protected:
    // Serves both directions: it fills the controls from the members and reads them back. Each DDV
    // line stands right after the DDX line of its own field, so it checks the value just read and
    // a refusal points at that field.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kCountId, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 100);
        DDX_Text(pDX, kFactorId, m_factor);
        DDX_Text(pDX, kNameId, m_name);
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Check(pDX, kCheckId, m_check);
        DDX_Radio(pDX, kRadioId, m_radio);
        DDX_CBIndex(pDX, kComboId, m_colour);
    }
};

// Replaces the text by key presses, as setText would not raise textEdited, on which CCountPage
// relies to mark itself modified. The first key overwrites the selection; an empty text presses no
// key and so leaves the old content.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(DataExchange, FillsTheFieldsAndTakesThemBackOnOK)
{
    CFieldsDlg dlg;
    dlg.m_factor = 0.1 + 0.2; // not exactly 0.3
    dlg.show();
    EXPECT_EQ(dlg.Edit(kCountId)->text(), QStringLiteral("10"));
    EXPECT_EQ(dlg.Edit(kFactorId)->text(), QStringLiteral("0.3"));
    EXPECT_TRUE(FindControlAs<QCheckBox>(&dlg, kCheckId)->isChecked());
    EXPECT_TRUE(FindControlAs<QRadioButton>(&dlg, kRadioId + 1)->isChecked());
    EXPECT_EQ(FindControlAs<QComboBox>(&dlg, kComboId)->currentText(), QStringLiteral("Blue"));
    EXPECT_EQ(dlg.Edit(kNameId)->maxLength(), 8) << "the text field takes no more than its limit";

    Retype(dlg.Edit(kCountId), QStringLiteral("50"));
    // Radio buttons with the same parent exclude each other, so this click also unchecks kRadioId
    // + 1 and the index read back goes from 1 to 0.
    QTest::mouseClick(FindControl(&dlg, kRadioId), Qt::LeftButton);
    // The test never calls UpdateData itself: the click reaches accept, and that has to read the
    // fields before the dialog closes.
    QTest::mouseClick(FindControl(&dlg, IDOK), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_count, 50);
    EXPECT_EQ(dlg.m_radio, 0);
    // The double comes back as the user saw it, not as the sum it was.
    EXPECT_EQ(dlg.m_factor, 0.3);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST(DataExchange, AFilledFieldShowsTheBeginningOfALongNumber)
{
    CFieldsDlg dlg;
    dlg.m_factor = double(1.6276041f); // a single widened: 15 digits
    // Makes the field too narrow for its 16 characters, so the cursor position decides which part
    // can be seen.
    dlg.Edit(kFactorId)->setFixedWidth(60);
    dlg.show();
    QLineEdit* edit = dlg.Edit(kFactorId);
    ASSERT_EQ(edit->text(), QStringLiteral("1.62760412693024"));
    // The edit scrolls to its cursor: at 0 the user reads "1.627...", not
    // the last digits "...412693024".
    EXPECT_EQ(edit->cursorPosition(), 0);
    dlg.m_factor = 2.0 / 3.0;
    // Filling a dialog that is already open must put the cursor back to the start too, not just
    // the first fill on show.
    dlg.UpdateData(FALSE);
    EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST(DataExchange, RefusedValueKeepsTheDialogOpenOnTheField)
{
    // 0 and 101 lie just outside the limits 1..100 and get the range message. "5x" and the empty
    // text are no integers at all, so they must be refused while reading, with the other message,
    // before the range counts.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {kCountId, "0", "Please enter an integer between 1 and 100."},
        {kCountId, "101", "Please enter an integer between 1 and 100."},
        {kCountId, "5x", "Please enter an integer."},
        {kCountId, "", "Please enter an integer."},
        {kFactorId, "abc", "Please enter a number."},
    };
    for (const auto& c : cases) {
        MessageBoxRecorder::Instance().Clear();
        // A new dialog for each case starts again from valid defaults, so the one field typed into
        // is the only reason for a refusal.
        CFieldsDlg dlg;
        dlg.show();
        // For the case with the empty text no key is pressed below, so it is this clear that
        // empties the field.
        dlg.Edit(c.id)->clear();
        QTest::keyClicks(dlg.Edit(c.id), QString::fromUtf8(c.typed));
        QTest::mouseClick(FindControl(&dlg, IDOK), Qt::LeftButton);
        // Stops the test when no box was shown, since the checks below read the last recorded
        // request.
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1) << c.typed;
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(MessageBoxRecorder::Instance().Requests().back().type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
        EXPECT_EQ(dlg.focusWidget(), dlg.Edit(c.id)) << c.typed;
        // The whole refused text is selected, so the user's next key replaces it.
        EXPECT_EQ(dlg.Edit(c.id)->selectedText(), dlg.Edit(c.id)->text()) << c.typed;
    }
}

namespace {

// A page with one int field; it counts its applies and cancels and may
// refuse to be left.
class CCountPage : public CPropertyPage {
public:
    // Listens to textEdited, which Qt raises for the user's typing but not for setText. Filling
    // the field from m_value therefore does not mark the page as modified.
    CCountPage(const QString& caption, int id) : CPropertyPage(0, caption), m_id(id)
    {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, UINT(id));
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    }
    // With the flag set the page refuses without reading its field. Otherwise the base class
    // decides, and it turns down text that the exchange cannot read as an integer.
    BOOL OnKillActive() override { return m_bRefuseToLeave ? FALSE : CPropertyPage::OnKillActive(); }
    BOOL OnApply() override
    {
        ++m_applied;
        return CPropertyPage::OnApply();
    }
    void OnCancel() override { ++m_cancelled; }
    QLineEdit* Edit() { return FindControlAs<QLineEdit>(this, UINT(m_id)); }

    int m_value = 1;
    int m_applied = 0;
    int m_cancelled = 0;
    bool m_bRefuseToLeave = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, m_id, m_value); }

private:
    int m_id;
};

// The sheet is declared after the pages and so is destroyed before them: the page pointers given
// to AddPage stay valid for its whole life. The order of the AddPage calls gives the tab indexes,
// 0 for first and 1 for second.
struct TwoPageSheet : testing::Test {
    TwoPageSheet()
    {
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        sheet.show();
    }
    QTabBar* Tabs() { return FindControlAs<QTabBar>(&sheet, CPropertySheet::kTabControlId); }
    QPushButton* Button(UINT id) { return FindControlAs<QPushButton>(&sheet, id); }

    CCountPage first{QStringLiteral("First"), 2001};
    CCountPage second{QStringLiteral("Second"), 2002};
    CPropertySheet sheet{QStringLiteral("Options")};
};

} // namespace

TEST_F(TwoPageSheet, ApplyEnablesAfterAChange)
{
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("Second"));
    EXPECT_EQ(sheet.GetActivePage(), &first);
    EXPECT_FALSE(Button(CPropertySheet::ID_APPLY_NOW)->isEnabled());
    Retype(first.Edit(), QStringLiteral("7"));
    EXPECT_TRUE(Button(CPropertySheet::ID_APPLY_NOW)->isEnabled());
    // Apply must read the field into m_value (1 becomes 7), call OnApply once and go grey again,
    // all with the sheet still open.
    QTest::mouseClick(Button(CPropertySheet::ID_APPLY_NOW), Qt::LeftButton);
    EXPECT_EQ(first.m_value, 7);
    EXPECT_EQ(first.m_applied, 1);
    EXPECT_FALSE(Button(CPropertySheet::ID_APPLY_NOW)->isEnabled());
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(TwoPageSheet, APageThatRefusesKeepsTheSheetOnIt)
{
    first.m_bRefuseToLeave = true;
    // The tab bar is switched directly, as a click would do, so it already stands on tab 1 when
    // the page refuses. The sheet has to move it back, hence the check of the tab bar besides that
    // of the active index.
    Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    // A value the page cannot read refuses as well.
    first.m_bRefuseToLeave = false;
    Retype(first.Edit(), QStringLiteral("seven"));
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Please enter an integer."));
    // Once the field holds an integer again the same page can be left, so the refusal leaves
    // nothing behind.
    Retype(first.Edit(), QStringLiteral("3"));
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActivePage(), &second);
}

TEST_F(TwoPageSheet, OKAppliesBothPagesCancelNone)
{
    Retype(first.Edit(), QStringLiteral("4"));
    // The first page is left before OK is pressed, yet its OnApply must still run, and just once.
    Tabs()->setCurrentIndex(1);
    Retype(second.Edit(), QStringLiteral("5"));
    QTest::mouseClick(Button(IDOK), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(first.m_applied, 1);
    EXPECT_EQ(second.m_applied, 1);
    EXPECT_EQ(first.m_value, 4);
    EXPECT_EQ(second.m_value, 5);

    // A separate sheet for Cancel, since the fixture's one is closed by now. The pages again come
    // before the sheet, so that they outlive it.
    CCountPage a{QStringLiteral("A"), 3001}, b{QStringLiteral("B"), 3002};
    CPropertySheet other(QStringLiteral("Other"));
    other.AddPage(&a);
    other.AddPage(&b);
    other.show();
    Retype(a.Edit(), QStringLiteral("9"));
    QTest::mouseClick(FindControl(&other, IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(a.m_applied + b.m_applied, 0);
    EXPECT_EQ(a.m_cancelled, 1);
    // The typed 9 is dropped and the member keeps its initial 1.
    EXPECT_EQ(a.m_value, 1);
}
