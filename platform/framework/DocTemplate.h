#pragma once
// A document template binds a document class to its frame and view classes
// and to the strings of its file type. It creates documents with their
// frames and views, keeps the open documents of its type and tells how well
// it fits a file (MatchDocType). Classes are given as runtime classes and
// created by their factories, so a template can be made for any registered
// document, frame and view class.
//
// Document string: seven items separated by '\n': window title, document
// name, file-new name, filter name, filter extension(s) (";"-separated),
// file-type id, file-type name.

#include "platform/framework/CmdTarget.h"

#include <QString>
#include <QStringList>

#include <vector>

class CDocument;
class CMDIChildWnd;
class CView;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    // How well a file fits a template, weakest first.
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    // frameClass null means CMDIChildWnd. The classes must derive from
    // CDocument, CMDIChildWnd and CView and be creatable by name.
    CDocTemplate(UINT resourceId, const QString& docString, const CRuntimeClass* docClass,
                 const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nIDResource; }
    // FALSE (and an empty text) when the item is missing or empty.
    virtual BOOL GetDocString(QString& text, DocStringIndex index) const;
    const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
    const CRuntimeClass* GetViewClass() const { return m_pViewClass; }

    // Open documents of this template, in the order they were added.
    const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
    CDocument* GetFirstDocument() const { return m_docs.empty() ? nullptr : m_docs.front(); }
    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);

    // An open document of the same path: yesAlreadyOpen with it in match;
    // a path whose extension is one of the filter extensions (case ignored):
    // yesAttemptNative; otherwise yesAttemptForeign.
    virtual Confidence MatchDocType(const QString& path, CDocument*& match);
    // Whether the path's extension (after its last '.') is one of the filter
    // extensions, whole and without regard to case: "a.jp" is no ".jpg".
    BOOL HasFilterExtension(const QString& path) const;

    // A new document of the class, added to this template; null when the
    // class cannot be created.
    virtual CDocument* CreateNewDocument();
    // A new (hidden) MDI child frame with a new view of the document, in the
    // main frame's MDI area; null when no main frame or a class fails.
    virtual CMDIChildWnd* CreateNewFrame(CDocument* doc);
    // Initial update of the frame's views; shows the frame when visible.
    virtual void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    // Empty path: a new document (OnNewDocument); otherwise the file is
    // opened. Null, with no frame left behind, when that fails.
    virtual CDocument* OpenDocumentFile(const QString& path, BOOL makeVisible = TRUE) = 0;
    // Asks each document to save its changes; FALSE when one refused.
    BOOL SaveAllModified();
    // Closes every document of this template. Each modified document is
    // asked first, as closing its frame asks: No closes it without saving,
    // Cancel keeps it and the documents not yet closed open (FALSE). With
    // endSession (the program ends and has asked already) nothing is asked.
    BOOL CloseAllDocuments(BOOL endSession = FALSE);

protected:
    // The title of a new document: the document name and a running number.
    void SetDefaultTitle(CDocument* doc);

private:
    UINT m_nIDResource;
    QStringList m_docStrings;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::vector<CDocument*> m_docs;
    int m_nUntitledCount = 0;
};

// The template of MDI applications: any number of documents, each in its own
// child frames.
class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)

public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(const QString& path, BOOL makeVisible = TRUE) override;
};
