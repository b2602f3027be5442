#pragma once
// CDIBDoc: the document of the image windows. It holds a short list of
// images (one of them current), a one-level undo list, an 8-bit work image
// that the views draw instead of the current image while a threshold preview
// runs, the points and the rubber polygon the views collect while the user
// draws a region, and the link to the table of the last count. It is also
// the document live video runs in (the video-document flag).
//
// The application creates CDIBDocEx, which adds the image commands and the
// count. The region document is the one of the segmentation engine, shared
// by every image document.
//
// Mouse modes (DibDocMouseMode): 0 normal, 1 a capture loop runs, 4 class
// learning dialog open, 8 threshold preview, 64 add-object dialog open, 128
// object editing after a count or a cut.

#include "image/engine/ImageAOI.h"
#include "image/engine/Points.h"
#include "image/engine/RubberPolygon.h"
#include "image/engine/SegThresTests.h"
#include "platform/framework/Document.h"
#include "platform/types/WinTypes.h"

#include <memory>
#include <vector>

class CAOI;
class FGBoard;
class CAOIDoc;
class CChartDoc;
class CDocTemplate;
class CDIB;
class CObjDataDoc;
class QImage;
class CView;
class ISegThresTests;
class ISegmentationEngine;
class QObject;

enum DibDocMouseMode : int {
    DIBDOC_MOUSE_NORMAL = 0,
    DIBDOC_MOUSE_LOOP = 1,
    DIBDOC_MOUSE_LEARN_CLASS = 4,
    DIBDOC_MOUSE_THRESHOLD = 8,
    DIBDOC_MOUSE_ADD_OBJECT = 64,
    DIBDOC_MOUSE_EDIT_OBJECTS = 128,
};

// The chart template ShowProfile opens its chart window with; the program
// hands over the one of its secondary template set at start-up (NULL: no
// profile charts).
void SetProfileChartTemplate(CDocTemplate* chartTemplate);
CDocTemplate* GetProfileChartTemplate();

class CDIBDoc : public CDocument {
    DECLARE_DYNAMIC(CDIBDoc)
public:
    CDIBDoc();
    ~CDIBDoc() override;

    // ---- what the application supplies (CDIBDocEx) ----
    virtual int GetConstant() const = 0;
    // The segmentation engine, or NULL when none was handed over.
    virtual ISegmentationEngine* GetBV() const = 0;
    // The application's set of secondary templates (may be NULL).
    virtual QObject* GetSRC() const = 0;

    // ---- files and images ----
    // Reads into the target image (see the source); a failure reports
    // "Couldn't load Image: <path>" and keeps the earlier images.
    BOOL OnOpenDocument(const QString& path) override;
    // Writes the current image: TIFF for a path ending in "TIF" (any case),
    // else by extension. A failed write leaves an existing file as it was.
    BOOL OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    // Load dialog; with append 1 the file becomes a new, current image.
    BOOL OnFileLoad(int append);
    void OnFileSave();
    void OnFileSaveAs();
    // An in-memory image (TWAIN transfer) becomes the target image.
    BOOL AcquireTWAIN(const QImage& dib);

    // NULL without images; the current index is clamped first.
    CDIB* GetCurrentImage();
    int GetCurrentIndex();
    void SetCurrentIndex(int index) { m_nCurrent = index; }
    int GetImageCount() const { return int(m_Images.size()); }
    CDIB* GetImage(int i) const { return m_Images.at(std::size_t(i)).get(); }
    // Appends an image the document then owns; it becomes current.
    void AddImage(std::unique_ptr<CDIB> image);
    CSize GetImageSize();
    // Refuses to delete the last image ("You cannot delete the last image").
    void DeleteImage(int i);
    void FreeImages();

    // ---- undo ----
    // Copies the current image onto the undo list when forced or when the
    // list is empty (so filters keep one level).
    void SaveUndo(BOOL force);
    // 0 take the last copy and drop it; 1 take it and keep it; 2 drop all.
    void Undo(int mode);
    int GetUndoCount() const { return int(m_Undo.size()); }

    // ---- views ----
    void UpdateViews(CView* sender = nullptr, LPARAM hint = 0, CObject* hintObject = nullptr);
    void InvalidateViews(BOOL full);
    void DetachView(CView* view);
    CAOIDoc* GetAOIDoc() const;

