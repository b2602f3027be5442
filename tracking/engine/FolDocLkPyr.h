#pragma once
// CFolDocLkPyr: the feature-point following engine. Every object is one
// image feature that the optical flow of m_Flow carries from frame to
// frame; objects start from good features to track in the region, from a
// start-position file or from mouse clicks; an object whose feature the
// flow loses ends its piece, and Refill gives free slots new features.
// The invariant: the k-th active object in slot order owns point k of the
// flow's tracked list.
//
// BeeStep is the second way of working: one object followed as the centre
// of a cluster of moving features (features that moved 6 pixels or more,
// clustered within 20 pixels, a cluster wider than 2 pixels in x is a
// candidate, a jump above 40 pixels repeats the previous position).
//
// CFolObjLkPyr: one object; its point buffer holds its pieces one after
// the other (see CFolDoc). Points: time in ms since the run's first frame,
// the feature's position, z 0, area 100, outline 200, angle 1.0.

#include "tracking/tracks/FolDoc.h"
#include "tracking/engine/FolLkPyrFlow.h"
#include "tracking/engine/FolPieceTrack.h"

#include <QString>

struct sFolLkPyrParams;

class CFolObjLkPyr : public CFolPieceTrack {
public:
    static constexpr DWORD kArea = 100;
    static constexpr WORD kOutline = 200;

    using CTrack::AddPoint;
    void Activate() { m_bActive = TRUE; }
    // Only while active; a full track ends the piece.
    void AddPoint(DWORD time, int x, int y);
    // Only while active; a piece of fewer than 5 points is dropped.
    void EndPiece();
    // At least 5 points: the points in the current layout; else nothing.
    void Serialize(CArchive& ar) override;

    // The track is full: the object takes no new piece.
    BOOL m_bFull = FALSE;
};

class CFolDocLkPyr : public CFolDoc {
public:
    // Features of a start or a refill, and of single-object following.
    static constexpr int kStartFeatures = 100;
    static constexpr int kBeeFeatures = 2000;
    static constexpr int kBeeMinMove = 6;
    static constexpr int kBeeClusterRadius = 20;
    static constexpr int kBeeMinWidth = 2;
    static constexpr int kBeeMaxJump = 40;
    static constexpr int kBeeFarAway = 1000;

    CFolDocLkPyr() { m_bWriteOnce = true; }

    // The run's record (kept by the run); quality and minimum distance go
    // to the flow.
    void SetParams(sFolLkPyrParams* params);
    // The flow on the grabber's target image and the record's region.
    void InitFlow(BOOL flip);
    int StartObjectsFromFeatures();
    int StartObjectsFromFile(const QString& path);
    int AddObjectAt(int x, int y);
    void RemoveObjectAt(int x, int y);
    // The number of active objects; 0 without objects or for time 0.
    int Step(DWORD time, CDC* dc);
    int Refill();
    int BeeStep(DWORD time, CDC* dc);
    void EndAllSegments();

    CFolObjLkPyr* GetObject(int slot) const;
    int GetObjectCount() const { return m_nObjects; }

    sFolLkPyrParams* m_pLkParams = nullptr;
    int m_nObjects = 0;
    CFolLkPyrFlow m_Flow;

private:
    // One active object per tracked point in slots 0 .. n-1.
    int StartFromFlow();
    // A new object in the slot, active, its piece started at (x, y).
    CFolObjLkPyr* NewObject(int slot, int x, int y);
    // The slots of the active objects, in slot order.
    std::vector<int> ActiveSlots() const;
};
