#pragma once
// CBV: the segmentation engine. It finds the objects of an image inside a
// region of interest with the current threshold, traces each once (the
// contour is painted into the image in the mark colour, so the row scan
// skips it afterwards) and measures them into records. It needs no window:
// progress, wait cursor and message boxes go through IEngineUi.
//
// The settings side holds: the
// current CBVSettings with named profiles in "bv.xml" (root "BV_Profiles"),
// the class prototypes, the field mode of the image ("Image"/"FieldMode" of
// the application's INI file) and the modified flag that says the settings
// changed since they were stored under a profile name.

#include "analysis/engine/BVSettings.h"
#include "analysis/engine/Chain.h"
#include "analysis/engine/Classes.h"
#include "analysis/engine/EngineServices.h"
#include "analysis/engine/Kontur8.h"
#include "image/engine/AOIDoc.h"
#include "image/engine/RPolygon.h"
#include "platform/profiles/ProfileStore.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <memory>
#include <vector>

class CAOI;
class CCurvatureObj;
class CObjData;
class CKonturSegment;
class CSegObj;
class CSkelData;
class Device;
class IObjectDocument;

// One object found by the quick object scan.
struct sSegObj {
    int x = 0; // contour centroid
    int y = 0;
    int startX = 0; // start pixel of the trace; the quick scan writes 0
    int startY = 0;
    int area = 0;      // pixels, from the chain code (at least 1)
    int perimeter = 0; // pixels, from the chain code
    double areaInUnits = 0.0;
    int border = 0; // 1 when the contour touches the region's border
    int spare = 0;
};

// The calibration dialog, supplied by the application. Edit shows the
// calibration with the image size and reference length in pixels and
// answers true when the user confirmed; the calibration then holds the
// user's values.
class ICalibrationEditor {
public:
    virtual ~ICalibrationEditor() = default;
    virtual bool Edit(CCalibration& calibration, int width, int height, int referenceLength) = 0;
};

class CBV {
public:
    CBV();

    // File := folder + "bv.xml", root "BV_Profiles".
    void SetProfileFile(const QString& folder);
    // Loading, selecting a profile and editing the calibration make the
    // current profile's calibration the program-wide one (CBaseObj), so that
    // tracks and objects read from files before the first measurement are in
    // the same units as those measured after it.
    // Reads the file when it is one, then the field mode; the field mode.
    int LoadSettings();
    // Writes the file, then the field mode; FALSE when the file was not written.
    BOOL SaveSettings();
    // FALSE, nothing changed, when no profile has that name.
    BOOL SelectProfile(const QString& name);
    void SaveProfile(const QString& name);
    void DeleteProfile(const QString& name);
    // Opens the calibration dialog on a copy of the current calibration;
    // without an editor nothing happens.
    void EditCalibration(int width, int height, int referenceLength);
    void SetCalibrationEditor(ICalibrationEditor* editor) { m_pCalibrationEditor = editor; }
    // The current profile's calibration becomes the program-wide one.
    void PublishCalibration() const;

    // ---- scanning (BVScan.cpp) ----
    // Fills m_arrSegObj with the objects of the image inside the region
    // (null: the active region, else the image frame); marks their contours.
    void SegmentObjects(Device* image, CAOI* aoi);
    // Continues the region scan at pt and leaves the next closed contour in
    // m_Kontur; FALSE when the region is exhausted. The tracer's source and
    // capacity must be set.
    BOOL FindNextObject(CPoint& pt, CAOI* aoi, CSegThres* threshold);
    // 1 on, 0 automatic (a grabber of width 768 or 576), anything else off.
    BOOL IsFieldMode() const;
    // Deletes the chart groups, empties the hole lists, resets the tracer.
    void ClearObjects();
    // Required tracer capacity for the image; the tracer only grows.
    void EnsureTracerCapacity(const Device* image);
    // Traces from the scan's start at pt with marking on. The scan goes on
    // from pt and passes over it only when the start now reads as the mark;
    // a start that does not (a contour that could not be painted) would be
    // found again and again, so that throws std::runtime_error instead.
    void TraceFromScanStart(const CPoint& pt, const CSegThres& threshold);

    // ---- image preparations (BVImageOps.cpp) ----
    // Moves every mark-coloured pixel of the region's rectangle off the mark
    // colour (green byte changed); null region: the active region.
    void EscapeMarkColor(Device* image, CAOI* aoi, const CSegThres& threshold);
    // On the region's rectangle (null: the active region), less its last row
    // and column.
    void DeinterlaceAOI(Device* image, CAOI* aoi = nullptr);
    void InvertAOI(Device* image, CAOI* aoi = nullptr);

    // ---- measurement (BVMeasure.cpp) ----
    // The full measurement of the image inside the region into records of
    // the current model; null document: the records are made and deleted.
    // The number of accepted objects.
    int MeasureObjects(Device* image, CAOI* aoi, IObjectDocument* doc, int progress);

