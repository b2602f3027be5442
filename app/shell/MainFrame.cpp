#include "app/shell/MainFrame.h"

#include "app/shell/ColoredStatusBarCtrl.h"
#include "app/shell/ComboBoxToolBar.h"
#include "app/shell/CommandIds.h"
#include "app/shell/OrvanApp.h"
#include "analysis/linedata/windows/LineDataDoc.h"
#include "analysis/linedata/windows/LineDataView.h"
#include "data/windows/GridView2.h"
#include "platform/framework/ShellSeams.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "script/ScriptEngine.h"
#include "script/ScriptMessages.h"

#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

UINT CMainFrame::s_nMsgGrabbixToApp = 0;
UINT CMainFrame::s_nMsgDeleteDocument = 0;
UINT CMainFrame::s_nMsgRunMacro = 0;
UINT CMainFrame::s_nMsgFilterChanged = 0;

namespace {
std::function<void(CMainFrame*)>& SplashStarter()
{
    static std::function<void(CMainFrame*)> start;
    return start;
}

const QString kBarStateSection = QStringLiteral("General04");
} // namespace

void CMainFrame::SetSplashStarter(std::function<void(CMainFrame*)> start)
{
    SplashStarter() = std::move(start);
}

CMainFrame::CMainFrame()
{
    setObjectName(QStringLiteral("MainFrame"));
    BuildCommandMap();
}

CMainFrame::~CMainFrame() = default;

COrvanApp* CMainFrame::App() const
{
    return GetOrvanApp();
}

int CMainFrame::OnCreate()
{
    // 1. The splash screen runs beside the rest of start-up.
    if (SplashStarter())
        SplashStarter()(this);

    // 3. Toolbars and status bar.
    m_wndToolBar = new CComboBoxToolBar(this);
    m_wndDBToolBar = new CToolBar(this);
    m_wndStatusBar = new CColoredStatusBarCtrl(this);
    BuildMenus();
    mainframe::DescribeToolbarCommands(*this);
    if (!m_wndToolBar->Create(this, IDW_STANDARD_TOOLBAR) ||
        !m_wndToolBar->SetButtons(mainframe::StandardToolbarButtons(), QSize(19, 19)) ||
        !m_wndDBToolBar->Create(this, IDW_DATABASE_TOOLBAR) ||
        !m_wndDBToolBar->SetButtons(mainframe::DatabaseToolbarButtons(), QSize(32, 32)))
        return -1;
    SetControlId(m_wndStatusBar, IDW_STATUS_BAR);
    if (!m_wndStatusBar->SetIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}))
        return -1;
    setStatusBar(m_wndStatusBar);
    // The lock-key state cannot be asked for here; the indicators stay grey.
    for (int pane = 1; pane < m_wndStatusBar->GetCount(); ++pane)
        m_wndStatusBar->SetPaneEnabled(pane, false);

    // 4. Docking at any side, both bars at the top.
    for (CToolBar* bar : {static_cast<CToolBar*>(m_wndToolBar), m_wndDBToolBar}) {
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setMovable(true);
        bar->setFloatable(true);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The DataBase bar's large buttons get a row of their own: beside
        // the Standard bar they would not fit a 1280-pixel window at larger
        // fonts, and the last (Print Report) would hide behind "»".
        if (bar == m_wndDBToolBar)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
    }
    m_wndToolBar->SetWindowText(QStringLiteral("Standard"));
    m_wndDBToolBar->SetWindowText(QStringLiteral("DataBase"));
    LoadAccelTable(mainframe::AcceleratorTable());

    // 5. Bar state as the user left it.
    LoadBarState(kBarStateSection);

    // 6. Registered messages.
    BindMessages();

    // 7. The DataBase toolbar always starts hidden; the sample database shows it.
    ShowControlBar(m_wndDBToolBar, FALSE, FALSE);
    return 0;
}

void CMainFrame::BuildMenus()
{
    mainframe::BuildMenuBar(*this);
    m_pDatabaseMenu = menuBar()->findChild<QMenu*>(QStringLiteral("DatabaseMenu"));
    UpdateDatabaseMenu();
}

