// The report options and the basic parameters, opened modally and driven
// through their controls; what lands in "ReportText.ini".
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"
#include "samples/reports/ReportOptionsDlg.h"
#include "samples/reports/ReportText.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the two report dialogs through their real controls. A callback handed to OnModal before
// DoModal runs while the dialog is open, works the buttons and combos, and closes it with OK or
// Cancel so that DoModal can return. File dialogs and message boxes are answered by recorders, so
// an answer that differs from the default is queued before the click or edit that asks for it. The
// texts tests share one settings file on disk, which their fixture removes before each test.
void Click(QWidget* dialog, UINT id)
{
    auto* button = qobject_cast<QPushButton*>(static_cast<CDialog*>(dialog)->GetDlgItem(id));
    // A failed ASSERT leaves this helper but not the calling callback, so the test runs on without
    // the click. The id in the message tells which button was missing.
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

QStringList Items(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

TEST(ReportOptionsDlg, BrowseFillsItsEditAndOkTakesThePaths)
{
    CReportOptionsDlg dlg;
    dlg.m_strNativeReport = QStringLiteral("/t/englisch.html");
    dlg.m_strProcessedReport = QStringLiteral("/t/old.html");
    kittest::OnModal([&](QWidget*) {
        // The answer has to be queued before the click, since the click opens the file dialog and
        // takes it at once.
        CommonDialogRecorder::Instance().QueueFile(QStringLiteral("/t/processed.html"));
        Click(&dlg, CReportOptionsDlg::kProcessedBrowse);
        // A cancelled browse must leave the edit alone: the native path is still the one set
        // before DoModal.
        CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
        Click(&dlg, CReportOptionsDlg::kNativeBrowse);
        dlg.grab().save(testsupport::OutputFolder() + QStringLiteral("/report-options.png"));
        Click(&dlg, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strNativeReport, QStringLiteral("/t/englisch.html"));
    EXPECT_EQ(dlg.m_strProcessedReport, QStringLiteral("/t/processed.html"));
    const auto& requests = CommonDialogRecorder::Instance().FileRequests();
    // The cancelled browse is recorded as well, hence two requests. ASSERT guards the index access
    // below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].open);
    EXPECT_EQ(requests[0].defaultExt, QStringLiteral("html"));
    EXPECT_EQ(requests[0].filter, QStringLiteral("HTML Report File (*.htm;*.html)|*.htm;*.html||"));
}

class ReportTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Texts left by an earlier test would otherwise show up in the next dialog. The folder is
        // made here because some tests write settings before a dialog exists.
        QFile::remove(CReportText::SettingsFile());
        QDir().mkpath(QFileInfo(CReportText::SettingsFile()).path());
    }
    QString Ini(const QString& key, const QString& section = QStringLiteral("ReportText"))
    {
        // The default text tells a missing key from one that is present but empty.
        return GetPrivateProfileString(section, key, QStringLiteral("<none>"), CReportText::SettingsFile());
    }
    void SetIni(const QString& key, const QString& value)
    {
        WritePrivateProfileString(QStringLiteral("ReportText"), key, value, CReportText::SettingsFile());
    }
};

TEST_F(ReportTextTest, FirstOkWritesTheFileAndRefusesAWrongTime)
{
    // Values count from 0 and rows on the dialog from 1, so m_strValues[4] appears in Combo(5). In
    // the file the Text keys follow the rows, while the Combo keys follow the values.
    CReportText dlg;
    dlg.m_strValues[0] = QStringLiteral("abc");
    dlg.m_strValues[4] = QStringLiteral("1:5");
    dlg.m_strValues[6] = QStringLiteral("0");
    kittest::OnModal([&](QWidget*) {
        EXPECT_EQ(dlg.ShownLabel(1), QStringLiteral("Sample collection time:"));
        EXPECT_EQ(dlg.ShownLabel(24), QStringLiteral("Info23:"));
        QComboBox* dilution = dlg.Combo(5);
        EXPECT_EQ(Items(dilution), QStringList({"no", "1:2", "1:3", "1:4"}));
        EXPECT_EQ(dilution->currentText(), QStringLiteral("no")) << "1:5 is not in the list";
        EXPECT_EQ(dlg.Combo(6)->currentText(), QStringLiteral("1.0")) << "empty volume";
        EXPECT_EQ(dlg.Combo(7)->currentText(), QStringLiteral("1.0")) << "volume 0";
        // Setting the text moves no focus, so the handler that takes over typed text is called by
        // hand.
        dilution->setEditText(QStringLiteral("1:5"));
        dlg.OnComboKillFocus(CReportText::kInputBase + 5);
        dlg.Combo(2)->setEditText(QStringLiteral("Lab A"));
        dlg.OnComboKillFocus(CReportText::kInputBase + 2);

        // The time is still "abc", so this OK is refused: the dialog stays open, and the missing
        // MAX_TEXT shows that the check comes before any writing.
        Click(&dlg, IDOK);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
                  QStringLiteral("Not a correct time format of Sample collection time:Write 08:45 for example"));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Ini(QStringLiteral("MAX_TEXT")), QStringLiteral("<none>")) << "nothing written";
        // Row 1 is a plain line edit, unlike the combo rows around it.
        static_cast<QLineEdit*>(dlg.GetDlgItem(CReportText::kInputBase + 1))->setText(QStringLiteral("08:45"));
        dlg.grab().save(testsupport::OutputFolder() + QStringLiteral("/basic-parameters.png"));
        Click(&dlg, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One box in all, so the second OK raised no further complaint.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(dlg.m_strValues[0], QStringLiteral("08:45"));
    EXPECT_EQ(dlg.m_strValues[4], QStringLiteral("1:5"));
    EXPECT_EQ(dlg.m_strValues[1], QStringLiteral("Lab A"));
    // Typed texts are treated differently by row. "Lab A" joins the list of value 1, whose count
    // becomes 1, while "1:5" is stored as the selection of value 4 but not as a list entry: the
    // count stays 4 and ComboText4_4 is missing.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"MAX_TEXT", "24"}, {"Text1", "Sample collection time:"}, {"Text24", "Info23:"},
        {"ComboCount4", "4"}, {"ComboText4_1", "1:2"}, {"ComboTextSel4", "1:5"}, {"ComboText4_4", "<none>"},
        {"ComboCount1", "1"}, {"ComboText1_0", "Lab A"}, {"ComboTextSel5", "1.0"}, {"ComboCount23", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ini(QLatin1String(c.key)), QLatin1String(c.value)) << c.key;
    EXPECT_EQ(Ini(QStringLiteral("ResetAll"), QStringLiteral("DialogSettings")), QStringLiteral("0"));
}

TEST_F(ReportTextTest, NewSampleStartsWithTheLastTextsUnlessResetAll)
{
    for (const int reset : {0, 1}) {
        // Written in each round, so both values of ResetAll start from the same stored text. Key 9
        // belongs to Combo(10).
        SetIni(QStringLiteral("ComboTextSel9"), QStringLiteral("Aspirin"));
        WritePrivateProfileInt(QStringLiteral("DialogSettings"), QStringLiteral("ResetAll"), reset,
                               CReportText::SettingsFile());
        CReportText dlg;
        dlg.m_nNewSample = 1;
        QString shown;
        kittest::OnModal([&](QWidget*) {
            shown = dlg.Combo(10)->currentText();
            Click(&dlg, IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(shown, reset ? QString() : QStringLiteral("Aspirin")) << reset;
    }
}

TEST_F(ReportTextTest, OlderLayoutIsReadShiftedAndRewritten)
{
    // A count of 22 instead of 24 marks the older layout. Its combo rows move up by four, so
    // ComboText1_0 shows in Combo(6) and is written back as ComboText5_0, while its own label for
    // row 5 gives way to "Dilution:".
    SetIni(QStringLiteral("MAX_TEXT"), QStringLiteral("22"));
    SetIni(QStringLiteral("Text5"), QStringLiteral("Old five:"));
    SetIni(QStringLiteral("ComboCount1"), QStringLiteral("2"));
    SetIni(QStringLiteral("ComboText1_0"), QStringLiteral("x"));
    SetIni(QStringLiteral("ComboText1_1"), QStringLiteral(""));
    CReportText dlg;
    kittest::OnModal([&](QWidget*) {
        EXPECT_EQ(dlg.ShownLabel(5), QStringLiteral("Dilution:"));
        EXPECT_EQ(dlg.ShownLabel(21), QStringLiteral("Medication:"));
        EXPECT_EQ(Items(dlg.Combo(6)), QStringList({"x"})) << "file row 1 lands in row index 5";
        // Row 2 would hold the "x" if the file were read without the shift.
        EXPECT_EQ(Items(dlg.Combo(2)), QStringList());
        Click(&dlg, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The new count must be stored with the moved rows, or the next reading would shift them
    // again.
    EXPECT_EQ(Ini(QStringLiteral("MAX_TEXT")), QStringLiteral("24"));
    EXPECT_EQ(Ini(QStringLiteral("Text5")), QStringLiteral("Dilution:"));
    EXPECT_EQ(Ini(QStringLiteral("ComboText5_0")), QStringLiteral("x"));
}

TEST_F(ReportTextTest, EmptiedEntryIsDeletedOnYesAndClearKeepsTimeDilutionAndVolumes)
{
    SetIni(QStringLiteral("ComboCount9"), QStringLiteral("2"));
    SetIni(QStringLiteral("ComboText9_0"), QStringLiteral("Aspirin"));
    SetIni(QStringLiteral("ComboText9_1"), QStringLiteral("None"));
    CReportText dlg;
    dlg.m_strValues[0] = QStringLiteral("08:45");
    dlg.m_strValues[3] = QStringLiteral("3 days");
    dlg.m_strValues[5] = QStringLiteral("2.5");
    dlg.m_strValues[11] = QStringLiteral("7.2");
    kittest::OnModal([&](QWidget*) {
        QComboBox* medication = dlg.Combo(10);
        // The entry has to be the current one before its text is emptied, as that is the entry the
        // question is about.
        medication->setCurrentIndex(0);
        // Enter at the question (the default button) keeps the entry.
        medication->setEditText(QString());
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Do you want to delete entry"));
        EXPECT_EQ(Items(medication), QStringList({"Aspirin", "None"}));
        // Going by way of entry 1 makes the return to entry 0 a real change of index, whatever the
        // first question left behind.
        medication->setCurrentIndex(1);
        medication->setCurrentIndex(0);
        MessageBoxRecorder::Instance().QueueAnswer(IDYES);
        medication->setEditText(QString());
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Do you want to delete entry"));
        EXPECT_EQ(Items(medication), QStringList({"None"}));
        // Clear empties value 11 ("7.2") and value 3 ("3 days") but keeps the time and the volume
        // "2.5", each checked one row number higher.
        Click(&dlg, CReportText::kClear);
        EXPECT_EQ(dlg.Combo(12)->currentText(), QString());
        EXPECT_EQ(dlg.Combo(6)->currentText(), QStringLiteral("2.5"));
        EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(CReportText::kInputBase + 4))->text(), QString());
        EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(CReportText::kInputBase + 1))->text(), QStringLiteral("08:45"));
        Click(&dlg, IDCANCEL);
    });
    dlg.DoModal();
}

} // namespace
