// The filter settings dialog, driven as a user would: its range checks keep
// it open, OK writes the values back into the program-wide settings.
#include "image/windows/FilterSettingsDlg.h"
#include "image/engine/ImageFilterSettings.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The settings are shared by the whole program, so each test keeps a copy and puts it back in
// TearDown; without that, values accepted in one test would leak into the next.
class FilterSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = ImageFilterSettings();
        MessageBoxRecorder::Instance().Clear();
    }
    void TearDown() override { ImageFilterSettings() = m_saved; }
    sImageFilterSettings m_saved;
};

// Uses EXPECT because GoogleTest's ASSERT macros work only in functions returning void. A missing
// control is reported with its id, and null is returned.
QLineEdit* Edit(const QWidget& dlg, int id)
{
    auto* edit = FindControlAs<QLineEdit>(&dlg, UINT(id));
    EXPECT_NE(edit, nullptr) << id;
    return edit;
}

// Selecting everything first makes the first key replace the old text. Real key events are used,
// so the input passes through the field as a user's typing does.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST_F(FilterSettingsDialog, OutOfRangeValuesAreRefusedAndTheDialogStaysOpen)
{
    // The numbers lie one step outside each range: 0 and 21 for 1 to 20, 2 and 26 for 3 to 25. The
    // last case is not a number at all.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {CFilterSettingsDlg::IDC_ITERATIONS, "0", "Please enter an integer between 1 and 20."},
        {CFilterSettingsDlg::IDC_ITERATIONS, "21", "Please enter an integer between 1 and 20."},
        {CFilterSettingsDlg::IDC_KERNEL_WIDTH, "2", "Please enter an integer between 3 and 25."},
        {CFilterSettingsDlg::IDC_KERNEL_WIDTH, "26", "Please enter an integer between 3 and 25."},
        {CFilterSettingsDlg::IDC_CANNY1, "much", "Please enter a number."},
    };
    for (const auto& c : cases) {
        MessageBoxRecorder::Instance().Clear();
        CFilterSettingsDlg dlg;
        // Both values are within range, so the field typed into is the only one of the two that
        // can be refused.
        dlg.m_nIterations = 4;
        dlg.m_nKernelWidth = 5;
        dlg.show();
        dlg.activateWindow();
        // Keyboard focus exists only in the active window, so without this wait the focus check at
        // the end of the round could fail for no fault of the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        EXPECT_EQ(Edit(dlg, CFilterSettingsDlg::IDC_KERNEL_WIDTH)->text(), QStringLiteral("5"));
        QLineEdit* edit = Edit(dlg, c.id);
        Retype(edit, QString::fromLatin1(c.typed));
        QTest::mouseClick(FindControl(&dlg, IDOK), Qt::LeftButton);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QString::fromLatin1(c.message)) << c.typed;
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
        // The refused field has to get the focus back, although the click went to the OK button.
        EXPECT_TRUE(edit->hasFocus()) << c.typed;
    }
}

TEST_F(FilterSettingsDialog, TypeListOpensOnItsEntryAndOkTakesTheSelection)
{
    const struct {
        int type;
        int index;
    } cases[] = {{0, 0}, {2, 0}, {4, 2}, {6, 4}, {7, -1}};
    // Types 2, 4 and 6 open on entries 0, 2 and 4, so the entry is the type less 2. Type 0 falls
    // back to the first entry, and 7, past the end of the list, selects none.
    for (const auto& c : cases) {
        CFilterSettingsDlg dlg;
        dlg.m_nIterations = 1;
        dlg.m_nKernelWidth = 3;
        dlg.m_nMorphologyType = c.type;
        dlg.show();
        auto* list = FindControlAs<QComboBox>(&dlg, CFilterSettingsDlg::IDC_MORPH_TYPE);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->itemText(3), QStringLiteral("Tophat"));
        EXPECT_EQ(list->currentIndex(), c.index) << c.type;
    }
    CFilterSettingsDlg dlg;
    dlg.m_nIterations = 1;
    dlg.m_nKernelWidth = 3;
    dlg.show();
    auto* list = FindControlAs<QComboBox>(&dlg, CFilterSettingsDlg::IDC_MORPH_TYPE);
    list->setCurrentIndex(3);
    QTest::mouseClick(FindControl(&dlg, IDOK), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    // The way back adds 2 again: entry 3 becomes type 5.
    EXPECT_EQ(dlg.m_nMorphologyType, 5);
}

TEST_F(FilterSettingsDialog, OkWritesTheFourValuesBackCancelNone)
{
    ImageFilterSettings().morphologyType = 4;
    bool seen = false;
    // RunFilterSettingsDialog blocks until the dialog closes, so the input is queued beforehand
    // and runs inside the dialog's own event loop. A failed ASSERT leaves just the lambda.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CFilterSettingsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seen = true;
        EXPECT_EQ(Edit(*dlg, CFilterSettingsDlg::IDC_ITERATIONS)->text(), QStringLiteral("1"));
        EXPECT_EQ(Edit(*dlg, CFilterSettingsDlg::IDC_CANNY2)->text(), QStringLiteral("200"));
        Retype(Edit(*dlg, CFilterSettingsDlg::IDC_ITERATIONS), QStringLiteral("7"));
        // An even width is accepted: the value is checked against the range, not for being odd.
        Retype(Edit(*dlg, CFilterSettingsDlg::IDC_KERNEL_WIDTH), QStringLiteral("4"));
        Retype(Edit(*dlg, CFilterSettingsDlg::IDC_CANNY1), QStringLiteral("12.5"));
        Retype(Edit(*dlg, CFilterSettingsDlg::IDC_CANNY2), QStringLiteral("99"));
        const QImage shot = dlg->grab().toImage();
        EXPECT_TRUE(shot.save(testsupport::OutputFolder() + QStringLiteral("/image_filter_settings_dialog.png")));
        QTest::mouseClick(FindControl(dlg, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(RunFilterSettingsDialog(), IDOK);
    // Shows that the lambda got as far as the dialog; its checks would otherwise be skipped
    // silently.
    EXPECT_TRUE(seen);
    const sImageFilterSettings& s = ImageFilterSettings();
    EXPECT_EQ(s.iterations, 7);
    EXPECT_EQ(s.kernelWidth, 4);
    // 12.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(s.cannyThreshold1, 12.5);
    EXPECT_EQ(s.cannyThreshold2, 99.0);
    EXPECT_EQ(s.morphologyType, 4) << "the type is not carried over";

    // Closing the dialog leaves the settings as they were.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CFilterSettingsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        Retype(Edit(*dlg, CFilterSettingsDlg::IDC_ITERATIONS), QStringLiteral("9"));
        dlg->reject();
    });
    EXPECT_EQ(RunFilterSettingsDialog(), IDCANCEL);
    // Still the 7 accepted above, not the 9 typed before the dialog was rejected.
    EXPECT_EQ(ImageFilterSettings().iterations, 7);
}
