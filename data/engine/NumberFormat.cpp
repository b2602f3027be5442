#include "data/engine/NumberFormat.h"

#include "data/engine/BaseObj.h"

#include <cmath>

QString FormatDouble(double v)
{
    return QString::asprintf(v >= 0.1 ? "%.2lf" : "%.4lf", v);
}

int CountDecimals(double v)
{
    double integral = 0.0;
    double fraction = std::modf(v, &integral);
    // NaN has a fraction that is never 0 nor small: it would never stop.
    if (fraction == 0.0 || std::isnan(v))
        return 0;
    int count = 0;
    for (;;) {
        v *= 10.0;
        ++count;
        fraction = std::modf(v, &integral);
        // Finite values reach a zero fraction at the latest when they grow
        // past 2^53 or overflow to infinity.
        if ((fraction < 1e-8 && integral > 0.0) || fraction == 0.0)
            return count;
    }
}

QString FormatDecimals(double v, int* decimals)
{
    const int places = CountDecimals(v);
    if (*decimals == -1)
        *decimals = places;
    switch (*decimals) {
    case 1: return QString::asprintf("%.1lf", v);
    case 2: return QString::asprintf("%.2lf", v);
    case 3: return QString::asprintf("%.3lf", v);
    case 4: return QString::asprintf("%.4lf", v);
    default: break;
    }
    if (*decimals > 4) {
        const double magnitude = std::fabs(v);
        if (v == 0.0 || (magnitude >= 0.001 && magnitude <= 1000.0))
            return QString::asprintf("%.2lf", v);
        return QString::asprintf("%.1e", v);
    }
    // No places: a whole number, or one that is asked to show none.
    if (places == 0 && v > 2147483647.0)
        return QString::asprintf("%4e", v);
    return QString::asprintf("%.0lf", v);
}

void ReplaceUnitsTag(QString& title)
{
    const qsizetype tag = title.indexOf(QStringLiteral("[Units]"));
    if (tag < 0)
        return;
    const int power = title.contains(QStringLiteral("Area")) ? 2 : 1;
    title = title.left(tag) + QLatin1Char(' ') + CBaseObj::m_Calibration.GetUnitText(power);
}

double CalcFormFactor(double area, double perimeter)
{
    if (area == 0.0)
        return 1.0;
    return perimeter * perimeter / (area * double(12.567f));
}
