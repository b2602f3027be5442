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

#include "analysis/Kontur8.h"
#include "image/Net.h"
#include "tracking/FolDoc.h"
#include "tracking/FolParams.h"
#include "tracking/FolSearchNet.h"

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
    // Starts up to missing - full slots objects from the entry net.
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
    // Contour accepted as a new object: the object filter of the run.
    bool PassesFilter() const;
    // The matching contour of the second video on the centroid's row.
    bool ScanSecondVideo();
    void BindTracer();

    int m_nObjects = 0;
};
