// Lets table documents read the colour classes of region statistics for
// their class statistic: the data library cannot know region statistics, so
// this library hands it the reader when it is loaded.
#include "analysis/engine/AOIStat.h"
#include "analysis/engine/ObjectIds.h"
#include "data/windows/GridDoc2.h"

namespace {

const CAOIStat* AsRegionStatistic(const CBaseObj& obj)
{
    return obj.m_ID == ObjectKind::AOIStat ? dynamic_cast<const CAOIStat*>(&obj) : nullptr;
}

const bool kRegionClassReaderInstalled = [] {
    CGridDoc2::ClassStatisticReader reader;
    reader.isRegionStatistic = [](const CBaseObj& obj) { return AsRegionStatistic(obj) != nullptr; };
    // The colour classes and the main class ("Normal") after them.
    reader.classCount = [](const CBaseObj& obj) { return int(AsRegionStatistic(obj)->m_Classes.size()) + 1; };
    reader.className = [](const CBaseObj& obj, int c) { return AsRegionStatistic(obj)->GetClassName(c); };
    reader.classArea = [](const CBaseObj& obj, int c) { return AsRegionStatistic(obj)->GetClassArea(c); };
    CGridDoc2::SetClassStatisticReader(std::move(reader));
    return true;
}();

} // namespace
