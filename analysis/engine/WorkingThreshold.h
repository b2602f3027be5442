#pragma once
// CWorkingThreshold: the threshold band one count, tracking run or field count
// works with. With the automatic threshold on, the application's threshold
// is set from the frame for the run's time (the segmentation engine, the
// following engines and the field's counts all read that one record), and
// the operator's own band comes back when the run ends: the automatic
// threshold steps from the band it finds, so keeping its result would move
// the stored band a step further with every run.
//
// The operator's band is put back only when the working band is still in
// force: a band the operator set during the run stays.

#include "analysis/engine/SegThres.h"

class CAOI;
class Device;

class CWorkingThreshold {
public:
    // threshold null: nothing to do. automatic false: the run works with
    // the operator's band as it stands.
    CWorkingThreshold(CSegThres* threshold, bool automatic, Device* frame, CAOI* aoi);
    ~CWorkingThreshold();
    CWorkingThreshold(const CWorkingThreshold&) = delete;
    CWorkingThreshold& operator=(const CWorkingThreshold&) = delete;

private:
    CSegThres* m_pThreshold = nullptr;
    CSegThres m_Stored;
    CSegThres m_Working;
};
