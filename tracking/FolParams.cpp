/*
 * Compares the settings of a following run and passes them, and those of the point tracker, to an
 * XML node. In both SerializeXML methods the quoted string is the key of the value, and the call
 * must suit the value's kind: word, dword, float or double.
 */
#include "tracking/FolParams.h"

#include "platform/xml/XMLArchiveNode.h"

// The pointers in the settings, such as pThreshold and pAOI, are not compared, so two sets that
// differ only there count as equal.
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
}

// Only these two values go to the node; nPointCapacity, pGrabber and pAOI are left as they are.
void sFolLkPyrParams::SerializeXML(CXMLArchiveNode& node)
{
    node.DataNodeDouble(QStringLiteral("FolParamLkPyrQuality"), dQuality);
    node.DataNodeDouble(QStringLiteral("FolParamLkPyrDistance"), dMinDistance);
}
