#pragma once
// The document base of every table-like document: an ordered list of
// measured objects that it owns, a current index and a mode word whose
// meaning belongs to the derived documents. Views and callers reach the list
// through the virtual list operations without knowing the concrete document.
//
// Every operation that takes an index throws CInvalidArgException when the
// index is not in [0, count); the list is then unchanged.
// XML: the element "CDataDoc" (also for derived documents) holding
// "m_arrayObjects", one child per object named by its runtime class.

#include "data/engine/BaseObj.h"
#include "platform/framework/Document.h"
#include "platform/xml/ArrayXML.h"

#include <vector>

class CDataDoc : public CDocument {
    DECLARE_DYNCREATE(CDataDoc)
public:
    CDataDoc();
    ~CDataDoc() override;

    // Takes ownership; appends.
    virtual void AddObject(CBaseObj* obj);
    // Removes entry i and destroys it.
    virtual void DeleteObject(int i);
    // Clear / set the hidden mark of object i; return i.
    virtual int ShowObject(int i);
    virtual int HideObject(int i);
    // Removes entry i; the caller owns the object afterwards.
    virtual CBaseObj* RemoveObject(int i);
    virtual int GetObjectCount() const;
    virtual CBaseObj* GetObject(int i) const;
    // Replaces entry i (which must exist); returns the old pointer, which the
    // caller then owns.
    virtual CBaseObj* SetObject(int i, CBaseObj* obj);
    virtual int GetVisibleCount() const;
    virtual CBaseObj* GetVisibleObject(int n) const;
    // The visible entries in order, found in one pass (the same entries
    // GetVisibleObject(0 .. GetVisibleCount() - 1) gives one by one).
    std::vector<CBaseObj*> GetVisibleObjects() const;

    void SetCurrentIndex(int i) { m_nCurrent = i; }
    // Clamps a stored index past the end to count - 1 (and keeps it); -1
    // stays -1.
    int GetCurrentIndex();
    // Array index of the n-th visible entry (0-based); 0 when fewer are
    // visible or the list is empty.
    int GetIndexOfVisible(int n) const;
    // Visible entries among 0 .. n-1; 0 for n < 1; n > count throws.
    int GetVisibleIndex(int n) const;

    int GetMode() const { return m_nMode; }
    void SetMode(int mode) { m_nMode = mode; }

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;

protected:
    void CheckIndex(int i) const;
    void ClearObjects();

    // The document owns every non-null entry.
    std::vector<CBaseObj*> m_arrayObjects;
    int m_nCurrent = -1;
    int m_nMode = 0;
};
