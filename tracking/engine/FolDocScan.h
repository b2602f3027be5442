#pragma once
// The scan following engine. Instead of searching around each object, it
// scans the whole region of every frame with the segmentation engine, turns
// every contour into a blob (CTrackingObj) and assigns blobs to the followed
// objects by nearest neighbour, with checks of distance, speed and area, a
// predicted position when the choice is uncertain and a fallback to faint
// small blobs of a second, looser scan. Blobs that no object takes start
// new objects.
//
// Blob classes: a blob passing the object filter is taken; one failing the
// area test above the filter's upper area limit is a clump (blobs connected
// to a clump by fewer than 10 background pixels are dropped); any other is
// faint, as is every contour of 1 to 19 pixels of the looser scan.
//
// Uncertain points (predicted, repeated, shared) form the tail of a piece
// and are removed when the piece ends, except the repeats of an object that
// finds nothing for 5 frames: those stay.

#include "platform/image/DIB.h"
#include "tracking/tracks/FolDoc.h"
#include "tracking/engine/FolPieceTrack.h"

#include <vector>

class CBV;
class CDC;
class CFolDocScan;
class CFolObjScan;
class CSegThres;
class FGBoard;
struct sFolParams;

// A blob of the current frame.
class CTrackingObj {
public:
    int x = 0;
    int y = 0;
    int nArea = 0;
    int nPerimeter = 0;
    double dAreaUnits = 0.0;
    double dForm = 0.0;
    BOOL bOnBorder = FALSE;
    BOOL bShared = FALSE;
    int nClaims = 0;
    std::vector<CPoint> m_Points; // contour corners (worm position modes)
    CFolObjScan* pOwner = nullptr;
};

// A candidate of one object: blob index and distance in pixels.
struct sTrackNNObj {
    int nIndex = 0;
    int nDistance = 0;
};

class CTrackNNList {
public:
    static constexpr int kNoDistance = 10000;
    // Ascending distance; equal distances keep the order they were added.
    void Sort();
    int GetIndex(int i) const;
    int GetDistance(int i) const;
    // Sorts; the nearest blob's index, -1 when empty.
    int GetBestIndex();
    void Add(int index, int distance) { m_List.push_back({index, distance}); }
    int GetSize() const { return int(m_List.size()); }
    void RemoveAll() { m_List.clear(); }

private:
    std::vector<sTrackNNObj> m_List;
};

class CFolObjScan : public CFolPieceTrack {
public:
    static constexpr int kCapacity = 4000;

    using CTrack::AddPoint;
    void Link(CFolDocScan* engine, int capacity);
    // Active, largest step and alternate flag cleared.
    void Init();
    // (0, 0) ends the piece instead; a full track ends it after the point.
    void AddPoint(DWORD time, int x, int y, int area, int perimeter);
    // The tail first, then a piece of fewer than 5 points is dropped.
    void EndPiece();
    double GetStepLength() const;
    // Radians 0 to 2 pi from the last to the second-last certain point;
    // -1.0 with fewer than 2.
    double GetStepAngle() const;
    // Keeps the blob nearer to the last point.
    void AddCandidate(const CTrackingObj& blob);
    // 0 inactive, 10 point added, 14 ended on the region's border, 23 lost.
    int ObjectStep(DWORD time, std::vector<CTrackingObj>& blobs, const std::vector<CTrackingObj>& faint, CDC* dc);
    // A blob index or -1; the result code in *code.
    int SelectCandidate(const std::vector<CTrackingObj>& blobs, CTrackNNList& candidates, double accel,
                        double matchFactor, int* code);
    // The faint blob to continue on, or (0, 0).
    CPoint NearestFaintBlob(const std::vector<CTrackingObj>& faint) const;

    int GetLastIndex() const { return m_nCount - 1; }
    void Serialize(CArchive& ar) override;
    CPoint LastPosition() const;

    CFolDocScan* m_pEngine = nullptr;
    int m_nTail = 0;
    int m_nMaxStep = 0;
    BOOL m_bAlternate = FALSE;
    std::vector<CTrackingObj> m_Candidates;

private:
    // The certain points' last index (before the tail).
    int LastCertain() const { return m_nCount - 1 - m_nTail; }
    void Mark(CDC* dc, int x, int y, bool predicted) const;
};

class CFolDocScan : public CFolDoc {
public:
    static constexpr int kMaxAppended = 999;
    static constexpr int kTracerPoints = 5000;
    static constexpr int kFaintMaxArea = 19;
    static constexpr int kLooser = 5;
    static constexpr int kNearTrack = 10;
    static constexpr int kFaintRadius = 20;
    static constexpr int kConnected = 10;

    CFolDocScan() { m_bWriteOnce = true; }

    void Init(CBV* bv, sFolParams* params);
    int StartObjects(FGBoard* grabber, CDC* dc);
    int Step(DWORD time, FGBoard* grabber, CDC* dc);
    int FindNearestObject(int x, int y, int* index) const;
    // The next slot from *counter on that is empty or inactive (the
    // counter moves past it); -1 when none is left.
    int NextFreeSlot(int* counter) const;
    void EndAllSegments();

    CFolObjScan* GetObject(int slot) const;
    int GetObjectCount() const { return m_nObjects; }
    int SlotOf(const CFolObjScan* object) const;

    sFolParams* m_pParams = nullptr;
    CBV* m_pBV = nullptr;
    int m_nObjects = 0;

private:
    // Every closed contour of positive area of the image in the region as a
    // blob, in scan order.
    std::vector<CTrackingObj> Scan(CDIB& image, CSegThres& threshold, bool positions);
    bool PassesFilter(const CTrackingObj& blob) const;
    bool IsClump(const CTrackingObj& blob) const;
    // Fewer than 10 pixels on the line between the centres fail the
    // threshold.
    static bool IsConnected(const CDIB& image, const CSegThres& threshold, const CTrackingObj& a,
                            const CTrackingObj& b);
    void DropConnected(const CDIB& image, const CSegThres& threshold, std::vector<CTrackingObj>& blobs,
                       const std::vector<CTrackingObj>& clumps) const;
    // A new piece in the slot (an object made when the slot is empty).
    void StartAt(int slot, const CTrackingObj& blob);
    void Mark(CDC* dc, const CTrackingObj& blob) const;

    // The frame the scans mark, so that the grabber's frame keeps its
    // pixels; kept from frame to frame to reuse its buffer.
    CDIB m_Work;
};

// The looser copy of a threshold by its mode: 0 lower + d, 1 upper - d,
// 2 lower - d and upper + d, 3 lower + d and upper - d.
void LoosenThreshold(CSegThres& threshold, int d);
