/*
 * Copies, compares and stores one set of feature bounds. Serialize writes a class record and then
 * the fields, and reads them back in the same order, so both lists must change together. A new
 * field also has to enter the assignment and the comparison, or copies lose it and differences go
 * unnoticed.
 */
#include "analysis/engine/Feature.h"

#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CFeature, CObject, VERSIONABLE_SCHEMA | 2)

CFeature& CFeature::operator=(const CFeature& o)
{
    m_dwFeatures = o.m_dwFeatures;
    m_dwFlags = o.m_dwFlags;
    m_fArea = o.m_fArea;
    m_fFF = o.m_fFF;
    m_fLength = o.m_fLength;
    m_fWidth = o.m_fWidth;
    m_lMeanColor = o.m_lMeanColor;
    m_dHomogenity = o.m_dHomogenity;
    m_dConvexity = o.m_dConvexity;
    m_fCurvature = o.m_fCurvature;
    m_fNC = o.m_fNC;
    m_wNuclei = o.m_wNuclei;
    m_dValue1 = o.m_dValue1;
    m_dValue2 = o.m_dValue2;
    m_dValue3 = o.m_dValue3;
    m_fAreaHoles = o.m_fAreaHoles;
    return *this;
}

// Compares exactly, without tolerance: a float that differs in its last bit counts, and a NaN
// makes a set differ even from itself.
BOOL CFeature::operator!=(const CFeature& o) const
{
    return m_dwFeatures != o.m_dwFeatures || m_dwFlags != o.m_dwFlags || m_fArea != o.m_fArea || m_fFF != o.m_fFF ||
           m_fLength != o.m_fLength || m_fWidth != o.m_fWidth || m_lMeanColor != o.m_lMeanColor ||
           m_dHomogenity != o.m_dHomogenity || m_dConvexity != o.m_dConvexity || m_fCurvature != o.m_fCurvature ||
           m_fNC != o.m_fNC || m_wNuclei != o.m_wNuclei || m_dValue1 != o.m_dValue1 || m_dValue2 != o.m_dValue2 ||
           m_dValue3 != o.m_dValue3 || m_fAreaHoles != o.m_fAreaHoles;
}

void CFeature::Serialize(CArchive& ar)
{
    UINT schema = 2;
    if (ar.IsStoring()) {
        ar.WriteClass(GetRuntimeClass());
        ar << m_dwFeatures << m_fArea << m_fFF << m_fLength << m_fWidth << m_lMeanColor << m_dHomogenity
           << m_dConvexity << m_fCurvature << m_fNC << m_wNuclei << m_dValue1 << m_dValue2 << m_dValue3
           << m_fAreaHoles;
        return;
    }
    ar.ReadClass(RUNTIME_CLASS(CFeature), &schema);
    ar >> m_dwFeatures >> m_fArea >> m_fFF >> m_fLength >> m_fWidth >> m_lMeanColor >> m_dHomogenity >>
        m_dConvexity >> m_fCurvature >> m_fNC >> m_wNuclei >> m_dValue1 >> m_dValue2 >> m_dValue3;
    // A schema 1 record ends after m_dValue3, at 74 of the 78 bytes. Reading on would consume data
    // that follows it, so m_fAreaHoles keeps its present value.
    if (schema > 1)
        ar >> m_fAreaHoles;
}
