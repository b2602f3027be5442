/*
 * Fills and stores the threshold block by walking two parallel tables, one of XML keys and one of
 * defaults.
 */
#include "tracking/tracks/WhoThresholds.h"

#include "platform/xml/XMLArchiveNode.h"

namespace {
// Both tables follow the Index enum: entry 3 pairs TrackClassSpeedVSL2VCL with its default 5.
// Reordering one alone would file values under the wrong key.
constexpr const char* kKeys[sWhoThresholds::Count] = {
    "TrackClassSpeedStr",   "TrackClassSpeedVSLa", "TrackClassSpeedVSLc", "TrackClassSpeedVSL2VCL",
    "TrackClassSpeedVAPmin", "TrackClassSpeedVAPmax", "TrackClassSpeedMot", "TrackClassSpeedProg",
    "TrackClassSpeedFast",  "TrackClassLinearity", "TrackClassRadiusMin", "TrackClassRadiusMax",
};
constexpr float kDefaults[sWhoThresholds::Count] = {0.6f, 20, 5, 5, 5, 20, 2, 5, 25, 0.5f, 10, 50};
} // namespace

void sWhoThresholds::SetDefaults()
{
    for (int i = 0; i < Count; ++i)
        m_values[std::size_t(i)] = kDefaults[i];
}

const char* sWhoThresholds::Key(int i)
{
    return (i >= 0 && i < Count) ? kKeys[i] : "";
}

void sWhoThresholds::SerializeXML(CXMLArchiveNode& node)
{
    for (int i = 0; i < Count; ++i)
        node.DataNodeFloat(QString::fromLatin1(kKeys[i]), m_values[std::size_t(i)]);
}
