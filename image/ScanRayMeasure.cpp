/*
 * Finds edges along a line: its pixels' low bytes form a profile, which is smoothed and searched,
 * and each edge index is mapped back to a line point. Returns the last edge's point, or (0, 0)
 * without edges.
 */
#include "image/ScanRayMeasure.h"

#include "image/LineRaster.h"
#include "platform/image/Device.h"

#include <algorithm>

CPoint CScanRayMeasure::ScanLineEdges(Device* image, int x0, int y0, int x1, int y1)
{
    CLineRaster line;
    line.Create(x0, y0, x1, y1);
    const int n = line.GetCount();
    CDataAnalysis profile(CDataArray::Double);
    profile.SetSize(n, -1);
    for (int i = 0; i < n; ++i)
        profile.SetValue(i, double(image->GetPixel(line[i]) & 0xFF));
    profile.Smooth(5);

    std::vector<sEdgePos> edges;
    profile.FindEdges(edges, m_nMinHeight, m_nEdgeMode);
    for (sEdgePos& edge : edges)
        edge.ptPos = line[std::clamp(edge.nIndex, 0, n - 1)];
    return edges.empty() ? CPoint(0, 0) : edges.back().ptPos;
}
