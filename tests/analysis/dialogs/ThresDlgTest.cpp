// The threshold dialogs driven as the operator drives them: scroll bars,
// learn modes, the live preview worker and the parameter files.
#include "analysis/dialogs/ThresDlg.h"
#include "analysis/dialogs/ThresExtDlg.h"
#include "analysis/dialogs/ThresholdHost.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/messages/MessageMap.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using kittest::OnModal;
using kittest::WaitFor;

// The owner view: records the 1029 notices with what the host knew then.
class FakeView : public QWidget {
public:
    // The last two fields are a snapshot taken when the notice arrives; reading them after the
    // test has waited would say nothing about the order of events.
    struct Notice {
        WPARAM wParam;
        LPARAM lParam;
        bool workerRunning;
        int soundOnCalls;
    };
    FakeView() { m_messages.On(CThresDlg::WM_TOOL_CLOSED, [this](WPARAM w, LPARAM l) { return OnClosed(w, l); }); }
    // Nothing is recorded until a test installs this handler. Without one the notice is answered
    // with 0.
    std::function<LRESULT(WPARAM, LPARAM)> onClosed;
    std::vector<Notice> notices;

private:
    LRESULT OnClosed(WPARAM w, LPARAM l) { return onClosed ? onClosed(w, l) : 0; }
    // Last member, so it is destroyed before the handler and the vector it leads to.
    CMessageMap m_messages{this};
};

// Stands in for the application around the dialog: it counts the calls and notes the thread they
// came on. Fields touched by the preview worker are atomic, since the GUI thread reads them while
// it runs.
class FakeHost : public IThresholdHost {
public:
    QWidget* GetOwnerView() override { return view; }
    Device* GetCurrentImage() override { return nullptr; }
    CImageAOI GetThresholdRegion() override { return {}; }
    bool HasLiveLink() override { return live; }
    BOOL Snapshot(int pump) override
    {
        snapshots.push_back(pump);
        return TRUE;
    }
    void CreateWorkImage() override { workImage = true; }
    void DeleteWorkImage() override { workImage = false; }
    // The comma joins two statements: count the call and keep the latest lower limit.
    void ThresholdPreview(const CSegThres& t) override { ++previews, lastLower = t.m_crLower; }
    // Called on the worker, so it sets flags for the test to check later instead of asserting
    // here.
    bool SnapshotPreview(const CSegThres&, QImage& mask) override
    {
        if (QThread::currentThread() == qApp->thread())
            previewOnGuiThread = true;
        // Slows the loop so that a cancel is likely to fall inside a frame, the case in which a
        // worker could outlive the dialog.
        QThread::msleep(20); // a frame takes its time
        mask = QImage(4, 4, QImage::Format_Grayscale8);
        // A new QImage has undefined pixels until it is filled.
        mask.fill(0);
        // Counted after the delay, so the number stands for finished frames.
        ++workerFrames;
        return true;
    }
    void ShowPreviewMask(const QImage&) override
    {
        if (QThread::currentThread() != qApp->thread())
            maskOffGuiThread = true;
        ++masksShown;
    }
    void InvalidateView() override {}
    void SetThresholdMode(BOOL on) override { mouseMode = on; }
    int GetInputChannel() override { return channel; }
    // On and off are counted apart, so a test can see that the sound was switched off and later
    // came back.
    void SetSnapshotSound(bool on) override { (on ? soundOn : soundOff)++; }

    QWidget* view = nullptr;
    bool live = false;
    int channel = 0;
    std::vector<int> snapshots;
    bool workImage = false;
    int previews = 0;
    COLORREF lastLower = 0;
    std::atomic<int> workerFrames{0};
    std::atomic<bool> previewOnGuiThread{false};
    bool maskOffGuiThread = false;
    int masksShown = 0;
    BOOL mouseMode = FALSE;
    int soundOn = 0;
    int soundOff = 0;
};

struct ThresFixture : ::testing::Test {
    // The dialog is declared last and so destroyed first, while the view and the host it was given
    // are still alive.
    FakeView view;
    FakeHost host;
    std::unique_ptr<CThresDlg> dlg;

