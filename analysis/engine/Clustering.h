#pragma once
// CClustering: merges neighbouring objects of an object-data document into
// clusters. A pair whose bounding rectangles lie within the maximum gap (and
// within the member and area limits, 0 = no limit) is replaced in place by
// one CObjCluster that owns both; the cluster is compared again with every
// later object, so clusters grow until nothing later qualifies. Areas are
// compared in pixels (the calibrated area divided by the factor squared; a
// factor of 0 takes the pixel area as it is).

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

class CObjCluster;
class CObjData;
class IObjectDocument;

class CClustering {
public:
    CClustering() = default;
    virtual ~CClustering() = default;

    void SetMaxDist(int d) { m_nMaxDist = d; }
    void SetMaxMembers(int n) { m_nMaxMembers = n; }
    void SetMaxArea(double a) { m_dMaxArea = a; }

    virtual BOOL CanMerge(const CObjData* a, const CObjData* b) const;
    // FALSE for a null document, else TRUE.
    BOOL Run(IObjectDocument* doc, int maxDist, int maxMembers, double maxArea);
    // The cluster of a (index i) and b (index j) replaces the object at the
    // smaller index; the entry at the larger one is detached.
    CObjCluster* Merge(IObjectDocument* doc, CObjData* a, const CRect& ra, double areaA, double ffA, int i,
                       CObjData* b, const CRect& rb, double areaB, double ffB, int j);

    // Calibrated area back in pixels.
    static double PixelArea(const CObjData* o);

    IObjectDocument* m_pDoc = nullptr;
    int m_nMaxDist = 0;
    int m_nMaxMembers = 0;
    double m_dMaxArea = 0.0;
    double m_dSpare = 0.0;
};
