// The main frame's menu bar, toolbar buttons, icons and accelerator table.
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"

#include <QAction>
#include <QMenu>

namespace {

// Declares the main window's commands as tables and builds the menu bar from them, with the
// command id as the key that ties menus, toolbars and keys together. BuildMenuBar passes rows of
// Item through AddItems to the frame, which makes the menu entries. The two toolbar functions and
// AcceleratorTable only return constant lists of ids for a caller to bind. DescribeToolbarCommands
// then fills in texts and tooltips on the frame's actions; it recognises commands with a menu item
// by their text, so it expects the menus to be built first.
struct Item {
    UINT id;         // 0: separator
    // The ampersand marks the letter for keyboard access, and what follows a tab is shown as a key
    // hint. The hint binds nothing here: Ctrl+N works through its row in AcceleratorTable, so a
    // changed key has to be changed in both places. Separators leave this null.
    const char* text;
    // Rows may leave this out, as ID_CALIBRATION does. A newline inside follows the MFC convention
    // of status bar text first, short tooltip second; the string is handed on unsplit.
    const char* prompt = nullptr;
};

// Appends to the end of the menu in row order, so several calls for one menu continue where the
// last one stopped. The strings are copied into QString during the call, and neither the list nor
// its rows are kept.
void AddItems(CMainFrame& frame, QMenu* menu, std::initializer_list<Item> items)
{
    // The id is tested before the text is touched, because separator rows carry a null text. A
    // missing prompt becomes an empty string.
    for (const Item& item : items) {
        if (item.id == 0)
            menu->addSeparator();
        else
            frame.AddMenuItem(menu, item.id, QString::fromUtf8(item.text),
                              item.prompt ? QString::fromUtf8(item.prompt) : QString());
    }
}

// The commands with a toolbar picture and their short texts.
struct ToolInfo {
    UINT id;
    // Serves as the tooltip, and also as the action's text when the command has no menu item, so
    // it is written without an ampersand or key hint.
    const char* text;
};

// Holds exactly the commands that the two toolbar lists name, 23 for the standard bar and 16 for
// the database bar. A button added there needs a row here too, or DescribeToolbarCommands passes
// it over and gives it neither text nor tooltip.
const ToolInfo kToolInfo[] = {
    {ID_FILE_NEW, "New"},
    {ID_FILE_OPEN, "Open"},
    {ID_FILE_SAVE, "Save"},
    {ID_EDIT_CUT, "Cut"},
    {ID_EDIT_COPY, "Copy"},
    {ID_EDIT_PASTE, "Paste"},
    {ID_START_MEASUREMENT, "Start Measurement"},
    {ID_INIT_VIDEO, "Init Video"},
    {ID_SNAPSHOT, "Snapshot"},
    {ID_LIVE_VIDEO, "Continuous grabbing"},
    {ID_RECORD_VIDEO, "Record Sequence"},
    {ID_TRACKS_ALL, "All Tracks"},
    {ID_TRACKS_PREV, "Previous Track"},
    {ID_TRACKS_NEXT, "Next Track"},
    {ID_TRACKS_DELETE, "Delete Track"},
    {ID_ROI_RECTANGLE, "Rectangle region"},
    {ID_ROI_PARALLELOGRAM, "Parallelogram region"},
    {ID_ROI_ELLIPSE, "Ellipse region"},
    {ID_ROI_FREEHAND, "Freehand region"},
    {ID_ROI_DELETE, "Delete region"},
    {ID_FILE_PRINT, "Print"},
    {ID_HELP, "Help"},
    {ID_HELP_FINDER, "Help Finder"},
    {ID_SAMPLE_START, "Start"},
    {ID_WHO_THRESHOLDS, "WHO Thresholds"},
    {ID_OPEN_DATABASE, "Open Database"},
    {ID_RECORD_FIRST, "First Record"},
    {ID_RECORD_PREV, "Previous Record"},
    {ID_RECORD_NEXT, "Next Record"},
    {ID_RECORD_LAST, "Last Record"},
    {ID_ADD_RECORD, "Add Record"},
    {ID_DELETE_RECORD, "Delete Record"},
    {ID_PATIENT_DATA, "Patient Data"},
    {ID_SPERMIOGRAM_INFO, "Spermiogram Info"},
    {ID_SPERMIOGRAM_DATA, "Spermiogram Data"},
    {ID_MORPHOLOGY_IMAGES, "Morphology Images"},
    {ID_NATIVE_SAMPLE, "Native Sample"},
    {ID_PROCESSED_SAMPLE, "Processed Sample"},
    {ID_PRINT_REPORT, "Print Report"},
};

} // namespace

