#pragma once
// The MDI main window: menus, the "Standard" and "DataBase" toolbars, the
// coloured status bar, bar layout and placement in the INI file, routing of
// whole command ranges to the tracking view, the image view, the database
// document's forms and views or the tracking form, and the program-wide
// messages addressed to the main window. It refuses to close while a
// measurement runs.

#include "script/ContScript.h"

#include "platform/kit/PersistentFrame.h"
#include "platform/framework/MDIFrameWnd.h"

#include <QPointer>

#include <functional>
#include <memory>

class CColoredStatusBarCtrl;
class CComboBoxToolBar;
class CDocTemplate;
class CDocument;
class CToolBar;
class CView;
class CScriptEngine;
class QMenu;
class QMdiSubWindow;
class QObject;
class COrvanApp;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    // Shows or hides the DataBase toolbar (the sample database calls it).
    void ShowDatabaseToolbar(BOOL show);
    // Activates the frames of the document's views of viewClass and hides
    // its other frames; makes a new frame through the template when the
    // document has no such view. doc null: the active document.
    void ActivateOrCreateView(CDocTemplate* docTemplate, const CRuntimeClass* viewClass, CDocument* doc);
    // The database container view (File > Open Database).
    void ShowDatabaseView();
    // Opens the measurement-sequence window unless one is open.
    void OpenSequenceControl();
    QWidget* GetSequenceControl() const { return m_pSeqControl; }

    // Macros. StartScript makes, opens, attaches and connects the engine;
    // StopScript ends it (FALSE when there is none). During a run StopScript
    // closes the engine, which stops the run at its next statement, and the
    // engine object goes once the run has returned. OnRunMacro runs the
    // macro container's code on the document (lParam) as "Bild" (image
    // documents) or "Tabelle" (grid documents, whose code is read from
    // "script/export.txt" in the data root first); a request during a run
    // is refused. While a macro runs the frame dispatches events now and
    // then, shows Macro > Stop, disables the macro commands and stops the
    // run on Escape or Stop (OnMacroStop), which reports where it stopped.
    BOOL StartScript();
    BOOL StopScript();
    LRESULT OnRunMacro(WPARAM wParam, LPARAM lParam);
    void OnMacroEdit();
    void OnMacroStop();
    LRESULT OnEditClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnScriptError(WPARAM wParam, LPARAM lParam);
    CContScript& GetMacro() { return m_Script; }
    CScriptEngine* GetScriptEngine() const { return m_pScriptEngine.get(); }
    // The macro text the user saves with Speichern: read at start from the
    // file last saved (INI section "Macro", key "File"), else from
    // kMacroFile in the data root, when there is one.
    void LoadMacro(const QString& dataRoot);
    const QString& GetMacroFile() const { return m_strMacroFile; }
    static constexpr const char* kMacroFile = "script/macro.txt";
    static constexpr const char* kMacroSection = "Macro";
    static constexpr const char* kMacroFileKey = "File";
    // The longest macro text the frame runs, in bytes.
    // The editor's, so what it saves the next start reads.
    static constexpr qint64 kMaxMacroBytes = CEditDlg::nMaxSize;
    // The export macro the program ships, written into the data root at
    // start-up when the user has none.
    static const char* const kExportMacro;

    // Seams: the splash screen started first in OnCreate, and the maker of
    // the sequence window (null: it cannot be created). They stay the
    // caller's.
    static void SetSplashStarter(std::function<void(CMainFrame*)> start);
    void SetSequenceControlFactory(std::function<QWidget*(CMainFrame*)> make) { m_makeSeqControl = std::move(make); }

    CColoredStatusBarCtrl* GetStatusBar() const { return m_wndStatusBar; }
    CComboBoxToolBar* GetStandardToolBar() const { return m_wndToolBar; }
    CToolBar* GetDatabaseToolBar() const { return m_wndDBToolBar; }
    // Also shows the menu "Database" only while the database window is
    // active, and drops the grabber's last status text once its source ended.
    void UpdateCommandUI() override;
    bool IsDatabaseWindowActive() const;

    // The last status text of the grabber (drawn by pane 0).
    const QString& GetLastStatusText() const { return m_strLastStatusText; }

    // Set while a tracking run measures.
    BOOL m_bMeasurementRunning = FALSE;
    CPersistentFrame m_PersistentFrame;

    // Registered message ids the frame handles.
    static UINT s_nMsgGrabbixToApp;
    static UINT s_nMsgDeleteDocument;
    static UINT s_nMsgRunMacro;
    static UINT s_nMsgFilterChanged;

    // While a macro runs its commands are disabled; otherwise the usual route.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

protected:
    int OnCreate() override;
    void OnClose() override;
    void resizeEvent(QResizeEvent* event) override;
    void OnChildActivated(QMdiSubWindow* window) override;
    void OnUserCommand() override;

private:
    void BuildMenus();
    void FitToolBars();
    void UpdateDatabaseMenu();
    void DropEndedSourceText();
    void BuildCommandMap();
    void BindMessages();
    LRESULT OnGrabbixToApp(WPARAM code, LPARAM argument);
    LRESULT OnDeleteDocument(WPARAM wParam, LPARAM lParam);
    void RunMacroCode();
    // Opens the macro editor, a new one on the macro file.
    void OpenMacroEditor();
    // A close request during a macro run stops the run and closes the frame
    // once it has returned (TRUE); FALSE when no macro runs.
    BOOL CloseDuringMacro();

    COrvanApp* App() const;

    CColoredStatusBarCtrl* m_wndStatusBar = nullptr;
    CComboBoxToolBar* m_wndToolBar = nullptr;
    CToolBar* m_wndDBToolBar = nullptr;
    CContScript m_Script;
    QString m_strMacroFile;
    // The macro file is there but was not loaded (too long, unreadable):
    // the editor asks before Speichern replaces it.
    bool m_bMacroFileUnread = false;
    std::unique_ptr<CScriptEngine> m_pScriptEngine;
    // Engines closed during their run, deleted when it returns.
    std::vector<std::unique_ptr<CScriptEngine>> m_stoppedEngines;
    BOOL m_bMacroRunning = FALSE;
    BOOL m_bCloseAfterMacro = FALSE;
    // Errors of a run already shown (by source line and position).
    std::vector<std::pair<ULONG, LONG>> m_shownErrors;
    QPointer<QWidget> m_pSeqControl;
    std::function<QWidget*(CMainFrame*)> m_makeSeqControl;
    QString m_strLastStatusText;
    QMenu* m_pDatabaseMenu = nullptr;
};

// The menus, toolbars and accelerators of the main frame.
namespace mainframe {
// Builds the menu bar of the frame.
void BuildMenuBar(CMainFrame& frame);
// Button ids of the two toolbars (0 = separator).
const std::vector<UINT>& StandardToolbarButtons();
const std::vector<UINT>& DatabaseToolbarButtons();
// Texts and icons of the toolbar commands that have no menu item.
void DescribeToolbarCommands(CMainFrame& frame);
const std::vector<std::pair<QKeySequence, UINT>>& AcceleratorTable();
} // namespace mainframe
