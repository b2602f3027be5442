#pragma once
// CFolPieceTrack: the object track of the feature-point and scan following.
// Its point buffer holds the object's pieces one after the other: the
// first point of the running piece holds time 0 until the piece ends, then
// the piece's number of points (see CFolDoc). Pieces of fewer than 5 points
// are dropped when they end.

#include "tracking/tracks/Track.h"

class CFolPieceTrack : public CTrack {
public:
    static constexpr int kMinPiece = 5;

    // Points of the running piece (0 when none runs).
    int GetCount() const override;

protected:
    // Appends a point of the running piece (time 0 for its first point);
    // FALSE when the track is full.
    BOOL AppendPiecePoint(DWORD time, int x, int y, DWORD area, WORD outline);
    // Only while active: the last `drop` points go first, then the piece
    // ends (kept from 5 points on).
    void EndRunningPiece(int drop);

public:
    DWORD m_nPieceStart = 0;
    BOOL m_bActive = FALSE;
    DWORD m_nPieces = 0;
};
