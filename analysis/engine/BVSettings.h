#pragma once
// CBVSettings: everything the segmentation engine needs to find and measure
// objects, as one record: threshold, form parameters with their object
// filter, calibration, contour post-processing, channel choice and the
// perspective correction. The engine holds the current record and named
// copies of it in "bv.xml".

#include "analysis/engine/ChannelChooserParas.h"
#include "analysis/engine/FormThres.h"
#include "analysis/engine/ObjectFilter.h"
#include "analysis/engine/SegThres.h"
#include "data/engine/Calibration.h"
#include "image/engine/PerspectiveTransform.h"
#include "platform/object/Object.h"

class CBVSettings : public CObject {
    DECLARE_SERIAL(CBVSettings)
public:
    CBVSettings() = default;
    CBVSettings(const CBVSettings& other) : CObject() { *this = other; }
    // Copies every part; of the perspective correction only its corners and
    // size: the copy owns no matrix and computes its own when asked.
    CBVSettings& operator=(const CBVSettings& other);

    // XML archive: the element "CBVSettings" with the part elements
    // "SegThres", "FormThres", "Calibration", "ObjectFilter",
    // "CChannelChooserParas" and "Perspective", each holding the part's own.
    void Serialize(CArchive& ar) override;

    CSegThres m_SegThres;
    CFormThres m_FormThres;
    CCalibration m_Calibration;
    CObjectFilter m_ObjectFilter;
    CChannelChooserParas m_ChannelChooserParas;
    CPerspectiveTransform m_Perspective;
};