namespace mainframe {

// Menus appear in the order they are added. The ten titles use ten different access letters, which
// is why Macro takes its A and View its I: M and V already belong to Measure and Video. A new
// title should take a free letter, or Alt with that letter becomes ambiguous.
void BuildMenuBar(CMainFrame& frame)
{
    QMenu* file = frame.AddMenu(QStringLiteral("&File"));
    // The File menu is filled in two calls, because the Export submenu has to land between them.
    // This call ends with a separator and the later one begins with one, so Export stands in a
    // group of its own.
    AddItems(frame, file,
             {{ID_FILE_NEW, "&New\tCtrl+N", "Create a new document\nNew"},
              {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document\nOpen"},
              {ID_OPEN_DATABASE, "Open &Database", "Open the sample database\nOpen Database"},
              {ID_FILE_CLOSE, "&Close", "Close the active document\nClose"},
              {ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document\nSave"},
              {ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name\nSave As"},
              {0, nullptr}});
    QMenu* exportMenu = frame.AddSubMenu(file, QStringLiteral("&Export"));
    // ID_EXPORT_EXCEL counts as a macro command: CMainFrame::OnCmdMsg disables it, together with
    // the macro's Edit and Run, while a macro is running.
    AddItems(frame, exportMenu,
             {{ID_EXPORT_ASCII, "&ASCII File", "Export Daten in ASCII Format"},
              {ID_EXPORT_CSV, "&CSV File", "Export data as CSV file"},
              {ID_EXPORT_EXCEL, "&Excel", "Export data to Excel"},
              {ID_EXPORT_IGOR, "&Igor Packed File", "Export the first track as an IGOR packed file"}});
    AddItems(frame, file,
             {{0, nullptr},
              {ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active document\nPrint"},
              {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display full pages\nPrint Preview"},
              {ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options\nPrint Setup"},
              {0, nullptr},
              {ID_FILE_MRU_FILE1, "Recent File"},
              {ID_FILE_MRU_FILE1 + 1, ""},
              {ID_FILE_MRU_FILE1 + 2, ""},
              {ID_FILE_MRU_FILE4, ""},
              {0, nullptr},
              {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents\nExit"}});
    // Four places are reserved for recent files, matching the four that COrvanApp::InitInstance
    // loads. The last three have no text yet and are hidden; the first stays visible with its
    // placeholder text. The loop must follow the AddItems call, since the action it finds is used
    // without a null check, and the four ids must be consecutive, or it would ask for an id that
    // has no item.
    for (UINT id = ID_FILE_MRU_FILE1 + 1; id <= ID_FILE_MRU_FILE4; ++id)
        frame.FindCommandAction(id)->setVisible(false);

    QMenu* measure = frame.AddMenu(QStringLiteral("&Measure"));
    AddItems(frame, measure,
             {{ID_START_MEASUREMENT, "&New", "Start Measurement"},
              {ID_IMAGE_COUNT, "C&ount", "Start a count measurement\nCount"},
              {0, nullptr},
              {ID_TRACKING_START, "&Start", "Start tracking\nStart"},
              {ID_TRACKING_STOP, "Sto&p", "Stop tracking\nStop"},
              {0, nullptr},
              {ID_TRACKING_CONTOUR, "&Contour Tracking"},
              {ID_TRACKING_SHAPE, "S&hape Tracking"},
              {ID_TRACKING_SCAN, "Contour (Scan) Tracking"},
              {ID_TRACKING_BEE, "Bee Tracking"},
              {ID_TRACKING_MANUAL, "&Manual Mode"},
              {0, nullptr},
              {ID_TRACKING_FOL_OPTIONS, "Optio&ns"},
              {ID_TRACKING_EXT_OPTIONS, "&Extended Options"},
              {ID_TRACKING_INFO, "&Info"}});
    QMenu* tracks = frame.AddSubMenu(measure, QStringLiteral("&Tracks"));
    // The arrow key hints match the bare Left and Right rows of AcceleratorTable.
    AddItems(frame, tracks,
             {{ID_TRACKS_ALL, "&All Tracks"},
              {ID_TRACKS_NEXT, "&Next Track\tRight"},
              {ID_TRACKS_PREV, "&Previous Track\tLeft"},
              {ID_TRACKS_DELETE, "&Delete Track"},
              {ID_TRACKS_UNDO_DELETE, "&Undo Delete Track"},
              {0, nullptr},
              {ID_TRACKS_CLASSIFY, "&Classify Tracks"},
              {ID_TRACKS_MERGE, "&Merge Tracks"},
              {ID_TRACKS_FILTER, "&Filter Tracks"},
              {ID_TRACKS_PROPERTIES, "&Properties"},
              {0, nullptr},
              {ID_TRACKS_ADD_FILE, "A&dd File", "Add track files to the open one"}});

    // Shown only while the database window is active (CMainFrame::UpdateDatabaseMenu).
    QMenu* database = frame.AddMenu(QStringLiteral("&Database"));
    // The object name is an identifier separate from the visible title, so the title can be
    // reworded without affecting a lookup by name. Code that looks the menu up by name needs this
    // exact spelling.
    database->setObjectName(QStringLiteral("DatabaseMenu"));
    AddItems(frame, database,
             {{ID_SHOW_TABLE, "Show &Table", "Show Table"},
              {ID_CLEAN_DATABASE, "&Clean", "Clean Database"}});

    QMenu* system = frame.AddMenu(QStringLiteral("&System"));
    AddItems(frame, system, {{ID_SYSTEM_OPTIONS, "&Options...", "System options"}});

    // The Esc hint on this menu's Stop item has no row of its own in AcceleratorTable, where
    // Escape belongs to ID_ESCAPE. During a run, CMacroEscapeFilter sees the key press and stops
    // the macro.
    QMenu* macro = frame.AddMenu(QStringLiteral("M&acro"));
    AddItems(frame, macro, {{ID_MACRO_EDIT, "&Edit", "Edit the macro"}, {ID_MACRO_RUN, "&Run", "Run the macro"}});

    // Shown only while a macro runs.
    frame.AddMenuItem(macro, ID_MACRO_STOP, QStringLiteral("&Stop\tEsc"), QStringLiteral("Stop the running macro"))
        ->setVisible(false);

    QMenu* video = frame.AddMenu(QStringLiteral("&Video"));
    AddItems(frame, video,
             {{ID_INIT_VIDEO, "&Init Video", "Initialize video\nInit Video"},
              {ID_VIDEO_OPTIONS, "&Options", "Video options"},
              {0, nullptr},
              {ID_SNAPSHOT, "&Snapshot", "Take one frame\nSnapshot"},
              {ID_LIVE_VIDEO, "&Continuous grabbing", "Live video\nContinuous grabbing"},
              {ID_RECORD_VIDEO, "&Record Sequence", "Record a video sequence\nRecord Sequence"},
              {0, nullptr},
              {ID_IMAGE_INTEGRATION, "Image &Integration", "Video image integration"}});

    QMenu* options = frame.AddMenu(QStringLiteral("&Options"));
    // The closing separator sets the plain commands apart from the two submenus, Regions and Image
    // Filters, that are appended next.
    AddItems(frame, options,
             {{ID_THRESHOLDS, "&Thresholds", "Set Gray/Color Thresholds"},
              {ID_FORM_PARAMETERS, "&Form parameters", "Set object features and filters for matching objects"},
              {ID_CALIBRATION, "&Calibration"},
              {ID_CHECK_ILLUMINATION, "Check &Illumination", "Setup Illumination"},
              {ID_CLASSES, "C&lasses"},
              {ID_AUTO_THRESHOLDS, "&Auto Thresholds", "Set Gray/Color Thresholds automatically"},
              {ID_TRACKING_OPTIONS, "Tracking &Options"},
              {0, nullptr}});
    QMenu* regions = frame.AddSubMenu(options, QStringLiteral("&Regions"));
    AddItems(frame, regions,
             {{ID_ROI_RECTANGLE, "&Rectangle", "Create rectangle ROI\nRectangle region"},
              {ID_ROI_PARALLELOGRAM, "&Parallelogram", "Create a parallelogram ROI\nParallelogram region"},
              {ID_ROI_ELLIPSE, "&Ellipse", "Create a elliptical ROI\nEllipse region"},
              {ID_ROI_FREEHAND, "&Freehand", "Create a freehand ROI\nFreehand region"},
              {ID_ROI_DELETE, "&Delete", "Delete the active ROI\nDelete region"}});
    QMenu* filters = frame.AddSubMenu(options, QStringLiteral("&Image Filters"));
    AddItems(frame, filters,
             {{ID_FILTER_SOFTEN, "&Soften", "Soften"},
              {ID_FILTER_SHARPEN, "S&harpen", "Sharpen"},
              {ID_FILTER_MEDIAN, "&Median", "Median"},
              {ID_FILTER_DILATE, "&Dilate", "Dilate"},
              {ID_FILTER_ERODE, "&Erode", "Erode"},
              {ID_FILTER_INVERSE, "&Inverse", "Inverse"},
              {ID_FILTER_DEINTERLACE, "De&interlace", "Remove horizontal interlace stripes"},
              {ID_FILTER_HEADS, "&Head extraction", "Head extraction"},
              {0, nullptr},
              {ID_FILTER_SETTINGS, "Filter Se&ttings...", "Filter settings kernel and iteration"}});

    QMenu* view = frame.AddMenu(QStringLiteral("V&iew"));
    AddItems(frame, view,
             {{ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar"},
              {ID_VIEW_DATABASE_TOOLBAR, "&Database Toolbar", "Show or hide the database toolbar"},
              {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle StatusBar"},
              {0, nullptr},
              {ID_VIEW_DIRECT, "&Direct View (1:1)", "Show direct view"},
              {ID_VIEW_RULERS, "&Rulers", "Shows rulers"},
              {ID_VIEW_ZOOM, "&Zoom", "Zoom"},
              {ID_VIEW_HISTOGRAM, "&Histogram", "Shows a histogram"},
              {0, nullptr},
              {ID_VIEW_TABLE, "S&how Table"},
              {ID_VIEW_CIRCULAR, "&Circular"},
              {ID_VIEW_SPEED, "Show &Speed"},
              {ID_VIEW_TABLE_STOPS, "Sh&ow Table Stops"}});

    QMenu* window = frame.AddMenu(QStringLiteral("&Window"));
    frame.SetWindowMenu(window);
    AddItems(frame, window,
             {{ID_WINDOW_CASCADE, "&Cascade", "Arrange windows so they overlap\nCascade Windows"},
              {ID_WINDOW_TILE_HORZ, "&Tile", "Arrange windows as non-overlapping tiles\nTile Windows"},
              {ID_WINDOW_ARRANGE, "&Arrange Icons", "Arrange icons at the bottom of the window\nArrange Icons"}});

    QMenu* help = frame.AddMenu(QStringLiteral("&Help"));
    AddItems(frame, help,
             {{ID_HELP_FINDER, "&Help Topics", "List Help topics\nHelp Topics"},
              {0, nullptr},
              {ID_APP_ABOUT, "&About Torvex...", "Display program information\nAbout"}});
}

// Gives the buttons from left to right. A 0 marks a break between groups and is no command, so a
// caller must test for it before asking the frame for an action. The list is built on the first
// call and lives until the program ends, so the reference may be kept.
const std::vector<UINT>& StandardToolbarButtons()
{
    static const std::vector<UINT> ids{
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
        ID_START_MEASUREMENT, 0, ID_INIT_VIDEO, ID_SNAPSHOT, ID_LIVE_VIDEO, 0, ID_RECORD_VIDEO, 0,
        ID_TRACKS_ALL, ID_TRACKS_PREV, ID_TRACKS_NEXT, ID_TRACKS_DELETE, 0, ID_ROI_RECTANGLE,
        ID_ROI_PARALLELOGRAM, ID_ROI_ELLIPSE, ID_ROI_FREEHAND, ID_ROI_DELETE, 0, ID_FILE_PRINT, ID_HELP,
        ID_HELP_FINDER};
    return ids;
}

const std::vector<UINT>& DatabaseToolbarButtons()
{
    // The same convention as in the standard list: 0 separates groups, here for instance the first
    // and previous record buttons from next and last.
    static const std::vector<UINT> ids{
        ID_SAMPLE_START, ID_WHO_THRESHOLDS, 0, ID_OPEN_DATABASE, ID_RECORD_FIRST, ID_RECORD_PREV, 0,
        ID_RECORD_NEXT, ID_RECORD_LAST, 0, ID_ADD_RECORD, ID_DELETE_RECORD, 0, ID_PATIENT_DATA,
        ID_SPERMIOGRAM_INFO, ID_SPERMIOGRAM_DATA, ID_MORPHOLOGY_IMAGES, 0, ID_NATIVE_SAMPLE, ID_PROCESSED_SAMPLE, ID_PRINT_REPORT};
    return ids;
}

// Changes the action the frame holds for a command, so a menu entry that uses the same action is
// affected too. That is why an existing menu text is left alone and only the tooltip is set in
// every case.
void DescribeToolbarCommands(CMainFrame& frame)
{
    for (const ToolInfo& info : kToolInfo) {
        // An action whose text is still its own id in digits is taken to have no menu item: for an
        // id of 500 that would be "500". So ID_EDIT_CUT, which is in no menu, becomes "Cut", while
        // ID_FILE_NEW keeps its menu text with access letter and key hint.
        QAction* action = frame.CommandAction(info.id);
        // Commands that have a menu item keep its text.
        if (action->text() == QString::number(info.id))
            action->setText(QString::fromUtf8(info.text));
        // Left to itself, Qt derives a tooltip from the action's text. ID_FILE_NEW and
        // ID_START_MEASUREMENT are both called New in their menus, so without this line their
        // buttons could not be told apart by tooltip.
        action->setToolTip(QString::fromUtf8(info.text));
    }
}

// Pairs run from key to command because a command may have several keys: Copy, Paste and Undo have
// two each. Every key sequence occurs once, and a new row must keep it so, since Qt treats a
// sequence bound twice in the same context as ambiguous.
const std::vector<std::pair<QKeySequence, UINT>>& AcceleratorTable()
{
    // Escape, Left and Right stand without a modifier, and text fields and lists use these keys as
    // well, so whoever binds the table has to consider which window has the focus. Some commands,
    // such as ID_EDIT_UNDO and ID_LOAD_MULTI_IMAGES, have no item in the menu bar built above, so
    // removing their rows takes away their keyboard access with no menu entry to fall back on.
    static const std::vector<std::pair<QKeySequence, UINT>> table{
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
        {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_L), ID_LOAD_MULTI_IMAGES},
        {QKeySequence(Qt::Key_Escape), ID_ESCAPE},
        {QKeySequence(Qt::Key_F1), ID_HELP},
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP},
        {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
        {QKeySequence(Qt::Key_Left), ID_TRACKS_PREV},
        {QKeySequence(Qt::Key_Right), ID_TRACKS_NEXT},
    };
    return table;
}

} // namespace mainframe
