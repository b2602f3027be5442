// The board settings dialogs, offscreen, driven through their controls as a
// user would, one board type at a time.
#include "tests/plugins/mil/core/MilFixture.h"

#include "plugins/mil/core/DCFDlg.h"
#include "plugins/mil/core/HeliosDlg.h"
#include "plugins/mil/core/Met1394Dlg.h"
#include "plugins/mil/core/MetDlg.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace miltest;
using mil::CMilSimulator;

namespace {

// Each test opens the dialog of one board type, works its controls and then looks at the board,
// the library calls or the notices. The helpers look controls up by their id in whichever dialog
// the board has open at that moment.
class BoardDialogTest : public MilTest {
protected:
    // Exit comes before the base class destroys the board and window, so the dialog must already
    // be gone while both still exist. It also runs after tests that never opened the board or have
    // already called Exit, so a repeated or needless Exit has to work.
    void TearDown() override
    {
        board->Exit();
        EXPECT_EQ(board->GetDialog(), nullptr);
        MilTest::TearDown();
    }

    // Start replaces the simulator state, the window and the board, so pointers taken before this
    // call are stale. The checks use EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    CBoardDlg* Open(const mil::MilConfig& config)
    {
        Start(config);
        EXPECT_TRUE(board->Init(window.get()));
        board->OpenDialog(window.get());
        return board->GetDialog();
    }

