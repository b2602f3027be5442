// The form-parameter sheet, its pages and the filter dialog, driven by
// clicks; the owner hears the close through 1029.
#include "analysis/dialogs/FParFloat.h"
#include "analysis/dialogs/FormSheet.h"
#include "analysis/dialogs/SensitivityPrompt.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/messages/MessageMap.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kittest::OnModal;
using kittest::WaitFor;

// The owner window of the sheet. The close notice is posted, so it arrives once events are
// processed and not inside the click; tests therefore wait for the vector to fill before they
// index it.
class FormOwner : public QWidget {
public:
    FormOwner()
    {
        // Both parameters are kept raw and in arrival order, so a test can tell the first notice
        // from the second by index.
        m_messages.On(CFormSheet::WM_TOOL_CLOSED, [this](WPARAM w, LPARAM l) {
            notices.emplace_back(w, l);
            return 0;
        });
    }
    std::vector<std::pair<WPARAM, LPARAM>> notices;

private:
    // Declared after the vector, so it is destroyed first and the handler that captures this
    // cannot outlive what it writes to.
    CMessageMap m_messages{this};
};

// Answers in place of a user: it logs what the page asked for, hands back a fixed number and
// reports acceptance.
class ScriptedSensitivity : public ISensitivityPrompt {
public:
    bool Ask(QWidget*, const QString& title, int maximum, int& value) override
    {
        titles << title;
        maxima.push_back(maximum);
        // The incoming value has to be logged before the next line overwrites it through the same
        // reference.
        shown.push_back(value);
        value = answer;
        return true;
    }
    QStringList titles;
    std::vector<int> maxima;
    std::vector<int> shown;
    // 7 lies below the cutting maximum of 10 but above the movement maximum of 5, and it differs
    // from both starting values, 4 and 2, so a stored answer is easy to recognise.
    int answer = 7;
};

struct FormSheetFixture : ::testing::Test {
    // Order matters here. Members are destroyed in reverse, so the pages go before the sheet whose
    // parameters they point into, and the owner goes last, after the widgets created with it as
    // parent.
    FormOwner owner;
    std::unique_ptr<CFormSheet> sheet;
    std::unique_ptr<CFormDlg01> object;
    std::unique_ptr<CFormDlg03> tail;

    void Open(const CFormThres& form)
    {
        sheet = std::make_unique<CFormSheet>(QStringLiteral("Form Parameter"), &owner);
        // The sheet works on its own copy. Tests must read results from the sheet's m_FormThres;
        // the form passed in stays as it was.
        sheet->m_FormThres = form;
        object = std::make_unique<CFormDlg01>(&owner);
        tail = std::make_unique<CFormDlg03>(&owner);
        // The casts give the list one element type, since the two pages are of different classes.
        // Their order sets the page index: the object page is 0 and the tail page is 1.
        for (CFormDlg* page : {static_cast<CFormDlg*>(object.get()), static_cast<CFormDlg*>(tail.get())}) {
            // Both pages share the sheet's parameter block through this pointer, so an edit made
            // on a page is visible in the sheet. It is valid for as long as the sheet lives.
            page->m_pFormThres = &sheet->m_FormThres;
            page->m_strUnit = QStringLiteral("um2");
            page->m_strParamDir = testsupport::HomeFolder();
            sheet->AddPage(page);
        }
        sheet->Create(&owner);
    }
    QString ObjectText(UINT id) { return FindControlAs<QAbstractButton>(object.get(), id)->text(); }
    // Near the left edge, where check boxes have their box.
    void Click(QWidget* w, UINT id)
    {
        auto* button = FindControlAs<QAbstractButton>(w, id);
        // A click in the centre of a wide check box can land right of its label, where Qt does not
        // count it as a hit; 6 pixels from the left lands on the box itself.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // The prompt is registered by address and is a local of one test, so it is taken out here
    // before the next test starts. This runs even when an ASSERT has left the test body early.
    void TearDown() override { SetSensitivityPrompt(nullptr); }
};

} // namespace

