#pragma once
// A document: the data of one file, its path, title and modified flag, and
// the views that show it. It is created by its template, owns its data and
// is deleted when its last frame closes (OnCloseDocument).
//
// Storage: OnOpenDocument and OnSaveDocument read and write the file through
// Serialize with a binary archive; a document with another file format
// overrides the two. Both report a failure to the user and return FALSE.
// A save replaces the file only when the whole new file was written, and a
// Serialize that stores nothing is a failed save, never an emptied file.

#include "platform/framework/CmdTarget.h"

#include <QString>

#include <vector>

class CArchive;
class CDocTemplate;
class CView;
class CMDIChildWnd;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    ~CDocument() override;

    const QString& GetTitle() const { return m_strTitle; }
    // Also renames the windows of the document's views.
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // The absolute path; the title becomes the file name. With addToMRU the
    // path goes to the application's recent-file list.
    virtual void SetPathName(const QString& path, BOOL addToMRU = TRUE);
    // Forgets the path (Save then asks for a name).
    void ClearPathName() { m_strPathName.clear(); }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != FALSE; }

    // Views, in the order they were added.
    const std::vector<CView*>& GetViews() const { return m_views; }
    CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Calls OnUpdate of every view except sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    // Life cycle, as the framework calls it.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const QString& path);
    virtual BOOL OnSaveDocument(const QString& path);
    // Closes every frame of the document and deletes it (when auto-delete).
    virtual void OnCloseDocument();
    // Frees the data; called before a new or opened document fills itself.
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& ar) override {}

    // Asks "Save changes to <title>?" when modified: Yes saves (FALSE when
    // that fails), No discards, Cancel gives FALSE.
    virtual BOOL SaveModified();
    // Whether the frame may close: when it holds the document's last view,
    // the document must agree to lose its changes first.
    virtual BOOL CanCloseFrame(CMDIChildWnd* frame);
    // Saves under the path (asks for a name when empty); with replace the
    // document takes the new path. FALSE when cancelled or failed.
    virtual BOOL DoSave(const QString& path, BOOL replace = TRUE);
    BOOL DoFileSave();

    // Commands: route to the own map, then to the template.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

    BOOL m_bAutoDelete = TRUE;

protected:
    void OnFileClose();
    void OnFileSave() { DoFileSave(); }
    void OnFileSaveAs() { DoSave(QString()); }

private:
    friend class CDocTemplate;

    QString m_strTitle;
    QString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
    bool m_bModified = false;
    bool m_bClosing = false;
};