    // The control is looked up afresh through the board on each call, so the helper still works
    // after a dialog has been closed and another one opened.
    template <class T>
    T* Control(int id)
    {
        auto* control = FindControlAs<T>(board->GetDialog(), UINT(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    // In Qt, setCurrentIndex does not emit activated, which is kept for choices made by the user.
    // The signal is therefore sent by hand after the index is set, so that a slot reading the
    // combo sees the new index.
    void Choose(int comboId, int index)
    {
        auto* combo = Control<QComboBox>(comboId);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    void Click(int id) { Control<QAbstractButton>(id)->click(); }

    // Counts digitizer allocations in the simulator's call log. A test compares the count before
    // and after an action to see how often the board was reopened.
    int DigitizerOpenings() const { return int(Calls("dig", "alloc").size()); }
};

TEST_F(BoardDialogTest, MeteorChannelChangeKeepsEachChannelsProfileAndTellsTheWindow)
{
    auto* dialog = Open(SmallBoard());
    ASSERT_NE(qobject_cast<CMetDlg*>(dialog), nullptr);
    SaveScreenshot(dialog->grab().toImage(), "mil-meteor-dialog.png");
    board->SelectProfile("Bench");
    // This 77 belongs to channel 0. It must survive the 33 stored for channel 2 below and return
    // when channel 0 is chosen again.
    board->SetParameter(100, 77);

    Choose(CMetDlg::IDC_CHANNEL, 2);
    EXPECT_EQ(board->GetInpChannel(), 2);
    EXPECT_TRUE(HasCall("dig", "channel", 0x08000000, 0));
    EXPECT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), std::make_pair(21, 2L));
    // The new channel's profile is in force and the dialog shows it.
    board->SetParameter(100, 33);
    // The 33 was set on the board and not with the bar, so the dialog is told to read the board
    // again before the bar is checked.
    board->GetDialog()->LoadFromBoard();
    EXPECT_EQ(Control<QScrollBar>(CMetDlg::IDC_BRIGHTNESS)->value(), 33);

    Choose(CMetDlg::IDC_CHANNEL, 0);
    EXPECT_EQ(board->GetParameter(100), 77); // channel 0's profile came back
    // No LoadFromBoard here: choosing a channel must refresh the bar and its label without further
    // help.
    EXPECT_EQ(Control<QScrollBar>(CMetDlg::IDC_BRIGHTNESS)->value(), 77);
    EXPECT_EQ(Control<QLabel>(CMetDlg::IDC_BRIGHTNESS_LABEL)->text(), "77");
}

TEST_F(BoardDialogTest, MeteorBarsSetDefaultAndEnablingOnAMonochromeBoard)
{
    Open(SmallBoard());
    // 8-bit monochrome: the LUT bar works, the hue bar and exposure do not.
    EXPECT_TRUE(Control<QScrollBar>(CMetDlg::IDC_LUT)->isEnabled());
    EXPECT_FALSE(Control<QScrollBar>(CMetDlg::IDC_HUE)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(CMetDlg::IDC_EXPOSURE)->isEnabled());

    // Moving a bar takes effect at once; the board is checked without a click on OK.
    Control<QScrollBar>(CMetDlg::IDC_LUT)->setValue(3);
    EXPECT_EQ(board->GetParameter(106), 3);
    Control<QScrollBar>(CMetDlg::IDC_CONTRAST)->setValue(200);
    EXPECT_EQ(board->GetParameter(101), 200);

    // The hue is noted first because Set Default must leave it alone on a monochrome board, while
    // brightness and contrast go to 127. Clearing the log limits the later check for a hue call to
    // those made by this click.
    const long hue = board->GetParameter(107);
    CMilSimulator::Instance().ClearCalls();
    Click(CMetDlg::IDC_SETDEFAULT);
    EXPECT_EQ(board->GetParameter(100), 127);
    EXPECT_EQ(board->GetParameter(101), 127);
    EXPECT_EQ(board->GetParameter(107), hue);
    EXPECT_FALSE(HasCall("dig", "reference", mil::RefHue, 127));
    EXPECT_EQ(Control<QScrollBar>(CMetDlg::IDC_CONTRAST)->value(), 127);
}

TEST_F(BoardDialogTest, MeteorOkWithAChangedScaleReopensTheBoardOnce)
{
    Open(SmallBoard());
    ASSERT_EQ(board->m_nDoubleBuffer, 1);
    Control<QRadioButton>(CBoardDlg::IDC_SCALE_50)->setChecked(true);
    Control<QCheckBox>(CBoardDlg::IDC_DOUBLEBUFFER)->setChecked(false);
    Control<QLineEdit>(CMetDlg::IDC_DELAY)->setText("250");
    // Scale, double buffering and delay have all been changed by now, yet OK may open the
    // digitizer only once for the three together.
    const int before = DigitizerOpenings();
    Click(IDOK);
    EXPECT_EQ(DigitizerOpenings(), before + 1);
    EXPECT_EQ(board->m_dScale, 0.5);
    // The frame is 64 pixels wide, so a scale of 0.5 gives 32.
    EXPECT_EQ(board->GetWidth(), 32);
    EXPECT_EQ(board->m_nDoubleBuffer, 0);
    EXPECT_EQ(board->m_nDelay, 250);
    EXPECT_EQ(board->GetDialog(), nullptr);
    EXPECT_EQ(formatNotices, std::vector<int>{6});
}

TEST_F(BoardDialogTest, MeteorBrowseTakesTheChosenCameraFile)
{
    QTemporaryDir folder;
    const QString camera = folder.filePath("camera.dcf");
    QFile file(camera);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto& recorder = CommonDialogRecorder::Instance();
    recorder.Install();
    recorder.Clear();
    // The recorder answers the file dialog with this path, so it has to be queued before the click
    // on Browse. The file itself is empty; it only needs to exist.
    recorder.QueueFile(camera);
    Open(SmallBoard());
    Click(CMetDlg::IDC_BROWSE);
    ASSERT_EQ(recorder.FileRequests().size(), 1u);
    EXPECT_EQ(recorder.FileRequests().front().filter, "DCF (*.dcf) | *.dcf||");
    EXPECT_EQ(recorder.FileRequests().front().defaultExt, "dcf");
    EXPECT_EQ(board->GetCameraFormat(), camera);
    EXPECT_EQ(Control<QComboBox>(CBoardDlg::IDC_FORMAT)->currentText(), camera);
}

TEST_F(BoardDialogTest, Meteor1394TypedValuesAreClampedToTheFeatureRange)
{
    auto* dialog = Open(SmallBoard(mil::BoardMeteorII1394, mil::Family27));
    ASSERT_NE(qobject_cast<CMet1394Dlg*>(dialog), nullptr);
    SaveScreenshot(dialog->grab().toImage(), "mil-meteor1394-dialog.png");
    struct Case {
        int edit, slider;
        const char* typed;
        int shown;
        long parameter;
    };
    // Values above 255 are cut to 255 and those within the range stay: 300 and 260 both end as
    // 255, 42 stays 42. The last column is the board parameter that the edit field and slider
    // control.
    const Case cases[] = {
        {1061, 1060, "300", 255, 100},
        {1076, 1075, "42", 42, 105},
        {1067, 1064, "260", 255, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = Control<QLineEdit>(c.edit);
        // With the old text selected, the first key replaces it; otherwise the digits would be
        // added to the number already there. Real key events are sent so that the field reacts as
        // it does to typing.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), QString::number(c.shown));
        EXPECT_EQ(Control<QSlider>(c.slider)->value(), c.shown);
        EXPECT_EQ(board->GetParameter(c.parameter), c.shown);
    }
    // Parameter 103 and field 1061 were both left at 255 by the cases above, so their 64 and 128
    // can only come from this click.
    Click(CBoardDlg::IDC_SETDEFAULT);
    EXPECT_EQ(board->GetParameter(102), 255);
    EXPECT_EQ(board->GetParameter(103), 64);
    EXPECT_EQ(Control<QLineEdit>(1061)->text(), "128");
}

TEST_F(BoardDialogTest, HeliosHandsFlushBackWhenItCloses)
{
    auto* dialog = Open(SmallBoard(mil::BoardHelios, mil::FamilyHelios));
    ASSERT_NE(qobject_cast<CHeliosDlg*>(dialog), nullptr);
    SaveScreenshot(dialog->grab().toImage(), "mil-helios-dialog.png");
    EXPECT_EQ(Control<QLineEdit>(CHeliosDlg::IDC_CAMERAFILE)->text(), board->GetCameraFormat());
    ASSERT_EQ(board->m_nFlush, 0);
    Control<QCheckBox>(CHeliosDlg::IDC_FLUSH)->setChecked(true);
    // Flush and scale are both changed before OK, so the one click has to hand both back.
    Control<QRadioButton>(CBoardDlg::IDC_SCALE_50)->setChecked(true);
    Click(IDOK);
    EXPECT_EQ(board->GetDialog(), nullptr);
    EXPECT_EQ(board->m_nFlush, 1);
    EXPECT_EQ(board->m_dScale, 0.5); // the second radio is 50 %

    // Cancel closes too, without taking what was changed.
    board->OpenDialog(window.get());
    // The box is cleared but the dialog is cancelled, so m_nFlush must keep the 1 taken by the
    // earlier OK.
    Control<QCheckBox>(CHeliosDlg::IDC_FLUSH)->setChecked(false);
    Click(IDCANCEL);
    EXPECT_EQ(board->GetDialog(), nullptr);
    EXPECT_EQ(board->m_nFlush, 1);
}

TEST_F(BoardDialogTest, ExitClosesAnOpenDialogAndADialogWithoutTheBoardFreesTheLibrary)
{
    Open(SmallBoard());
    // A QPointer turns null when its widget is destroyed, so the check after Exit proves that the
    // dialog was deleted and not just hidden.
    QPointer<QWidget> dialog = board->GetDialog();
    board->Exit();
    EXPECT_TRUE(dialog.isNull());

    // Opened before Init: the library opens for it and is freed when it closes.
    board->OpenDialog(window.get());
    ASSERT_NE(board->GetDialog(), nullptr);
    EXPECT_GT(CMilSimulator::Instance().LiveObjects(), 0);
    // The dialog opens without an initialised board, but its channel choice is switched off.
    EXPECT_FALSE(Control<QComboBox>(CMetDlg::IDC_CHANNEL)->isEnabled());
    Click(IDOK);
    EXPECT_EQ(board->GetDialog(), nullptr);
    EXPECT_EQ(CMilSimulator::Instance().LiveObjects(), 0);
}

// The list leaves out 0 and -1, so the two halves have different offsets. Fractions are index -
// 16, as index 2 gives -14 for "1/14x"; from index 15 on it is index - 14, so 15 gives 1 and 17
// gives 3.
TEST_F(BoardDialogTest, ZoomComboMapsIndexesBothWays)
{
    Open(SmallBoard());
    auto* zoom = Control<QComboBox>(CBoardDlg::IDC_ZOOM);
    ASSERT_EQ(zoom->count(), 30);
    EXPECT_EQ(zoom->itemText(0), "1/16x");
    EXPECT_EQ(zoom->itemText(15), "1x");
    EXPECT_EQ(zoom->currentIndex(), 15);
    Choose(CBoardDlg::IDC_ZOOM, 2); // "1/14x"
    EXPECT_EQ(board->GetZoom(), -14);
    Choose(CBoardDlg::IDC_ZOOM, 17);
    EXPECT_EQ(board->GetZoom(), 3);
}

TEST_F(BoardDialogTest, CameraFileChooserScreenshot)
{
    // The dialog is shown with show and not run as modal, so the test goes on without anyone
    // answering it. The text given to the constructor must appear in the path field.
    CDCFDlg dialog("M_BROKEN");
    dialog.show();
    SaveScreenshot(dialog.grab().toImage(), "mil-dcf-dialog.png");
    EXPECT_EQ(FindControlAs<QLineEdit>(&dialog, CDCFDlg::IDC_PATH)->text(), "M_BROKEN");
}

} // namespace
