// The player dialog driven as a user drives it: its buttons, the slider, the
// menu's GoTo, Loop, Open and Compress; a screenshot of it lands in
// test-output.
#include "tests/capture/VideoFileFixture.h"

#include "capture/CompressorDlg.h"
#include "capture/JumpToDlg.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "tests/common/TestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

using videotest::Kind;

namespace {

// An ASSERT in a void helper leaves only the helper, so a missing button marks the test as failed
// but the calling test runs on to its next line.
void ClickButton(QWidget* dialog, UINT id)
{
    auto* button = FindControlAs<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Runs script on the next modal dialog; one left open is closed.
void OnModal(std::function<void(QWidget*)> script)
{
    // The zero timer fires only when an event loop runs, so OnModal has to be called before the
    // trigger that opens the dialog. The dialog's own modal loop then runs the script, which gets
    // null if no modal dialog is active.
    QTimer::singleShot(0, [script = std::move(script)] {
        QWidget* modal = QApplication::activeModalWidget();
        script(modal);
        // The active modal widget is asked for again because the script may have closed its
        // dialog. One still open would keep the caller's trigger() from returning.
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
}

} // namespace

class PlayerDialog : public VideoFileFixture {
protected:
    // Each test calls this first, since Slider() and the clicks go through m_dlg. The dialog
    // belongs to the grabber and is only borrowed here.
    void Open(int frames, const QString& name = QStringLiteral("run.avi"))
    {
        ASSERT_TRUE(InitWithFile(MakeFile(name, Kind::Grey, frames)));
        m_dlg = m_grabber->GetVideoFileDlg();
        ASSERT_NE(m_dlg, nullptr);
        ASSERT_TRUE(WaitFor([&] { return m_dlg->isVisible(); }));
    }
    QSlider* Slider() const { return FindControlAs<QSlider>(m_dlg, CVideoFileDlg::IDC_SLIDER); }
    long Position() const { return m_grabber->GetParameter(FGPARAM_FRAME_POSITION); }
    CVideoFileDlg* m_dlg = nullptr;
};

TEST_F(PlayerDialog, ButtonsStepAndJumpWithinTheFile)
{
    Open(12);
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Player"));
    EXPECT_EQ(m_dlg->GetFrameCount(), 12);
    // Position and frame shown differ at the end: the position may reach the frame count, 12,
    // while the last frame has index 11. One step back from 12 gives position 11, so the picture
    // stays at frame 11.
    struct Step {
        UINT button;
        long position;
        int shown;
    } steps[] = {
        {CVideoFileDlg::IDC_PREVIOUS, 0, 0},  // nothing before frame 0
        {CVideoFileDlg::IDC_NEXT, 1, 1},      {CVideoFileDlg::IDC_NEXT, 2, 2},
        {CVideoFileDlg::IDC_PREVIOUS, 1, 1},  {CVideoFileDlg::IDC_LAST, 12, 11},
        {CVideoFileDlg::IDC_NEXT, 12, 11},    // nothing after the last
        {CVideoFileDlg::IDC_PREVIOUS, 11, 11}, {CVideoFileDlg::IDC_FIRST, 0, 0},
    };
    // The rows depend on their order, as each click starts from the position the row before it
    // left.
    for (const Step& s : steps) {
        ClickButton(m_dlg, s.button);
        EXPECT_EQ(Position(), s.position) << s.button;
        EXPECT_EQ(Shown(Kind::Grey), s.shown) << s.button;
    }
    EXPECT_LE(m_grabber->GetParameter(FGPARAM_POSITION_PERCENT), 100);
    // Play runs the file; the stop button then tells the parent.
    ClickButton(m_dlg, CVideoFileDlg::IDC_PLAY);
    EXPECT_FALSE(m_grabber->IsSnap());
    ClickButton(m_dlg, CVideoFileDlg::IDC_STOP);
    EXPECT_EQ(CountToParent(6), 1);
}

TEST_F(PlayerDialog, SliderFollowsThePositionUnlessHeldAndJumpsWhereReleased)
{
    Open(12);
    m_grabber->SetParameter(FGPARAM_JUMP_TO_FRAME, 6);
    // The slider is a percentage of the last index: 6 * 100 / 11 is 54.5, cut to 54. It follows by
    // timer, so the value has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return Slider()->value() == 54; })); // 6 / 11
    Slider()->setSliderDown(true);
    EXPECT_TRUE(m_dlg->IsDragging());
    m_grabber->SetParameter(FGPARAM_JUMP_TO_FRAME, 0);
    // A condition that is never true turns WaitFor into a plain delay that still handles events;
    // its result is ignored.
    WaitFor([] { return false; }, 350); // several timer turns
    EXPECT_EQ(Slider()->value(), 54);
    // Released at 50 on a file of 12 frames: frame 5, not frame 0.
    Slider()->setSliderPosition(50);
    Slider()->setSliderDown(false);
    EXPECT_FALSE(m_dlg->IsDragging());
    EXPECT_EQ(Shown(Kind::Grey), 5);
    // Frame 5 of last index 11 is 45.4 percent, so the slider settles on 45 instead of staying at
    // the released 50.
    ASSERT_TRUE(WaitFor([&] { return Slider()->value() == 45; }));
    Slider()->setSliderDown(true);
    Slider()->setSliderPosition(100);
    Slider()->setSliderDown(false);
    EXPECT_EQ(Shown(Kind::Grey), 11);
}

TEST_F(PlayerDialog, GoToLoopOpenAndCompressFromTheMenu)
{
    Open(12);
    m_grabber->SetParameter(FGPARAM_JUMP_TO_FRAME, 4);
    QString preset;
    OnModal([&](QWidget* modal) {
        // This ASSERT leaves only the lambda. OnModal then closes the dialog, so a wrong dialog
        // type fails the test without hanging it.
        ASSERT_NE(dynamic_cast<CJumpToDlg*>(modal), nullptr);
        auto* edit = FindControlAs<QLineEdit>(modal, CJumpToDlg::IDC_FRAME);
        preset = edit->text();
        edit->setText(QStringLiteral("99"));
        static_cast<CDialog*>(modal)->OnOK();
    });
    m_dlg->FindCommand(CVideoFileDlg::ID_GOTO)->trigger();
    EXPECT_EQ(preset, QStringLiteral("4"));
    EXPECT_EQ(Position(), 12); // lowered to the frame count
    EXPECT_EQ(Shown(Kind::Grey), 11);

    QAction* loop = m_dlg->FindCommand(CVideoFileDlg::ID_LOOP);
    EXPECT_FALSE(loop->isChecked());
    loop->trigger();
    EXPECT_EQ(m_grabber->m_nLoop, 1);
    EXPECT_TRUE(loop->isChecked());
    loop->trigger();
    EXPECT_EQ(m_grabber->m_nLoop, 0);
    EXPECT_FALSE(loop->isChecked());

    QString proposed;
    OnModal([&](QWidget* modal) {
        ASSERT_NE(dynamic_cast<CCompressorDlg*>(modal), nullptr);
        // The script only reads the proposed name and leaves the dialog open for OnModal to close,
        // so no compression is started.
        proposed = FindControlAs<QLineEdit>(modal, CCompressorDlg::IDC_OUTPUT)->text();
    });
    m_dlg->FindCommand(CVideoFileDlg::ID_COMPRESS)->trigger();
    EXPECT_EQ(proposed, Path(QStringLiteral("runX.avi")));

    const QString other = MakeFile(QStringLiteral("other.avi"), Kind::Grey, 5);
    // The answer is queued before the trigger, because the command asks for its file name while
    // trigger() is still running.
    CommonDialogRecorder::Instance().QueueFile(other);
    m_dlg->FindCommand(CVideoFileDlg::ID_FILE_OPEN)->trigger();
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    EXPECT_EQ(CommonDialogRecorder::Instance().FileRequests().front().defaultExt, QStringLiteral("avi"));
    EXPECT_EQ(m_grabber->m_strInputFile, other);
    EXPECT_EQ(m_dlg->GetFrameCount(), 5);

    m_dlg->adjustSize();
    EXPECT_TRUE(m_dlg->grab().save(testsupport::OutputFolder() + QStringLiteral("/capture-player.png")));
}
