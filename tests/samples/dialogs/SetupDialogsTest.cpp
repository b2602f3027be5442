// Method selection, system options with the profile operations, the name
// dialog and the sensitivity slider, driven as the user would.
#include "samples/dialogs/SaveProfileDlg.h"
#include "samples/dialogs/Select.h"
#include "samples/dialogs/SensitivityDlg.h"
#include "samples/dialogs/SetupDialogs.h"
#include "samples/dialogs/SystemDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/ProfileOperations.h"
#include "platform/kit/PathDialog.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The application's profiles in memory: what the dialog did to them.
class MemoryProfiles : public IProfileOperations {
public:
    // QMap returns its keys sorted, so the names come in key order whatever the order of
    // insertion.
    QStringList GetProfileNames() const override { return m_names.keys(); }
    QString GetCurrentProfileName() const override { return m_current; }
    void SetCurrentProfileName(const QString& name) override { m_current = name; }
    // An unknown name sets the index to -1 and answers FALSE. Every index from 0 up counts as
    // found.
    BOOL Lookup(const QString& name, int& index) const override
    {
        index = m_names.value(name, -1);
        return index >= 0;
    }
    BOOL SelectProfile(const QString& name) override
    {
        // The request is recorded before the name is checked, so even a refused selection shows in
        // the list. The current name changes only on success.
        m_selected << name;
        if (!m_names.contains(name))
            return FALSE;
        m_current = name;
        return TRUE;
    }
    BOOL SaveProfile(const QString& name) override
    {
        m_saved << name;
        // A new name gets the number of profiles so far as its index, so the first one saved gets
        // 0. Saving under an existing name keeps its index.
        if (!m_names.contains(name))
            m_names.insert(name, int(m_names.size()));
        m_current = name;
        return TRUE;
    }
    void DeleteProfile(const QString& name) override
    {
        // The current name is deliberately left alone here. When a test finds m_current empty
        // after a deletion, the dialog must have cleared it.
        m_deleted << name;
        m_names.remove(name);
    }

    QMap<QString, int> m_names;
    QString m_current;
    QStringList m_selected;
    QStringList m_saved;
    QStringList m_deleted;
};

class SystemOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared by the whole test program, so boxes and answers from earlier
        // tests have to go first.
        MessageBoxRecorder::Instance().Clear();
        SetProfileOperations(&m_profiles);
    }
    // The registered pointer refers to a fixture member, which is destroyed after TearDown, so it
    // is withdrawn while the object still exists.
    void TearDown() override { SetProfileOperations(nullptr); }

    QStringList ComboItems(const CSystemDlg& dlg) const
    {
        QStringList items;
        for (int i = 0; i < dlg.m_pProfiles->count(); ++i)
            items << dlg.m_pProfiles->itemText(i);
        return items;
    }
    // Answers the name dialog the next Save opens with name (OK).
    static void AnswerName(const QString& name)
    {
        // The name is captured by value, because the handler runs later, when this function has
        // long returned. It must be set up before the call that opens the dialog.
        kittest::OnModal([name](QWidget* modal) {
            auto* edit = FindControlAs<QLineEdit>(modal, CSaveProfileDlg::IDC_NAME);
            ASSERT_NE(edit, nullptr);
            edit->setText(name);
            static_cast<CDialog*>(modal)->OnOK();
        });
    }

    MemoryProfiles m_profiles;
};

TEST(SelectMethod, EachPictureButtonAnswersOkWithItsMethodAndCancelAnswersZero)
{
    // The expected method is the dialog's own number for each button. Cancel leaves it at 0, which
    // callers can tell from every real choice in the table.
    const struct {
        UINT button;
        int method;
    } cases[] = {{CSelect::IDC_TRACKING, 5}, {CSelect::IDC_MEASUREMENT, 1}, {CSelect::IDC_SEQUENCE, 6}, {IDCANCEL, 0}};
    for (const auto& c : cases) {
        CSelect dlg;
        kittest::OnModal([&c](QWidget* modal) {
            auto* button = qobject_cast<QAbstractButton*>(FindControl(modal, c.button));
            ASSERT_NE(button, nullptr);
            // Cancel is a plain button, so a picture is demanded of the other three only.
            if (c.button != IDCANCEL)
                EXPECT_FALSE(button->icon().isNull()) << "picture of " << c.button;
            button->click();
        });
        // Blocks until the handler above has clicked a button, which is why capturing the loop
        // variable by reference works.
        const int answer = dlg.DoModal();
        // The return value tells OK from Cancel, while the chosen method travels separately in
        // m_nMethod.
        EXPECT_EQ(answer, c.button == IDCANCEL ? IDCANCEL : IDOK) << c.button;
        EXPECT_EQ(dlg.m_nMethod, c.method) << c.button;
    }
}