TEST_F(FormSheetFixture, FilterTextsShowWhichLimitsAreOn)
{
    CFormThres form;
    form.m_Filter0.m_Min.m_dwFeatures = 0;
    form.m_Filter0.m_Max.m_dwFeatures = 4; // only the upper area limit
    // Bit 8 belongs to the form factor as bit 4 belongs to the area. With 8 in the minimum and 4
    // in the maximum, each feature has just one limit on, on opposite sides.
    form.m_Filter0.m_Min.m_dwFeatures |= 8;
    Open(form);
    // The left sign stands for the lower limit and the right sign for the upper one: plus is on,
    // minus is off.
    EXPECT_EQ(ObjectText(CFormDlg01::IDC_AREA_FILTER), QStringLiteral("- Filter +"));
    EXPECT_EQ(ObjectText(CFormDlg01::IDC_FF_FILTER), QStringLiteral("+ Filter -"));
    // The feature checks are disabled and shown checked.
    auto* area = FindControlAs<QCheckBox>(object.get(), CFormDlg01::IDC_AREA);
    EXPECT_TRUE(area->isChecked());
    EXPECT_FALSE(area->isEnabled());
    sheet->grab().save(testsupport::OutputFolder() + QStringLiteral("/FormSheet.png"));
}

TEST_F(FormSheetFixture, OkSetsAreaAndFormFactorBitsAndPostsTwice)
{
    CFormThres form;
    // Starting from zero proves that the two bits checked below were set by OK.
    form.m_dwType = 0;
    Open(form);
    Click(sheet.get(), IDOK);
    // 0xC is 4 + 8, the area and form factor bits together.
    EXPECT_EQ(sheet->m_FormThres.m_dwType & 0xC, 0xCu);
    // The result is read straight after the click, without waiting, while the notices need the
    // event loop.
    EXPECT_EQ(sheet->m_nResult, 1);
    ASSERT_TRUE(WaitFor([this] { return owner.notices.size() >= 2; }));
    EXPECT_EQ(owner.notices[0], std::make_pair(WPARAM(1), LPARAM(434)));
    EXPECT_EQ(owner.notices[1], std::make_pair(WPARAM(1), LPARAM(431)));
}

TEST_F(FormSheetFixture, CancelPostsResultTwo)
{
    Open(CFormThres());
    Click(sheet.get(), IDCANCEL);
    ASSERT_TRUE(WaitFor([this] { return owner.notices.size() >= 2; }));
    // Same two notices in the same order as for OK; the first parameter alone tells the outcomes
    // apart.
    EXPECT_EQ(owner.notices[0], std::make_pair(WPARAM(2), LPARAM(434)));
    EXPECT_EQ(owner.notices[1], std::make_pair(WPARAM(2), LPARAM(431)));
}

