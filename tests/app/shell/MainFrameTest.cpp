// The main frame as the user meets it: menus, toolbars, status bar, command
// ranges routed to the views that serve them, the close rule, the grabber's
// notices and the bar state across restarts.
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/common/TestSupport.h"

#include "app/shell/ColoredStatusBarCtrl.h"
#include "app/shell/ComboBoxToolBar.h"
#include "app/shell/CommandIds.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/Pictures.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"

#include <QAction>
#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>

namespace {

// Runs the real main frame through its command actions and through messages, and checks what comes
// out. Each test begins with Start(); results are read from the frame's own controls, from
// ShellLog(), from the recorders that answer message boxes and file dialogs, and from the ini file
// written on close. A command's enabled and checked state is only as fresh as the last
// UpdateCommandUI(), so Enabled() refreshes before it reads, and checks placed after a change of
// state must go through it or refresh themselves. Exact comparisons of ShellLog() also prove that
// nothing else was logged on the way.
bool Enabled(CMainFrame* frame, UINT id)
{
    frame->UpdateCommandUI();
    return frame->CommandAction(id)->isEnabled();
}

TEST_F(ShellFixture, MenusToolbarsAndStatusBarAreThere)
{
    Start();
    // The menu "Database" shows only over the database window.
    EXPECT_EQ(ShownMenus(Frame()),
              (QStringList{"File", "Measure", "System", "Macro", "Video", "Options", "View", "Window", "Help"}));
    EXPECT_EQ(ShownEntries(Frame(), QStringLiteral("Macro")), (QStringList{"Edit", "Run"}));
    // The image windows' Count is in the Measure menu; it reaches the image
    // view, so it is disabled while no image window is open.
    const QList<QAction*> measure = Frame()->menuBar()->actions().at(1)->menu()->actions();
    // The position 1 used above counts the menu bar's actions, hidden ones included, so a menu
    // inserted before Measure would make this look into the wrong one.
    EXPECT_TRUE(measure.contains(Frame()->CommandAction(ID_IMAGE_COUNT)));
    EXPECT_FALSE(Enabled(Frame(), ID_IMAGE_COUNT));

    auto* standard = qobject_cast<CComboBoxToolBar*>(FindControl(Frame(), IDW_STANDARD_TOOLBAR));
    auto* database = qobject_cast<CToolBar*>(FindControl(Frame(), IDW_DATABASE_TOOLBAR));
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(standard->windowTitle(), QStringLiteral("Standard"));
    EXPECT_EQ(database->windowTitle(), QStringLiteral("DataBase"));
    // The count takes in entries whose id is 0; the picture test below skips those because they
    // carry no command.
    EXPECT_EQ(standard->GetButtonIds().size(), 30u);
    // In a window wide enough, the pictures have their full size.
    Frame()->resize(1600, 1000);
    EXPECT_EQ(standard->iconSize(), QSize(19, 19));
    EXPECT_EQ(database->iconSize(), QSize(32, 32));
    EXPECT_TRUE(standard->isVisible());
    EXPECT_TRUE(database->isHidden());

    auto* status = qobject_cast<CColoredStatusBarCtrl*>(FindControl(Frame(), IDW_STATUS_BAR));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetPaneText(1), QStringLiteral("CAP"));
    EXPECT_EQ(status->GetPaneText(2), QStringLiteral("NUM"));
    EXPECT_EQ(status->GetPaneText(3), QStringLiteral("SCRL"));

    // The look at start, for a person to check.
    const QString shot = testsupport::OutputFolder() + QStringLiteral("/main-window.png");
    Frame()->resize(1100, 700);
    EXPECT_TRUE(Frame()->grab().save(shot));

    // View > Database Toolbar shows it and checks the item.
    Frame()->CommandAction(ID_VIEW_DATABASE_TOOLBAR)->trigger();
    // isHidden() tells only the bar's own state and does not depend on whether the windows around
    // it are on screen.
    EXPECT_FALSE(database->isHidden());
    EXPECT_TRUE(Frame()->CommandAction(ID_VIEW_DATABASE_TOOLBAR)->isChecked());

}

// Whether a picture holds colour, or only greys.
bool Coloured(const QImage& image)
{
    // Stops at the first coloured pixel. An empty picture never enters the loops and counts as not
    // coloured, so callers must check separately that there is a picture at all.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Nearly transparent pixels are ignored, as their colour is hardly seen. Saturation
            // runs from 0 to 255 and is 0 for a pure grey: RGB 200,150,150 gives about 64 and
            // counts as coloured, 200,160,160 gives 51 and does not.
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 64 && c.hsvSaturation() > 60)
                return true;
        }
    return false;
}

