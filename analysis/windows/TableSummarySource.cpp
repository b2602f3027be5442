// Hands the table view the summary values of measured objects straight from
// their getters, so the "Sum" and "Mean" rows add the measured values and not
// the rounded texts of the cells. Other objects (tracks, for one) keep the
// value of their cell.
#include "analysis/engine/ObjDataBase.h"
#include "analysis/engine/SkelData.h"
#include "data/windows/GridView2.h"

#include <limits>

namespace {

double MeasuredSummaryValue(const CObjDataBase& obj, const QString& title)
{
    if (title == QLatin1String("Area[Units]"))
        return obj.GetArea();
    if (title == QLatin1String("Form"))
        return obj.GetFormFactor();
    if (title == QLatin1String("Length"))
        return obj.GetLength();
    if (title == QLatin1String("Width"))
        return obj.GetWidth();
    if (title == QLatin1String("Roundness"))
        return obj.GetRoundness();
    if (title == QLatin1String("Red"))
        return GetRValue(obj.GetMeanColor());
    if (title == QLatin1String("Green"))
        return GetGValue(obj.GetMeanColor());
    if (title == QLatin1String("Blue"))
        return GetBValue(obj.GetMeanColor());
    // Tips and nodes are counted for skeletons only.
    if (dynamic_cast<const CSkelData*>(&obj)) {
        if (title == QLatin1String("Tips"))
            return obj.GetTipCount();
        if (title == QLatin1String("Nodes"))
            return obj.GetNodeCount();
    }
    return std::numeric_limits<double>::quiet_NaN();
}

const bool kSummarySourceInstalled = [] {
    CGridView2::SetSummarySource([](const CBaseObj& obj, const QString& title) {
        if (const auto* measured = dynamic_cast<const CObjDataBase*>(&obj))
            return MeasuredSummaryValue(*measured, title);
        return CGridView2::CellSummaryValue(obj, title);
    });
    return true;
}();

} // namespace
