// Window placement: the stored texts, the decisions, and round trips through
// the profile with real windows.
#include "tests/app/shell/ShellTestSupport.h"

#include "platform/kit/PersistentDlg.h"
#include "platform/kit/PersistentFrame.h"
#include "platform/kit/WindowPlacement.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/profile/PrivateProfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

namespace {

using namespace placement;

// The writer pads each field to four characters with the sign included, so -5 becomes -005, while
// -1234 and 12000 take five and push the later fields along. The round trip therefore breaks if
// the reader cuts the text at fixed columns.
TEST(Placement, StoredRectanglesOfAnyWidthAndSignReadBack)
{
    const CRect cases[] = {
        {10, 10, 500, 400},
        {-5, -20, 395, 280},         // "-005 -020 ..."
        {-1234, 10, 1600, 900},      // second monitor left of the first
        {1920, 0, 12000, 10080},     // five-digit coordinates
    };
    for (const CRect& r : cases) {
        const QString text = FormatFields({r.left, r.top, r.right, r.bottom});
        EXPECT_EQ(ParseRect(text), r) << text.toStdString();
    }
    EXPECT_EQ(FormatFields({-5, 7}), QStringLiteral("-005 0007"));
    // Old files: fields by position, also with blanks padding.
    EXPECT_EQ(ParseRect(QStringLiteral("0010 0020 0500 0400")), CRect(10, 20, 500, 400));
    // A text with fewer than four fields gives an empty optional, not a rectangle filled up with
    // zeros. ChooseRestoreRect takes that optional as its first argument and answers it with the
    // default.
    EXPECT_FALSE(ParseRect(QString()).has_value());
    EXPECT_FALSE(ParseRect(QStringLiteral("0010 0020")).has_value());
}

// The icon and max flags go to a show command plus placement flags and back without loss. When
// both are set the command can only say minimised, so the maximised half survives in
// WPF_RESTORETOMAXIMIZED alone; dropping that flag would bring the window back at normal size.
TEST(Placement, ShowStateAndStoredStateMatch)
{
    const struct {
        bool icon, max;
        int show;
        UINT flags;
    } cases[] = {
        {false, false, SW_SHOWNORMAL, 0},
        {false, true, SW_SHOWMAXIMIZED, WPF_RESTORETOMAXIMIZED},
        {true, true, SW_SHOWMINNOACTIVE, WPF_RESTORETOMAXIMIZED},
        {true, false, SW_SHOWMINNOACTIVE, 0},
    };
    for (const auto& c : cases) {
        const ShowState s = ChooseShowState(c.icon, c.max);
        EXPECT_EQ(s.showCommand, c.show);
        EXPECT_EQ(s.flags, c.flags);
        const StoredState back = StateFromPlacement(s.showCommand, s.flags);
        EXPECT_EQ(back.icon, c.icon);
        EXPECT_EQ(back.max, c.max);
    }
    // SW_HIDE is none of the commands in the table. A window saved while hidden must not count as
    // minimised.
    EXPECT_FALSE(StateFromPlacement(SW_HIDE, 0).icon);
}

TEST(Placement, RestoreRectangleAndDialogCorner)
{
    const CRect view(100, 50, 2000, 600);
    // The right edge of 2000 lies beyond the width of 1280, so the tested rectangle is refused as
    // a whole and not clipped or shifted.
    EXPECT_EQ(ChooseRestoreRect(view, true, 1280, 1024), kDefaultRect);
    EXPECT_EQ(ChooseRestoreRect(view, false, 1280, 1024), view); // top-level: no test
    EXPECT_EQ(ChooseRestoreRect(CRect(-1, 0, 100, 100), true, 1280, 1024), kDefaultRect);
    EXPECT_EQ(ChooseRestoreRect(std::nullopt, false, 0, 0), kDefaultRect);
    // A left edge of 0 is refused and 1 is accepted. The far side counts the dialog's size too:
    // 1100 + 200 = 1300 is past 1280, although the corner itself is on the screen.
    EXPECT_FALSE(DialogPositionFits({0, 120}, {200, 100}, {1280, 1024}));
    EXPECT_TRUE(DialogPositionFits({1, 120}, {200, 100}, {1280, 1024}));
    EXPECT_FALSE(DialogPositionFits({1100, 120}, {200, 100}, {1280, 1024}));
}

// Gives each test its own application object and an empty profile in a temporary directory, so no
// key carries over from another test. The savers receive just a window and a section name, so the
// profile path has to reach them through m_app.
class PlacementWindows : public testing::Test {
protected:
    void SetUp() override { m_app.m_pszProfileName = m_dir.filePath(QStringLiteral("p.ini")); }
    QString Ini(const char* key) const
    {
        // The question mark stands for a key that was never written, which keeps it apart from a
        // stored 0.
        return GetPrivateProfileString(QStringLiteral("W"), QLatin1String(key), QStringLiteral("?"), m_app.m_pszProfileName);
    }
    QTemporaryDir m_dir;
    CWinApp m_app;
};

TEST_F(PlacementWindows, TopLevelWindowKeepsSizeStateAndBars)
{
    QWidget window;
    auto* tool = new QWidget(&window);
    // The control id marks this plain widget as the toolbar. No status bar is created, which the
    // check on its key relies on.
    SetControlId(tool, AFX_IDW_TOOLBAR);
    window.setGeometry(-5, -20, 400, 300);
    window.show();
    tool->hide();
    CPersistentFrame saver;
    saver.Init(&window, QStringLiteral("W"));
    saver.SaveFrameState();
    // The stored right and bottom are left plus width and top plus height: -5 + 400 = 395 and -20
    // + 300 = 280, one more than QRect::right() and bottom() give.
    EXPECT_EQ(Ini("Rect"), QStringLiteral("-005 -020 0395 0280"));
    EXPECT_EQ(Ini("icon"), QStringLiteral("0"));
    EXPECT_EQ(Ini("max"), QStringLiteral("0"));
    EXPECT_EQ(Ini("tool"), QStringLiteral("0"));
    EXPECT_EQ(Ini("status"), QStringLiteral("?")) << "a missing bar leaves its key alone";

    QWidget again;
    auto* tool2 = new QWidget(&again);
    SetControlId(tool2, AFX_IDW_TOOLBAR);
    CPersistentFrame loader;
    loader.Init(&again, QStringLiteral("W"));
    EXPECT_TRUE(loader.LoadFrameState(TRUE));
    EXPECT_EQ(again.size(), QSize(400, 300));
    EXPECT_FALSE(again.isMaximized());
    EXPECT_TRUE(tool2->isHidden());
    // Centred on the screen.
    EXPECT_EQ(again.frameGeometry().center(), again.screen()->availableGeometry().center());
    // A loader applies the stored state once. The odd size shows that the second call returns
    // false and also leaves the window untouched.
    again.resize(10, 10);
    EXPECT_FALSE(loader.LoadFrameState(TRUE));
    EXPECT_EQ(again.size(), QSize(10, 10));
}

TEST_F(PlacementWindows, MinimisedFromMaximisedComesBackMinimisedRestoringToMaximised)
{
    QWidget window;
    window.setGeometry(20, 30, 300, 200);
    window.show();
    // Qt window states are bits that can be set together, so a minimised window still remembers
    // that it was maximised. Both bits must reach the profile and come back.
    window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    CPersistentFrame saver;
    saver.Init(&window, QStringLiteral("W"));
    saver.SaveFrameState();
    EXPECT_EQ(Ini("icon"), QStringLiteral("1"));
    EXPECT_EQ(Ini("max"), QStringLiteral("1"));

    QWidget again;
    CPersistentFrame loader;
    loader.Init(&again, QStringLiteral("W"));
    loader.LoadFrameState(FALSE);
    EXPECT_TRUE(again.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST_F(PlacementWindows, ViewOutsideTheMainWindowGetsTheDefaultRectangle)
{
    CMDIFrameWnd main;
    main.resize(1280, 900);
    // The main window's size is the limit the stored rectangle is tested against. The frame is a
    // local that dies before the fixture's m_app, so the pointer is cleared at the end of the
    // test.
    m_app.SetMainFrame(&main);
    main.show();
    auto* child = new CMDIChildWnd;
    auto* view = new QWidget;
    child->setWidget(view);
    main.AddChildFrame(child);

    WritePrivateProfileString(QStringLiteral("W"), QStringLiteral("Rect"), QStringLiteral("0100 0050 2000 0600"),
                              m_app.m_pszProfileName);
    CPersistentFrame persist;
    // Init gets the inner view, yet the rectangle and visibility checked below are those of the
    // child window around it.
    persist.Init(view, QStringLiteral("W"));
    persist.LoadFrameState(FALSE);
    EXPECT_EQ(CRect::FromQRect(child->geometry()), kDefaultRect);
    EXPECT_TRUE(child->isVisible());
    m_app.SetMainFrame(nullptr);
}

TEST_F(PlacementWindows, ViewSavedMaximisedOrMinimisedStoresItsNormalRectangle)
{
    CMDIFrameWnd main;
    main.resize(1280, 900);
    m_app.SetMainFrame(&main);
    main.show();
    // Opens a view in its own child window and ties the caller's saver to it. The child is
    // returned not yet shown, so a test can either show it or leave that to LoadFrameState.
    const auto openView = [&main](CPersistentFrame& persist) {
        auto* child = new CMDIChildWnd;
        auto* view = new QWidget;
        child->setWidget(view);
        main.AddChildFrame(child);
        persist.Init(view, QStringLiteral("W"));
        return child;
    };

    CPersistentFrame first;
    CMDIChildWnd* child = openView(first);
    child->show();
    // The geometry has to be set while the child is in its normal state, since this is the
    // rectangle both later saves must report: 30 + 300 = 330 and 40 + 200 = 240.
    child->setGeometry(30, 40, 300, 200);
    child->showMaximized();
    first.SaveFrameState();
    EXPECT_EQ(Ini("Rect"), QStringLiteral("0030 0040 0330 0240"));
    EXPECT_EQ(Ini("max"), QStringLiteral("1"));
    child->showMinimized();
    first.SaveFrameState();
    EXPECT_EQ(Ini("Rect"), QStringLiteral("0030 0040 0330 0240"));
    EXPECT_EQ(Ini("icon"), QStringLiteral("1"));

    // Restored minimised, saved again at once: still the normal rectangle,
    // and restoring the window brings it back there.
    CPersistentFrame second;
    CMDIChildWnd* again = openView(second);
    second.LoadFrameState(FALSE);
    EXPECT_TRUE(again->isMinimized());
    second.SaveFrameState();
    EXPECT_EQ(Ini("Rect"), QStringLiteral("0030 0040 0330 0240"));
    // Checks the window itself and not just the profile: the normal rectangle must have been
    // handed to the child even though it was opened minimised.
    again->showNormal();
    EXPECT_EQ(CRect::FromQRect(again->geometry()), CRect(30, 40, 330, 240));
    m_app.SetMainFrame(nullptr);
}

TEST_F(PlacementWindows, DialogCornerIsAppliedOnlyInsideTheScreen)
{
    const struct {
        const char* stored;
        bool moved;
    } cases[] = {{"0000 0120", false}, {"0100 0120", true}, {"", false}};
    for (const auto& c : cases) {
        WritePrivateProfileString(QStringLiteral("W"), QStringLiteral("Position"), QLatin1String(c.stored),
                                  m_app.m_pszProfileName);
        QWidget dialog;
        // The start corner differs from the stored 100, 120, so a dialog that was left alone
        // cannot pass for one that was moved.
        dialog.setGeometry(300, 300, 120, 80);
        dialog.show();
        CPersistentDlg persist;
        persist.Init(&dialog, QStringLiteral("W"));
        // True means that this first call did its work, not that the dialog moved: it is also
        // returned for the corner 0, 120, which is refused because its left edge is 0. The second
        // call returns false, as with LoadFrameState.
        EXPECT_TRUE(persist.RestorePosition());
        EXPECT_EQ(dialog.frameGeometry().topLeft() == QPoint(100, 120), c.moved) << c.stored;
        EXPECT_FALSE(persist.RestorePosition());
        persist.SavePosition();
        const QPoint corner = dialog.frameGeometry().topLeft();
        // The expected text is built from where the dialog really stands, so it holds for moved
        // and unmoved dialogs alike.
        EXPECT_EQ(Ini("Position"), FormatFields({corner.x(), corner.y()}));
    }
}

} // namespace