TEST(SelectMethod, TheInstalledDialogsAnswerTheShellsQuestion)
{
    CSetupDialogs dialogs;
    dialogs.Install(nullptr);
    kittest::OnModal([](QWidget* modal) {
        qobject_cast<QAbstractButton*>(FindControl(modal, CSelect::IDC_SEQUENCE))->click();
    });
    // The question goes through the global access point and not through the object above, so it
    // shows that Install has put the dialogs in place.
    EXPECT_EQ(GetSampleDialogs().SelectMethod(nullptr), 6);
    dialogs.Uninstall(nullptr);
    // No handler is set up for this call: after Uninstall the answer is 0 without a dialog, the
    // same as for a cancelled choice.
    EXPECT_EQ(GetSampleDialogs().SelectMethod(nullptr), 0);
}

TEST_F(SystemOptionsTest, AnEmptyStoreGivesAnEmptyComboWithoutSelection)
{
    CSystemDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.m_pProfiles->count(), 0);
    // -1 is Qt's index for no selection.
    EXPECT_EQ(dlg.m_pProfiles->currentIndex(), -1);
}

TEST_F(SystemOptionsTest, TheComboListsTheNamesInMapOrderAndSelectsTheCurrentOne)
{
    // The names go in unsorted, with an empty one and two that differ only in case. The empty name
    // is left out of the combo. Capitals sort before small letters, so the order is Alpha, Zeta,
    // alpha.
    m_profiles.m_names = {{QStringLiteral("Zeta"), 0}, {QStringLiteral("Alpha"), 1}, {QString(), 2},
                          {QStringLiteral("alpha"), 3}};
    m_profiles.m_current = QStringLiteral("alpha");
    CSystemDlg dlg;
    dlg.show();
    EXPECT_EQ(ComboItems(dlg), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("alpha")}));
    // The match is case-sensitive: "alpha" is selected and not the "Alpha" that comes first.
    EXPECT_EQ(dlg.m_pProfiles->currentText(), QStringLiteral("alpha"));
}

TEST_F(SystemOptionsTest, ChoosingAnEntrySelectsItQuietlyAndRemembersTheName)
{
    m_profiles.m_names = {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}};
    CSystemDlg dlg;
    dlg.show();
    dlg.m_pProfiles->setCurrentIndex(1);
    // QComboBox emits activated only when the user chooses, not for setCurrentIndex, so the signal
    // is sent by hand.
    emit dlg.m_pProfiles->activated(1);
    EXPECT_EQ(m_profiles.m_selected, QStringList{QStringLiteral("B")});
    EXPECT_EQ(dlg.m_strProfileName, QStringLiteral("B"));
}

