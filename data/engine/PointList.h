#pragma once
// A point list held by measured objects, with two single-precision values
// that are stored and copied with the points.

#include "platform/types/Rect.h"

#include <vector>

struct sPointList {
    std::vector<CPoint> m_Points;
    float m_fValue1 = 0.0f;
    float m_fValue2 = 0.0f;
};
