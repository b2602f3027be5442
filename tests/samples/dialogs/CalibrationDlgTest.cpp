// The calibration dialog: the scale from a drawn line, the reference volume
// and its formula, the units, and the parameter file.
#include "samples/dialogs/CalibrationDlg.h"
#include "samples/dialogs/SetupDialogs.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Operates CCalibrationDlg as a user would and checks the calibration, the displayed texts and the
// parameter file. The fixture shows a dialog for an image of 640 x 480 with a line of 100 pixels.
// The expected numbers form a chain: typed length divided by line pixels gives the factor, factor
// times image size gives the field, and field times depth gives the volume. The opening tests use
// CSetupDialogs::Edit instead, which runs the dialog modally.
class CalibrationDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared by the whole program. Requests left by an earlier test would
        // upset the count of file requests in the save test.
        CommonDialogRecorder::Instance().Clear();
        m_dlg.m_nImageWidth = 640;
        m_dlg.m_nImageHeight = 480;
        m_dlg.m_nLinePixels = 100;
        m_dlg.show();
    }
    QLineEdit* Edit(UINT id) { return FindControlAs<QLineEdit>(&m_dlg, id); }
    QString Text(UINT id) { return FindControlAs<QLabel>(&m_dlg, id)->text(); }
    // Types text into the edit as the user would (select all, type).
    void Type(UINT id, const QString& text)
    {
        QLineEdit* edit = Edit(id);
        // Between del and insert the field is empty, and QLineEdit reports that change too. Each
        // call therefore also passes an empty text through the dialog, which must leave the factor
        // alone.
        edit->selectAll();
        edit->del();
        edit->insert(text);
    }

    CCalibrationDlg m_dlg;
};

TEST(CalibrationNumbers, AreReadLikeAtofInTheCLocale)
{
    // The number ends at the first character that does not fit, so "  12abc" gives 12 and "0,5"
    // gives 0, as the comma is no decimal sign. A text without a number, such as "--1", gives 0
    // and no error.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"0.5", 0.5},  {"  12abc", 12.0}, {"0,5", 0.0},   {"-3.25", -3.25}, {"+7", 7.0},
                 {"", 0.0},     {"abc", 0.0},      {"1e-3", 0.001}, {"--1", 0.0},    {".5", 0.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CCalibrationDlg::ReadNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(CalibrationDlgTest, TypedLengthSetsFactorFieldAndVolume)
{
    Type(CCalibrationDlg::IDC_LENGTH, QStringLiteral("50"));
    // 50 over 100 pixels is 0.5 per pixel; 640 and 480 pixels then make a field of 320 by 240.
    EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.Factor, 0.5);
    EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.xSize, 320.0);
    EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.ySize, 240.0);
    EXPECT_EQ(Edit(CCalibrationDlg::IDC_WIDTH)->text(), QStringLiteral("320"));
    EXPECT_EQ(Edit(CCalibrationDlg::IDC_HEIGHT)->text(), QStringLiteral("240"));
    Type(CCalibrationDlg::IDC_DEPTH, QStringLiteral("10"));
    // 320 x 240 x 10 is 768000 cubic micrometres, and one ml holds 10^12 of them.
    EXPECT_NEAR(m_dlg.m_Calibration.GetVolumeMl(), 7.68e-7, 1e-20);
    // Volume and formula in the same decimals: 7.68e-7 ml, 0.768 x 10^6.
    EXPECT_EQ(Text(CCalibrationDlg::IDC_VOLUME), QStringLiteral("7.7e-07"));
    EXPECT_EQ(Text(CCalibrationDlg::IDC_FORMULA), QStringLiteral("Conc. = Number / 0.77 Mio/ml"));
    EXPECT_EQ(Text(CCalibrationDlg::IDC_UNIT_LABEL), QStringLiteral("[\u00b5m]"));
    EXPECT_EQ(Text(CCalibrationDlg::IDC_WIDTH_LABEL), QStringLiteral("Width [\u00b5m]"));
    EXPECT_EQ(Text(CCalibrationDlg::IDC_DEPTH_LABEL), QStringLiteral("Chamber Depth [\u00b5m]"));
}