    // May be called again within a test: the new dialog is built first, then the assignment
    // destroys the old one. The default limits are 80 and 240 in each channel.
    void Open(int channelMode, COLORREF lower = 0x505050, COLORREF upper = 0xF0F0F0, WORD mode = 0)
    {
        host.view = &view;
        dlg = std::make_unique<CThresDlg>(&view);
        dlg->m_Thres.m_nChannelMode = channelMode;
        dlg->m_Thres.m_crLower = lower;
        dlg->m_Thres.m_crUpper = upper;
        dlg->m_Thres.m_wMode = mode;
        // The limits go in first because creating the dialog already works on them, for example by
        // making them grey for a grey image.
        dlg->Create(&host);
    }
    QScrollBar* Bar(UINT id) { return FindControlAs<QScrollBar>(dlg.get(), id); }
    QString Text(UINT id) { return FindControlAs<QLabel>(dlg.get(), id)->text(); }
    void Click(UINT id) { QTest::mouseClick(FindControlAs<QAbstractButton>(dlg.get(), id), Qt::LeftButton); }
    static void ReleaseThumb(QScrollBar* bar, int pos)
    {
        // Down, move and up give the signals of a real drag. Setting the value directly would skip
        // the press and the release.
        bar->setSliderDown(true);
        bar->setSliderPosition(pos);
        bar->setSliderDown(false);
    }
    void Screenshot(const QString& name)
    {
        dlg->grab().save(testsupport::OutputFolder() + QStringLiteral("/") + name);
    }
};

} // namespace

TEST_F(ThresFixture, GreyImageGreenBarSetsAllChannels)
{
    // A COLORREF holds blue, green, red from the high byte down: 0x203040 has green 0x30, which
    // gives 0x303030, not the red 0x40 or the blue 0x20.
    Open(0, 0x203040, 0xC0C0C0);
    // Opening made both limits grey from their green byte.
    EXPECT_EQ(dlg->m_Thres.m_crLower, 0x303030u);
    EXPECT_FALSE(Bar(CThresDlg::IDC_LOWER_RED)->isEnabled());
    EXPECT_TRUE(Bar(CThresDlg::IDC_LOWER_GREEN)->isEnabled());
    EXPECT_FALSE(Bar(CThresDlg::IDC_UPPER_GREEN)->isEnabled()); // mode 0: no upper limit

    ReleaseThumb(Bar(CThresDlg::IDC_LOWER_GREEN), 100);
    // 100 is 0x64; the one green bar writes it into all three bytes.
    EXPECT_EQ(dlg->m_Thres.m_crLower, 0x646464u);
    EXPECT_EQ(Text(CThresDlg::IDC_LOWER_RED_TEXT), QStringLiteral("100"));
    EXPECT_EQ(Text(CThresDlg::IDC_LOWER_BLUE_TEXT), QStringLiteral("100"));
    EXPECT_EQ(Text(CThresDlg::IDC_LOWER_GREEN_TEXT), QStringLiteral("100"));
    Screenshot(QStringLiteral("ThresDlg.png"));
}

// A band and mark left from a colour picture: a grey picture keeps only
// the green byte of each, so the dialog shows them as that picture holds
// them and the mark stays a value a painted contour reads back as.
TEST_F(ThresFixture, GreyImageTakesTheMarkAsItsPixelsKeepIt)
{
    // Done by hand instead of through Open, because the mark has to be set after the limits and
    // before Create.
    host.view = &view;
    dlg = std::make_unique<CThresDlg>(&view);
    dlg->m_Thres.m_nChannelMode = 0;
    dlg->m_Thres.m_wMode = 3;
    dlg->m_Thres.m_crLower = 0x304050;
    dlg->m_Thres.m_crUpper = 0xA0B0C0;
    dlg->m_Thres.SetMarkColorByMode();
    // The mark here is the lower limit plus one in each byte: 0x30, 0x40, 0x50 become 0x31, 0x41,
    // 0x51. Its green byte 0x41 then fills the grey mark, still one above the grey limit 0x40.
    ASSERT_EQ(dlg->m_Thres.m_crMark, 0x314151u);
    dlg->Create(&host);
    EXPECT_EQ(dlg->m_Thres.m_crLower, 0x404040u);
    EXPECT_EQ(dlg->m_Thres.m_crMark, 0x414141u);
}