TEST_F(FormSheetFixture, AreaFilterDialogEditsLimitsAndCancelKeepsThem)
{
    CFormThres form;
    form.m_Filter0.m_Min.m_dwFeatures = 0;
    form.m_Filter0.m_Max.m_dwFeatures = 0;
    form.m_Filter0.m_Min.m_fArea = 3.0f;
    Open(form);
    // Cancel: nothing changes.
    OnModal([](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        auto* lower = FindControlAs<QLineEdit>(modal, CFParFloat::IDC_EDIT_LOWER);
        lower->setText(QStringLiteral("9"));
        modal->close();
    });
    Click(object.get(), CFormDlg01::IDC_AREA_FILTER);
    EXPECT_FLOAT_EQ(sheet->m_FormThres.m_Filter0.m_Min.m_fArea, 3.0f);

    OnModal([](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(FindControlAs<QCheckBox>(modal, CFParFloat::IDC_CHECK_LOWER)->text(), QStringLiteral("Min Area (um2)"));
        EXPECT_EQ(FindControlAs<QCheckBox>(modal, CFParFloat::IDC_CHECK_UPPER)->text(), QStringLiteral("Max Area (um2)"));
        // The 9 typed into the cancelled dialog is gone: the field is filled again from the stored
        // 3.0.
        EXPECT_EQ(FindControlAs<QLineEdit>(modal, CFParFloat::IDC_EDIT_LOWER)->text().toDouble(), 3.0);
        modal->grab().save(testsupport::OutputFolder() + QStringLiteral("/FParFloat.png"));
        auto* lower = FindControlAs<QLineEdit>(modal, CFParFloat::IDC_EDIT_LOWER);
        // Selecting the old text makes the typed keys replace it instead of being added to it.
        lower->selectAll();
        QTest::keyClicks(lower, QStringLiteral("2.5"));
        FindControlAs<QCheckBox>(modal, CFParFloat::IDC_CHECK_LOWER)->setChecked(true);
        QTest::mouseClick(FindControlAs<QAbstractButton>(modal, IDOK), Qt::LeftButton);
    });
    Click(object.get(), CFormDlg01::IDC_AREA_FILTER);
    EXPECT_FLOAT_EQ(sheet->m_FormThres.m_Filter0.m_Min.m_fArea, 2.5f);
    // The new value and its switch are separate: the check box sets bit 4 in the minimum, the
    // maximum keeps 0, and the button text follows as plus, then minus.
    EXPECT_TRUE(sheet->m_FormThres.m_Filter0.m_Min.m_dwFeatures & 4);
    EXPECT_FALSE(sheet->m_FormThres.m_Filter0.m_Max.m_dwFeatures & 4);
    EXPECT_EQ(ObjectText(CFormDlg01::IDC_AREA_FILTER), QStringLiteral("+ Filter -"));
}

