#include "image/engine/ScanRayMeasure.h"

#include "image/engine/LineRaster.h"
#include "platform/image/Device.h"

#include <algorithm>
#include <vector>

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
    // The search weighs each gradient against its running background. On a
    // short ray the falling border behind a band pulls that background below
    // zero, and the flat ground after it then stands out as an "edge" where
    // the grey value does not change at all; being the weakest, it would be
    // taken as the end of the width. Only edges where the profile itself
    // rises (falls in mode 1) by more than the search's threshold count.
    const double threshold = m_nMinHeight * 100.0 / 255.0;
    auto rise = [&](int i) {
        const double g = profile.GetYWrapped(i + 1) - profile.GetYWrapped(i);
        return m_nEdgeMode == 1 ? -g : g;
    };
    std::erase_if(edges, [&](const sEdgePos& edge) { return !(rise(edge.nIndex) > threshold); });
    for (sEdgePos& edge : edges)
        edge.ptPos = line[std::clamp(edge.nIndex, 0, n - 1)];
    return edges.empty() ? CPoint(0, 0) : edges.back().ptPos;
}