TEST_F(ShellFixture, ToolbarButtonsShowTheirPicturesAndGreyThemWhenDisabled)
{
    Start();
    // The database window's Morphology Images button has its picture too.
    EXPECT_FALSE(CommandPicture(ID_MORPHOLOGY_IMAGES).isNull());
    // Both bars are walked although the database bar is hidden, since its buttons and their
    // actions exist all the same.
    for (UINT barId : {UINT(IDW_STANDARD_TOOLBAR), UINT(IDW_DATABASE_TOOLBAR)}) {
        auto* bar = qobject_cast<CToolBar*>(FindControl(Frame(), barId));
        ASSERT_NE(bar, nullptr);
        for (UINT id : bar->GetButtonIds()) {
            if (id == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "command " << id);
            const QIcon picture = CommandPicture(id);
            // Must stop the test here: two missing pictures would compare equal further down and
            // hide the fault.
            ASSERT_FALSE(picture.isNull()) << "no picture";
            QAction* action = Frame()->CommandAction(id);
            const QSize size = bar->iconSize();
            // Both icons are rendered at the bar's own size, so the same scaling applies to each
            // side of the comparison.
            EXPECT_EQ(action->icon().pixmap(size).toImage(), picture.pixmap(size).toImage());
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << "a picture, not a text tile";
            EXPECT_TRUE(Coloured(picture.pixmap(size).toImage()));
            // Asks the icon for its disabled rendering directly, so the check does not depend on
            // whether the command is enabled at the moment.
            EXPECT_FALSE(Coloured(action->icon().pixmap(size, QIcon::Disabled).toImage())) << "disabled is grey";
        }
    }
    // A disabled button is drawn grey: Delete Track without a tracking view.
    auto* bar = qobject_cast<CToolBar*>(FindControl(Frame(), IDW_STANDARD_TOOLBAR));
    // Also refreshes the command state, so that the button grabbed below is drawn as disabled.
    ASSERT_FALSE(Enabled(Frame(), ID_TRACKS_DELETE));
    QWidget* button = bar->widgetForAction(Frame()->CommandAction(ID_TRACKS_DELETE));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(Coloured(button->grab().toImage()));
}

TEST_F(ShellFixture, EveryWindowCarriesTheProgramIcon)
{
    Start();
    // Icons cannot be compared with each other, so each one is rendered at 32 pixels and the
    // images are compared.
    const QImage program = ProgramIcon().pixmap(32).toImage();
    EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage(), program);
    EXPECT_EQ(Frame()->windowIcon().pixmap(32).toImage(), program);
    // A child window and a dialog of the program.
    CDocument* doc = m_app->m_pTrackingTemplate->OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    CView* view = doc->GetFirstView();
    ASSERT_NE(view, nullptr);
    QWidget* child = view->GetParentFrame();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowIcon().pixmap(32).toImage(), program);
    // The dialog is given no icon and is never shown; what it reports comes from its parent or the
    // application.
    QDialog dialog(Frame());
    EXPECT_EQ(dialog.windowIcon().pixmap(32).toImage(), program);
}

TEST_F(ShellFixture, CommandRangesWithoutTheirDocumentsAreEnabledOrDisabledAsFixed)
{
    Start();
    const struct {
        UINT id;
        bool enabled;
    } cases[] = {
        {ID_TRACKING_START, true},     {ID_TRACKING_INFO, true},      // left as they are
        {ID_TRACKS_ALL, false},        {ID_TRACKS_PROPERTIES, false}, // disabled without a tracking view
        {ID_TRACKS_ADD_FILE, false},   {ID_EXPORT_IGOR, false},
        {ID_SPERMIOGRAM_DATA, false},  {ID_PATIENT_DATA, false},      // no database document
        {ID_RECORD_FIRST, false},      {ID_SAMPLE_START, false},
        {ID_FILE_NEW, false},          {ID_EXPORT_CSV, false},        // no tracking form, no data view
        {ID_THRESHOLDS, false},        {ID_ROI_RECTANGLE, false},     // no image view to open them on
        {ID_CLASSES, false},           {ID_TRACKING_OPTIONS, false},
        {ID_IMAGE_INTEGRATION, false}, {ID_VIEW_CIRCULAR, false},     {ID_VIEW_DIRECT, false},
        {ID_INIT_VIDEO, false},        {ID_OPEN_DATABASE, true},      // no tracking form, no database document
        {ID_MACRO_EDIT, true},         {ID_FILE_OPEN, true},          {ID_APP_EXIT, true},
    };
    // A failed case does not end the loop, so one run names the id of each command in the wrong
    // state.
    for (const auto& c : cases)
        EXPECT_EQ(Enabled(Frame(), c.id), c.enabled) << c.id;
}

