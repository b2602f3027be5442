// The dialogs of track editing, driven as a user would: the property ranges
// keep the dialog open on the refused field, the unit text reaches the
// labels, Cancel leaves the caller's values.
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tracking/windows/TrackProp.h"
#include "tracking/windows/TrackThresholds2.h"
#include "tracking/windows/TrackThresholds5.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Replaces the field's text with key events, as a user would type. Selecting the old text first
// makes the new text overwrite it instead of joining it. The ASSERT leaves only this helper, so
// after a missing control the calling test goes on with the failure recorded.
void Retype(const QWidget& dlg, int id, const QString& text)
{
    auto* edit = FindControlAs<QLineEdit>(&dlg, UINT(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Puts the three values inside their ranges (0.5 to 2, 1 to 100, 1 to 50), so that a refusal at OK
// can come only from the field a test retypes.
void Fill(CTrackProp& dlg)
{
    dlg.m_fScale = 1.0f;
    dlg.m_nMinSegment = 6;
    dlg.m_nStopThreshold = 2;
}

} // namespace

TEST(TrackDialogs, PropertiesOutsideTheirRangesKeepTheDialogOpen)
{
    // Values just outside the limits must name the range, while "wide" is no number at all and
    // gets the shorter message without limits.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {CTrackProp::IDC_SCALE, "0.4", "Please enter a number between 0.5 and 2."},
        {CTrackProp::IDC_SCALE, "2.5", "Please enter a number between 0.5 and 2."},
        {CTrackProp::IDC_SCALE, "wide", "Please enter a number."},
        {CTrackProp::IDC_MIN_SEGMENT, "0", "Please enter an integer between 1 and 100."},
        {CTrackProp::IDC_MIN_SEGMENT, "101", "Please enter an integer between 1 and 100."},
        {CTrackProp::IDC_STOP_THRESHOLD, "0", "Please enter an integer between 1 and 50."},
        {CTrackProp::IDC_STOP_THRESHOLD, "51", "Please enter an integer between 1 and 50."},
    };
    for (const auto& c : cases) {
        MessageBoxRecorder::Instance().Clear();
        CTrackProp dlg;
        Fill(dlg);
        dlg.show();
        dlg.activateWindow();
        // The focus check further down needs an active window: Qt reports no focus widget while
        // the application has none.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        Retype(dlg, c.id, QString::fromLatin1(c.typed));
        QTest::mouseClick(FindControl(&dlg, IDOK), Qt::LeftButton);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QString::fromLatin1(c.message)) << c.typed;
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
        EXPECT_TRUE(FindControl(&dlg, UINT(c.id))->hasFocus()) << c.typed;
    }
    // The limits themselves pass.
    CTrackProp dlg;
    Fill(dlg);
    dlg.show();
    // Both ends count as inside: 2 and 100 are upper limits, 1 is a lower one.
    Retype(dlg, CTrackProp::IDC_SCALE, QStringLiteral("2"));
    Retype(dlg, CTrackProp::IDC_MIN_SEGMENT, QStringLiteral("100"));
    Retype(dlg, CTrackProp::IDC_STOP_THRESHOLD, QStringLiteral("1"));
    QTest::mouseClick(FindControl(&dlg, IDOK), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_fScale, 2.0f);
    EXPECT_EQ(dlg.m_nMinSegment, 100);
    EXPECT_EQ(dlg.m_nStopThreshold, 1);
}

TEST(TrackDialogs, ThresholdsShowTheUnitAndCancelLeavesTheValues)
{
    CTrackThresholds2 dlg;
    dlg.m_strUnit = QStringLiteral("[µm]");
    dlg.m_dVCLHyper = 100.0;
    dlg.m_nLinearityTrans = 60;
    // DoModal blocks, so the steps are queued beforehand and run once its event loop turns.
    // Capturing by reference is fine because DoModal returns before the dialog leaves the scope.
    QTimer::singleShot(0, [&] {
        // The dialog adds "/s" to the caller's unit as it stands, brackets included: "[µm]"
        // becomes "[µm]/s".
        for (int id : {2151, 2152, 2153, 2155})
            EXPECT_EQ(FindControlAs<QLabel>(&dlg, UINT(id))->text(), QStringLiteral("[µm]/s")) << id;
        EXPECT_EQ(FindControlAs<QLineEdit>(&dlg, CTrackThresholds2::IDC_VCL_HYPER)->text(), QStringLiteral("100"));
        Retype(dlg, CTrackThresholds2::IDC_VCL_HYPER, QStringLiteral("80"));
        Retype(dlg, CTrackThresholds2::IDC_LIN_TRANS, QStringLiteral("70"));
        EXPECT_TRUE(dlg.grab().toImage().save(testsupport::OutputFolder() + QStringLiteral("/track_thresholds2.png")));
        QTest::mouseClick(FindControl(&dlg, IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The fields held 80 and 70 when Cancel was clicked; the members still have the caller's 100
    // and 60.
    EXPECT_EQ(dlg.m_dVCLHyper, 100.0);
    EXPECT_EQ(dlg.m_nLinearityTrans, 60);

    CTrackThresholds5 filter;
    filter.m_dSpeed = 10.0;
    filter.m_dDistance = 10.0;
    QTimer::singleShot(0, [&] {
        // A refused OK does not end the modal loop, so the same callback can correct the text and
        // press OK again. Without that second OK, DoModal would not return.
        Retype(filter, CTrackThresholds5::IDC_SPEED, QStringLiteral("much"));
        QTest::mouseClick(FindControl(&filter, IDOK), Qt::LeftButton);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Please enter a number."));
        EXPECT_TRUE(filter.isVisible());
        Retype(filter, CTrackThresholds5::IDC_SPEED, QStringLiteral("2.5"));
        QTest::mouseClick(FindControl(&filter, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(filter.DoModal(), IDOK);
    EXPECT_EQ(filter.m_dSpeed, 2.5);
    EXPECT_EQ(filter.m_dDistance, 10.0);
}
