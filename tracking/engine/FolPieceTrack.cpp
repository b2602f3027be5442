/*
 * Keeps the pieces of one object back to back in one buffer: ending a piece either writes its
 * length into its first point or rolls the buffer back to its start.
 */
#include "tracking/engine/FolPieceTrack.h"

#include <algorithm>

int CFolPieceTrack::GetCount() const
{
    return m_bActive ? m_nCount - int(m_nPieceStart) : 0;
}

BOOL CFolPieceTrack::AppendPiecePoint(DWORD time, int x, int y, DWORD area, WORD outline)
{
    C3DTrackElement2009 point;
    const bool first = DWORD(m_nCount) == m_nPieceStart;
    point.Set(first ? 0 : time, WORD(x), WORD(y), 0, area, outline, 1.0f, 0, 0);
    return AddPoint(point, 0) != 0;
}

void CFolPieceTrack::EndRunningPiece(int drop)
{
    if (!m_bActive)
        return;
    m_bActive = FALSE;
    // The count stops at the piece's start, so a large drop cannot eat into earlier pieces.
    m_nCount = std::max(int(m_nPieceStart), m_nCount - std::max(drop, 0));
    const DWORD length = DWORD(m_nCount) - m_nPieceStart;
    if (length < DWORD(kMinPiece)) {
        m_nCount = int(m_nPieceStart);
        return;
    }
    GetElement(int(m_nPieceStart)).m_Time = length;
    ++m_nPieces;
    m_nPieceStart = DWORD(m_nCount);
}
