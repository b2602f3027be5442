// The main frame's macro binding: the macro container and its file, one
// engine per run, the items "Bild" and "Tabelle", the export macro file,
// script errors shown in the editor and a message box beside it, and a run
// the user can stop.
#include "app/shell/MainFrame.h"

#include "app/shell/CommandIds.h"
#include "app/shell/OrvanApp.h"

#include "data/windows/GridDoc2.h"
#include "script/EditDlg.h"
#include "script/ScriptEngine.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/Document.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/msgbox/MessageBoxBeside.h"
#include "platform/object/RuntimeClass.h"
#include "platform/types/Windows1252.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

const char* const CMainFrame::kExportMacro =
    "' Exports the table to the spreadsheet program: the column titles in\r\n"
    "' row 1, the values below; the workbook is left open for the user.\r\n"
    "Dim xl, ws, r, c, rows, cols\r\n"
    "Set xl = CreateObject(\"Excel.Application\")\r\n"
    "xl.Workbooks.Add\r\n"
    "Set ws = xl.Worksheets(1)\r\n"
    "rows = Tabelle.Count\r\n"
    "cols = Tabelle.Columns\r\n"
    "For c = 1 To cols\r\n"
    "  ws.Cells(1, c) = Tabelle.Title(c)\r\n"
    "Next\r\n"
    "For r = 1 To rows\r\n"
    "  For c = 1 To cols\r\n"
    "    ws.Cells(r + 1, c) = Tabelle.Value(r, c)\r\n"
    "  Next\r\n"
    "Next\r\n"
    "xl.Visible = True\r\n";

namespace {

const CContCLSID kBildClsid("{FBE810BF-5603-4B55-869D-8F59D55BA6A9}");
const CContCLSID kTabelleClsid("{A4403587-7D6E-4373-B278-FB31F7E19E0A}");

// True when the document's class is the named one or derives from it.
bool IsKindOfName(const CObject* object, const char* className)
{
    for (const CRuntimeClass* c = object->GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (c->m_lpszClassName && qstrcmp(c->m_lpszClassName, className) == 0)
            return true;
    return false;
}

// The file as given, else a name in its folder that differs only in case.
QString FindIgnoringCase(const QString& path)
{
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QDir folder(info.absolutePath());
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

// While a macro runs: Escape pressed in one of the program's windows stops
// it. A press that a dialog or message box of its own, or an open menu,
// receives belongs to that window.
class CMacroEscapeFilter : public QObject {
public:
    explicit CMacroEscapeFilter(std::function<void()> stop) : m_stop(std::move(stop))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !QApplication::activeModalWidget() &&
            !QApplication::activePopupWidget())
            m_stop();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_stop;
};

// The commands that start or change a macro: disabled while one runs.
bool IsMacroCommand(UINT id)
{
    return id == ID_MACRO_EDIT || id == ID_MACRO_RUN || id == ID_EXPORT_EXCEL;
}

} // namespace

BOOL CMainFrame::StartScript()
{
    if (!m_pScriptEngine)
        m_pScriptEngine = std::make_unique<CScriptEngine>();
    if (!m_pScriptEngine->IsOpen())
        m_pScriptEngine->Open();
    m_pScriptEngine->Attach(this);
    m_pScriptEngine->ConnectEvents();
    return TRUE;
}

BOOL CMainFrame::StopScript()
{
    if (!m_pScriptEngine)
        return FALSE;
    std::unique_ptr<CScriptEngine> engine = std::move(m_pScriptEngine);
    engine->DisconnectEvents();
    engine->Attach(nullptr);
    if (engine->IsOpen())
        engine->Close();
    if (engine->IsRunning()) {
        // Closed, so the run ends at its next statement; the object goes
        // once the run has returned.
        m_stoppedEngines.push_back(std::move(engine));
    }
    return TRUE;
}

LRESULT CMainFrame::OnRunMacro(WPARAM, LPARAM lParam)
{
    if (m_bMacroRunning)
        return 0; // one run at a time
    auto* document = reinterpret_cast<CDocument*>(lParam);
    const bool isImage = document && IsKindOfName(document, "CDIBDocEx");
    auto* grid = document && document->IsKindOf(RUNTIME_CLASS(CGridDoc2)) ? static_cast<CGridDoc2*>(document) : nullptr;

    if (m_pScriptEngine)
        StopScript();
    try {
        StartScript();
    } catch (...) {
        // The script host has shown why the engine cannot be opened.
        StopScript();
        return 0;
    }

    std::unique_ptr<CGridDocAutomation> gridAutomation;
    if (isImage) {
        m_pScriptEngine->AddItem(QStringLiteral("Bild"), kBildClsid, document->GetAutomationObject());
    } else if (grid) {
        QObject* object = grid->GetAutomationObject();
        if (!object) {
            gridAutomation = std::make_unique<CGridDocAutomation>(grid);
            object = gridAutomation.get();
        }
        m_pScriptEngine->AddItem(QStringLiteral("Tabelle"), kTabelleClsid, object);

        const QString root = App() ? App()->GetAppDataFolder() : QString();
        const QString wanted = QDir(root).filePath(QStringLiteral("script/export.txt"));
        const QString path = FindIgnoringCase(wanted);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            AfxMessageBox(QString::asprintf("File %s not found", QDir::toNativeSeparators(wanted).toUtf8().constData()));
        } else {
            const QByteArray code = file.read(kMaxMacroBytes + 1);
            if (code.size() > kMaxMacroBytes)
                AfxMessageBox(QStringLiteral("%1 is longer than %2 bytes and is not run.")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(kMaxMacroBytes));
            else
                m_Script.SetCode(QString::fromUtf8(code));
        }
    }