TEST_F(ShellFixture, TrackingCommandsReachTheTrackingView)
{
    Start();
    CDocument* doc = m_app->m_pTrackingTemplate->OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(Enabled(Frame(), ID_TRACKS_NEXT));
    Frame()->UpdateCommandUI();
    // Holds right after opening, before any track command was chosen: showing all tracks is the
    // starting state.
    EXPECT_TRUE(Frame()->CommandAction(ID_TRACKS_ALL)->isChecked());
    Frame()->CommandAction(ID_TRACKS_NEXT)->trigger();
    // A single entry means that the trigger reached the view once and that the refreshes before it
    // sent no command.
    EXPECT_EQ(ShellLog(), QStringList{QStringLiteral("tracking view:45032")});

    // The chart switches are enabled once the tracking view is there.
    EXPECT_TRUE(Enabled(Frame(), ID_VIEW_CIRCULAR));
}

TEST_F(ShellFixture, DatabaseFormCommandsFollowTheFormMode)
{
    Start();
    auto* db = dynamic_cast<CTestDatabaseDoc*>(m_app->m_pDatabaseTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(db, nullptr);
    // The commands below depend on the document the application finds, so it has to be the very
    // one whose fields the test changes.
    ASSERT_EQ(m_app->GetDatabaseDocument(), db);
    QAction* morphology = Frame()->CommandAction(ID_MORPHOLOGY_IMAGES); // no menu item of its own
    // The mode decides which form command carries the check mark: 0 checks Patient Data, 2 checks
    // Morphology Images. The frame takes up the change at the next refresh.
    db->m_formMode = 0;
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Frame()->CommandAction(ID_PATIENT_DATA)->isChecked());
    EXPECT_FALSE(Frame()->CommandAction(ID_SPERMIOGRAM_DATA)->isChecked());
    db->m_formMode = 2;
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(morphology->isChecked());
    // The form mode is still 2 here, so it is the tracking run alone that disables the command.
    db->m_trackingRun = true;
    EXPECT_FALSE(Enabled(Frame(), ID_MORPHOLOGY_IMAGES));
}

TEST_F(ShellFixture, CloseIsRefusedWhileAMeasurementRuns)
{
    Start();
    Frame()->m_bMeasurementRunning = TRUE;
    Frame()->close();
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Measurement still runs - Please stop it first"));
    // A refused close must leave no trace: the placement is written only when the window really
    // closes.
    EXPECT_TRUE(GetPrivateProfileString(QStringLiteral("MainFrame"), QStringLiteral("Rect"), {}, IniPath()).isEmpty());

    Frame()->m_bMeasurementRunning = FALSE;
    m_grabber.m_snapshotMode = false; // live video runs
    Frame()->close();
    EXPECT_FALSE(Frame()->isVisible());
    // The grabber is stopped by the close that succeeds; the refused one before it logged nothing.
    EXPECT_EQ(ShellLog(), QStringList{QStringLiteral("grabber:snapshot 0")});
    // The test never resized or restored the frame, so it is stored as maximized, just as it
    // started.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("MainFrame"), QStringLiteral("max"), {}, IniPath()), QStringLiteral("1"));
    EXPECT_FALSE(GetPrivateProfileString(QStringLiteral("General04"), QStringLiteral("BarState"), {}, IniPath()).isEmpty());
}

TEST_F(ShellFixture, RestartKeepsPlacementAndToolbarStateButHidesTheDatabaseBar)
{
    Start();
    // The frame starts maximized; it has to be restored first for the geometry set next to be its
    // normal placement.
    Frame()->showNormal();
    Frame()->setGeometry(40, 60, 900, 640);
    Frame()->GetStandardToolBar()->hide();
    // Shown on purpose before the stop, so that finding it hidden after the restart proves the
    // rule and not merely a remembered state.
    Frame()->ShowDatabaseToolbar(TRUE);
    Stop();
    // Stored as left, top, right, bottom, not as a size: 40 + 900 = 940 and 60 + 640 = 700, each
    // padded to four digits.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("MainFrame"), QStringLiteral("Rect"), {}, IniPath()),
              QStringLiteral("0040 0060 0940 0700"));

    Start();
    EXPECT_FALSE(Frame()->isMaximized());
    EXPECT_EQ(Frame()->size(), QSize(900, 640));
    EXPECT_TRUE(Frame()->GetStandardToolBar()->isHidden());
    EXPECT_TRUE(Frame()->GetDatabaseToolBar()->isHidden());
}