bool CMainFrame::IsDatabaseWindowActive() const
{
    CMDIChildWnd* active = MDIGetActive();
    return active && active->isVisible() && dynamic_cast<IDatabaseDocument*>(active->GetActiveDocument());
}

void CMainFrame::UpdateDatabaseMenu()
{
    if (m_pDatabaseMenu)
        m_pDatabaseMenu->menuAction()->setVisible(IsDatabaseWindowActive());
}

void CMainFrame::OnChildActivated(QMdiSubWindow* window)
{
    CMDIFrameWnd::OnChildActivated(window);
    UpdateDatabaseMenu();
}

void CMainFrame::UpdateCommandUI()
{
    UpdateDatabaseMenu();
    DropEndedSourceText();
    CMDIFrameWnd::UpdateCommandUI();
}

void CMainFrame::DropEndedSourceText()
{
    // The grabber's last text (a recording's count, an error) belongs to
    // its source; once the source has ended the message pane is ready again.
    COrvanApp* app = App();
    if (m_strLastStatusText.isEmpty() || !app || app->GetGrabber().IsInit())
        return;
    m_strLastStatusText.clear();
    if (m_wndStatusBar)
        m_wndStatusBar->SetPaneOwnerDraw(0, QString());
}

void CMainFrame::OnUserCommand()
{
    CMDIFrameWnd::OnUserCommand();
    // A finished recording's count stays until the user's next command; a
    // running capture writes its next count at once.
    m_strLastStatusText.clear();
    if (m_wndStatusBar)
        m_wndStatusBar->SetPaneOwnerDraw(0, QString());
}

void CMainFrame::BindMessages()
{
    s_nMsgGrabbixToApp = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    s_nMsgDeleteDocument = RegisterWindowMessage(LoadStringResource(IDS_DELETE_DOCUMENT));
    s_nMsgRunMacro = RegisterWindowMessage(LoadStringResource(IDS_RUNMACRO));
    s_nMsgFilterChanged = RegisterWindowMessage(LoadStringResource(IDS_FILTER_CHANGED));

    BindMessage(this, s_nMsgGrabbixToApp, [this](WPARAM w, LPARAM l) { return OnGrabbixToApp(w, l); });
    BindMessage(this, s_nMsgDeleteDocument, [this](WPARAM w, LPARAM l) { return OnDeleteDocument(w, l); });
    BindMessage(this, s_nMsgRunMacro, [this](WPARAM w, LPARAM l) { return OnRunMacro(w, l); });
    BindMessage(this, wm_ScriptError, [this](WPARAM w, LPARAM l) { return OnScriptError(w, l); });
    BindMessage(this, wm_EditClose, [this](WPARAM w, LPARAM l) { return OnEditClose(w, l); });
    BindMessage(this, s_nMsgFilterChanged, [this](WPARAM, LPARAM l) -> LRESULT {
        if (auto* seq = dynamic_cast<ISequenceControl*>(m_pSeqControl.data()))
            seq->OnFilterChanged(l);
        return 0;
    });
    BindMessage(this, WM_USER + WM_TOOLWINDOW_CLOSED_OFFSET, [this](WPARAM, LPARAM l) -> LRESULT {
        if (m_pSeqControl && reinterpret_cast<QWidget*>(l) == m_pSeqControl.data())
            m_pSeqControl = nullptr;
        return 0;
    });
}

