/*
 * Swaps an automatic threshold into the shared record and puts the stored one back on destruction.
 */
#include "analysis/engine/WorkingThreshold.h"

namespace {

bool SameBand(const CSegThres& a, const CSegThres& b)
{
    return a.m_crLower == b.m_crLower && a.m_crUpper == b.m_crUpper && a.m_wMode == b.m_wMode &&
           a.m_crMark == b.m_crMark && a.m_nChannelMode == b.m_nChannelMode && a.m_nAutoOffset == b.m_nAutoOffset;
}

} // namespace

CWorkingThreshold::CWorkingThreshold(CSegThres* threshold, bool automatic, Device* frame, CAOI* aoi)
{
    // m_pThreshold stays null here, which makes the destructor do nothing.
    if (!threshold || !automatic || !frame)
        return;
    m_pThreshold = threshold;
    // The copy has to precede AutoThreshold, which overwrites the record.
    m_Stored = *threshold;
    threshold->AutoThreshold(frame, aoi);
    m_Working = *threshold;
}

CWorkingThreshold::~CWorkingThreshold()
{
    if (m_pThreshold && SameBand(*m_pThreshold, m_Working))
        *m_pThreshold = m_Stored;
}
