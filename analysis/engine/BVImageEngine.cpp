/*
 * Passes the image windows' requests on to one CBV, which keeps the state between calls:
 * SegmentObjects fills its object list, and GetSegmentedAreas reads that list afterwards, in the
 * same order.
 */
#include "analysis/engine/BVImageEngine.h"

#include "analysis/engine/ObjectDocument.h"
#include "platform/image/DIB.h"

void CBVImageEngine::EscapeMarkColor(CDIB* image, CAOI* region)
{
    m_bv.EscapeMarkColor(image, region, m_bv.Settings().m_SegThres);
}

void CBVImageEngine::DeinterlaceAOI(CDIB* image, CAOI* region)
{
    m_bv.DeinterlaceAOI(image, region);
}

void CBVImageEngine::InvertAOI(CDIB* image, CAOI* region)
{
    m_bv.InvertAOI(image, region);
}

int CBVImageEngine::SegmentObjects(CDIB* image, CAOI* region)
{
    m_bv.SegmentObjects(image, region);
    return int(m_bv.m_arrSegObj.size());
}

std::vector<double> CBVImageEngine::GetSegmentedAreas() const
{
    std::vector<double> areas;
    areas.reserve(m_bv.m_arrSegObj.size());
    for (const sSegObj& o : m_bv.m_arrSegObj)
        areas.push_back(o.areaInUnits);
    return areas;
}

void CBVImageEngine::MeasureObjects(CDIB* image, CAOI* region, CObjDataDoc* table, int mode)
{
    const CImageAOI measured = m_bv.m_AOIDoc.GivenOrActiveFor(region, image);
    // Without a table the document is null, and the engine then only counts and deletes its
    // records. Any mode other than 1 is passed on as 0.
    m_bv.MeasureObjects(image, measured.Get(), table ? m_toDocument(table) : nullptr, mode == 1 ? 1 : 0);
}

void CBVImageEngine::GetAreaLimits(double& lower, double& upper, double& mean) const
{
    // The second argument picks the value: 1 lower, 2 upper, 0 mean.
    const CClassVector& filter = m_bv.Settings().m_FormThres.m_Filter0;
    lower = filter.GetLimit(2, 1);
    upper = filter.GetLimit(2, 2);
    mean = filter.GetLimit(2, 0);
}