TEST_F(SystemOptionsTest, SavingUnderAnExistingNameOverwritesOnlyOnYes)
{
    m_profiles.m_names = {{QStringLiteral("Cells"), 0}};
    CSystemDlg dlg;
    dlg.show();
    // No and Enter must both leave the profile alone, while Yes saves it exactly once. The same
    // dialog serves all three rounds.
    const struct {
        int answer;
        int saves;
    } cases[] = {{IDNO, 0}, {IDYES, 1}, {0, 0}}; // 0: the user presses Enter
    for (const auto& c : cases) {
        // Both records are emptied in each round, so the counts below belong to this round alone.
        m_profiles.m_saved.clear();
        MessageBoxRecorder::Instance().Clear();
        // With nothing queued the recorder answers with the box's default button, which
        // MB_DEFBUTTON2 makes No.
        if (c.answer != 0)
            MessageBoxRecorder::Instance().QueueAnswer(c.answer);
        AnswerName(QStringLiteral("Cells"));
        // Runs through two windows before it returns: first the name dialog, answered by the
        // handler just set up, then the question about overwriting.
        dlg.OnSaveProfile();
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
        const MessageBoxRequest& box = MessageBoxRecorder::Instance().Requests().front();
        EXPECT_EQ(box.text, QStringLiteral("This profile already exists. Do you want to overwrite it?"));
        EXPECT_EQ(box.caption, QStringLiteral("Profile exists"));
        EXPECT_EQ(box.type, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(m_profiles.m_saved.size(), c.saves) << c.answer;
    }
    // The last round was declined, and still the dialog's name is the one saved in the round
    // before.
    EXPECT_EQ(dlg.m_strProfileName, QStringLiteral("Cells"));
}

TEST_F(SystemOptionsTest, ANewNameIsSavedWithoutQuestionAndBecomesTheSelection)
{
    CSystemDlg dlg;
    dlg.show();
    AnswerName(QStringLiteral("Fresh"));
    dlg.OnSaveProfile();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    EXPECT_EQ(m_profiles.m_saved, QStringList{QStringLiteral("Fresh")});
    // The combo was empty at first, so the entry shows that the dialog fills it again after
    // saving.
    EXPECT_EQ(ComboItems(dlg), QStringList{QStringLiteral("Fresh")});
    EXPECT_EQ(dlg.m_pProfiles->currentText(), QStringLiteral("Fresh"));
}

TEST_F(SystemOptionsTest, DeletingClearsTheCurrentNameWhicheverProfileGoes)
{
    // The rows differ in what is deleted and in what happens to the dialog's own name, which is
    // cleared only when that very profile goes. The store's current name ends up empty in every
    // row.
    const struct {
        int selected; // combo row, -1 none
        QStringList deleted;
        const char* dialogNameAfter;
    } cases[] = {
        {0, {QStringLiteral("A")}, ""},   // the current one
        {1, {QStringLiteral("B")}, "A"},  // another one
        {-1, {}, "A"},                    // nothing selected
    };
    for (const auto& c : cases) {
        // Each round starts from the same two profiles with A as the current one, because the
        // round before may have deleted one.
        m_profiles.m_names = {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}};
        m_profiles.m_current = QStringLiteral("A");
        m_profiles.m_deleted.clear();
        CSystemDlg dlg;
        dlg.m_strProfileName = QStringLiteral("A");
        dlg.show();
        dlg.m_pProfiles->setCurrentIndex(c.selected);
        dlg.OnDeleteProfile();
        EXPECT_EQ(m_profiles.m_deleted, c.deleted) << c.selected;
        // This holds even for row -1, where nothing was deleted. MemoryProfiles does not touch the
        // current name on deletion, so the dialog has cleared it.
        EXPECT_TRUE(m_profiles.m_current.isEmpty()) << c.selected;
        EXPECT_EQ(dlg.m_pProfiles->currentIndex(), -1) << c.selected;
        EXPECT_EQ(dlg.m_strProfileName, QString::fromLatin1(c.dialogNameAfter)) << c.selected;
    }
}

TEST_F(SystemOptionsTest, CancelKeepsFoldersAndSwitchesButASaveMadeInTheDialogStays)
{
    CSetupDialogs dialogs;
    // In order: track folder, image folder, window mode, automatic threshold.
    SystemOptionsValues values{QStringLiteral("/data/fow/"), QStringLiteral("/data/images/"), false, true};
    kittest::OnModal([](QWidget* modal) {
        FindControlAs<QLineEdit>(modal, CSystemDlg::IDC_TRACK_FOLDER)->setText(QStringLiteral("/elsewhere/"));
        FindControlAs<QCheckBox>(modal, CSystemDlg::IDC_WINDOW_MODE)->setChecked(true);
        // The name dialog opens on top of the options dialog, so its handler is set up from inside
        // the outer one, just before the click that needs it.
        AnswerName(QStringLiteral("Kept"));
        FindControlAs<QPushButton>(modal, CSystemDlg::IDC_SAVE_PROFILE)->click();
        static_cast<CDialog*>(modal)->OnCancel();
    });
    // FALSE tells the caller to keep its values, and the checks below confirm that the edited
    // folder and switch did not leak into them.
    EXPECT_FALSE(dialogs.EditSystemOptions(nullptr, values));
    EXPECT_EQ(values.trackFolder, QStringLiteral("/data/fow/"));
    EXPECT_FALSE(values.windowMode);
    EXPECT_TRUE(values.automaticThreshold);
    // Saving writes to the profile store at once, so cancelling the dialog afterwards does not
    // take it back.
    EXPECT_EQ(m_profiles.m_saved, QStringList{QStringLiteral("Kept")});
}