TEST_F(ThresFixture, ScrollStepsAndLowerStopsAtUpper)
{
    // Mode 2 has both limits in use, which the stops at the end need.
    Open(1, 0x505050, 0x808080, 2);
    QScrollBar* red = Bar(CThresDlg::IDC_LOWER_RED);
    red->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(GetRValue(dlg->m_Thres.m_crLower), 0x51);
    red->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A page is ten steps: 0x51 is 81, and 81 - 10 = 71 is 0x47.
    EXPECT_EQ(GetRValue(dlg->m_Thres.m_crLower), 0x47);
    EXPECT_EQ(red->value(), 0x47);
    ReleaseThumb(red, 250);
    EXPECT_EQ(GetRValue(dlg->m_Thres.m_crLower), 0x80); // stopped at the upper red
    EXPECT_EQ(GetGValue(dlg->m_Thres.m_crLower), 0x50); // other channels untouched
    // The bar is moved back as well, so it does not stay at 250 while the limit is 128.
    EXPECT_EQ(red->value(), 0x80);
    ReleaseThumb(Bar(CThresDlg::IDC_UPPER_BLUE), 3);
    // The same stop from the other side: the upper blue is asked for 3 but ends at 80, the lower
    // blue.
    EXPECT_EQ(GetBValue(dlg->m_Thres.m_crUpper), 0x50); // upper stops at the lower blue
}

TEST_F(ThresFixture, LearnPixelFollowsModeAndLearnMode)
{
    // One learned pixel: the limits before, the button pressed, the colour and the limits expected
    // after.
    struct Case {
        WORD mode;
        UINT learnButton;
        COLORREF lower, upper, colour;
        COLORREF wantLower, wantUpper;
    };
    // 0x32 is 50, 0xC8 is 200 and 0xF0 is 240. In the second row only red 60 lies above 50, so the
    // lower limit becomes 60, 50, 50. In the mode 1 row only green 100 lies below 200, so the
    // upper limit becomes 200, 100, 200. In the first mode 2 row the colour is 10, 5 and 20 away
    // from the upper limit but at least 130 from the lower one, so the upper limit moves.
    const Case cases[] = {
        // mode 0, object: only channels above the lower limit raise it
        {0, CThresDlg::IDC_LEARN_OBJECT, 0x323232, 0xF0F0F0, RGB(10, 20, 30), 0x323232, 0xF0F0F0},
        {0, CThresDlg::IDC_LEARN_OBJECT, 0x323232, 0xF0F0F0, RGB(60, 20, 30), RGB(60, 50, 50), 0xF0F0F0},
        // mode 0, background: the lower limit drops, the upper plays no part
        {0, CThresDlg::IDC_LEARN_BACK, 0x323232, 0xF0F0F0, RGB(60, 20, 30), RGB(50, 20, 30), 0xF0F0F0},
        // mode 1
        {1, CThresDlg::IDC_LEARN_OBJECT, 0x323232, 0xC8C8C8, RGB(210, 100, 250), 0x323232, RGB(200, 100, 200)},
        // mode 2, background near the upper limit pulls it down
        {2, CThresDlg::IDC_LEARN_BACK, 0x323232, 0xC8C8C8, RGB(190, 195, 180), 0x323232, RGB(190, 195, 180)},
        // ... but not when the colour equals the limit in one channel
        {2, CThresDlg::IDC_LEARN_BACK, 0x323232, 0xC8C8C8, RGB(200, 195, 180), 0x323232, 0xC8C8C8},
        // near the lower limit the lower one moves
        {2, CThresDlg::IDC_LEARN_BACK, 0x323232, 0xC8C8C8, RGB(60, 55, 70), RGB(60, 55, 70), 0xC8C8C8},
        // mode 2 object widens the band
        {2, CThresDlg::IDC_LEARN_OBJECT, 0x323232, 0xC8C8C8, RGB(10, 100, 230), RGB(10, 50, 50), RGB(200, 200, 230)},
        // mode 3 swaps the two
        {3, CThresDlg::IDC_LEARN_OBJECT, 0x323232, 0xC8C8C8, RGB(190, 195, 180), 0x323232, RGB(190, 195, 180)},
    };
    for (const Case& c : cases) {
        // A new dialog for each row, so neither limits nor learn mode carry over. Channel mode 1
        // lets the three channels move apart.
        Open(1, c.lower, c.upper, c.mode);
        Click(c.learnButton);
        EXPECT_TRUE(host.mouseMode);
        // Called directly, as a picked image pixel would arrive; the button click before it has
        // set the learn mode this depends on.
        dlg->LearnPixel(c.colour);
        // The mode and colour are added to the message because all rows fail on the same line.
        EXPECT_EQ(dlg->m_Thres.m_crLower, c.wantLower) << "mode " << c.mode << " colour " << c.colour;
        EXPECT_EQ(dlg->m_Thres.m_crUpper, c.wantUpper) << "mode " << c.mode << " colour " << c.colour;
    }
}

