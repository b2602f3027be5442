#pragma once
// One named set of application settings: which segmentation profile, grabber
// profile, region-of-interest file and classes file belong together, plus the
// tracking, feature-following and WHO threshold settings.

#include "platform/object/Object.h"
#include "tracking/tracks/WhoThresholds.h"
#include "tracking/tracks/FolParams.h"

#include <QString>

class CProfileSettings : public CObject {
    DECLARE_SERIAL(CProfileSettings)

public:
    CProfileSettings() = default;
    CProfileSettings(const CProfileSettings& other) : CObject(other) { *this = other; }
    // Copies the four names and the tracking, WHO and feature-following
    // blocks; the run-time copy stays.
    CProfileSettings& operator=(const CProfileSettings& other);

    // XML: a "CProfileSettings" element with the four names, the tracking
    // keys, the two feature-following values and the twelve WHO values; an
    // absent element leaves everything as it is. Afterwards the run-time copy
    // is the tracking run time.
    void Serialize(CArchive& ar) override;

    QString m_strBVProfile;      // "BVProfile": segmentation profile name
    QString m_strFGProfile;      // "FGProfile": grabber profile name
    QString m_strROIProfile;     // "ROIProfile": region-of-interest file name
    QString m_strClassesProfile; // "ClassesProfile": classes file name
    sFolParams m_FolParams;
    sWhoThresholds m_WhoThresholds;
    sFolLkPyrParams m_FolLkPyrParams;
    // Run time for the feature runs; not stored.
    int m_nRunTime = 0;
};