LRESULT CMainFrame::OnGrabbixToApp(WPARAM code, LPARAM argument)
{
    COrvanApp* app = App();
    switch (code) {
    case GRABBIX_STATUS_TEXT: {
        // lParam: the status text (a QString) of the capture library; the
        // frame keeps its own copy until the next one arrives.
        const auto* text = reinterpret_cast<const QString*>(argument);
        m_strLastStatusText = text ? *text : QString();
        m_wndStatusBar->SetPaneOwnerDraw(0, m_strLastStatusText);
        break;
    }
    case GRABBIX_SOURCE_READY: SendMessageToDescendants(this, s_nMsgGrabbixToApp, code, argument); break;
    case GRABBIX_PLAYBACK_STOPPED:
        if (!app)
            break;
        if (CView* view = app->GetTrackingView())
            view->ExecuteCommand(ID_TRACKING_STOP);
        if (IDatabaseDocument* db = app->GetDatabaseDocument()) {
            if (CCmdTarget* results = db->GetResultsForm())
                results->ExecuteCommand(ID_TRACKING_STOP);
        }
        break;
    case GRABBIX_CHANNEL_CHANGED:
        SendMessageToDescendants(this, s_nMsgGrabbixToApp, code, argument);
        if (app && app->GetGrabber().IsSnapshotMode() && !app->GetGrabber().IsPlayback())
            app->ExecuteCommand(ID_LIVE_VIDEO);
        break;
    default: break;
    }
    return 0;
}

LRESULT CMainFrame::OnDeleteDocument(WPARAM wParam, LPARAM lParam)
{
    // The script engine may still hold the dying document: end it first.
    StopScript();
    SendMessageToDescendants(this, s_nMsgDeleteDocument, wParam, lParam);
    return 0;
}

