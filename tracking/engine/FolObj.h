#pragma once
// CFolObj: one object of the contour following. Its point buffer holds the
// object's pieces one after the other (the first point of the running piece
// holds 0 in its time field until the piece ends, then the piece's number
// of points). Each frame it looks for itself around its last position on
// the engine's search net, traces what it finds with the engine's shared
// tracer, checks it against the previous contour and appends one point.
//
// Result codes (counted by the engine from 10 on): 1 / 2 accepted with the
// object's threshold relaxed / tightened, 3 empty contour (search goes on),
// 10 accepted, 11 start on an object taken in this frame, 12 contour not
// closed or no corner, 13 no outer contour, 14 on the region's border, 15
// not in the second video, 16 y shift between the videos, 17 too fast,
// 19 track full, 20 / 21 area ratio (new larger / smaller or area 0),
// 22 not moving, 23 not found.

#include "analysis/engine/SegThres.h"
#include "tracking/tracks/Track.h"

#include <array>

class CDC;
class CKontur8;
struct sFolParams;
struct sFolSearchNet;

class CFolObj : public CTrack {
    DECLARE_DYNCREATE(CFolObj)
public:
    CFolObj() = default;
    ~CFolObj() override = default;

    // No points, no pieces, all flags cleared.
    virtual void Reset();
    // Points of the running piece (0 when none runs).
    virtual int GetPiecePointCount() const;

    // One search around the last position: the undirected search while no
    // direction is known, else the directed one.
    int Search(const sFolSearchNet& net, DWORD time, CDC* dc);
    int SearchUndirected(const sFolSearchNet& net, DWORD time, CDC* dc);
    int SearchDirected(const sFolSearchNet& net, DWORD time, CDC* dc);

    // Starts a piece with the contour of the run's contour records.
    void BeginSegment();
    // Ends the running piece; a piece of fewer than 3 points is dropped.
    void EndSegment();
    // Traces the outer contour through (x, y): 10, 11, 12 or 13.
    int FindContour(int x, int y);
    // Checks the traced contour and appends it as the next point.
    int Evaluate(const sFolSearchNet& net, DWORD time, CDC* dc);
    // Area checks of a new contour against the piece (full 32-bit areas).
    int CheckMatch(DWORD newArea) const;
    void UpdateDirection(int x, int y);
    int SearchSecondVideo(const sFolSearchNet& net, int* z);
    // The directions of the directed search around d: d, d+1, d-1, d+4,
    // d+2, d-2, d+3, d-3 (modulo 8).
    static std::array<int, 8> DirectedOrder(int d);

    sFolParams* m_pParams = nullptr;
    CKontur8* m_pTracer = nullptr;
    CSegThres m_Thres;
    int m_nAdapt = 0;
    DWORD m_nPieceStart = 0;
    WORD m_nPieces = 0;
    BOOL m_bActive = FALSE;
    BOOL m_bFull = FALSE;
    BOOL m_bFirstStep = FALSE;
    int m_nDirection = -1;
    int m_nMismatch = 0;
    WORD m_nNoMove = 0;
    int m_nLimit = 0;
    double m_dLastSpeed = -1.0;
    WORD m_nIntervalCount = 0;

private:
    // Tests one net offset; -1 when the search goes on.
    int TryPosition(const CPoint& offset, DWORD time, const sFolSearchNet& net, CDC* dc);
    const C3DTrackElement2009& LastPoint() const { return GetElement(GetPointCount() - 1); }
};

// Whether the worm modes follow an end of the contour instead of its
// centroid (FolParamPosCalc 2 or 3).
bool IsWormMode(const sFolParams& params);
// The worm modes' corner of the tracer's contour: the corner nearest to
// *near, or the first one found when near is null. FALSE when none.
BOOL FindContourCorner(const CKontur8& tracer, const CPoint* near, CPoint* corner);
// The accepted-position mark: a red cross on the DC, else the centroid
// pixel and its four neighbours in the mark colour.
void MarkAcceptedPosition(CKontur8& tracer, int x, int y, CDC* dc);
