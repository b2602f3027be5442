#pragma once
// The application object: one per program, reached through AfxGetApp(). It
// keeps the settings in one INI file (the profile functions), the document
// templates with their open documents, the recent-file list, and the main
// frame; it is the last target on the command route.
//
// Life: construct it after the QApplication, then Run() calls InitInstance,
// runs the event loop when that succeeded, and calls ExitInstance.

#include "platform/framework/CmdTarget.h"
#include "platform/framework/DocTemplate.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;
class CDocument;
class CMDIFrameWnd;
class CRecentFileList;

// What the command line asks for.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };
    // Flags ("-x", "/x") are skipped; the first other argument is the file
    // to open.
    void ParseParam(const QString& param, bool flag, bool last);

    int m_nShellCommand = FileNew;
    QString m_strFileName;
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(const QString& appName = {});
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // InitInstance, the event loop, ExitInstance; the program's exit code.
    int Run();

    // Profile: every call goes to the INI file m_pszProfileName; with no
    // file set the defaults come back and writes fail.
    QString GetProfileString(const QString& section, const QString& key, const QString& def = {}) const;
    int GetProfileInt(const QString& section, const QString& key, int def) const;
    BOOL WriteProfileString(const QString& section, const QString& key, const QString& value);
    BOOL WriteProfileInt(const QString& section, const QString& key, int value);
    QString m_pszProfileName;

    // Reads the recent-file list of that many entries.
    void LoadStdProfileSettings(int maxMRU = 4);
    // Writes it back (called by ExitInstance).
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(const QString& path);
    // A file that cannot be opened leaves the list.
    void RemoveFromRecentFileList(const QString& path);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

    // Document templates: a registered template belongs to the application.
    void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
    // The template that fits the file best opens it; an open document of the
    // same path is activated instead. Null when the file could not be opened.
    virtual CDocument* OpenDocumentFile(const QString& path);
    BOOL SaveAllModified();
    // Closes every document without asking (callers asked through
    // SaveAllModified).
    void CloseAllDocuments(BOOL endSession);

    // Asks for a file name (open or save) with the filters of the template,
    // or of all templates when null. FALSE when cancelled.
    virtual BOOL DoPromptFileName(QString& fileName, const QString& title, bool open, CDocTemplate* docTemplate);

    void ParseCommandLine(CCommandLineInfo& info) const;
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    // The main window.
    CMDIFrameWnd* GetMainFrame() const;
    void SetMainFrame(CMDIFrameWnd* frame);

    const QString& GetAppName() const { return m_strAppName; }

    // The printer that printing uses, with the paper and orientation chosen
    // in Print Setup; made on first use.
    QPrinter* GetPrinter();

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

protected:
    void OnFileOpen();
    void OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    void OnAppExit();
    void OnFilePrintSetup();

    // Deleted with the application when it still exists then.
    QPointer<CMDIFrameWnd> m_pMainWnd;

private:
    QString m_strAppName;
    std::vector<CDocTemplate*> m_templates; // owned
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<QPrinter> m_pPrinter;
};

// The application object of the program (null outside its life).
CWinApp* AfxGetApp();
