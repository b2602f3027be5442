/*
 * Copies the contour filter settings and moves them to and from the XML archive. The copy
 * constructor and the assignment operator both go through Copy, so that one function decides what
 * a copy holds. Serialize handles the same fields through named data nodes inside one element. A
 * new setting therefore has to be entered in both functions, or it is lost on copying or on
 * storing.
 */
#include "analysis/engine/ObjectFilter.h"

#include "platform/xml/XMLArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CObjectFilter, CObject, 1)

CObjectFilter& CObjectFilter::Copy(const CObjectFilter& o)
{
    m_nSmoothing = o.m_nSmoothing;
    // Entry i of both arrays belongs to the same smoothing pass: by default the first pass has
    // grade 2 with 40 turns and the second grade 3 with 10.
    std::copy(std::begin(o.m_SmoothGrade), std::end(o.m_SmoothGrade), m_SmoothGrade);
    std::copy(std::begin(o.m_SmoothMaxTurns), std::end(o.m_SmoothMaxTurns), m_SmoothMaxTurns);
    m_nConCutType = o.m_nConCutType;
    m_fConCutThres = o.m_fConCutThres;
    m_nContourFeatureMethod = o.m_nContourFeatureMethod;
    m_nContourFeatureFit = o.m_nContourFeatureFit;
    m_fContourFeatureThresLow = o.m_fContourFeatureThresLow;
    m_fContourFeatureThresHigh = o.m_fContourFeatureThresHigh;
    m_nContourFeatureSegmentFilterFit = o.m_nContourFeatureSegmentFilterFit;
    m_fContourFeatureSegmentFilterThres = o.m_fContourFeatureSegmentFilterThres;
    m_nContourFeatureLineFitThres = o.m_nContourFeatureLineFitThres;
    m_nCCFit = o.m_nCCFit;
    m_fConvexThres = o.m_fConvexThres;
    m_fConcavThres = o.m_fConcavThres;
    m_nDistance = o.m_nDistance;
    m_fSkeletonSegmentMinLength = o.m_fSkeletonSegmentMinLength;
    m_arrayFilter = o.m_arrayFilter;
    return *this;
}

void CObjectFilter::Serialize(CArchive& ar)
{
    // Without an XML archive or the class's element the function returns early and the settings
    // keep their present values.
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CObjectFilter"));
    if (!node)
        return;
    node->DataNodeInt(QStringLiteral("Smoothing"), m_nSmoothing);
    // The length 5 must match the array sizes in the class, as must the 5 in the next call.
    node->DataNodeIntBuffer(QStringLiteral("SmoothGradeArray"), m_SmoothGrade, 5);
    node->DataNodeIntBuffer(QStringLiteral("SmoothMaxTurnsArray"), m_SmoothMaxTurns, 5);
    node->DataNodeInt(QStringLiteral("ConCutType"), m_nConCutType);
    node->DataNodeFloat(QStringLiteral("ConCutThres"), m_fConCutThres);
    node->DataNodeInt(QStringLiteral("ContourFeatureMethod"), m_nContourFeatureMethod);
    node->DataNodeInt(QStringLiteral("ContourFeatureFit"), m_nContourFeatureFit);
    node->DataNodeFloat(QStringLiteral("ContourFeatureThresLow"), m_fContourFeatureThresLow);
    node->DataNodeFloat(QStringLiteral("ContourFeatureThresHigh"), m_fContourFeatureThresHigh);
    node->DataNodeInt(QStringLiteral("ContourFeatureSegmentFilterFit"), m_nContourFeatureSegmentFilterFit);
    node->DataNodeFloat(QStringLiteral("ContourFeatureSegmentFilterThres"), m_fContourFeatureSegmentFilterThres);
    node->DataNodeInt(QStringLiteral("ContourFeatureLineFitThres"), m_nContourFeatureLineFitThres);
    node->DataNodeInt(QStringLiteral("CCFit"), m_nCCFit);
    node->DataNodeFloat(QStringLiteral("ConvexThres"), m_fConvexThres);
    node->DataNodeFloat(QStringLiteral("ConcavThres"), m_fConcavThres);
    node->DataNodeInt(QStringLiteral("Distance"), m_nDistance);
    node->DataNodeFloat(QStringLiteral("SkeletonSegmentMinLength"), m_fSkeletonSegmentMinLength);
    // The filter list has no fixed length, so it goes through the vector call. Its element keeps
    // the m_ prefix that the other names drop; the names are part of the stored format and must
    // not be tidied.
    node->DataNodeIntArray(QStringLiteral("m_arrayFilter"), m_arrayFilter);
    node->Close();
}