TEST_F(ThresFixture, LearnButtonsToggleStatusAndDefaultEndsLearning)
{
    Open(1);
    // Looks the field up on each call, so it returns the current text.
    auto status = [this] { return FindControlAs<QLineEdit>(dlg.get(), CThresDlg::IDC_STATUS)->text(); };
    EXPECT_EQ(status(), QStringLiteral("Ready"));
    Click(CThresDlg::IDC_LEARN_OBJECT);
    EXPECT_EQ(status(), QStringLiteral("Learn Threshold Object - Push again to leave"));
    // Pressing the other learn button switches over directly; learning need not be left first.
    Click(CThresDlg::IDC_LEARN_BACK);
    EXPECT_EQ(dlg->m_nLearnMode, 2);
    EXPECT_EQ(status(), QStringLiteral("Learn Threshold Background - Push again to leave"));
    // Moves the limit away from its default, so the restored 0x505050 can only come from the
    // button.
    dlg->m_Thres.m_crLower = 0x101010;
    Click(CThresDlg::IDC_DEFAULT);
    EXPECT_EQ(dlg->m_nLearnMode, 0);
    EXPECT_FALSE(host.mouseMode);
    EXPECT_EQ(dlg->m_Thres.m_crLower, 0x505050u);
    EXPECT_EQ(dlg->m_Thres.m_crUpper, 0xF0F0F0u);
    // In mode 0 an object pixel of 200 would raise the lower limit from 80 to 200.
    dlg->LearnPixel(RGB(200, 200, 200)); // learning is off: nothing changes
    EXPECT_EQ(dlg->m_Thres.m_crLower, 0x505050u);
}

TEST_F(ThresFixture, PreviewFillsWorkImageAndPaletteFollowsGreenLimits)
{
    // The green bytes are 0x20 and 0x50. The entries checked below lie on and just outside these
    // two.
    Open(1, 0x102030, 0x405060, 2);
    Click(CThresDlg::IDC_PREVIEW);
    EXPECT_TRUE(host.workImage);
    EXPECT_GE(host.previews, 1);
    EXPECT_EQ(FindControlAs<QLineEdit>(dlg.get(), CThresDlg::IDC_STATUS)->text(),
              QStringLiteral("Preview on - Push Preview again to leave"));
    const auto& palette = dlg->GetPreviewPalette();
    EXPECT_EQ(palette[0x1F], 0xFFFFFFu);
    // Both limits belong to the band: 0x20 and 0x50 are black, their outer neighbours 0x1F and
    // 0x51 white.
    EXPECT_EQ(palette[0x20], 0x000000u);
    EXPECT_EQ(palette[0x50], 0x000000u);
    EXPECT_EQ(palette[0x51], 0xFFFFFFu);
    Click(CThresDlg::IDC_TIGHTEN);
    EXPECT_EQ(host.lastLower, dlg->m_Thres.m_crLower); // the preview follows the limits
    // The second push ends the preview and gives the work image back.
    Click(CThresDlg::IDC_PREVIEW);
    EXPECT_FALSE(host.workImage);
}

TEST_F(ThresFixture, TitleCarriesInputChannelAndAutomaticNeedsAnImage)
{
    host.channel = 0;
    Open(1);
    // The host counts channels from 0 and the title from 1.
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Thresholds [Channel:1]"));
    // The fake host returns no current image, and its live link is off by default.
    EXPECT_FALSE(dlg->GetDlgItem(CThresDlg::IDC_AUTOMATIC)->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(CThresDlg::IDC_PSEUDO_LIVE)->isEnabled());
}

