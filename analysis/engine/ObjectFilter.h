#pragma once
// CObjectFilter: contour smoothing and contour post-processing settings of
// the segmentation settings. Smoothing nonzero gives every traced contour
// five smoothing passes (grade + 1 and maximum turns per pass); the
// concavity cut, the contour-feature values and the ellipse distance steer
// the full measurement. The convexity values and the filter list are kept,
// copied and stored only.

#include "platform/object/Object.h"

#include <vector>

class CObjectFilter : public CObject {
    DECLARE_SERIAL(CObjectFilter)
public:
    CObjectFilter() = default;
    CObjectFilter(const CObjectFilter& other) : CObject() { Copy(other); }
    CObjectFilter& operator=(const CObjectFilter& other) { return Copy(other); }
    // Copies every field, the filter list too: the profile store keeps
    // copies of what it reads, so an uncopied list would be lost on saving.
    CObjectFilter& Copy(const CObjectFilter& other);

    // XML archive: the element "CObjectFilter" of the current element.
    void Serialize(CArchive& ar) override;

    int m_nSmoothing = 0;
    int m_SmoothGrade[5] = {2, 3, 0, 0, 0};
    int m_SmoothMaxTurns[5] = {40, 10, 0, 0, 0};
    int m_nConCutType = 0;
    float m_fConCutThres = 0.0f;
    int m_nContourFeatureMethod = 0;
    int m_nContourFeatureFit = 5;
    float m_fContourFeatureThresLow = 60.0f;
    float m_fContourFeatureThresHigh = 140.0f;
    int m_nContourFeatureSegmentFilterFit = 20;
    float m_fContourFeatureSegmentFilterThres = 0.75f;
    int m_nContourFeatureLineFitThres = 300;
    int m_nCCFit = 5;
    float m_fConvexThres = 0.0f;
    float m_fConcavThres = 0.0f;
    int m_nDistance = 35;
    float m_fSkeletonSegmentMinLength = 5.0f;
    std::vector<int> m_arrayFilter;
};
