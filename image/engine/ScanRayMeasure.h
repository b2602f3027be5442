#pragma once
// The edge search of the width measurement: a grey profile along a line
// between two marked points, smoothed, and searched for its edges; the end
// of the width on the side the line starts from is the weakest edge found.

#include "data/engine/DataAnalysis.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <vector>

class Device;

// One ray of a width measurement.
struct sScanRay {
    int nX = 0;
    int nY = 0;
    int nAux1 = 0;
    int nAux2 = 0;
    double dAux1 = 0.0;
    double dAux2 = 0.0;
    int nAux3 = 0;
    int nAux4 = 0;
    std::vector<sEdgePos> Edges;
};

// The parameters of a scan-ray measurement. Only the edge-search fields are
// read by this system; the others travel with their initial values.
class CScanRayMeasure {
public:
    CScanRayMeasure() = default;

    // The pixel position of an edge along the line from (x0, y0) to
    // (x1, y1): of the edges found in the smoothed profile where the grey
    // value really rises (falls in mode 1) by more than the search threshold
    // (m_nMinHeight × 100 / 255), the one with the smallest gradient height;
    // (0, 0) when there is none.
    CPoint ScanLineEdges(Device* image, int x0, int y0, int x1, int y1);

    int m_nField1 = 0;
    int m_nField2 = 0;
    double m_dField3 = 0.0;
    std::vector<sEdgePos> m_Edges;
    sEdgePos m_CurEdge;
    double m_dField6 = 0.0;
    double m_dField7 = 0.0;
    double m_dField8 = 0.0;
    int m_nField9 = -1;
    int m_nField10 = -1;
    double m_dField11 = 0.0;
    int m_nField12 = 0;
    int m_nField13 = 0;
    int m_nField14 = 0;
    int m_nField15 = 0;
    COLORREF m_Color = 0xFFFFFF;
    std::vector<sScanRay> m_Rays;
    std::vector<sEdgePos> m_AllEdges;
    // 1: falling edges on a dark ground; otherwise rising edges on a bright one.
    int m_nEdgeMode = 0;
    int m_nMinHeight = 10;
    double m_dField21 = 8.0;
    double m_dField22 = 2.0;
    int m_nField23 = 20;
    double m_dField24 = 15.0;
    int m_nField25[5] = {0, 0, 0, 0, 0};
};