TEST_F(ThresFixture, OffsetOutsideRangeIsRefusedAndOkPostsResult)
{
    Open(1);
    auto* offset = FindControlAs<QLineEdit>(dlg.get(), CThresDlg::IDC_OFFSET);
    offset->clear();
    QTest::keyClicks(offset, QStringLiteral("-30"));
    // The field follows each key without OK, so half-typed numbers pass through it too.
    EXPECT_EQ(dlg->m_nOffset, -30);
    // Earlier messages must not be counted with the one expected here.
    MessageBoxRecorder::Instance().Clear();
    offset->clear();
    QTest::keyClicks(offset, QStringLiteral("-51")); // "-5" passes, "-51" is refused
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    // The refused -51 leaves the last accepted value, the -5 read one key earlier.
    EXPECT_EQ(dlg->m_nOffset, -5);
    offset->setText(QStringLiteral("-30"));
    // TRUE moves the control contents into the fields, so the offset is -30 before OK is clicked.
    dlg->UpdateData(TRUE);
    view.onClosed = [this](WPARAM w, LPARAM l) {
        // No worker runs in this test, so the last two fields get fixed values that are not
        // checked.
        view.notices.push_back({w, l, false, 0});
        return 0;
    };
    Click(IDOK);
    ASSERT_TRUE(WaitFor([this] { return !view.notices.empty(); }));
    EXPECT_EQ(view.notices[0].wParam, 1u);
    EXPECT_EQ(view.notices[0].lParam, 422);
    // OK copies the offset into the parameters; until then it was checked in the dialog's own
    // field.
    EXPECT_EQ(dlg->m_Thres.m_nAutoOffset, -30);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ThresFixture, PseudoLiveWithoutLiveLinkDoesNothing)
{
    Open(1);
    // With the preview on, the absent live link is what remains to stop the worker.
    Click(CThresDlg::IDC_PREVIEW);
    // Qt ignores clicks on a disabled button, so it is enabled by force to reach the check inside
    // the handler.
    dlg->GetDlgItem(CThresDlg::IDC_PSEUDO_LIVE)->setEnabled(true); // even if it were clickable
    Click(CThresDlg::IDC_PSEUDO_LIVE);
    EXPECT_FALSE(dlg->IsPreviewWorkerRunning());
    EXPECT_TRUE(host.snapshots.empty());
}

TEST_F(ThresFixture, CancelDuringPseudoLiveNotifiesOnlyAfterWorkerEnded)
{
    // Set before the dialog opens, since the state of the pseudo-live button depends on it.
    host.live = true;
    Open(1);
    Click(CThresDlg::IDC_PREVIEW);
    ASSERT_TRUE(dlg->GetDlgItem(CThresDlg::IDC_PSEUDO_LIVE)->isEnabled());
    Click(CThresDlg::IDC_PSEUDO_LIVE);
    EXPECT_TRUE(dlg->IsPreviewWorkerRunning());
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(host.snapshots.empty());
    EXPECT_EQ(host.snapshots.front(), 1);
    EXPECT_EQ(host.soundOff, 1);
    // Waiting for the second mask shows that the worker loops and does not stop after one frame.
    ASSERT_TRUE(WaitFor([this] { return host.masksShown >= 2; }));

    view.onClosed = [this](WPARAM w, LPARAM l) {
        // Asks the dialog at the moment the notice arrives, so the dialog must still exist then;
        // it is destroyed further down.
        view.notices.push_back({w, l, dlg->IsPreviewWorkerRunning(), host.soundOn});
        return 0;
    };
    Click(IDCANCEL);
    // Taken right after the click. If the worker were still running, the count would go on rising
    // during the wait and the pump below.
    const int framesAtClose = host.workerFrames;
    ASSERT_TRUE(WaitFor([this] { return !view.notices.empty(); }));
    EXPECT_EQ(view.notices[0].wParam, 2u);
    EXPECT_EQ(view.notices[0].lParam, 422);
    EXPECT_FALSE(view.notices[0].workerRunning);
    EXPECT_EQ(view.notices[0].soundOnCalls, 1); // the sound came back before the owner heard
    // 60 ms is time for about three frames of 20 ms, enough for a leftover worker to show itself.
    kittest::Pump(60);
    EXPECT_EQ(host.workerFrames, framesAtClose); // no frame after the close
    EXPECT_FALSE(host.previewOnGuiThread);       // snapshots ran on the worker
    EXPECT_FALSE(host.maskOffGuiThread);         // masks reached the work image on the GUI thread
    // Destroying the dialog must release the work image; the host outlives it and can still be
    // asked.
    dlg.reset();
    EXPECT_FALSE(host.workImage);
}