    // ---- live video (the program's grabber, GetFG()) ----
    // Image 0, 640 x 480 x 24 bits, becomes the image live video runs into.
    BOOL InitVideoImage();
    // The grabber's grab size while the size may have changed (size-check
    // flag 0), else the image size.
    CSize GetVideoSize();
    // The grabber of a video document; NULL for any other.
    FGBoard* Grabber() const;
    BOOL IsVideoDocument() const { return m_bVideoDoc; }
    // Snapshot on a video document; FALSE when the image was empty (the
    // document then closes once the current command has returned).
    BOOL Snapshot(int pump);
    // A snapshot unless the grabber already stands in snap mode (the views
    // call it before the user draws on the image).
    void FreezeVideo();
    // Starts continuous grabbing into the image.
    void ContinuousGrab();

    // ---- which picture the image holds ----
    // What a count measured belongs to the picture it measured: a later
    // snapshot, live or played video, a load or a TWAIN transfer puts
    // another picture into the image, and so does a step of the player on
    // a still video file (its frame position). Count stamps its table with
    // GetPictureStamp; the views draw the table's marks only while
    // IsCountOfShownPicture holds, so a new frame shows none of an earlier.
    qint64 GetPictureStamp() const;
    BOOL IsCountOfShownPicture() const { return m_nCountStamp == GetPictureStamp(); }
    void StampCount() { m_nCountStamp = GetPictureStamp(); }

    // ---- filters on the current image ----
    void Soften();
    void Median();
    void Sharpen();
    void Dilate();
    void Erode();
    void ExtractHeads();

    // ---- analyses ----
    // Searches the engine's threshold for the limits whose segmented
    // objects come nearest to 0.7 times the mean of the form threshold's
    // area limits; the engine's threshold takes it and it is returned. The
    // image is left as it was. Without an engine the limits are unchanged.
    sSegThresLimits AutoThresholdByArea();
    // Red, green and blue histograms of the current image inside the active
    // region in the modal histogram dialog (only when show is non-zero).
    void ShowColorHistogram(int show);
    // The brightness profile along the first two points, or averaged over
    // the lines of the active parallelogram, as red, green and blue curves
    // of the profile chart (made through the chart template when create is
    // set and none exists; nothing without one otherwise).
    void ShowProfile(int create);

    // The region AutoThresholdByArea searches: the active region as this
    // image has it; for a large image (over 480000 pixels) without one the
    // 800 x 600 rectangle centred in the image and clipped to it; else
    // nothing.
    CImageAOI AutoThresholdRegion();

    // ---- work image ----
    void CreateWorkImage();
    void DeleteWorkImage();
    CDIB* GetWorkImage() const { return m_pWorkImage.get(); }
    // Work image := 0 where the current pixel passes the threshold, else 255.
    void BuildThresholdMask(const ISegThresTests& threshold);
    void ThresholdPreview(const ISegThresTests& threshold) { BuildThresholdMask(threshold); }
    // The same from any image into an 8-bit mask (the overlapping part).
    static void BuildThresholdMask(const CDIB& image, CDIB& mask, const ISegThresTests& threshold);

    // ---- state shared with the views ----
    BOOL m_bAppend = FALSE;
    int m_nMouseMode = DIBDOC_MOUSE_NORMAL;
    // The table of the last count (not owned); cleared when it goes.
    CObjDataDoc* m_pObjDataDoc = nullptr;
    // The chart of ShowProfile (not owned); cleared when it goes.
    CChartDoc* m_pProfileChart = nullptr;
    BOOL m_bVideoDoc = FALSE;
    int m_nLoadFilterIndex = 1;
    int m_nImageWidth = -1;
    int m_nImageHeight = -1;
    CView* m_pLiveView = nullptr;
    BOOL m_bSmoothed = FALSE;
    BOOL m_bSizeChecked = TRUE;
    CPoints m_Points;
    CRubberPolygon m_RubberPolygon;

protected:
    // Threshold mode of the engine; 0 without one.
    int ThresholdMode() const;
    // Closes the document once the running command has returned.
    void CloseLater();
    // Closes the table of the last count (a live view's table goes with
    // its images).
    virtual void CloseObjDataDoc();

    std::vector<std::unique_ptr<CDIB>> m_Images;
    std::vector<std::unique_ptr<CDIB>> m_Undo;
    std::unique_ptr<CDIB> m_pWorkImage;
    int m_nCurrent = 0;
    // Pictures put into the image so far, and the stamp of the last count
    // (at first that of the first picture, so a table handed over without
    // a count shows on it).
    int m_nPictures = 0;
    qint64 m_nCountStamp = quint32(-1);
    // False once the document is gone (for work queued until later).
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
