/*
 * Converts between Qt's local date and time and a DATE, whose whole part is the day and whose
 * fraction, taken without sign, is the time of day.
 */
#include "platform/variant/OleDateTime.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

COleDateTime::COleDateTime(std::int64_t secondsSince1970)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::LocalTime);
    // Local 1 January 1970, 06:00, gives 25569 + 0.25.
    const double days = double(kEpoch.daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction counts away from day 0, as DATE does.
    m_dt = days >= 0.0 ? days + fraction : days - fraction;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::int64_t(QDateTime::currentSecsSinceEpoch()));
}

QDateTime COleDateTime::ToDateTime() const
{
    if (m_status != valid)
        return {};
    // Truncation, not floor, matches the constructor: -1.25 is day -1, 29 December 1899, at 06:00.
    const double days = std::trunc(m_dt);
    const double fraction = std::fabs(m_dt - days);
    const QDate date = kEpoch.addDays(qint64(days));
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(std::llround(fraction * kMsPerDay)) % int(kMsPerDay));
    return QDateTime(date, time, Qt::LocalTime);
}