TEST_F(ThresFixture, ExpertSavesAndLoadsParameterFile)
{
    // All six bytes differ, so a channel swapped while saving or loading would show. The red of
    // the lower limit is the last byte, 0x33.
    Open(1, 0x112233, 0xAABBCC, 2);
    const QString file = testsupport::HomeFolder() + QStringLiteral("/thres-param.ini");
    QFile::remove(file);
    // Becomes the starting folder of the file dialog, checked below.
    dlg->m_strParamDir = testsupport::HomeFolder();
    CommonDialogRecorder& files = CommonDialogRecorder::Instance();
    files.Clear();
    files.QueueFile(file);
    OnModal([](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        // Saving comes first, so the file is written before the mark is inverted and the flag is
        // set.
        QTest::mouseClick(FindControlAs<QAbstractButton>(modal, CThresExtDlg::IDC_SAVE), Qt::LeftButton);
        modal->grab().save(testsupport::OutputFolder() + QStringLiteral("/ThresExtDlg.png"));
        // Mark inversion and the auto-threshold flag.
        const QString before = FindControlAs<QLineEdit>(modal, CThresExtDlg::IDC_MARK_VALUE)->text();
        // The mark button shows its down picture while pressed.
        auto* mark = FindControlAs<QAbstractButton>(modal, CThresExtDlg::IDC_MARK);
        const QImage up = CThresExtDlg::MarkBitmap(false).toImage();
        // Both images are brought to one pixel format, since QImage can compare unequal on format
        // alone.
        EXPECT_EQ(mark->icon().pixmap(up.size()).toImage().convertToFormat(up.format()), up);
        // Press and release are sent apart, so the pressed picture can be looked at between them.
        QTest::mousePress(mark, Qt::LeftButton);
        EXPECT_NE(mark->icon().pixmap(up.size()).toImage().convertToFormat(up.format()), up);
        QTest::mouseRelease(mark, Qt::LeftButton);
        EXPECT_EQ(mark->icon().pixmap(up.size()).toImage().convertToFormat(up.format()), up);
        // Inversion mirrors the value in its byte: 10 would become 245.
        EXPECT_EQ(FindControlAs<QLineEdit>(modal, CThresExtDlg::IDC_MARK_VALUE)->text().toInt(),
                  255 - before.toInt());
        FindControlAs<QCheckBox>(modal, CThresExtDlg::IDC_AUTO_THRESHOLD)->setChecked(true);
        QTest::mouseClick(FindControlAs<QAbstractButton>(modal, IDOK), Qt::LeftButton);
    });
    // Copied before the dialog opens, because closing it with OK changes the mark.
    const COLORREF markBefore = dlg->m_Thres.m_crMark;
    QTest::mouseClick(FindControlAs<QAbstractButton>(dlg.get(), CThresDlg::IDC_EXPERT), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_EQ(files.FileRequests().size(), 1u);
    EXPECT_EQ(files.FileRequests()[0].title, QStringLiteral("Save Parameter"));
    EXPECT_EQ(files.FileRequests()[0].filter, QStringLiteral("Parameter Files (*.ini) |*.ini||"));
    EXPECT_EQ(files.FileRequests()[0].defaultExt, QStringLiteral("ini"));
    EXPECT_EQ(files.FileRequests()[0].initialDir, testsupport::HomeFolder());
    EXPECT_TRUE(files.FileRequests()[0].flags & OFN_OVERWRITEPROMPT);
    EXPECT_FALSE(files.FileRequests()[0].open);
    EXPECT_EQ(dlg->m_bAutoThreshold, TRUE);
    // The complement also sets the unused top byte of the 32-bit colour; the mask clears it,
    // leaving 255 minus the old value in each channel.
    EXPECT_EQ(dlg->m_Thres.m_crMark, ~markBefore & 0xFFFFFFu);

    // Change the limits, then load the file back.
    Click(CThresDlg::IDC_DEFAULT);
    files.QueueFile(file);
    OnModal([](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        QTest::mouseClick(FindControlAs<QAbstractButton>(modal, CThresExtDlg::IDC_LOAD), Qt::LeftButton);
        // OK closes the dialog after the load; the limits are then checked in the main dialog.
        QTest::mouseClick(FindControlAs<QAbstractButton>(modal, IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(FindControlAs<QAbstractButton>(dlg.get(), CThresDlg::IDC_EXPERT), Qt::LeftButton);
    ASSERT_EQ(files.FileRequests().size(), 2u);
    EXPECT_EQ(files.FileRequests()[1].title, QStringLiteral("Load Parameter"));
    EXPECT_EQ(dlg->m_Thres.m_crLower, 0x112233u);
    EXPECT_EQ(dlg->m_Thres.m_crUpper, 0xAABBCCu);
    // The labels are refreshed along with the limits, and they show decimal: 0x33 reads as 51.
    EXPECT_EQ(Text(CThresDlg::IDC_LOWER_RED_TEXT), QString::number(0x33));
}
