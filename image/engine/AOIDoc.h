#pragma once
// CAOIDoc: the application's one set of regions of interest: the regions the
// user drew (in creation order; index + 1 is the number in the label), which
// of them is active, the frame of the current image, a default work region,
// the outline colours and the image axis. It is never opened through a
// template: the settings profiles load and save it as the per-profile AOI
// file (IRegionFile).
//
// A valid region belongs to the current channel and is not deactivated.
// Regions outside the image frame are deactivated, never deleted.
//
// The AOI file: WORD version (15 written; 15, 14, 12 and 11 read), then the
// regions as an object array. A file that cannot be read completely changes
// nothing: it is read into a new set that replaces the regions only at the
// end. Saving writes a new file and renames it over the old one.

#include "image/engine/AOI2.h"
#include "image/engine/ImageAxis.h"
#include "image/engine/ImageAOI.h"
#include "platform/framework/Document.h"
#include "platform/profiles/ProfileServices.h"

#include <memory>
#include <vector>

class CChartLabel;
class CDC;
class CRPolygon;

class CAOIDoc : public CDocument, public IRegionFile {
    DECLARE_DYNCREATE(CAOIDoc)
public:
    CAOIDoc();
    ~CAOIDoc() override;

    // ---- access and selection ----
    CAOI* GetAOI(int i) const;
    int GetAOICount() const { return int(m_arrAOI.size()); }
    // The active region when it is valid; else the frame (orFrame) or null.
    CAOI* GetActiveAOI(BOOL orFrame);
    // The active region as work on an image of this size sees it (see
    // CImageAOI): the region itself, or its part inside the image, or, when
    // none is active or none of it lies inside, the whole image (orFrame)
    // or nothing. Nothing of the document changes: not the frame, not
    // which region is active, not which are switched off.
    CImageAOI GetActiveAOIFor(int width, int height, BOOL orFrame = TRUE) const;
    // The same for that image's size; a null image: the frame's size.
    CImageAOI GetActiveAOIFor(const Device* image, BOOL orFrame = TRUE) const;
    // The given region as it is; without one, the active region for the
    // image (with the whole image as fallback).
    CImageAOI GivenOrActiveFor(CAOI* given, const Device* image) const;
    // Region i (of the current channel or not) as work on an image of this
    // size sees it; an index that names no region gives the whole image.
    CImageAOI GetAOIFor(int i, int width, int height) const;
    int GetActiveIndex() const { return m_nActiveAOI; }
    // i < count: i becomes active and the count is returned; else index 0
    // and 0.
    int SetActiveAOI(int i);
    void ResetActiveAOI() { m_nActiveAOI = -1; }
    int FindFirstValidAOI() const;
    int FindLastValidAOI() const;
    int FindNextValidAOI(int from) const;
    // Next index whose region is not deactivated; -1 at the end.
    void NextActiveAOI(int& i) const;
    int GetChannel();
    void SetChannel(int channel) { m_nChannel = channel; }
    // The valid region with the smallest box that contains the point becomes
    // active; TRUE when a region is active afterwards.
    BOOL SelectAOIAt(int x, int y);

    // ---- changing the set ----
    // Takes the region; a rectangle, ellipse or ring outside the frame is
    // moved in, any other is refused (FALSE): a refused pointer stays the
    // caller's, a refused unique_ptr's region is freed.
    BOOL AddAOI(CAOI* aoi);
    BOOL AddAOI(std::unique_ptr<CAOI> aoi);
    void AddPolygonAOI(const CRPolygon& polygon);
    void RemoveAOI(int i);
    void RemoveAllAOIs();

    // ---- image frame ----
    void SetImageSize(int width, int height, BOOL quiet = FALSE);
    // The box of the region, or the centre half of the frame.
    void SetDefaultAOI(const CAOI* aoi);
    // Deactivates regions outside the frame ("AOI is outside and
    // deactivated!" per region unless quiet) and re-activates those inside.
    // Which region is active stays the user's choice: while it is switched
    // off GetActiveAOI answers the frame (or null), and it is active again
    // as soon as a frame holds it.
    void CheckAOIsInside(BOOL quiet);
    const CAOI2& GetImageFrame() const { return m_ImageFrame; }
    const CAOI2& GetDefaultAOI() const { return m_DefaultAOI; }

    // ---- drawing ----
    // FALSE when there are no regions.
    BOOL Draw(CDC* dc, CChartLabel* label);
    void DrawImageAxis(CDC* dc);

    // ---- storage ----
    // FALSE when the file is missing, empty, of an unknown version or
    // damaged (the archive error is shown, naming the file); the regions
    // then stay as they were.
    BOOL LoadAOIFile(const QString& path) override;
    // Writes the file when the document or a region is modified; FALSE when
    // it could not be written, with the reason in *error.
    BOOL SaveAOIFile(const QString& path, QString* error = nullptr) override;
    void Serialize(CArchive& ar) override;
    // Any region modified.
    bool IsAnyAOIModified() const;

    BOOL m_bShowDefaultAOI = FALSE;
    COLORREF m_OutlineColor = 255;
    COLORREF m_ActiveOutlineColor = 255;
    CImageAxis m_ImageAxis;
    int m_nMarkerRow[2] = {-1, -1};

private:
    // AddAOI: moves a region it takes out of aoi, leaves a refused one there.
    BOOL Take(std::unique_ptr<CAOI>& aoi);
    bool IsValid(const CAOI& aoi) const;
    // The region (or null) for an image of this size; see GetActiveAOIFor.
    CImageAOI RegionFor(CAOI* region, int width, int height, BOOL orFrame) const;
    CRect FrameRect() const;

    std::vector<std::unique_ptr<CAOI>> m_arrAOI;
    CAOI2 m_ImageFrame;
    CAOI2 m_DefaultAOI;
    int m_nActiveAOI = 0;
    int m_nChannel = 0;
};
