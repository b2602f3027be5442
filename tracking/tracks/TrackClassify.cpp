// The WHO motility class of an evaluated track by the three threshold
// schemes, its letter, and the hyperactivation rule. The fixed limits 0.6,
// 0.7 and 0.8 of the circle tests belong to the schemes, not to the settings.

#include "tracking/tracks/WhoThresholds.h"
#include "tracking/tracks/HyperLimits.h"
#include "tracking/tracks/Track.h"

namespace {

using WhoIndex = sWhoThresholds;

// Both limits are exclusive: a radius equal to the minimum or the maximum counts as outside.
bool InsideRadius(double radius, const sWhoThresholds& t)
{
    return t[WhoIndex::TrackClassRadiusMin] < radius && radius < t[WhoIndex::TrackClassRadiusMax];
}

} // namespace

// Class 5 is settled first by VSL alone. Otherwise the track starts as 4 and later tests overwrite
// earlier ones, so their order decides.
void CTrack::ClassifyScheme0(const sWhoThresholds& t)
{
    if (!m_bHasBuffer)
        return;
    if (m_dVSL >= t[WhoIndex::TrackClassSpeedVSLa]) {
        m_nWhoClass = 5;
        return;
    }
    m_nWhoClass = 4;
    if (m_dVSL <= t[WhoIndex::TrackClassSpeedVSLc])
        m_nWhoClass = 2;
    if (GetLinearity() < 0.6 && GetTurnConsistency() > 0.7 && GetStraightness() < 0.6 && InsideRadius(m_dRadius, t))
        m_nWhoClass = 3;
    // Comes last so that a VAP below this limit gives 1 even where 2 or 3 was just set.
    if (m_dVAP < t[WhoIndex::TrackClassSpeedMot])
        m_nWhoClass = 1;
}

// The first matching test wins, so the two lower speed limits come before the circle test, and the
// circle test before class 5.
void CTrack::ClassifyScheme1(const sWhoThresholds& t)
{
    if (!m_bHasBuffer)
        return;
    if (m_dVAP < t[WhoIndex::TrackClassSpeedMot])
        m_nWhoClass = 1;
    else if (m_dVAP < t[WhoIndex::TrackClassSpeedProg])
        m_nWhoClass = 2;
    else if (GetLinearity() < 0.6 && GetTurnConsistency() > 0.8 && InsideRadius(m_dRadius, t))
        m_nWhoClass = 3;
    else if (m_dVAP >= t[WhoIndex::TrackClassSpeedFast] && GetLinearity() >= t[WhoIndex::TrackClassLinearity])
        m_nWhoClass = 5;
    else
        m_nWhoClass = 4;
}

void CTrack::ClassifyScheme2(const sWhoThresholds& t)
{
    if (!m_bHasBuffer)
        return;
    // Equals VSL times linearity: VSL 50 and VCL 100 give 25. A VCL of 0 gives 0 instead of a
    // division by zero.
    const double q = m_dVCL != 0.0 ? m_dVSL * m_dVSL / m_dVCL : 0.0;
    const double vapMin = t[WhoIndex::TrackClassSpeedVAPmin];
    const double vapMax = t[WhoIndex::TrackClassSpeedVAPmax];
    if (q > t[WhoIndex::TrackClassSpeedVSL2VCL]) {
        if (m_dVAP > vapMax)
            m_nWhoClass = 5;
        else if (m_dVAP >= vapMin)
            m_nWhoClass = 4;
        return;
    }
    if (m_dVAP <= vapMin) {
        m_nWhoClass = 1;
        return;
    }
    m_nWhoClass = 2;
    if (GetLinearity() < 0.6 && GetTurnConsistency() > 0.8 && InsideRadius(m_dRadius, t))
        m_nWhoClass = 3;
}

void CTrack::Classify(int scheme, const sWhoThresholds& t)
{
    switch (scheme) {
    case 0: ClassifyScheme0(t); break;
    case 1: ClassifyScheme1(t); break;
    case 2: ClassifyScheme2(t); break;
    // An unlisted scheme leaves the class as it was.
    default: break;
    }
}

// Classes 2 and 3 share the letter c; 1 and values outside 2 to 5 give d.
QString CTrack::GetClassLetter() const
{
    switch (m_nWhoClass) {
    case 2:
    case 3: return QStringLiteral("c");
    case 4: return QStringLiteral("b");
    case 5: return QStringLiteral("a");
    default: return QStringLiteral("d");
    }
}

int HyperactivationMark(double vcl, double vsl, double linearity, const sHyperLimits& limits)
{
    // The limits are percentages, linearity a fraction: 0.45 becomes 45.
    const double percent = linearity * 100.0;
    int mark = 0;
    if (vcl > limits.dVCLHyper && vsl < limits.dVSLHyper && percent < limits.nLinearityHyper)
        mark = 1;
    // Tested second, so a track within both sets of limits ends with mark 2.
    if (vcl > limits.dVCLTrans && vsl < limits.dVSLTrans && percent < limits.nLinearityTrans)
        mark = 2;
    return mark;
}