TEST_F(SystemOptionsTest, OkHandsTheEditedFoldersAndSwitchesBack)
{
    // OK makes the folders (the program writes there), so they lie in a
    // folder of the test's own.
    QTemporaryDir root;
    const QString tracks = root.filePath(QStringLiteral("data/fow/"));
    const QString images = root.filePath(QStringLiteral("data/images/"));
    const QString pictures = root.filePath(QStringLiteral("pictures/"));
    CSetupDialogs dialogs;
    SystemOptionsValues values{tracks, images, false, true};
    kittest::OnModal([&](QWidget* modal) {
        // Shows the way in before testing the way out: the caller's folder has to be in the edit
        // when the dialog opens.
        EXPECT_EQ(FindControlAs<QLineEdit>(modal, CSystemDlg::IDC_IMAGE_FOLDER)->text(), images);
        FindControlAs<QLineEdit>(modal, CSystemDlg::IDC_IMAGE_FOLDER)->setText(pictures);
        FindControlAs<QCheckBox>(modal, CSystemDlg::IDC_AUTO_THRESHOLD)->setChecked(false);
        // OK is clicked like a user would do it, so the folder check runs as well. An empty
        // message box record at the end shows that it had no complaint.
        FindControlAs<QPushButton>(modal, IDOK)->click();
    });
    EXPECT_TRUE(dialogs.EditSystemOptions(nullptr, values));
    EXPECT_EQ(values.imageFolder, pictures);
    // The track folder was not edited and comes back unchanged, trailing slash included.
    EXPECT_EQ(values.trackFolder, tracks);
    EXPECT_FALSE(values.automaticThreshold);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST_F(SystemOptionsTest, OkRefusesAFolderThatCanNeitherBeMadeNorWrittenAndNamesIt)
{
    QTemporaryDir root;
    // An ordinary file. The second case asks for a folder beneath it, which no file system call
    // can create.
    QFile plain(root.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString fixed = root.filePath(QStringLiteral("fixed"));
    const struct {
        UINT edit;
        QString folder;
    } cases[] = {
        {CSystemDlg::IDC_TRACK_FOLDER, QStringLiteral("/proc/torvex/fow")},         // the kernel's, no folders
        {CSystemDlg::IDC_TRACK_FOLDER, root.filePath(QStringLiteral("plain/fow"))}, // a file is in the way
        {CSystemDlg::IDC_IMAGE_FOLDER, QStringLiteral("/proc/torvex/images")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        MessageBoxRecorder::Instance().Clear();
        CSetupDialogs dialogs;
        // Both starting folders lie in the temporary folder and can be made, so the folder typed
        // in below is the single reason for a refusal.
        SystemOptionsValues values{root.filePath(QStringLiteral("fow")), root.filePath(QStringLiteral("images")),
                                   false, false};
        bool stayedOpen = false;
        kittest::OnModal([&](QWidget* modal) {
            auto* edit = FindControlAs<QLineEdit>(modal, c.edit);
            edit->setText(c.folder);
            FindControlAs<QPushButton>(modal, IDOK)->click();
            // Read straight after the first OK, while the dialog is still in its handler. The
            // second OK closes it, so later would be too late.
            stayedOpen = modal->isVisible();
            // The user names a folder that works and presses OK again.
            edit->setText(fixed);
            // Also ends the modal loop. Without a successful second OK, EditSystemOptions would
            // not return.
            FindControlAs<QPushButton>(modal, IDOK)->click();
        });
        EXPECT_TRUE(dialogs.EditSystemOptions(nullptr, values));
        EXPECT_TRUE(stayedOpen) << "the refused folder closed the dialog";
        // One box for two presses of OK: the first was refused with a message, the second went
        // through quietly.
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(c.folder))
            << MessageBoxRecorder::Instance().LastText().toStdString();
        // The case decides which of the two folders was edited, and that one has to hold the
        // corrected path and not the refused one.
        EXPECT_EQ(c.edit == CSystemDlg::IDC_TRACK_FOLDER ? values.trackFolder : values.imageFolder, fixed);
        // OK has created the folder, or found it there from an earlier round.
        EXPECT_TRUE(QFileInfo(fixed).isDir());
        EXPECT_FALSE(QFileInfo::exists(c.folder));
    }
}

TEST_F(SystemOptionsTest, TheFolderButtonsPutThePickedFolderIntoTheirEdit)
{
    QTemporaryDir picked;
    // Each row also names the edit that must stay as it was, which would expose two buttons wired
    // to the same edit.
    const struct {
        UINT button;
        UINT edit;
        UINT other;
    } cases[] = {{CSystemDlg::IDC_BROWSE_TRACK, CSystemDlg::IDC_TRACK_FOLDER, CSystemDlg::IDC_IMAGE_FOLDER},
                 {CSystemDlg::IDC_BROWSE_IMAGE, CSystemDlg::IDC_IMAGE_FOLDER, CSystemDlg::IDC_TRACK_FOLDER}};
    for (const auto& c : cases) {
        CSystemDlg dlg;
        // The fields have to be set before show, which carries them into the edits.
        dlg.m_strTrackFolder = QStringLiteral("/old/fow/");
        dlg.m_strImageFolder = QStringLiteral("/old/images/");
        dlg.show();
        const QString otherBefore = FindControlAs<QLineEdit>(&dlg, c.other)->text();
        // The folder browser is modal, so its answer must be ready before the button that opens it
        // is clicked.
        kittest::OnModal([&](QWidget* browser) {
            ASSERT_NE(browser, nullptr);
            EXPECT_EQ(browser->windowTitle(), QStringLiteral("Select Directory"));
            EXPECT_EQ(FindControlAs<QLabel>(browser, CPathDialog::kTitleId)->text(),
                      QStringLiteral("Please select directory:"));
            auto* edit = FindControlAs<QLineEdit>(browser, CPathDialog::kEditId);
            edit->setText(picked.path());
            FindControlAs<QPushButton>(browser, IDOK)->click();
        });
        FindControlAs<QPushButton>(&dlg, c.button)->click();
        EXPECT_EQ(FindControlAs<QLineEdit>(&dlg, c.edit)->text(), picked.path()) << c.button;
        EXPECT_EQ(FindControlAs<QLineEdit>(&dlg, c.other)->text(), otherBefore) << c.button;
    }
}

TEST(SaveProfileName, OkIsEnabledExactlyWhileTheNameIsNotEmpty)
{
    // Once without and once with a proposed name, because the state of OK must be right when the
    // dialog opens and not just after the first keystroke.
    for (const char* proposal : {"", "Proposed"}) {
        CSaveProfileDlg dlg;
        dlg.m_strName = QString::fromLatin1(proposal);
        dlg.show();
        QWidget* ok = dlg.GetDlgItem(IDOK);
        auto* edit = FindControlAs<QLineEdit>(&dlg, CSaveProfileDlg::IDC_NAME);
        EXPECT_EQ(ok->isEnabled(), *proposal != '\0') << proposal;
        edit->selectAll();
        // Deletes the selected text. With the empty proposal there is nothing to delete, and OK
        // simply stays disabled.
        edit->del();
        EXPECT_FALSE(ok->isEnabled());
        edit->insert(QStringLiteral("x"));
        EXPECT_TRUE(ok->isEnabled());
        // The field follows the edit while the dialog is open, without waiting for OK.
        EXPECT_EQ(dlg.m_strName, QStringLiteral("x"));
    }
}

TEST(Sensitivity, TheSliderSpansZeroToTheMaximumAndTheNumberFollowsIt)
{
    CSensitivityDlg dlg;
    // Value, maximum and caption are handed over as fields before show, which sets up the slider
    // from them.
    dlg.m_nValue = 2;
    dlg.m_nMax = 5;
    dlg.m_strCaption = QStringLiteral("Sensitivity Cutting");
    dlg.show();
    ASSERT_NE(dlg.m_pSlider, nullptr);
    auto* number = FindControlAs<QLabel>(&dlg, CSensitivityDlg::IDC_NUMBER);
    EXPECT_EQ(dlg.m_pSlider->minimum(), 0);
    EXPECT_EQ(dlg.m_pSlider->maximum(), 5);
    EXPECT_EQ(dlg.m_pSlider->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(dlg.m_pSlider->value(), 2);
    EXPECT_EQ(number->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Sensitivity Cutting"));
    // Both ends and a value between. Each differs from the one before, starting from 2, so the
    // slider reports a change every time.
    for (int position : {5, 0, 3}) {
        dlg.m_pSlider->setValue(position);
        EXPECT_EQ(number->text(), QString::number(position));
        // The value is updated with each movement, so protecting the caller's number on Cancel is
        // left to Ask, tested below.
        EXPECT_EQ(dlg.m_nValue, position);
    }
}

TEST(Sensitivity, OnlyOkChangesTheCallersValue)
{
    CSetupDialogs dialogs;
    const struct {
        UINT button;
        bool changed;
    } cases[] = {{IDCANCEL, false}, {IDOK, true}};
    for (const auto& c : cases) {
        int value = 1;
        kittest::OnModal([&c](QWidget* modal) {
            // The slider moves to 4 in both rounds, so the button alone decides whether the
            // caller's 1 is replaced.
            FindControlAs<QSlider>(modal, CSensitivityDlg::IDC_SLIDER)->setValue(4);
            FindControlAs<QPushButton>(modal, c.button)->click();
        });
        // Ask returns true for OK only. The maximum of 5 leaves the slider room for the 4 set in
        // the handler.
        EXPECT_EQ(dialogs.Ask(nullptr, QStringLiteral("Sensitivity Movement"), 5, value), c.changed);
        EXPECT_EQ(value, c.changed ? 4 : 1);
    }
}

} // namespace
