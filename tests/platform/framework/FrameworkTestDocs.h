#pragma once
// Test documents and views of the framework tests: a text document stored
// through the binary archive, a view that counts its updates, and command
// targets that record which of them took a command.

#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QString>
#include <QStringList>

// Who took the commands, in order ("view:1001", "doc:1002", ...).
QStringList& CommandLog();

class CTextDoc : public CDocument {
    DECLARE_DYNCREATE(CTextDoc)

public:
    CTextDoc();
    void Serialize(CArchive& ar) override;

    QString m_text;
    static int s_alive;
    ~CTextDoc() override { --s_alive; }
};

class CTextView : public CView {
    Q_OBJECT
    DECLARE_DYNCREATE(CTextView)

public:
    CTextView();
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override { ++m_updates; }
    int m_updates = 0;
};

// A second view class of the same document.
class COtherTextView : public CTextView {
    Q_OBJECT
    DECLARE_DYNCREATE(COtherTextView)
};

// Ids and who binds them in the route tests.
enum : UINT {
    ID_TEST_VIEW_DOC_FRAME = 1001, // view, document and frame
    ID_TEST_DOC_FRAME = 1002,      // document and frame
    ID_TEST_FRAME = 1003,          // frame
    ID_TEST_APP = 1004,            // application
    ID_TEST_NOBODY = 1005,
    ID_TEST_TEMPLATE = 1006,       // template
    ID_TEST_UPDATE = 1007,         // frame: update handler checks and renames
};

class CTestTemplate : public CMultiDocTemplate {
public:
    CTestTemplate(const QString& docString);
};

class CTestFrame : public CMDIFrameWnd {
    Q_OBJECT

public:
    CTestFrame();
};

class CTestApp : public CWinApp {
public:
    CTestApp();
};
