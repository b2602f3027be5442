// Tells the table view how to write the object kinds only this library
// knows: frequency records and defects by column title, and the class rows
// that follow each region statistic.
#include "analysis/engine/AOIStat.h"
#include "analysis/engine/Defect.h"
#include "analysis/engine/ObjectIds.h"
#include "data/windows/GridView2.h"

namespace {

QString FrequencyCell(const CBaseObj& obj, int number, const QString& title)
{
    const auto* record = dynamic_cast<const CFrequencyData*>(&obj);
    if (title == QLatin1String("Index"))
        return QString::number(number);
    if (!record)
        return QString();
    if (title == QLatin1String("Filename"))
        return record->GetFilename();
    if (title == QLatin1String("Frequency"))
        return QString::asprintf("%.2f", double(record->m_fFrequency));
    return QString();
}

QString DefectCell(const CBaseObj& obj, int number, const QString& title)
{
    const auto* defect = dynamic_cast<const CDefect*>(&obj);
    if (title == QLatin1String("Index"))
        return QString::number(number);
    if (!defect)
        return QString();
    if (title == QLatin1String("PosX"))
        return QString::number(defect->m_nX);
    if (title == QLatin1String("PosY"))
        return QString::number(defect->m_nY);
    if (title == QLatin1String("Intensity"))
        return QString::asprintf("%.2f", double(defect->m_fIntensity));
    return QString();
}

const bool kSpecialRowsInstalled = [] {
    CGridView2::SetSpecialRows(ObjectKind::FrequencyData, {FrequencyCell, {}, {}});
    CGridView2::SetSpecialRows(ObjectKind::Defect, {DefectCell, {}, {}});
    CGridView2::SpecialRows regions;
    // The colour classes and the rest class after them.
    regions.classRows = [](const CBaseObj& obj) {
        const auto* stat = dynamic_cast<const CAOIStat*>(&obj);
        return stat ? int(stat->m_Classes.size()) + 1 : 0;
    };
    regions.classColour = [](const CBaseObj& obj, int c) {
        const auto& stat = dynamic_cast<const CAOIStat&>(obj);
        return c >= int(stat.m_Classes.size()) ? COLORREF(255) : COLORREF(stat.GetClassNumber(c));
    };
    CGridView2::SetSpecialRows(ObjectKind::AOIStat, std::move(regions));
    return true;
}();

} // namespace
