#pragma once
// ISegmentationEngine: what the image documents and views ask of object
// analysis's segmentation engine. The engine (with its colour threshold, its
// form threshold and its class prototypes) lives in object analysis, above
// this library; it implements this interface and hands it over at start-up
// with SetSegmentationEngine. Without an engine the image windows disable
// Count, Inverse, Deinterlace and Head extraction, and Dilate/Erode act as
// for threshold mode 0 (dark objects).
//
// Images are CDIB (24-bit pixels 0x00BBGGRR). "Region" is a region of interest
// of the engine's region document or NULL for the whole image. The
// threshold meant by every call is the engine's own colour threshold.

#include "platform/types/WinTypes.h"

#include <vector>

class CAOI;
class CAOIDoc;
class CClasses;
class CDIB;
class CObjDataDoc;
class CSegThres;

// The type flag of the form threshold that makes a count on live video take
// two snapshots (segment the first, measure the second).
constexpr DWORD SEG_TYPEFLAG_TWO_SNAPSHOTS = 0x40000;

class ISegmentationEngine {
public:
    virtual ~ISegmentationEngine() = default;

    // ---- the engine (CBV) ----
    // The region document every image document shares.
    virtual CAOIDoc* GetAOIDoc() = 0;
    // Pixels of the region that already have the threshold's mark colour get
    // a neighbouring colour, so traced contours can be told from them.
    virtual void EscapeMarkColor(CDIB* image, CAOI* region) = 0;
    // 1 when the images are interlaced fields ("Image"/"FieldMode").
    virtual BOOL IsFieldMode() const = 0;
    // Each even line of the region is copied onto the next line.
    virtual void DeinterlaceAOI(CDIB* image, CAOI* region) = 0;
    // Every channel of the region's pixels becomes 255 minus itself.
    virtual void InvertAOI(CDIB* image, CAOI* region) = 0;
    // Segments the objects of the region into the engine's list of
    // segmented objects; the number found.
    virtual int SegmentObjects(CDIB* image, CAOI* region) = 0;
    // Areas (in calibrated units) of the segmented objects, in list order.
    virtual std::vector<double> GetSegmentedAreas() const = 0;
    // Empties the list of segmented objects.
    virtual void ClearSegmentedObjects() = 0;
    // Segments, traces and measures the region's objects into the table
    // (which the caller has emptied). mode 1 is the count of the image
    // windows.
    virtual void MeasureObjects(CDIB* image, CAOI* region, CObjDataDoc* table, int mode) = 0;
    // The classification switch: counted objects are classified against
    // the class prototypes.
    virtual BOOL IsClassificationOn() const = 0;
    virtual CClasses* GetClassPrototypes() = 0;
    // Opens the calibration dialog for an image of that size with a
    // reference line of that length in pixels.
    virtual void EditCalibration(int width, int height, int referenceLength) = 0;
    // The current calibration: units per pixel and the unit's text (the
    // image view's rulers). Uncalibrated: 1 and no text.
    virtual double GetCalibrationFactor() const { return 1.0; }
    virtual QString GetCalibrationUnitText() const { return {}; }
    // Marks the engine's settings as changed since they were stored.
    virtual void SetSettingsChanged() = 0;

    // ---- the colour threshold (CSegThres) ----
    virtual CSegThres& GetSegThres() = 0;
    // The threshold's mode: 0 dark objects, 1 bright objects, 2 inside the
    // band, 3 outside it.
    virtual int GetThresholdMode() const = 0;
    // The strictest start of the mode: mode 0 lower 0x010101; mode 1 upper
    // 0xFEFEFE; mode 2 lower 0x7F7F7F and upper 0x818181; mode 3 lower
    // 0x010101 and upper 0xFEFEFE.
    virtual void SetStartLimits() = 0;
    // Moves the limits by the steps (clamped); FALSE when nothing changed.
    virtual BOOL ShiftLimits(int lowerStep, int upperStep) = 0;

    // ---- the form threshold (CFormThres) ----
    virtual BOOL HasTypeFlag(DWORD flag) const = 0;
    // The area limits of the form threshold's class-vector filter, in
    // calibrated units, and their mean.
    virtual void GetAreaLimits(double& lower, double& upper, double& mean) const = 0;
};

// The engine the application handed over, or NULL (process-wide).
ISegmentationEngine* GetSegmentationEngine();
void SetSegmentationEngine(ISegmentationEngine* engine);
