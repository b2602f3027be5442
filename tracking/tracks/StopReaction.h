#pragma once
// A stop found on a track by its evaluation: a run of steps without any
// movement, the turn between the directions before and after it, where it
// ends, and whether it lasted at least the stop-reaction threshold. One row
// of the stop table.

#include "data/engine/BaseObj.h"

class CStopReaction : public CBaseObj {
    DECLARE_DYNCREATE(CStopReaction)
public:
    CStopReaction() = default;
    CStopReaction(int frames, int angle, int stopIndex, BOOL isLong);
    CStopReaction(const CStopReaction& other);
    CStopReaction& operator=(const CStopReaction& other);

    // "Index", "Frames", "Angle", "Stop Index", "Stop Class".
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    // 0 "0", 1 frames, 2 angle, 3 stop index, 4 "Long" or "Short".
    QString GetText(int col) const override;

    int m_nFrames = 0;    // consecutive steps of length 0
    int m_nAngle = 0;     // degrees 0..180 between the directions before and after
    int m_nStopIndex = 0; // index of the last point of the stop
    BOOL m_bLong = FALSE; // frames at or above the threshold
};