    m_shownErrors.clear();
    if (m_pScriptEngine)
        RunMacroCode();
    StopScript();
    m_stoppedEngines.clear();
    if (m_bCloseAfterMacro) {
        // The user closed the program during the run: now it may go.
        m_bCloseAfterMacro = FALSE;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
    return 0;
}

void CMainFrame::RunMacroCode()
{
    // The run dispatches the program's events now and then, so its windows
    // repaint and the user can stop it; the macro commands wait meanwhile.
    m_bMacroRunning = TRUE;
    UpdateCommandUI();
    {
        const CMacroEscapeFilter escape([this] { OnMacroStop(); });
        CScriptEngine* engine = m_pScriptEngine.get();
        engine->SetRunPoll([] { QCoreApplication::processEvents(); });
        // What runs is what the editor shows, open or closed.
        m_Script.TakeEditorText();
        engine->AddGlobalCode(m_Script.GetCode(), m_Script.GetCookie(), 1);
        engine->SetRunPoll({});
    }
    m_bMacroRunning = FALSE;
    UpdateCommandUI();
}

void CMainFrame::OnMacroStop()
{
    if (m_bMacroRunning && m_pScriptEngine)
        m_pScriptEngine->Interrupt();
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    if (m_bMacroRunning && IsMacroCommand(nID)) {
        if (nCode == CN_UPDATE_COMMAND_UI && pCmdUI)
            pCmdUI->Enable(FALSE);
        return nCode == CN_COMMAND_PROBE ? FALSE : TRUE;
    }
    return CMDIFrameWnd::OnCmdMsg(nID, nCode, pCmdUI);
}

BOOL CMainFrame::CloseDuringMacro()
{
    if (!m_bMacroRunning)
        return FALSE;
    m_bCloseAfterMacro = TRUE;
    OnMacroStop();
    return TRUE;
}

void CMainFrame::OnMacroEdit()
{
    m_Script.SetName(QStringLiteral("vortal"));
    OpenMacroEditor();
}

void CMainFrame::OpenMacroEditor()
{
    const bool wasOpen = m_Script.IsInEditor();
    m_Script.Edit(this);
    CEditDlg* editor = m_Script.GetEditor();
    if (wasOpen || !editor)
        return;
    // Speichern writes the macro file, which the caption names; the file
    // last saved is the one the next start reads.
    editor->SetPathName(m_strMacroFile, !m_bMacroFileUnread);
    connect(editor, &CEditDlg::Saved, this, [this](const QString& path) {
        m_strMacroFile = path;
        m_bMacroFileUnread = false;
        if (COrvanApp* app = App())
            app->WriteProfileString(QString::fromLatin1(kMacroSection), QString::fromLatin1(kMacroFileKey), path);
    });
}

void CMainFrame::LoadMacro(const QString& dataRoot)
{
    m_strMacroFile = QDir(dataRoot).filePath(QString::fromLatin1(kMacroFile));
    m_bMacroFileUnread = false;
    // The file saved last, while it is there.
    if (COrvanApp* app = App()) {
        const QString saved =
            app->GetProfileString(QString::fromLatin1(kMacroSection), QString::fromLatin1(kMacroFileKey));
        if (!saved.isEmpty() && QFileInfo::exists(saved))
            m_strMacroFile = saved;
    }
    QFile file(m_strMacroFile);
    if (!file.exists())
        return; // nothing saved yet
    if (!file.open(QIODevice::ReadOnly)) {
        m_bMacroFileUnread = true;
        AfxMessageBox(QStringLiteral("The macro file %1 cannot be read: %2")
                          .arg(QDir::toNativeSeparators(m_strMacroFile), file.errorString()));
        return;
    }
    const QByteArray code = file.read(kMaxMacroBytes + 1);
    if (code.size() > kMaxMacroBytes) {
        m_bMacroFileUnread = true;
        AfxMessageBox(QStringLiteral("%1 is longer than %2 bytes and is not loaded.")
                          .arg(QDir::toNativeSeparators(m_strMacroFile))
                          .arg(kMaxMacroBytes));
        return;
    }
    m_Script.SetCode(DecodeTextFile(code));
}

LRESULT CMainFrame::OnEditClose(WPARAM, LPARAM)
{
    m_Script.StopEdit();
    return 0;
}

LRESULT CMainFrame::OnScriptError(WPARAM, LPARAM lParam)
{
    // The notice carries the error it was posted for; one that belongs to
    // no macro run shows nothing.
    const CScriptError* error = CScriptEngine::GetNoticeError();
    if (!error || ScriptContext(lParam) != m_Script.GetCookie())
        return 0;
    const std::pair<ULONG, LONG> where(error->GetSourceLine(), error->GetCharPos());
    for (const auto& shown : m_shownErrors)
        if (shown == where)
            return 0;
    m_shownErrors.push_back(where);
    OpenMacroEditor();
    m_Script.MarkLine(int(error->GetSourceLine()), int(error->GetCharPos()), -1);
    const QString text = QString::asprintf("Scriptfehler:\n %s \n in:\n %s\n Zeile:%lu, Spalte:%ld\n",
                                           error->GetDescription().toUtf8().constData(),
                                           error->GetSourceText().toUtf8().constData(),
                                           static_cast<unsigned long>(error->GetSourceLine()),
                                           static_cast<long>(error->GetCharPos()));
    // The box stands above the editor, which stays on top of the program's
    // other windows, and beside it, so the marked line stays in sight.
    if (CEditDlg* editor = m_Script.GetEditor())
        ShowMessageBoxBeside(text, MB_OK, editor, editor->SelectedLinesRect());
    else
        AfxMessageBox(text);
    if (!m_bMacroRunning)
        StopScript();
    return 0;
}
