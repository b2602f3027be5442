// The tail search of model 0: a ring round the object's thickest point is
// sampled on the image, and a narrow brightness peak (or darkness peak for
// a dark tail) strong enough for "FlagellumDetection" marks the tail.

#include "analysis/engine/BV.h"

#include "image/engine/AOI4.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/ContourPeak.h"
#include "image/engine/ImageFilters.h"
#include "image/engine/RPointArray.h"
#include "platform/image/DIB.h"

#include <cmath>

bool CBV::IsTailPeak(double value, int level, bool bright)
{
    const double k2 = bright ? 4.0 : 2.5;
    return value >= 5.0 && value >= k2 * level;
}

CPoint CBV::FindTail(const CRPolygon& polygon, Device* image, CAOI* aoi)
{
    const CFormThres& form = Settings().m_FormThres;
    const int level = form.m_nFlagellumDetection;
    const bool bright = form.m_nTailColor == 0;
    const double k1 = bright ? 2.0 : 1.0;
    if (polygon.GetSize() < 5)
        return {0, 0};
    CAOI4 region;
    CDIB mask;
    if (!region.CreateMaskImage(&mask, &polygon, nullptr, 2))
        return {0, 0};
    double r = 0.0;
    CPoint centre = FindDistanceMaximum(&mask, &r);
    const CRect box = polygon.GetBoundingRect();
    centre.x += box.left;
    centre.y += box.top;
    if (r < 4.0)
        r = 4.0;
    const int radius = 2 * int(r + k1);
    CAOIEllipse circle;
    circle.SetEllipse(centre.x - 1, centre.y, radius, radius);
    std::vector<CPoint> outline;
    circle.GetOutline(outline);
    CRPointArray ring;
    for (const CPoint& p : outline)
        ring.Add(p);
    CContourPeak peak;
    peak.SetLimits(5.0 * level, 255.0);
    peak.Find(image, &ring, aoi, bright ? 1 : 0);
    return IsTailPeak(peak.m_dPeakValue, level, bright) ? peak.m_ptPeak : CPoint(0, 0);
}