TEST_F(ShellFixture, GrabberNoticesAreHandledByTheMainFrame)
{
    Start();
    CDocument* doc = m_app->m_pTrackingTemplate->OpenDocumentFile(QString());
    ASSERT_NE(doc, nullptr);
    // Registering the same string again yields the same message number, so the name has to match
    // the one the frame listens for, letter for letter.
    const UINT msg = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    QStringList heard;
    // Bound to the view, not the frame: it records what the frame passes on.
    BindMessage(doc->GetFirstView(), msg, [&heard](WPARAM code, LPARAM arg) -> LRESULT {
        heard << QStringLiteral("%1/%2").arg(code).arg(arg);
        return 0;
    });

    {
        QString text = QStringLiteral("25 fps");
        SendMessageToMainWindow(msg, GRABBIX_STATUS_TEXT, reinterpret_cast<LPARAM>(&text));
    } // the frame keeps its own copy
    EXPECT_EQ(Frame()->GetLastStatusText(), QStringLiteral("25 fps"));
    EXPECT_TRUE(Frame()->GetStatusBar()->IsPaneOwnerDraw(0));

    SendMessageToMainWindow(msg, GRABBIX_SOURCE_READY, 9);
    m_grabber.m_snapshotMode = false; // live: a channel change starts nothing
    SendMessageToMainWindow(msg, GRABBIX_CHANNEL_CHANGED, 2);
    m_grabber.m_snapshotMode = true; // frozen: continuous grabbing starts
    SendMessageToMainWindow(msg, GRABBIX_CHANNEL_CHANGED, 3);
    // Snapshot mode is still on from the step before, so only the playback flag can hold back the
    // live start.
    m_grabber.m_playback = true; // playing a file: nothing
    SendMessageToMainWindow(msg, GRABBIX_CHANNEL_CHANGED, 4);
    SendMessageToMainWindow(msg, GRABBIX_PLAYBACK_STOPPED, 0);
    SendMessageToMainWindow(msg, 99, 0);

    // Channel changes are passed on in all three grabber states; the stopped playback and the
    // unknown code 99 are not.
    EXPECT_EQ(heard, (QStringList{"4/9", "21/2", "21/3", "21/4"}));
    // Of the three channel changes only the frozen one, with argument 3, starts live video.
    EXPECT_EQ(ShellLog(), (QStringList{"app:live video", "tracking view:45011"}));
}

TEST_F(ShellFixture, SequenceWindowIsOpenedOnceAndForgottenWhenItCloses)
{
    Start();
    // No factory is set yet, so there is nothing to create the window with and the user gets a
    // message.
    Frame()->OpenSequenceControl();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Cannot create window"));

    int made = 0;
    // Lives on the stack and belongs to the test; the frame may only keep a pointer to it and must
    // not delete it.
    QWidget window;
    Frame()->SetSequenceControlFactory([&](CMainFrame*) {
        ++made;
        return &window;
    });
    Frame()->OpenSequenceControl();
    Frame()->OpenSequenceControl();
    EXPECT_EQ(made, 1);
    // The window's address goes along as the argument. The window is not really closed; the
    // message alone makes the frame drop its pointer.
    SendMessageToMainWindow(WM_USER + 5, 0, reinterpret_cast<LPARAM>(&window));
    EXPECT_EQ(Frame()->GetSequenceControl(), nullptr);
}

} // namespace

TEST_F(ShellFixture, PrintSetupKeepsTheChosenOrientationForPrinting)
{
    Start();
    ASSERT_TRUE(Enabled(Frame(), ID_FILE_PRINT_SETUP));
    bool dialogShown = false;
    // Queued before the command is triggered, because the trigger does not return while the modal
    // dialog is open; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogShown = true;
        // The button is found by the object name it has in Qt's page setup dialog, not by its
        // text, which may be translated.
        for (QRadioButton* button : dialog->findChildren<QRadioButton*>())
            if (button->objectName() == QStringLiteral("landscape"))
                button->click();
        dialog->accept();
    });
    Frame()->CommandAction(ID_FILE_PRINT_SETUP)->trigger();
    // Without this, a dialog that never opened would show up only as a wrong orientation.
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(m_app->GetPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
    Stop();
}

TEST_F(ShellFixture, FileOpenAsksThroughTheFileDialogLayer)
{
    Start();
    ASSERT_NE(Frame()->FindCommandAction(ID_FILE_PRINT_PREVIEW), nullptr);
    // Cancel opens nothing; the program's templates offer their file types.
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    Frame()->CommandAction(ID_FILE_OPEN)->trigger();
    // Has to stop the test when it fails, since front() on an empty list below would be undefined.
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    const FileDialogRequest& asked = CommonDialogRecorder::Instance().FileRequests().front();
    EXPECT_TRUE(asked.open);
    EXPECT_GT(FileDialogNameFilters(asked.filter).size(), 1);
    // The cancelled dialog must not leave an empty child window behind.
    EXPECT_EQ(Frame()->MDIGetActive(), nullptr);
    Stop();
}
