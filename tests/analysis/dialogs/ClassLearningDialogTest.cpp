// The class-learning and information dialogs driven by clicks, keys and
// typed text, and the class lookups they rely on.
#include "analysis/dialogs/ClassLearningHost.h"
#include "analysis/engine/Classes.h"
#include "analysis/engine/FeatureNames.h"
#include "analysis/dialogs/GridListCtrl.h"
#include "analysis/dialogs/InfoDialogs.h"
#include "analysis/dialogs/InfoLearnClass.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kittest::WaitFor;

// Takes the place of the view and keeps every call in order, so a test can check which commands
// were sent and also that no others were.
class RecordingHost : public IClassLearningHost {
public:
    void OnLearnCommand(UINT id) override { commands.push_back(id); }
    void OnPickingFinished() override { ++pickingFinished; }
    void ShowHelp(UINT context) override { help.push_back(context); }
    std::vector<UINT> commands;
    int pickingFinished = 0;
    std::vector<UINT> help;
};

// Holds the host and the classes the dialog points to. Both must outlive it, which is why TearDown
// deletes the dialog before the members are destroyed. Tests that need existing classes add them
// before calling Open.
struct LearnFixture : ::testing::Test {
    RecordingHost host;
    CClasses classes;
    // The dialog can delete itself when it closes. The QPointer then turns null, and the delete in
    // TearDown does nothing.
    QPointer<CInfoLearnClass> dlg;

