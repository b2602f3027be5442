#pragma once
// CObjDataCountTable: the count's table as an object-data document of the
// table windows. The application hands over its templates: the object-data
// template in an MDI child frame, the one in the grid frame (for documents
// linked to a form's live view), the chart template and the grid template.

#include "image/windows/CountTable.h"

class CDocTemplate;

class CObjDataCountTable : public ICountTable {
public:
    CObjDataCountTable(CDocTemplate* table, CDocTemplate* tableInGridFrame, CDocTemplate* chart, CDocTemplate* grid);

    CObjDataDoc* CreateTable(ISegmentationEngine* engine, bool gridFrame) override;
    CDocument* AsDocument(CObjDataDoc* table) override;
    bool IsOpen(CObjDataDoc* table) override;
    void EmptyTable(CObjDataDoc* table) override;
    void SetCountMode(CObjDataDoc* table) override;
    std::vector<CObjDataBase*> MeasuredObjects(CObjDataDoc* table) override;
    void ShowTable(CObjDataDoc* table, bool created) override;

private:
    CDocTemplate* m_pTable;
    CDocTemplate* m_pTableInGridFrame;
    CDocTemplate* m_pChart;
    CDocTemplate* m_pGrid;
};
