#pragma once
// CFolDocI: the contour following engine. It follows up to 1000 objects
// (CFolObj) at once through the frames of a run: each frame every active
// object looks for its contour around its last position (Step), objects
// that cannot be followed end their piece with a stop code, and free slots
// are filled from the shuffled entry net (FindNewObjects) or from mouse
// picks (AddObjectAt). Accepted contours are painted in the threshold's
// mark colour so that no later search of the same frame takes them again.
//
// Lifecycle: StartObjects, InitSearchNet, m_Net.Create by the run; then per
// sequence BeginSequence, Step per frame, EndAllSegments and WriteTracks.

#include "analysis/engine/Kontur8.h"
#include "image/engine/Net.h"
#include "tracking/tracks/FolDoc.h"
#include "tracking/tracks/FolParams.h"
#include "tracking/engine/FolSearchNet.h"

#include <vector>

class CFolObj;

class CFolDocI : public CFolDoc {
public:
    static constexpr int kTracerPoints = 10000;
    // Point stores: few objects get long tracks.
    static constexpr int kFewObjects = 10;
    static constexpr int kFewObjectsCapacity = 40000;
    static constexpr int kManyObjectsCapacity = 2000;

    CFolDocI();
    ~CFolDocI() override = default;

    // Copies the settings and creates FolParamAnzObjects objects (at most
    // the 1000 slots), inactive.
    void StartObjects(const sFolParams& params);
    void InitSearchNet(int radius, int step, BOOL fieldMode);
    // Resets every object and binds the tracer to the run's image, region
    // and threshold.
    void BeginSequence();
    // One frame at time ms since the run's first frame; the number of
    // objects that were active. A time of 0 does nothing.
    int Step(DWORD time, CDC* dc);
    // Entry positions besides the net: the centres of the objects that the
    // segmentation found in a frame (the run's first, and the first of every
    // later sequence), lowered onto the net's grid. They replace the last
    // ones and are tried before the net's sample points.
    void SetEntryCentres(const std::vector<CPoint>& centres);
    // Starts up to missing - full slots objects from the entry positions:
    // the centres, then the net's sample points in their order.
    int FindNewObjects(int missing, CDC* dc);
    // 1 started, 0 unfit or no slot, 23 nothing found around (x, y).
    int AddObjectAt(int x, int y, CDC* dc);
    void EndAllSegments();

    CFolObj* GetObject(int i) const;
    int GetObjectCount() const { return m_nObjects; }

    sFolParams m_Params;
    CNet m_Net;
    sFolSearchNet m_SearchNet;
    CKontur8 m_Tracer;

private:
    CFolObj* FirstFreeSlot() const;
    // Starts a piece of slot on the object under sample when its contour is
    // fit to be a new object.
    bool StartObjectAt(const CPoint& sample, CFolObj& slot, CDC* dc);
    // Contour accepted as a new object: the object filter of the run.
    bool PassesFilter() const;
    // The matching contour of the second video on the centroid's row.
    bool ScanSecondVideo();
    void BindTracer();

    int m_nObjects = 0;
    std::vector<CPoint> m_EntryCentres;
};