TEST_F(CalibrationDlgTest, AnotherUnitChangesLabelsAndVolumeButNotTheNumbers)
{
    Type(CCalibrationDlg::IDC_LENGTH, QStringLiteral("50"));
    Type(CCalibrationDlg::IDC_DEPTH, QStringLiteral("10"));
    // The numbers stay and only their meaning changes: 320 x 240 x 10 is now 768000 cubic
    // millimetres, which is 768 ml at 1000 to the ml. The formula shows that volume times 10^6.
    FindControlAs<QRadioButton>(&m_dlg, CCalibrationDlg::IDC_UNIT_MM)->click();
    EXPECT_EQ(m_dlg.m_Calibration.Unit, 1);
    EXPECT_EQ(Text(CCalibrationDlg::IDC_HEIGHT_LABEL), QStringLiteral("Height [mm]"));
    EXPECT_EQ(Text(CCalibrationDlg::IDC_VOLUME), QStringLiteral("768"));
    EXPECT_EQ(Text(CCalibrationDlg::IDC_FORMULA), QStringLiteral("Conc. = Number / 768000000 Mio/ml"));
    EXPECT_EQ(Edit(CCalibrationDlg::IDC_LENGTH)->text(), QStringLiteral("50"));
    EXPECT_EQ(Edit(CCalibrationDlg::IDC_WIDTH)->text(), QStringLiteral("320"));
    EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.Factor, 0.5);
}

TEST_F(CalibrationDlgTest, IgnoredTextsKeepTheFactor)
{
    Type(CCalibrationDlg::IDC_LENGTH, QStringLiteral("50"));
    // A length that reads as 0 is ignored, and "0,5" is one of these. Pixels count only from 1
    // upwards, since the factor is divided by them: "0.9", "-4" and the empty text are all
    // refused. The cases run one after the other without a reset, so each must leave 0.5 in place
    // for the next.
    const struct {
        UINT edit;
        const char* text;
    } cases[] = {{CCalibrationDlg::IDC_LENGTH, "0"},   {CCalibrationDlg::IDC_LENGTH, ""},
                 {CCalibrationDlg::IDC_LENGTH, "0,5"}, {CCalibrationDlg::IDC_PIXELS, "0"},
                 {CCalibrationDlg::IDC_PIXELS, "0.9"}, {CCalibrationDlg::IDC_PIXELS, "-4"},
                 {CCalibrationDlg::IDC_PIXELS, ""}};
    for (const auto& c : cases) {
        Type(c.edit, QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.Factor, 0.5) << c.edit << " '" << c.text << "'";
        EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.xSize, 320.0) << c.edit << " '" << c.text << "'";
    }
    EXPECT_EQ(m_dlg.m_nLinePixels, 100);
}

TEST_F(CalibrationDlgTest, PixelsAndNegativeLengthsRecompute)
{
    Type(CCalibrationDlg::IDC_LENGTH, QStringLiteral("50"));
    Type(CCalibrationDlg::IDC_PIXELS, QStringLiteral("200"));
    // 50 / 200 is 0.25, and 480 x 0.25 is 120. A negative length is accepted, unlike negative
    // pixels: -100 / 200 gives -0.5.
    EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.Factor, 0.25);
    EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.ySize, 120.0);
    Type(CCalibrationDlg::IDC_LENGTH, QStringLiteral("-100"));
    EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.Factor, -0.5);
}

TEST(CalibrationOpening, OkWithoutEditsRoundsTheLineLengthToThreeDecimals)
{
    CSetupDialogs dialogs;
    CCalibration calibration;
    calibration.Factor = 0.1234567;
    // Edit returns only once the dialog is closed, so the click has to be arranged before the
    // call.
    kittest::OnModal([](QWidget* modal) { FindControlAs<QPushButton>(modal, IDOK)->click(); });
    ASSERT_TRUE(dialogs.Edit(calibration, 640, 480, 3));
    // The length field holds 0.1234567 x 3 = 0.3703701 rounded to "0.370", and OK works the factor
    // out again from that text. It comes back as about 0.12333 even though nothing was typed.
    EXPECT_DOUBLE_EQ(calibration.Factor, 0.370 / 3);
    EXPECT_NEAR(calibration.xSize, 640 * (0.370 / 3), 1e-9);
}