    void Open()
    {
        dlg = new CInfoLearnClass(&host);
        dlg->m_pClasses = &classes;
        dlg->Create();
        dlg->activateWindow();
        // Typed keys and focus changes depend on an active window. A failed ASSERT here leaves
        // only Open, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        // The recorder is one shared instance, so messages from earlier tests would otherwise
        // still be there for LastText.
        MessageBoxRecorder::Instance().Clear();
    }
    void TearDown() override { delete dlg.data(); }
    void Click(UINT id) { QTest::mouseClick(FindControlAs<QAbstractButton>(dlg.data(), id), Qt::LeftButton); }
    bool Enabled(UINT id) { return dlg->GetDlgItem(id)->isEnabled(); }
    QComboBox* Combo() { return FindControlAs<QComboBox>(dlg.data(), CInfoLearnClass::IDC_NAME); }
    QString Index() { return FindControlAs<QLabel>(dlg.data(), CInfoLearnClass::IDC_INDEX)->text(); }
    void TypeName(const QString& name)
    {
        // Selecting everything makes the typed name replace the current one. Real key strokes are
        // sent so that the combo box reacts as it does to a user.
        Combo()->lineEdit()->selectAll();
        QTest::keyClicks(Combo()->lineEdit(), name);
    }
    void ClickCell(int row, int col)
    {
        CGridListCtrl* grid = dlg->GetFeatureList();
        // The rectangle is in viewport coordinates, so the click must go to the viewport and not
        // to the grid itself. The item has to exist at that row and column.
        const QRect r = grid->visualItemRect(grid->item(row, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace

TEST(ClassLookups, ClassNamesByPositionAndFeatureIds)
{
    CClasses classes;
    classes.AddClass(QStringLiteral("A"));
    classes.AddClass(QStringLiteral("B"));
    // Name lookup keeps position 0 for unclassified objects, so the first class added is at 1 and
    // "B" at 2. The index operator used in other tests counts from 0.
    EXPECT_EQ(classes.GetClassName(0), QStringLiteral("Not Classified"));
    EXPECT_EQ(classes.GetClassName(2), QStringLiteral("B"));
    EXPECT_EQ(classes.GetClassName(3), QStringLiteral("Not Classified")); // past the last: no stray read
    EXPECT_EQ(classes.GetClassName(-4), QStringLiteral("Not Classified"));
    EXPECT_EQ(FindFeatureId(QStringLiteral("Color Green")), 64);
    EXPECT_EQ(FindFeatureId(QStringLiteral("Area")), 1);
    EXPECT_EQ(FindFeatureId(QStringLiteral("Colour")), -1);
}

TEST(ClassLookups, LearnFeatureValueSplitsColoursIntoTheFeaturesTheClassHas)
{
    CClasses classes;
    classes.AddClass(QStringLiteral("A"));
    classes[0].AddFeature(QStringLiteral("Color Green"), 64, 0.0, 0.0);
    classes[0].AddFeature(QStringLiteral("Area"), 1, 0.0, 0.0);
    classes[0].ResetFeatures();
    // The mask 0xE0 joins the bits 32, 64 and 128. The class has only feature 64, Color Green, so
    // just the 200 out of (10, 200, 30) may be learned.
    classes.LearnFeatureValue(double(RGB(10, 200, 30)), 0, 0xE0);
    // Value 3 of the statistics is the mean; further tests read 1 as minimum, 2 as maximum and 4
    // as deviation.
    EXPECT_DOUBLE_EQ(classes[0].GetFeatureStat(0, 3), 200.0);
    classes.LearnFeatureValue(55.0, 0, 1);
    EXPECT_DOUBLE_EQ(classes[0].GetFeatureStat(1, 3), 55.0);
    classes.LearnFeatureValue(55.0, 5, 1); // no such class: nothing, no crash
}

TEST_F(LearnFixture, WithoutClassesNothingIsCurrent)
{
    Open();
    EXPECT_EQ(Combo()->currentText(), QString());
    EXPECT_EQ(Index(), QStringLiteral("-1"));
    EXPECT_FALSE(Enabled(CInfoLearnClass::IDC_DELETE));
    EXPECT_FALSE(Enabled(CInfoLearnClass::IDC_MODIFY));
    EXPECT_FALSE(Enabled(CInfoLearnClass::IDC_ADD));
    // With no current class the click must neither switch learning on nor reach the host.
    Click(CInfoLearnClass::IDC_LEARN);
    EXPECT_FALSE(dlg->m_bLearnMode);
    EXPECT_TRUE(host.commands.empty());
    Click(CInfoLearnClass::IDC_RESET); // enabled, but there is nothing to reset
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Klasse nicht vorhanden"));
}

TEST_F(LearnFixture, AddGivesTheClassAreaAndTellsTheView)
{
    Open();
    TypeName(QStringLiteral("Blasts"));
    EXPECT_TRUE(Enabled(CInfoLearnClass::IDC_ADD));
    Click(CInfoLearnClass::IDC_ADD);
    ASSERT_EQ(classes.GetCount(), 1);
    EXPECT_EQ(classes[0].m_strName, QStringLiteral("Blasts"));
    ASSERT_EQ(classes[0].GetFeatureCount(), 1);
    EXPECT_EQ(classes[0].GetFeatureName(0), QStringLiteral("Area"));
    // Compares the whole list, so a second notification for the same click would fail as well.
    EXPECT_EQ(host.commands, std::vector<UINT>({IClassLearningHost::ID_CLASSES_CHANGED}));
    EXPECT_EQ(dlg->m_nCurrentIndex, 0);
    EXPECT_EQ(dlg->GetFeatureList()->rowCount(), 1);
    EXPECT_TRUE(Enabled(CInfoLearnClass::IDC_DELETE));
    auto* included = FindControlAs<QListWidget>(dlg.data(), CInfoLearnClass::IDC_INCLUDED);
    ASSERT_EQ(included->count(), 1);
    EXPECT_EQ(included->item(0)->text(), QStringLiteral("Area"));

    // Adding the same name again must show the message and leave the count at 1.
    TypeName(QStringLiteral("Blasts"));
    Click(CInfoLearnClass::IDC_ADD);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Klasse existiert bereits"));
    EXPECT_EQ(classes.GetCount(), 1);
    dlg->grab().save(testsupport::OutputFolder() + QStringLiteral("/InfoLearnClass.png"));
}

TEST_F(LearnFixture, FeaturesMoveBetweenListsAndDeleteKeepsLastIndex)
{
    classes.AddClass(QStringLiteral("A"));
    classes.AddClass(QStringLiteral("B"));
    Open();
    auto* available = FindControlAs<QListWidget>(dlg.data(), CInfoLearnClass::IDC_AVAILABLE);
    // Selects by position in the list; the check for type 64 below shows that the row really was
    // the green feature.
    available->setCurrentRow(6); // "Color Green"
    Click(CInfoLearnClass::IDC_ADD_FEATURE);
    ASSERT_EQ(classes[0].GetFeatureCount(), 1);
    EXPECT_EQ(classes[0].m_FeatureVector[0].m_nType, 64);
    EXPECT_EQ(host.commands.back(), IClassLearningHost::ID_CLASSES_CHANGED);
    auto* included = FindControlAs<QListWidget>(dlg.data(), CInfoLearnClass::IDC_INCLUDED);
    included->setCurrentRow(0);
    Click(CInfoLearnClass::IDC_REMOVE_FEATURE);
    EXPECT_EQ(classes[0].GetFeatureCount(), 0);

    Combo()->setCurrentIndex(1);
    // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the test
    // sends it to make the dialog switch to class "B".
    emit Combo()->activated(1);
    EXPECT_EQ(dlg->m_nCurrentIndex, 1);
    Click(CInfoLearnClass::IDC_DELETE);
    // Index 1 was the last class. Once it is gone the dialog must step back to 0 rather than point
    // past the end.
    EXPECT_EQ(classes.GetCount(), 1);
    EXPECT_EQ(dlg->m_nCurrentIndex, 0);
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("A"));
}

TEST_F(LearnFixture, ColourClickLearnsOnlyTheFeaturesTheClassHas)
{
    classes.AddClass(QStringLiteral("A"));
    classes[0].AddFeature(QStringLiteral("Color Green"), 64, 0.0, 0.0);
    classes[0].ResetFeatures();
    Open();
    dlg->LearnColor(RGB(10, 99, 30)); // learning is off
    // A colour that arrives before Learn is clicked must leave the mean at 0, otherwise the 99
    // expected further down would prove nothing.
    EXPECT_DOUBLE_EQ(classes[0].GetFeatureStat(0, 3), 0.0);
    Click(CInfoLearnClass::IDC_LEARN);
    EXPECT_EQ(FindControlAs<QLineEdit>(dlg.data(), CInfoLearnClass::IDC_STATUS)->text(),
              QStringLiteral("Click over the object to learn!"));
    EXPECT_EQ(host.commands.back(), IClassLearningHost::ID_LEARN_START);
    dlg->LearnColor(RGB(10, 99, 30));
    // Only the green part, 99, is learned; red 10 and blue 30 have no matching feature in this
    // class.
    EXPECT_DOUBLE_EQ(classes[0].GetFeatureStat(0, 3), 99.0);
    EXPECT_EQ(dlg->GetFeatureList()->item(0, CInfoLearnClass::COL_AVG)->text(), QStringLiteral("99.00"));
}

// A class made in the dialog and a feature added to it there learn only the
// values the user teaches: greens 4 and 6 show mean 5 and deviation 1.41.
TEST_F(LearnFixture, ClassAndFeatureAddedInTheDialogLearnOnlyTaughtValues)
{
    Open();
    TypeName(QStringLiteral("Blasts"));
    Click(CInfoLearnClass::IDC_ADD);
    ASSERT_EQ(classes.GetCount(), 1);
    auto* available = FindControlAs<QListWidget>(dlg.data(), CInfoLearnClass::IDC_AVAILABLE);
    // Searched by text, so this test does not depend on the feature's row.
    const QList<QListWidgetItem*> green = available->findItems(QStringLiteral("Color Green"), Qt::MatchExactly);
    ASSERT_EQ(green.size(), 1);
    available->setCurrentItem(green[0]);
    Click(CInfoLearnClass::IDC_ADD_FEATURE);
    // Area came with the new class and Color Green was added by the click.
    ASSERT_EQ(classes[0].GetFeatureCount(), 2);
    Click(CInfoLearnClass::IDC_LEARN);
    dlg->LearnColor(RGB(10, 4, 30));
    dlg->LearnColor(RGB(10, 6, 30));
    const int row = classes[0].FindFeature(64);
    // A row of -1 would be used as an index in the lines below, so the test has to stop here.
    ASSERT_GE(row, 0);
    EXPECT_DOUBLE_EQ(classes[0].GetFeatureStat(row, 3), 5.0);
    // The mean of 4 and 6 is 5, the squared differences add up to 1 + 1 = 2, and dividing by n - 1
    // = 1 leaves the root of 2. Dividing by n would give 1 instead.
    EXPECT_DOUBLE_EQ(classes[0].GetFeatureStat(row, 4), std::sqrt(2.0));
    // A value equal to the mean has distance 0.
    EXPECT_EQ(classes[0].GetNormDistance(5.0, row), 0.0);
    EXPECT_EQ(dlg->GetFeatureList()->item(row, CInfoLearnClass::COL_AVG)->text(), QStringLiteral("5.00"));
    EXPECT_EQ(dlg->GetFeatureList()->item(row, CInfoLearnClass::COL_DEV)->text(), QStringLiteral("1.41"));
    // The area, never learned, stays empty.
    const int area = classes[0].FindFeature(1);
    ASSERT_GE(area, 0);
    EXPECT_EQ(classes[0].GetFeatureStat(area, 3), 0.0);
    EXPECT_EQ(classes[0].m_FeatureVector[area].m_n, 0);
}

TEST_F(LearnFixture, TypingMinInTheGridChangesTheRangeAvgStartsNoEditor)
{
    classes.AddClass(QStringLiteral("A"));
    classes[0].AddFeature(QStringLiteral("Area"), 1, 10.0, 90.0);
    Open();
    // Clicked twice, just like the Min cell below, so that a missing editor is due to the column
    // and not to too few clicks.
    ClickCell(0, CInfoLearnClass::COL_AVG);
    ClickCell(0, CInfoLearnClass::COL_AVG);
    EXPECT_EQ(dlg->m_pEdit, nullptr);

    ClickCell(0, CInfoLearnClass::COL_MIN);
    ClickCell(0, CInfoLearnClass::COL_MIN);
    ASSERT_NE(dlg->m_pEdit, nullptr);
    // The typed text must replace the old minimum of 10, not be appended to it.
    QTest::keyClicks(dlg->m_pEdit, QStringLiteral("25"));
    QTest::keyClick(dlg->m_pEdit, Qt::Key_Return);
    // Return closes the editor and the dialog must drop its pointer to it, before the new minimum
    // is checked.
    EXPECT_EQ(dlg->m_pEdit, nullptr);
    EXPECT_DOUBLE_EQ(classes[0].GetFeatureStat(0, 1), 25.0);
    // The maximum of 90 must survive the change of the minimum.
    EXPECT_DOUBLE_EQ(classes[0].GetFeatureStat(0, 2), 90.0);
    EXPECT_EQ(dlg->GetFeatureList()->item(0, CInfoLearnClass::COL_MIN)->text(), QStringLiteral("25.00"));
}

TEST_F(LearnFixture, EscapeStoresColumnWidthsLikeOkAndTellsTheView)
{
    CWinApp app;
    app.m_pszProfileName = testsupport::HomeFolder() + QStringLiteral("/learn-widths.ini");
    // A file left by an earlier run could hold a Width1 and hide the default of 100 checked below.
    QFile::remove(app.m_pszProfileName);
    // Written before Open, because the column widths are expected to be in place once the dialog
    // is up.
    app.WriteProfileInt(QStringLiteral("InfoLearnClass"), QStringLiteral("Width0"), 33);
    Open();
    EXPECT_EQ(dlg->GetFeatureList()->columnWidth(0), 33);
    EXPECT_EQ(dlg->GetFeatureList()->columnWidth(1), 100); // default
    Click(CInfoLearnClass::IDC_HELP);
    EXPECT_EQ(host.help, std::vector<UINT>({425}));
    dlg->GetFeatureList()->setColumnWidth(2, 77);
    QTest::keyClick(dlg.data(), Qt::Key_Escape);
    // The help request goes to its own list, so closing is the only command the host sees.
    EXPECT_EQ(host.commands, std::vector<UINT>({IClassLearningHost::ID_LEARN_CLOSED}));
    EXPECT_EQ(app.GetProfileInt(QStringLiteral("InfoLearnClass"), QStringLiteral("Width2"), 0), 77);
    // Column 5 was never touched, yet its width is stored too. The fallback of 0 would show up
    // here if the entry were missing.
    EXPECT_EQ(app.GetProfileInt(QStringLiteral("InfoLearnClass"), QStringLiteral("Width5"), 0), 50);
    ASSERT_TRUE(WaitFor([this] { return dlg.isNull(); })); // it deletes itself
}

TEST_F(LearnFixture, ModifyRenamesEvenToAnExistingName)
{
    classes.AddClass(QStringLiteral("A"));
    classes.AddClass(QStringLiteral("B"));
    Open();
    TypeName(QStringLiteral("B"));
    ASSERT_TRUE(Enabled(CInfoLearnClass::IDC_MODIFY));
    // The click ends the combo's editing first, and the combo box then
    // selects the matching entry "B": class "A" must still be renamed.
    QTest::mouseClick(FindControlAs<QAbstractButton>(dlg.data(), CInfoLearnClass::IDC_MODIFY), Qt::LeftButton);
    EXPECT_FALSE(Combo()->lineEdit()->hasFocus());
    EXPECT_EQ(classes[0].m_strName, QStringLiteral("B"));
    EXPECT_EQ(Combo()->itemText(0), QStringLiteral("B"));
    // Both entries now read "B", so only the index shows that the dialog still stands on the
    // renamed first class.
    EXPECT_EQ(Combo()->currentIndex(), 0);
}

TEST(InfoDialogs, AddObjectCountsPointsAndOkEndsPicking)
{
    RecordingHost host;
    QPointer<CInfoLearnThres> dlg = new CInfoLearnThres(&host);
    dlg->Create();
    dlg->AddObjectPoint(10, 20);
    dlg->AddObjectPoint(30, 40);
    EXPECT_EQ(dlg->m_nCount, 2);
    EXPECT_EQ(dlg->m_Points[1], CPoint(30, 40));
    // Large enough for both points, and white, so a red pixel can only come from the drawing.
    QImage canvas(60, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&canvas);
        dlg->DrawObjectPoints(painter, RGB(255, 0, 0));
    }
    EXPECT_EQ(kittest::PixelAt(canvas, 10 + 7, 20), RGB(255, 0, 0)); // arm of the first cross
    dlg->grab().save(testsupport::OutputFolder() + QStringLiteral("/InfoLearnThres.png"));
    QTest::mouseClick(FindControlAs<QAbstractButton>(dlg.data(), IDOK), Qt::LeftButton);
    // OK must report the end of picking exactly once, and the dialog then deletes itself.
    EXPECT_EQ(host.pickingFinished, 1);
    ASSERT_TRUE(WaitFor([&] { return dlg.isNull(); }));
}

TEST(InfoDialogs, InfoDialogWithZeroTimeClosesAtFirstTick)
{
    // A time of zero still starts the timer. The dialog therefore stays open until events are
    // processed, which gives the checks below time to read its text and state.
    QPointer<CInfoDlg> dlg = new CInfoDlg(QStringLiteral("Saved"), 0);
    dlg->Create();
    EXPECT_EQ(FindControlAs<QLabel>(dlg.data(), CInfoDlg::IDC_TEXT)->text(), QStringLiteral("Saved"));
    EXPECT_TRUE(dlg->IsTimerStarted());
    dlg->grab().save(testsupport::OutputFolder() + QStringLiteral("/InfoDlg.png"));
    ASSERT_TRUE(WaitFor([&] { return dlg.isNull(); }));
}