    // One traced object or hole between the scan and the records, with the
    // movement value of an object (0 no previous frame, 1 near an object of
    // the previous frame, 2 moved).
    struct ScannedPolygon {
        CRPolygon polygon;
        int movement = 0;
    };
    // Cuts touching objects apart by "ConCutType" (0 none, 1 concavity, 2
    // watershed).
    void CutObjects(std::vector<ScannedPolygon>& objects, std::vector<ScannedPolygon>& holes, bool withHoles);
    // "ConCutType" 2: each object is cut along its watershed lines; the list
    // becomes every object followed by its own pieces.
    void WatershedCutObjects(std::vector<ScannedPolygon>& objects, const std::vector<ScannedPolygon>& holes,
                             bool withHoles);
    // Colour, homogeneity and holes of one record, as the form asks.
    void AnalyseObject(Device* image, CObjData* object, CAOI* aoi);
    // Every hole chain whose start lies inside the object region.
    void AssignHoles(CObjData* object, const CAOI& objectRegion);
    // Traces the nuclei inside the object region (drawn into the image in
    // the mark colour) and adds those the filter passes as members.
    void FindNuclei(Device* image, CObjData* object, CAOI& objectRegion);

    // ---- the other models (BVModels.cpp) ----
    // Model 3: skeleton walk, tips and nodes, curvature, lengths (short end
    // branches pruned); FALSE when the object is dropped (9 polygon points
    // or fewer, or no skeleton).
    BOOL MeasureSkeleton(CSkelData* object);
    // Model 4: the object's segments go to the document (the first list
    // hidden when they fail the length filter, the second only when they
    // pass); without a document they are deleted. Both lists end empty.
    void HandOverSegments(CObjData* object, IObjectDocument* doc);
    // The contour segments of the object's outline between its folded or
    // border runs, analysed, into its second segment list.
    void FindContourSegments(CObjData* object, CAOI* aoi);
    // Model 2: ellipses from the longest segments and their near partners
    // that the filter passes go to the document; the segments used by none
    // are left in the list. Without a document nothing happens.
    void BuildEllipses(const CSegObj& scan, IObjectDocument* doc, std::vector<std::unique_ptr<CKonturSegment>>& segments);

    // ---- line-data measures (BVLineData.cpp) ----
    // Each works in the region given, or without one in the part of the
    // active region that lies in the image; the region document is only
    // read.
    // Empties the object list and builds the nine chart groups into it.
    const std::vector<std::unique_ptr<CObject>>& CreateMeasurementGroups();
    // Green mean; then the region's outline is burnt in with 255.
    void MeasureMeanColor(Device* image, float& out, CAOI* region = nullptr);
    void MeasureFieldGreen(Device* image, float& even, float& odd, CAOI* region = nullptr);
    // Area-weighted distance of the objects from the centre, 0 .. about
    // 0.5; "AOI Error" and 0 for a region of 2 pixels or less.
    void MeasureDistribution(Device* image, float& out);
    // The largest object area in units; its contour is drawn. Returns 1.
    int MeasureLargestArea(Device* image, double& out, CAOI* region = nullptr);
    // Needs curvature objects, which no measurement model makes: null, with
    // a message naming the first record's kind when there is one.
    CCurvatureObj* MeasureMaxCurvature(Device* image, CAOI* region = nullptr);

    // The tail point of an object, (0, 0) for none (BVTail.cpp).
    CPoint FindTail(const CRPolygon& polygon, Device* image, CAOI* aoi);
    // A ring peak of that value is a tail: at least 5.0 and at least 4.0
    // (bright) or 2.5 (dark) times "FlagellumDetection".
    static bool IsTailPeak(double value, int level, bool bright);

    void SetUi(IEngineUi* ui) { m_pUi = ui ? ui : &s_NoUi; }
    IEngineUi& Ui() const { return *m_pUi; }
    void SetGrabberQuery(IGrabberQuery* grabber) { m_pGrabber = grabber ? grabber : &s_NoGrabber; }

    CBVSettings& Settings() { return m_Profiles.Current(); }
    const CBVSettings& Settings() const { return m_Profiles.Current(); }

    CProfileStore<CBVSettings> m_Profiles;
    CClasses m_Classes;
    int m_nFieldMode = 0;
    BOOL m_bModified = FALSE;
    BOOL m_bClassify = FALSE;

    CKontur8 m_Kontur;
    std::vector<std::unique_ptr<CObject>> m_arrObjects; // line-data chart groups
    CAOIDoc m_AOIDoc;
    std::vector<CChain8> m_arrHoleChains;
    std::vector<int> m_arrHoleAreas;
    std::vector<sSegObj> m_arrSegObj;
    int m_nNotMovedCount = 0;
    // True while a measurement shows its progress.
    bool m_bProgress = false;

private:
    static IEngineUi s_NoUi;
    static IGrabberQuery s_NoGrabber;
    IEngineUi* m_pUi = &s_NoUi;
    IGrabberQuery* m_pGrabber = &s_NoGrabber;
    ICalibrationEditor* m_pCalibrationEditor = nullptr;
};
