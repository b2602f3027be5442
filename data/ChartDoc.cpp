/*
 * Links a chart document to the chart and histogram controls held by its view. Both are looked up
 * through the first view on each call, and are null unless that view is a CChartView. Destruction
 * notifies the main window.
 */
#include "data/ChartDoc.h"

#include "data/ChartView.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"

IMPLEMENT_DYNCREATE(CChartDoc, CDocument)

CChartDoc::CChartDoc() = default;

CChartDoc::~CChartDoc()
{
    static const UINT deleteDocument = RegisterWindowMessage(LoadStringResource(IDS_DELETE_DOCUMENT));
    SendMessageToMainWindow(deleteDocument, 0, reinterpret_cast<LPARAM>(this));
}

_DZRChart* CChartDoc::GetChartCtrl() const
{
    auto* view = dynamic_cast<CChartView*>(GetFirstView());
    return view ? &view->m_ChartCtrl : nullptr;
}

_DZRHist* CChartDoc::GetHistCtrl() const
{
    auto* view = dynamic_cast<CChartView*>(GetFirstView());
    return view ? &view->m_HistCtrl : nullptr;
}

BOOL CChartDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}
