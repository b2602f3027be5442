/*
 * Passes two sets of search settings through XML nodes and brings loaded values into usable
 * ranges. Each SerializeXML makes the same node calls in both directions and corrects the members
 * afterwards only when the node's archive is loading, so saving does not alter them. sFolParams is
 * held to fixed limits by ClampSettings, while sFolLkPyrParams does its own checks and can fall
 * back on a default.
 */
#include "tracking/tracks/FolParams.h"

#include "platform/xml/XMLArchive.h"
#include "platform/xml/XMLArchiveNode.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// A node without an archive counts as not loading, so its values stay unclamped.
bool IsLoading(const CXMLArchiveNode& node)
{
    return node.GetArchive() && node.GetArchive()->IsLoading();
}

// Keeps a loaded value inside the range the options dialog accepts; a value
// that is not a number takes the lower limit.
template <class T>
void ClampTo(T& value, T low, T high)
{
    // std::clamp would return a NaN unchanged, since its comparisons with it are false. Integer
    // types drop this test at compile time.
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) {
            value = low;
            return;
        }
    }
    value = std::clamp(value, low, high);
}

} // namespace

// A setting added to the struct has to be compared here too, or a change to it alone goes
// unnoticed.
bool sFolParams::operator!=(const sFolParams& o) const
{
    return FolParamAnzObjects != o.FolParamAnzObjects || FolParamAnzNet != o.FolParamAnzNet ||
           FolParamSearchRadius != o.FolParamSearchRadius || FolParamSearchStep != o.FolParamSearchStep ||
           FolParamMatchFactor != o.FolParamMatchFactor || FolParamMaxYShift != o.FolParamMaxYShift ||
           FolParamAccel != o.FolParamAccel || FolParamPosCalc != o.FolParamPosCalc ||
           FolParamRunTime != o.FolParamRunTime || FolParamMaxStops != o.FolParamMaxStops ||
           FolParamInterval != o.FolParamInterval;
}

void sFolParams::SerializeXML(CXMLArchiveNode& node)
{
    node.DataNodeWord(QStringLiteral("FolParamAnzObjects"), FolParamAnzObjects);
    node.DataNodeWord(QStringLiteral("FolParamAnzNet"), FolParamAnzNet);
    node.DataNodeWord(QStringLiteral("FolParamSearchRadius"), FolParamSearchRadius);
    node.DataNodeWord(QStringLiteral("FolParamSearchStep"), FolParamSearchStep);
    node.DataNodeFloat(QStringLiteral("FolParamMatchFactor"), FolParamMatchFactor);
    node.DataNodeDword(QStringLiteral("FolParamRunTime"), FolParamRunTime);
    node.DataNodeWord(QStringLiteral("FolParamMaxStops"), FolParamMaxStops);
    node.DataNodeWord(QStringLiteral("FolParamInterval"), FolParamInterval);
    node.DataNodeWord(QStringLiteral("FolParamPosCalc"), FolParamPosCalc);
    node.DataNodeWord(QStringLiteral("FolParamMaxYShift"), FolParamMaxYShift);
    node.DataNodeFloat(QStringLiteral("FolParamAccel"), FolParamAccel);
    if (IsLoading(node))
        ClampSettings();
}

void sFolParams::ClampSettings()
{
    // A step or interval of 0 would hang a search or divide by zero; an
    // object count beyond the engines' slots would overrun them.
    ClampTo<WORD>(FolParamAnzObjects, 1, 200);
    // The type is named because a WORD and int literals would deduce conflicting types. A loaded 5
    // becomes 10 and 3000 becomes 2000.
    ClampTo<WORD>(FolParamAnzNet, 10, 2000);
    ClampTo<WORD>(FolParamSearchRadius, 1, 80);
    ClampTo<WORD>(FolParamSearchStep, 1, 10);
    ClampTo(FolParamMatchFactor, 0.0f, 10.0f);
    ClampTo<DWORD>(FolParamRunTime, 0, 86400000);
    ClampTo<WORD>(FolParamMaxStops, 0, 20000);
    ClampTo<WORD>(FolParamInterval, 1, 1000);
    ClampTo<WORD>(FolParamPosCalc, 0, 3);
    ClampTo<WORD>(FolParamMaxYShift, 0, 10);
    ClampTo(FolParamAccel, 0.0f, 30.0f);
}

void sFolLkPyrParams::SerializeXML(CXMLArchiveNode& node)
{
    node.DataNodeDouble(QStringLiteral("FolParamLkPyrQuality"), dQuality);
    node.DataNodeDouble(QStringLiteral("FolParamLkPyrDistance"), dMinDistance);
    if (!IsLoading(node))
        return;
    // The feature quality is a fraction of the best corner's strength.
    if (!(dQuality > 0.0))
        dQuality = sFolLkPyrParams().dQuality;
    // A NaN has already been replaced by the default, as it fails the test above; std::min would
    // have passed it on. A loaded 1.7 becomes 1.0.
    dQuality = std::min(dQuality, 1.0);
    // The negated comparison also catches a NaN, which ends as 0 like a negative distance. There
    // is no upper limit.
    if (!(dMinDistance >= 0.0))
        dMinDistance = 0.0;
}