TEST(FParFloat, DefaultPutsCallersDefaultsNotStoredLimits)
{
    CFParFloat dlg;
    // Four different numbers, so the result shows which pair was used: 7 and 8 are the stored
    // limits, 1 and 5 the defaults.
    dlg.m_fLower = 7.0f;
    dlg.m_fUpper = 8.0f;
    dlg.m_fDefaultLower = 1.0f;
    dlg.m_fDefaultUpper = 5.0f;
    dlg.m_bDefaultLower = dlg.m_bDefaultUpper = 1;
    dlg.m_bShowEditUpper = FALSE;
    OnModal([](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        // The hidden field still exists and is looked up by its id as object name. Default and OK
        // still carry the upper value through, which is why 5 is expected below.
        EXPECT_FALSE(modal->findChild<QWidget*>(QString::number(CFParFloat::IDC_EDIT_UPPER))->isVisible());
        QTest::mouseClick(FindControlAs<QAbstractButton>(modal, CFParFloat::IDC_DEFAULT), Qt::LeftButton);
        EXPECT_EQ(FindControlAs<QLineEdit>(modal, CFParFloat::IDC_EDIT_LOWER)->text().toDouble(), 1.0);
        QTest::mouseClick(FindControlAs<QAbstractButton>(modal, IDOK), Qt::LeftButton);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(dlg.m_fLower, 1.0f);
    EXPECT_FLOAT_EQ(dlg.m_fUpper, 5.0f);
    EXPECT_EQ(dlg.m_bLower, 1);
    EXPECT_EQ(dlg.m_bUpper, 1);
}

TEST_F(FormSheetFixture, SensitivityButtonsAskThePromptWhenThereIsOne)
{
    CFormThres form;
    form.m_nMovementDetection = 2;
    Open(form);
    Click(object.get(), CFormDlg01::IDC_CUT_SENSITIVITY); // no prompt yet: nothing changes
    EXPECT_EQ(object->m_nCutSensitivity, 4);

    ScriptedSensitivity prompt;
    SetSensitivityPrompt(&prompt);
    Click(object.get(), CFormDlg01::IDC_CUT_SENSITIVITY);
    Click(object.get(), CFormDlg01::IDC_MOVEMENT_SENSITIVITY);
    EXPECT_EQ(prompt.titles, QStringList({QStringLiteral("Sensitivity Cutting"), QStringLiteral("Sensitivity Movement")}));
    EXPECT_EQ(prompt.maxima, std::vector<int>({10, 5}));
    EXPECT_EQ(prompt.shown, std::vector<int>({4, 2}));
    EXPECT_EQ(object->m_nCutSensitivity, 7);
    // The movement answer is already in the shared parameters before OK, whereas the cutting
    // answer is checked in the page's own field.
    EXPECT_EQ(sheet->m_FormThres.m_nMovementDetection, 7);
}

TEST_F(FormSheetFixture, TailPageWritesFlagsAndColourOnOk)
{
    CFormThres form;
    form.m_nTailColor = 0;
    Open(form);
    sheet->SetActivePage(1);
    Click(tail.get(), CFormDlg03::IDC_TAIL_DETECTION);
    Click(tail.get(), CFormDlg03::IDC_TAIL_FILTER);
    Click(tail.get(), CFormDlg03::IDC_DARK);
    // The colour choice reaches the page's field at once; the shared parameters are checked after
    // OK.
    EXPECT_EQ(tail->m_nTailColour, 1);
    Click(sheet.get(), IDOK);
    // The same bit, 0x40000, is used in two words: detection sets it in the type, filtering in the
    // filter word.
    EXPECT_TRUE(sheet->m_FormThres.m_dwType & 0x40000);
    EXPECT_TRUE(sheet->m_FormThres.m_Filter0.m_dwFilter & 0x40000);
    EXPECT_EQ(sheet->m_FormThres.m_nTailColor, 1);
}

TEST_F(FormSheetFixture, SaveDefaultLoadRestoresAndMissingSectionKeepsValues)
{
    CFormThres form;
    form.m_Filter0.m_Min.m_dwFeatures = 0;
    form.m_Filter0.m_Max.m_dwFeatures = 4;
    form.m_Filter0.m_Max.m_fArea = 1234.0f;
    Open(form);
    const QString file = testsupport::HomeFolder() + QStringLiteral("/form-param.ini");
    // A file left by an earlier run would make the existence check pass without a save.
    QFile::remove(file);
    CommonDialogRecorder& files = CommonDialogRecorder::Instance();
    files.Clear();
    // The answer to the file dialog is queued before the click that asks for it.
    files.QueueFile(file);
    Click(object.get(), CFormDlg01::IDC_SAVE);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(files.FileRequests().back().title, QStringLiteral("Save Parameter"));

    Click(object.get(), CFormDlg01::IDC_DEFAULT);
    // Default replaces 1234 with 500000 and turns both limits on, so the load below has something
    // to undo in both the value and the switches.
    EXPECT_FLOAT_EQ(sheet->m_FormThres.m_Filter0.m_Max.m_fArea, 500000.0f);
    EXPECT_EQ(ObjectText(CFormDlg01::IDC_AREA_FILTER), QStringLiteral("+ Filter +"));

    files.QueueFile(file);
    Click(object.get(), CFormDlg01::IDC_LOAD);
    EXPECT_EQ(files.FileRequests().back().title, QStringLiteral("Load Parameter"));
    EXPECT_FLOAT_EQ(sheet->m_FormThres.m_Filter0.m_Max.m_fArea, 1234.0f);
    EXPECT_EQ(ObjectText(CFormDlg01::IDC_AREA_FILTER), QStringLiteral("- Filter +"));

    // A file without the section changes nothing.
    const QString other = testsupport::HomeFolder() + QStringLiteral("/other.ini");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Threshold]\nMode=1\n");
    // Closing writes the buffered text to disk before the page opens the same path.
    f.close();
    files.QueueFile(other);
    Click(object.get(), CFormDlg01::IDC_LOAD);
    EXPECT_FLOAT_EQ(sheet->m_FormThres.m_Filter0.m_Max.m_fArea, 1234.0f);
}
