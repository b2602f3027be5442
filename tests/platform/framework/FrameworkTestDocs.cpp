/*
 * Implements test documents, views and command targets whose handlers, apart from one empty one,
 * append their own name and the command id to one shared log. Each constructor opens its command
 * map and then binds its ids. Some ids are bound by several classes, so the log shows which target
 * on the route took a command. The document also counts its living instances and stores its text
 * in an archive.
 */
#include "tests/platform/framework/FrameworkTestDocs.h"

#include "platform/archive/Archive.h"

IMPLEMENT_DYNCREATE(CTextDoc, CDocument)
IMPLEMENT_DYNCREATE(CTextView, CView)
IMPLEMENT_DYNCREATE(COtherTextView, CTextView)

int CTextDoc::s_alive = 0;

QStringList& CommandLog()
{
    static QStringList log;
    return log;
}

CTextDoc::CTextDoc()
{
    ++s_alive;
    BeginCommandMap();
    OnCommand(ID_TEST_VIEW_DOC_FRAME, [] { CommandLog() << QStringLiteral("doc:1001"); });
    OnCommand(ID_TEST_DOC_FRAME, [] { CommandLog() << QStringLiteral("doc:1002"); });
}

void CTextDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_text;
    else
        ar >> m_text;
}

CTextView::CTextView()
{
    BeginCommandMap();
    OnCommand(ID_TEST_VIEW_DOC_FRAME, [] { CommandLog() << QStringLiteral("view:1001"); });
}

CTestTemplate::CTestTemplate(const QString& docString)
    : CMultiDocTemplate(1, docString, RUNTIME_CLASS(CTextDoc), nullptr, RUNTIME_CLASS(CTextView))
{
    BeginCommandMap();
    OnCommand(ID_TEST_TEMPLATE, [] { CommandLog() << QStringLiteral("template:1006"); });
}

CTestFrame::CTestFrame()
{
    BeginCommandMap();
    // The handler keeps its own copy of the id, since it runs after the loop has ended.
    for (UINT id : {ID_TEST_VIEW_DOC_FRAME, ID_TEST_DOC_FRAME, ID_TEST_FRAME})
        OnCommand(id, [id] { CommandLog() << QStringLiteral("frame:%1").arg(id); });
    OnCommand(ID_TEST_UPDATE, [] {});
    OnUpdateCommandUI(ID_TEST_UPDATE, [](CCmdUI* ui) {
        ui->SetCheck(1);
        ui->SetText(QStringLiteral("Renamed"));
    });
}

CTestApp::CTestApp()
{
    BeginCommandMap();
    OnCommand(ID_TEST_APP, [] { CommandLog() << QStringLiteral("app:1004"); });
}
