#pragma once
// Oscillation frequency of a series from its changes of direction.

#include "platform/object/Object.h"

class CData;

class CFreqAnal : public CObject {
public:
    // Counts the turns of the filled values (a slope is taken as rising from
    // -0.1 up) and sets the frequency to half the turns per x extent
    // (step × rows). Fewer than 3 rows leave it unchanged, and so does an
    // x extent that gives no finite frequency (a step of 0, or not a number).
    void CountChanges(const CData* series);

    float m_fFrequency = 0.0f;
};
