/*
 * Holds the program together around one global application object. The constructor registers it
 * and binds the file, print setup and exit commands, Run puts the event loop between InitInstance
 * and ExitInstance, and the destructor takes down documents, main window and templates. The open
 * dialog, the recent list and a file on the command line all lead to OpenDocumentFile, which picks
 * a template by its confidence. The recent list exists only after LoadStdProfileSettings; until
 * then the calls on it do nothing.
 */
#include "platform/framework/WinApp.h"

#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/Document.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/Pictures.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/View.h"
#include "platform/messages/WindowMessages.h"
#include "platform/profile/PrivateProfile.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

void CCommandLineInfo::ParseParam(const QString& param, bool flag, bool)
{
    // The first parameter that is not a flag becomes the file to open; flags and later names are
    // ignored.
    if (flag || !m_strFileName.isEmpty())
        return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
}

CWinApp::CWinApp(const QString& appName) : m_strAppName(appName)
{
    g_app = this;
    // Every window and dialog without an icon of its own shows the program's.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(ProgramIcon());
    BeginCommandMap();
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](UINT id) { OnOpenRecentFile(id); });
    OnUpdateCommandUIRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4,
                           [this](CCmdUI* ui) { OnUpdateRecentFileMenu(ui); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
}

CWinApp::~CWinApp()
{
    // The order matters: documents are closed through their templates, so the templates go last,
    // newest first. The global pointer stays set meanwhile, so code that runs during the closing
    // can still call AfxGetApp.
    CloseAllDocuments(TRUE);
    delete m_pMainWnd.data();
    for (auto it = m_templates.rbegin(); it != m_templates.rend(); ++it)
        delete *it;
    m_templates.clear();
    // A later application object may have taken the place; its pointer must stay.
    if (g_app == this)
        g_app = nullptr;
    if (!m_pMainWnd)
        AfxSetMainWnd(nullptr);
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run()
{
    if (!InitInstance()) {
        // The exit step runs after a failed start too, so an override of ExitInstance must cope
        // with a half-made program.
        ExitInstance();
        return 1;
    }
    const int code = QApplication::exec();
    const int exitCode = ExitInstance();
    // A nonzero code from the event loop wins: 3 and 0 return 3, while 0 and 2 return 2.
    return code != 0 ? code : exitCode;
}

QString CWinApp::GetProfileString(const QString& section, const QString& key, const QString& def) const
{
    if (m_pszProfileName.isEmpty())
        return def;
    return GetPrivateProfileString(section, key, def, m_pszProfileName);
}

int CWinApp::GetProfileInt(const QString& section, const QString& key, int def) const
{
    if (m_pszProfileName.isEmpty())
        return def;
    return GetPrivateProfileInt(section, key, def, m_pszProfileName);
}

BOOL CWinApp::WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    if (m_pszProfileName.isEmpty())
        return FALSE;
    return WritePrivateProfileString(section, key, value, m_pszProfileName) ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileInt(const QString& section, const QString& key, int value)
{
    if (m_pszProfileName.isEmpty())
        return FALSE;
    return WritePrivateProfileInt(section, key, value, m_pszProfileName) ? TRUE : FALSE;
}

void CWinApp::LoadStdProfileSettings(int maxMRU)
{
    m_pRecentFileList = std::make_unique<CRecentFileList>(maxMRU);
    m_pRecentFileList->ReadList(*this);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(*this);
}

void CWinApp::AddToRecentFileList(const QString& path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

void CWinApp::RemoveFromRecentFileList(const QString& path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Remove(path);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // The destructor deletes each entry, so a template listed twice would be deleted twice. Once
    // added, it belongs to the application.
    if (docTemplate && std::ranges::find(m_templates, docTemplate) == m_templates.end())
        m_templates.push_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* openDoc = nullptr;
    for (CDocTemplate* t : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(path, match);
        // Strictly greater, so among equal matches the template added first wins, and one that
        // answers noAttempt is not chosen.
        if (c > bestMatch) {
            bestMatch = c;
            best = t;
            openDoc = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    // The file is open already: its window comes to the front instead of a second document being
    // loaded. The document is returned even when it has no view or frame to activate.
    if (bestMatch == CDocTemplate::yesAlreadyOpen && openDoc) {
        if (CView* view = openDoc->GetFirstView()) {
            if (CMDIChildWnd* frame = view->GetParentFrame())
                frame->ActivateFrame();
        }
        return openDoc;
    }
    if (!best)
        return nullptr;
    // A file that no longer opens leaves the recent list, however it was
    // chosen.
    CDocument* doc = best->OpenDocumentFile(path);
    if (!doc)
        RemoveFromRecentFileList(path);
    return doc;
}

BOOL CWinApp::SaveAllModified()
{
    // Stops at the first refusal, so the templates after it are not asked.
    for (CDocTemplate* t : m_templates) {
        if (!t->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL)
{
    // The callers asked through SaveAllModified already.
    for (CDocTemplate* t : m_templates)
        t->CloseAllDocuments(TRUE);
}

BOOL CWinApp::DoPromptFileName(QString& fileName, const QString& title, bool open, CDocTemplate* docTemplate)
{
    // The templates' filters in the '|' form, all files last.
    QString filter;
    QString defaultExt;
    // Extensions are expected with their dot: name "Text" and ".txt;.log" add "Text|*.txt;*.log|"
    // and make "txt" the default. A template lacking either string adds nothing.
    const auto addFilter = [&](const CDocTemplate* t) {
        QString name, exts;
        if (!t->GetDocString(name, CDocTemplate::filterName) || !t->GetDocString(exts, CDocTemplate::filterExt))
            return;
        QStringList patterns;
        for (const QString& ext : exts.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << QLatin1Char('*') + ext.trimmed();
        filter += name + QLatin1Char('|') + patterns.join(QLatin1Char(';')) + QLatin1Char('|');
        if (defaultExt.isEmpty() && !patterns.isEmpty())
            defaultExt = patterns.front().mid(2); // "*.txt" -> "txt"
    };
    if (docTemplate)
        addFilter(docTemplate);
    else
        for (const CDocTemplate* t : m_templates)
            addFilter(t);
    filter += QStringLiteral("All Files (*.*)|*.*||");

    FileDialogRequest request;
    request.open = open;
    request.title = title;
    request.fileName = fileName;
    request.filter = filter;
    // Only saving gets a default extension, taken from the first filter that has one.
    request.defaultExt = open ? QString() : defaultExt;
    request.flags = open ? (OFN_HIDEREADONLY | OFN_FILEMUSTEXIST) : (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    QStringList chosen;
    if (!ShowFileDialog(request, chosen, AfxGetMainWnd()))
        return FALSE;
    // Relies on a successful dialog leaving at least one name in the list.
    fileName = chosen.front();
    return TRUE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const
{
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // An existing file wins over the flag reading, so an absolute path such as /home/a.txt is
        // opened, not taken for an option. A lone "-" is no flag either.
        const bool flag = arg.size() > 1 && (arg.startsWith(QLatin1Char('-')) || arg.startsWith(QLatin1Char('/'))) &&
                          !QFileInfo::exists(arg);
        info.ParseParam(flag ? arg.mid(1) : arg, flag, i + 1 == args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNothing: return TRUE;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNew:
        // An empty path asks the first template for a new document. A program without templates
        // has nothing to create, which counts as success.
        return m_templates.empty() ? TRUE : m_templates.front()->OpenDocumentFile(QString()) != nullptr;
    default: return TRUE;
    }
}

CMDIFrameWnd* CWinApp::GetMainFrame() const
{
    return m_pMainWnd.data();
}

void CWinApp::SetMainFrame(CMDIFrameWnd* frame)
{
    m_pMainWnd = frame;
    // Keeps the global main window in step, as the file dialog takes its parent from there.
    AfxSetMainWnd(frame);
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    return DispatchCommandMap(nID, nCode, pCmdUI);
}

void CWinApp::OnFileOpen()
{
    QString name;
    if (!DoPromptFileName(name, QStringLiteral("Open"), true, nullptr))
        return;
    OpenDocumentFile(name);
}

void CWinApp::OnOpenRecentFile(UINT id)
{
    // The ids of the range are consecutive, so the offset is the list index: ID_FILE_MRU_FILE1 + 2
    // is the third entry. The list can be shorter than the range, hence the test.
    const int index = int(id - ID_FILE_MRU_FILE1);
    if (!m_pRecentFileList || index >= m_pRecentFileList->GetCount())
        return;
    // The open itself drops a file that no longer opens; one that opened
    // somewhere other than a window of its own stays.
    const QString path = (*m_pRecentFileList)[index]; // a copy: the open reorders the list
    OpenDocumentFile(path);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    const int index = int(pCmdUI->m_nID - ID_FILE_MRU_FILE1);
    const int count = m_pRecentFileList ? m_pRecentFileList->GetCount() : 0;
    if (index >= count) {
        // The first entry stands for the empty list; the others disappear.
        pCmdUI->SetText(index == 0 ? QStringLiteral("Recent File") : QString());
        pCmdUI->Enable(FALSE);
        return;
    }
    const QString path = (*m_pRecentFileList)[index];
    // Index 0 with /data/a.txt shows "&1 a.txt", the digit being the mnemonic. The file name is
    // filled in last, so a "%1" inside it is not replaced.
    pCmdUI->SetText(QStringLiteral("&%1 %2").arg(index + 1).arg(QFileInfo(path).fileName()));
    pCmdUI->Enable(TRUE);
}

void CWinApp::OnAppExit()
{
    // Closing instead of quitting sends the window its close event, which it can still refuse.
    if (m_pMainWnd)
        m_pMainWnd->close();
}

QPrinter* CWinApp::GetPrinter()
{
    // Made on first use and then kept, so what the page setup changes holds for later print jobs
    // and previews.
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_pPrinter.get();
}

void CWinApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(GetPrinter(), GetMainFrame());
    dialog.exec();
}
