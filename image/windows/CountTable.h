#pragma once
// ICountTable: the table document a count fills, as the image document uses
// it. The object-data document of the table windows implements it; until it
// is handed over (SetCountTable), Count measures nothing into a table and
// reports that it did not run.

#include "platform/types/WinTypes.h"

#include <vector>

class CDocument;
class CObjDataBase;
class CObjDataDoc;
class ISegmentationEngine;

class ICountTable {
public:
    virtual ~ICountTable() = default;
    // A new table document (document only, no frame) set up for counts with
    // the engine; gridFrame asks for the grid frame of a form's live view.
    virtual CObjDataDoc* CreateTable(ISegmentationEngine* engine, bool gridFrame) = 0;
    virtual CDocument* AsDocument(CObjDataDoc* table) = 0;
    // False once the user closed the table (the image document then makes
    // a new one instead of touching the old).
    virtual bool IsOpen(CObjDataDoc* table) = 0;
    // Empties the table.
    virtual void EmptyTable(CObjDataDoc* table) = 0;
    // Table mode 0: the title reads "Count Result: N".
    virtual void SetCountMode(CObjDataDoc* table) = 0;
    // The table's objects of kind 5 (measured objects).
    virtual std::vector<CObjDataBase*> MeasuredObjects(CObjDataDoc* table) = 0;
    // A new table gets its frame and is shown; an existing one's window is
    // activated and its views updated.
    virtual void ShowTable(CObjDataDoc* table, bool created) = 0;
};

ICountTable* GetCountTable();
void SetCountTable(ICountTable* table);
