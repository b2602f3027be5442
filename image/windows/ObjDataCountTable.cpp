/*
 * Carries out the count's table operations on object-data documents made from the application's
 * templates. CreateTable makes a document without a window and hands it the chart and grid
 * templates and the engine; ShowTable later gives it a frame or brings its existing one forward.
 * The templates are only pointed to, so they must outlive this object.
 */
#include "image/windows/ObjDataCountTable.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/ObjDataBase.h"
#include "analysis/windows/ObjDataDoc.h"
#include "image/engine/SegmentationEngine.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"

#include <algorithm>

CObjDataCountTable::CObjDataCountTable(CDocTemplate* table, CDocTemplate* tableInGridFrame, CDocTemplate* chart,
                                       CDocTemplate* grid)
    : m_pTable(table), m_pTableInGridFrame(tableInGridFrame), m_pChart(chart), m_pGrid(grid)
{
}

CObjDataDoc* CObjDataCountTable::CreateTable(ISegmentationEngine* engine, bool gridFrame)
{
    // Without a grid-frame template the plain one serves for both cases.
    CDocTemplate* tmpl = gridFrame && m_pTableInGridFrame ? m_pTableInGridFrame : m_pTable;
    if (!tmpl)
        return nullptr;
    CDocument* created = tmpl->CreateNewDocument();
    auto* table = dynamic_cast<CObjDataDoc*>(created);
    if (!table) {
        // A template that makes another kind of document is of no use here; the document has no
        // frame yet and is deleted at once.
        delete created;
        return nullptr;
    }
    table->SetCountValues(m_pChart, m_pGrid, dynamic_cast<CBV*>(engine));
    return table;
}

// The conversion to the base needs the complete class, which this source includes.
CDocument* CObjDataCountTable::AsDocument(CObjDataDoc* table) { return table; }

// Searches by address in the document lists of both templates, as CreateTable may have used
// either.
bool CObjDataCountTable::IsOpen(CObjDataDoc* table)
{
    for (CDocTemplate* tmpl : {m_pTable, m_pTableInGridFrame}) {
        if (!tmpl)
            continue;
        const auto& docs = tmpl->GetDocuments();
        if (std::find(docs.begin(), docs.end(), static_cast<CDocument*>(table)) != docs.end())
            return true;
    }
    return false;
}

void CObjDataCountTable::EmptyTable(CObjDataDoc* table) { table->DeleteContents(); }

void CObjDataCountTable::SetCountMode(CObjDataDoc* table)
{
    table->m_nTableMode = 0;
    table->UpdateDocumentTitle();
}

std::vector<CObjDataBase*> CObjDataCountTable::MeasuredObjects(CObjDataDoc* table)
{
    std::vector<CObjDataBase*> objects;
    for (int i = 0; i < table->GetObjectCount(); ++i) {
        CBaseObj* object = table->GetObject(i);
        // Both the id and the cast must agree; other objects and null entries are passed over, so
        // the result can be shorter than the table.
        if (object && object->m_ID == 5)
            if (auto* measured = dynamic_cast<CObjDataBase*>(object))
                objects.push_back(measured);
    }
    return objects;
}

void CObjDataCountTable::ShowTable(CObjDataDoc* table, bool created)
{
    // A new document gets its first frame and initial update; one already shown, or one without a
    // template, is activated if it has a view and then refreshed.
    CDocTemplate* tmpl = table->GetDocTemplate();
    if (created && tmpl) {
        CMDIChildWnd* frame = tmpl->CreateNewFrame(table);
        if (frame)
            tmpl->InitialUpdateFrame(frame, table, TRUE);
        return;
    }
    if (CView* view = table->GetFirstView())
        if (CMDIChildWnd* frame = view->GetParentFrame())
            frame->ActivateFrame();
    table->UpdateAllViews(nullptr);
}
