#include "data/windows/ChartDoc.h"

#include "data/windows/ChartView.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"

IMPLEMENT_DYNCREATE(CChartDoc, CDocument)

CChartDoc::CChartDoc()
{
    // The chart lives in its control, not in the document: there is no file
    // to save, so Save and Save As are not offered (a save would only
    // empty the file).
    BeginCommandMap();
    OnUpdateCommandUIRange(ID_FILE_SAVE, ID_FILE_SAVE_AS, [](CCmdUI* cmdUI) { cmdUI->Enable(FALSE); });
    OnCommandRange(ID_FILE_SAVE, ID_FILE_SAVE_AS, [](UINT) {});
}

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