TEST(CalibrationOpening, ALineOfNoPixelsKeepsTheFactorAndCancelChangesNothing)
{
    CCalibrationDlg dlg;
    dlg.m_Calibration.Factor = 0.7;
    dlg.m_nImageWidth = 640;
    dlg.m_nImageHeight = 480;
    dlg.show();
    EXPECT_DOUBLE_EQ(dlg.m_Calibration.Factor, 0.7);
    // Dividing by a line of no pixels would show up here as an infinite size.
    EXPECT_TRUE(std::isfinite(dlg.m_Calibration.xSize));

    CSetupDialogs dialogs;
    CCalibration calibration;
    calibration.Factor = 0.25;
    kittest::OnModal([](QWidget* modal) {
        auto* length = FindControlAs<QLineEdit>(modal, CCalibrationDlg::IDC_LENGTH);
        // With 10 pixels this length would mean a factor of 9.9. After Cancel the caller's
        // calibration must still hold 0.25, so the edit may reach only the dialog.
        length->setText(QStringLiteral("99"));
        FindControlAs<QPushButton>(modal, IDCANCEL)->click();
    });
    EXPECT_FALSE(dialogs.Edit(calibration, 640, 480, 10));
    EXPECT_DOUBLE_EQ(calibration.Factor, 0.25);
}

TEST_F(CalibrationDlgTest, SaveThenLoadRoundTripsTheCalibration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calibration.ini"));
    Type(CCalibrationDlg::IDC_LENGTH, QStringLiteral("50"));
    Type(CCalibrationDlg::IDC_DEPTH, QStringLiteral("20"));
    FindControlAs<QRadioButton>(&m_dlg, CCalibrationDlg::IDC_UNIT_CM)->click();
    // A copy, because the dialog goes on changing its own calibration below. It holds factor 0.5,
    // depth 20 and the unit cm.
    const CCalibration saved = m_dlg.m_Calibration;
    // The answer must be queued before the click, which asks for the file at once.
    CommonDialogRecorder::Instance().QueueFile(path);
    FindControlAs<QPushButton>(&m_dlg, CCalibrationDlg::IDC_SAVE)->click();
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    const FileDialogRequest& request = CommonDialogRecorder::Instance().FileRequests().front();
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.title, QStringLiteral("Save Parameter"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("ini"));
    EXPECT_EQ(request.filter, QStringLiteral("Parameter Files (*.ini) |*.ini||"));

    // Another calibration in the dialog, then the file back.
    Type(CCalibrationDlg::IDC_LENGTH, QStringLiteral("80"));
    Type(CCalibrationDlg::IDC_DEPTH, QStringLiteral("5"));
    // Set directly and not through the radio button, so that the unit also differs from the saved
    // one before loading.
    m_dlg.m_Calibration.Unit = 0;
    // A cancelled load must leave the calibration as it was: 80 / 100 = 0.8.
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    FindControlAs<QPushButton>(&m_dlg, CCalibrationDlg::IDC_LOAD)->click();
    EXPECT_DOUBLE_EQ(m_dlg.m_Calibration.Factor, 0.8);
    CommonDialogRecorder::Instance().QueueFile(path);
    FindControlAs<QPushButton>(&m_dlg, CCalibrationDlg::IDC_LOAD)->click();
    // The recorder keeps all requests in order, so the latest one is at the back.
    EXPECT_EQ(CommonDialogRecorder::Instance().FileRequests().back().title, QStringLiteral("Load Parameter"));
    EXPECT_TRUE(m_dlg.m_Calibration == saved);
    // After loading, the length is worked out from the factor, 0.5 x 100, and written with three
    // decimals, not as the "50" that was typed.
    EXPECT_EQ(Edit(CCalibrationDlg::IDC_LENGTH)->text(), QStringLiteral("50.000"));
}

} // namespace