void CMainFrame::BuildCommandMap()
{
    BeginCommandMap();

    OnCommand(ID_MACRO_EDIT, [this] { OnMacroEdit(); });
    OnCommand(ID_MACRO_STOP, [this] { OnMacroStop(); });
    OnUpdateCommandUI(ID_MACRO_STOP, [this](CCmdUI* ui) {
        // The item is there only while a macro runs.
        ui->Enable(m_bMacroRunning);
        if (QAction* stop = FindCommandAction(ID_MACRO_STOP))
            stop->setVisible(m_bMacroRunning);
    });

    OnCommand(ID_VIEW_DATABASE_TOOLBAR, [this] { ShowDatabaseToolbar(m_wndDBToolBar->isHidden()); });
    OnUpdateCommandUI(ID_VIEW_DATABASE_TOOLBAR,
                      [this](CCmdUI* ui) { ui->SetCheck(m_wndDBToolBar && !m_wndDBToolBar->isHidden()); });

    // Database forms: checked by the form mode.
    OnUpdateCommandUIRange(ID_SPERMIOGRAM_DATA, ID_MORPHOLOGY_IMAGES, [this](CCmdUI* ui) {
        IDatabaseDocument* db = App() ? App()->GetDatabaseDocument() : nullptr;
        if (!db || db->IsTrackingRunActive()) {
            ui->Enable(FALSE);
            return;
        }
        static constexpr int modes[] = {1, 0, 2}; // 45301, 45302, 45303
        ui->Enable(TRUE);
        ui->SetCheck(db->GetFormMode() == modes[ui->m_nID - ID_SPERMIOGRAM_DATA] ? 1 : 0);
    });
    const auto toTotalView = [this](UINT id) {
        if (IDatabaseDocument* db = App() ? App()->GetDatabaseDocument() : nullptr)
            ForwardCommand(db->GetTotalView(), id, CN_COMMAND, nullptr);
    };
    OnCommandRange(ID_SPERMIOGRAM_DATA, ID_MORPHOLOGY_IMAGES, toTotalView);
    OnCommand(ID_SPERMIOGRAM_INFO, [toTotalView] { toTotalView(ID_SPERMIOGRAM_INFO); });

    // File > New goes to the tracking form.
    OnUpdateCommandUI(ID_FILE_NEW, [this](CCmdUI* ui) {
        CView* form = App() ? App()->GetTrackingForm() : nullptr;
        if (!form)
            ui->Enable(FALSE);
        else
            form->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
    });
    OnCommand(ID_FILE_NEW, [this] { ForwardCommand(App() ? App()->GetTrackingForm() : nullptr, ID_FILE_NEW, CN_COMMAND, nullptr); });

    // Exports: the active table window, whichever command made it; else the
    // object data of the database's live video, else the active data view.
    const auto exportTarget = [this]() -> CCmdTarget* {
        if (!App())
            return nullptr;
        CView* data = App()->GetActiveDataView();
        if (dynamic_cast<CGridView2*>(data))
            return data;
        if (IDatabaseDocument* db = App()->GetDatabaseDocument()) {
            if (CCmdTarget* liveData = db->GetLiveVideoObjectData())
                return liveData;
        }
        return data;
    };
    OnUpdateCommandUIRange(ID_EXPORT_ASCII, ID_EXPORT_EXCEL, [exportTarget](CCmdUI* ui) {
        if (CCmdTarget* t = exportTarget())
            t->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
        else
            ui->Enable(FALSE);
    });
    OnCommandRange(ID_EXPORT_ASCII, ID_EXPORT_EXCEL,
                   [exportTarget](UINT id) { ForwardCommand(exportTarget(), id, CN_COMMAND, nullptr); });

    // Tracking: without a tracking view Start..Info stay as they are, the
    // track commands are disabled. An active line-data window takes the
    // Measure menu's Start, Stop and Options as its own commands.
    const auto trackingView = [this]() -> CView* { return App() ? App()->GetTrackingView() : nullptr; };
    const auto measureTarget = [this, trackingView](UINT& id) -> CCmdTarget* {
        CMDIChildWnd* child = MDIGetActive();
        if (auto* lineData = child ? dynamic_cast<CLineDataView*>(child->GetActiveView()) : nullptr) {
            for (const auto& [menu, own] : {std::pair{ID_TRACKING_START, UINT(ID_MEASURE_START)},
                                            std::pair{ID_TRACKING_STOP, UINT(ID_MEASURE_STOP)},
                                            std::pair{ID_TRACKING_FOL_OPTIONS, UINT(CLineDataDoc::ID_MEASURE_OPTIONS)}})
                if (id == menu) {
                    id = own;
                    return lineData;
                }
        }
        return trackingView();
    };
    OnUpdateCommandUIRange(ID_TRACKING_START, ID_TRACKING_INFO, [measureTarget](CCmdUI* ui) {
        UINT id = ui->m_nID;
        CCmdTarget* target = measureTarget(id);
        ForwardCommand(target, id, CN_UPDATE_COMMAND_UI, ui);
    });
    OnCommandRange(ID_TRACKING_START, ID_TRACKING_INFO, [measureTarget](UINT id) {
        CCmdTarget* target = measureTarget(id);
        ForwardCommand(target, id, CN_COMMAND, nullptr);
    });
    OnUpdateCommandUIRange(ID_TRACKS_ALL, ID_TRACKS_PROPERTIES, [trackingView](CCmdUI* ui) {
        if (CView* view = trackingView())
            view->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
        else
            ui->Enable(FALSE);
    });
    OnCommandRange(ID_TRACKS_ALL, ID_TRACKS_PROPERTIES,
                   [trackingView](UINT id) { ForwardCommand(trackingView(), id, CN_COMMAND, nullptr); });
    for (const UINT id : {ID_TRACKS_ADD_FILE, ID_EXPORT_IGOR}) {
        OnUpdateCommandUI(id, [trackingView](CCmdUI* ui) {
            if (CView* view = trackingView())
                view->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
            else
                ui->Enable(FALSE);
        });
        OnCommand(id, [trackingView, id] { ForwardCommand(trackingView(), id, CN_COMMAND, nullptr); });
    }

    // Record navigation and sample measurement: the database's active form.
    const auto activeForm = [this]() -> CCmdTarget* {
        IDatabaseDocument* db = App() ? App()->GetDatabaseDocument() : nullptr;
        return db ? db->GetActiveForm() : nullptr;
    };
    const auto formUpdate = [activeForm](CCmdUI* ui) {
        if (CCmdTarget* form = activeForm())
            form->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
        else
            ui->Enable(FALSE);
    };
    const auto formCommand = [activeForm](UINT id) { ForwardCommand(activeForm(), id, CN_COMMAND, nullptr); };
    OnUpdateCommandUIRange(ID_RECORD_FIRST, ID_RECORD_PREV, formUpdate);
    OnCommandRange(ID_RECORD_FIRST, ID_RECORD_PREV, formCommand);
    OnUpdateCommandUIRange(ID_SAMPLE_START, ID_SAMPLE_LAST, formUpdate);
    OnCommandRange(ID_SAMPLE_START, ID_SAMPLE_LAST, formCommand);
    // Clean, the other entry of the menu "Database", goes the same way as
    // Show Table: to the form the database window shows.
    OnUpdateCommandUI(ID_CLEAN_DATABASE, formUpdate);
    OnCommand(ID_CLEAN_DATABASE, [formCommand] { formCommand(ID_CLEAN_DATABASE); });

    // Image tools: the database's live-video view, else the image view.
    const auto videoOrImageView = [this]() -> CView* {
        if (!App())
            return nullptr;
        if (IDatabaseDocument* db = App()->GetDatabaseDocument()) {
            if (CView* video = db->GetVideoView())
                return video;
        }
        return App()->GetImageView();
    };
    // Thresholds, form parameters, calibration, illumination, classes and
    // the automatic threshold open their windows on the image view the
    // command goes to; tracking options on the tracking document of the
    // results form. The view that serves a command also enables it, and
    // where none is there (the database window before its video plays, no
    // window at all) the command is disabled: enabled, it would open
    // nothing.
    const auto trackingOptionsTarget = [this]() -> CCmdTarget* {
        IDatabaseDocument* db = App() ? App()->GetDatabaseDocument() : nullptr;
        return db ? db->GetResultsFormTrackingDocument() : nullptr;
    };
    OnUpdateCommandUIRange(ID_THRESHOLDS, ID_TRACKING_OPTIONS, [this, trackingOptionsTarget](CCmdUI* ui) {
        if (ui->m_nID == ID_TRACKING_OPTIONS) {
            ui->Enable(trackingOptionsTarget() != nullptr);
            return;
        }
        if (CView* view = App() ? App()->GetImageView() : nullptr)
            view->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
        else
            ui->Enable(FALSE);
    });
    OnCommandRange(ID_THRESHOLDS, ID_TRACKING_OPTIONS, [this, trackingOptionsTarget](UINT id) {
        if (!App())
            return;
        if (id < ID_TRACKING_OPTIONS)
            ForwardCommand(App()->GetImageView(), id, CN_COMMAND, nullptr);
        else
            ForwardCommand(trackingOptionsTarget(), ID_TRACKING_FOL_OPTIONS, CN_COMMAND, nullptr);
    });

    const auto dbVideoView = [this]() -> CView* {
        IDatabaseDocument* db = App() ? App()->GetDatabaseDocument() : nullptr;
        return db ? db->GetVideoView() : nullptr;
    };
    OnUpdateCommandUI(ID_IMAGE_INTEGRATION, [dbVideoView](CCmdUI* ui) {
        if (CView* view = dbVideoView())
            view->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
        else
            ui->Enable(FALSE);
    });
    OnCommand(ID_IMAGE_INTEGRATION,
              [dbVideoView] { ForwardCommand(dbVideoView(), ID_IMAGE_INTEGRATION, CN_COMMAND, nullptr); });

    OnUpdateCommandUIRange(ID_ROI_RECTANGLE, ID_FILTER_SETTINGS, [videoOrImageView](CCmdUI* ui) {
        if (CView* view = videoOrImageView())
            view->OnCmdMsg(ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
        else
            ui->Enable(FALSE);
    });
    OnCommandRange(ID_ROI_RECTANGLE, ID_FILTER_SETTINGS,
                   [videoOrImageView](UINT id) { ForwardCommand(videoOrImageView(), id, CN_COMMAND, nullptr); });

    // View options: the image view, and for the chart and table switches
    // also the tracking view; disabled when the last one asked is missing.
    OnUpdateCommandUIRange(ID_VIEW_DIRECT, ID_VIEW_TABLE_STOPS, [this](CCmdUI* ui) {
        CView* image = App() ? App()->GetImageView() : nullptr;
        ForwardCommand(image, ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
        CView* last = image;
        if (ui->m_nID >= ID_VIEW_CIRCULAR) {
            last = App() ? App()->GetTrackingView() : nullptr;
            ForwardCommand(last, ui->m_nID, CN_UPDATE_COMMAND_UI, ui);
        }
        if (!last)
            ui->Enable(FALSE);
    });
    OnCommandRange(ID_VIEW_DIRECT, ID_VIEW_TABLE_STOPS, [this](UINT id) {
        if (!App())
            return;
        ForwardCommand(App()->GetImageView(), id, CN_COMMAND, nullptr);
        if (id >= ID_VIEW_CIRCULAR)
            ForwardCommand(App()->GetTrackingView(), id, CN_COMMAND, nullptr);
    });
}

void CMainFrame::ShowDatabaseToolbar(BOOL show)
{
    ShowControlBar(m_wndDBToolBar, show, FALSE);
    FitToolBars();
}

void CMainFrame::ActivateOrCreateView(CDocTemplate* docTemplate, const CRuntimeClass* viewClass, CDocument* doc)
{
    if (!doc)
        doc = GetActiveDocument();
    if (!doc || !docTemplate)
        return;
    // A frame may hold further views of the document inside its view (the
    // database window's forms); it is one of the frames to show, not another.
    std::vector<CMDIChildWnd*> shown;
    for (CView* view : doc->GetViews())
        if (CMDIChildWnd* frame = view->GetParentFrame(); frame && view->IsKindOf(viewClass))
            shown.push_back(frame);
    for (CView* view : doc->GetViews())
        if (CMDIChildWnd* frame = view->GetParentFrame(); frame && std::ranges::find(shown, frame) == shown.end())
            frame->hide();
    for (CMDIChildWnd* frame : shown)
        frame->ActivateFrame();
    if (!shown.empty())
        return;
    if (CMDIChildWnd* frame = docTemplate->CreateNewFrame(doc))
        docTemplate->InitialUpdateFrame(frame, doc, TRUE);
}

void CMainFrame::ShowDatabaseView()
{
    // The template's view class is the container view; the database
    // document is the one the template holds.
    COrvanApp* app = App();
    CMultiDocTemplate* docTemplate = app ? app->m_pDatabaseTemplate : nullptr;
    if (docTemplate)
        ActivateOrCreateView(docTemplate, docTemplate->GetViewClass(), docTemplate->GetFirstDocument());
}

void CMainFrame::OpenSequenceControl()
{
    if (m_pSeqControl)
        return;
    QWidget* window = m_makeSeqControl ? m_makeSeqControl(this) : nullptr;
    if (!window) {
        AfxMessageBox(QStringLiteral("Cannot create window"));
        return;
    }
    m_pSeqControl = window;
}

void CMainFrame::OnClose()
{
    if (CloseDuringMacro())
        return;
    if (m_bMeasurementRunning) {
        AfxMessageBox(QStringLiteral("Measurement still runs - Please stop it first"));
        return;
    }
    if (COrvanApp* app = App()) {
        if (!app->GetGrabber().IsSnapshotMode())
            app->GetGrabber().Snapshot(0);
    }
    SaveBarState(kBarStateSection);
    m_PersistentFrame.SaveFrameState();
    CMDIFrameWnd::OnClose();
}

void CMainFrame::FitToolBars()
{
    // Each bar on its row shows all its buttons in the window's width.
    for (CToolBar* bar : {static_cast<CToolBar*>(m_wndToolBar), m_wndDBToolBar})
        if (bar && toolBarArea(bar) != Qt::LeftToolBarArea && toolBarArea(bar) != Qt::RightToolBarArea)
            bar->FitToWidth(width() - 8);
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    CMDIFrameWnd::resizeEvent(event);
    FitToolBars();
    // Windows that lay themselves out for the maximised frame hear of it.
    if (isMaximized())
        SendMessageToDescendants(this, WM_SIZE, SW_SHOWMAXIMIZED, 0);
}
