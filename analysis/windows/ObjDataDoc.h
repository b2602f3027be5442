#pragma once
// The table document of measured image objects (segmented objects, ellipse
// objects, contour segments). On top of the table it keeps what the image
// views draw of each object and in which colours, its own ".xml" file (the
// object list), the contour cut under the mouse, and the edits the image
// views make: hide, show, add by click, cut an object in two, join across a
// cut. It also opens the area histogram and the watershed view of an object.
//
// What-to-draw bits: 1 Centroid, 2 Contour, 4 Holes, 8 BoundingBox,
// 16 MainAxis, 32 Lines, 64 Tips, 128 Nodes. The mask persists in
// "GridConfig.ini", section "SegObj", key "ObjDraw" (71 when missing), and
// in every saved file as "WhatToDraw".
//
// Colours, in order: contour, holes, centroid, tips, nodes.
//
// Editing operations return FALSE and change nothing when their
// preconditions (table kind, current object, polygon queries) fail.

#include "analysis/engine/ObjectDocument.h"
#include "data/windows/GridDoc2.h"
#include "platform/types/Rect.h"

#include <exception>
#include <functional>
#include <vector>

class CBV;
class CDIB;
class CEllipsenObj;
class CObjData;
class CRPolygon;
class CSegObj;

class CObjDataDoc : public CGridDoc2, public IObjectDocument {
    DECLARE_DYNCREATE(CObjDataDoc)
public:
    // What a measurement fills (ObjDataDocObjects.cpp).
    using CGridDoc2::AddObject;
    int GetObjectCount() const override { return CGridDoc2::GetObjectCount(); }
    CObjData* GetObjectAt(int i) const override;
    void AddObject(CObjDataBase* object) override;
    void ReplaceObject(int i, CObjData* object) override;
    void DetachObject(int i) override;
    void SetObjectHidden(int i, bool hidden) override;

    CObjDataDoc();
    ~CObjDataDoc() override;

    void LoadDrawSettings();
    void SaveDrawSettings();

    void Serialize(CArchive& ar) override;
    // A file that cannot be read still opens an empty window (TRUE, modified
    // flag clear) after the framework's message; the document then stays
    // untitled so a later Save asks for a name instead of overwriting the
    // damaged file.
    BOOL OnOpenDocument(const QString& path) override;
    BOOL OnSaveDocument(const QString& path) override;
    void SetPathName(const QString& path, BOOL addToMRU = TRUE) override;

    // The image count hands over the chart and object-data templates and
    // the measurement engine.
    BOOL GetDrawSettings(DWORD& mask, std::vector<COLORREF>& colours) const override;
    void SetDrawSettings(DWORD mask, const std::vector<COLORREF>& colours) override;

    void SetCountValues(CDocTemplate* chartTemplate, CDocTemplate* objDataTemplate, CBV* engine);

    // A count that found nothing is laid out for the objects it measures:
    // the columns every measured object has (the ellipse columns once the
    // table held ellipses) and the sum row.
    const CBaseObj* EmptyTableRow() const override;

    // rect receives the area the image view repaints.
    BOOL HideCurrentObject(CRect& rect);
    BOOL ShowCurrentObject(CRect& rect);
    // The object under the point (hidden ones too); -1 none. rect, when
    // given, receives the bounding rectangle of a segmented object found.
    int FindObjectAt(int x, int y, CRect* rect);
    // Follows the contour cut of object index next to (x, y); broadcasts
    // "GridSelected" (wParam index, lParam this) when the cut object changes.
    void HitTestObject(int x, int y, int index);
    // The first segmented object, whose contour is not excluded, holding a
    // valid cut between the points in either direction; -1 none.
    int FindObjectWithCut(const CPoint& start, const CPoint& end, const CRPolygon* excluded);
    BOOL CutCurrentObject(const std::vector<CPoint>& line);
    BOOL MergeObjectAt();
    BOOL AddObjectAtPoint(int x, int y, CSegObj* segmentation);

    // Commands 32847 and 33048.
    void OnShowHistogram();
    // The curvature of the current object (a segmented object along its first
    // hole or its outline, or a contour segment's own series) in a chart
    // window; nothing opens when there is none.
    void OnShowCurvature();
    std::vector<float> CurrentCurvature() const;
    void OnShowWatershed();

    // Seams until their subsystems land: classification of a clicked
    // ellipse object by the engine's classes, and the modal watershed
    // dialog, which receives the image built for it.
    static void SetEllipseClassifier(std::function<void(CEllipsenObj&, CBV*)> classifier);
    static void SetWatershedDialog(std::function<void(CDIB&)> dialog);

    DWORD m_dwWhatToDraw = 71;
    std::vector<COLORREF> m_Colors;
    std::vector<CPoint> m_ClickPoints;
    CPoint m_ptCutStart;
    CPoint m_ptCutEnd;
    int m_nCutObject = -1;
    CDocTemplate* m_pObjDataTemplate = nullptr;
    CBV* m_pEngine = nullptr;

private:
    // The current object when the table is of that kind, else null.
    CObjData* CurrentSegmented();
    BOOL HideOrShowCurrent(CRect& rect, bool hide);
    void DataChanged();
    // Empties the table after a file it could not read and reports why.
    void FailOpen(const QString& path, const std::exception& error);

    bool m_bOpenFailed = false;
};
