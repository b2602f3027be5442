// Scale, step choice and value mapping of the numeric axis.
#include "data/engine/Axis.h"

#include "data/engine/DC.h"
#include "data/engine/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

namespace {

// A step and the number of parts it is split into: 60 s in 6 parts gives five minor ticks, 10 s
// apart.
struct sTimeStep {
    double seconds;
    int divisions;
};

// Must stay in ascending order: CalcTimeStep takes the first entry that is wide enough and falls
// back on the last.
constexpr sTimeStep kTimeSteps[] = {
    {0.01, 1}, {0.05, 1}, {0.1, 1},   {0.25, 1},  {0.5, 1},   {1, 1},     {5, 5},      {10, 10},
    {20, 4},   {60, 6},   {120, 4},   {300, 5},   {600, 5},   {900, 3},   {3600, 6},   {21600, 3},
    {86400, 4}, {172800, 2}, {432000, 2},
};

// Pixel offsets are held within a quarter of the int range, so that a
// value far off the plot (or not a number) still gives an offset that can
// be negated and added to an origin: such points lie off the plot anyway.
constexpr int kPixelLimit = 1 << 29;

int PixelsOf(double v)
{
    // Truncation after adding 0.5.
    const double p = std::trunc(v + 0.5);
    // Written as a negated comparison so that a value that is not a number ends up here as well,
    // instead of reaching the int cast.
    if (!(p > -kPixelLimit))
        return -kPixelLimit;
    if (p > kPixelLimit)
        return kPixelLimit;
    return int(p);
}

// A whole number as a label, when a long long holds it.
std::optional<long long> WholeNumber(double v)
{
    const double whole = std::trunc(v);
    // Just under the long long maximum of about 9.22e18. The negated test also rejects a value
    // that is not a number.
    if (!(std::fabs(whole) < 9.2e18))
        return std::nullopt;
    return static_cast<long long>(whole);
}


} // namespace

double RoundUpScale(double v)
{
    // Meant for whole counts, where exact multiples stay put: 5 gives 5, 7 gives 10, 50 gives 50
    // and 51 gives 100.
    return v <= 10 ? std::trunc((v + 4.9) / 5) * 5 : std::trunc((v + 49) / 50) * 50;
}

// A minimum above the maximum is allowed and makes a descending axis with a negative m_dRange. The
// time fields depend on m_dRange, so they are updated last.
void CAxis::SetRange(double min, double max)
{
    if (min == max)
        max = min + (IsLog() ? 1.0 : 10.0);
    m_dMin = min;
    m_dMax = max;
    m_dRange = max - min;
    UpdateTimeUnits();
}

void CAxis::CalcScale(int width, int height)
{
    if (m_dRange == 0.0)
        return;
    // 500 pixels for a range of 100 give 5 pixels per unit, or 2.5 on side 1. The scale is never
    // negative; direction is handled in ValueToPixel.
    m_dScale = (IsVertical() ? height : width) / std::abs(m_dRange);
    if (GetStyle(AXIS_SIDE_MASK) == AXIS_SIDE_1)
        m_dScale /= 2;
}

int CAxis::ValueToPixel(double v) const
{
    const int p = PixelsOf((v - m_dMin) * m_dScale);
    const bool up = GetStyle(AXIS_ORIENT_MASK) == AXIS_VERT_UP;
    const bool ascending = m_dRange >= 0;
    // Screen y grows downward, so an ascending upward axis needs negative offsets. On a descending
    // axis v - m_dMin is already negative, so the sign choice is reversed: for 10 .. 0 on a
    // horizontal axis, 8 still lands right of the origin.
    return (ascending != up) ? p : -p;
}

// Both ends count as inside, and so does a value that is not a number, since every comparison with
// it fails.
int CAxis::CompareToRange(double v, double lo, double hi)
{
    if (lo <= hi)
        return v < lo ? 1 : v > hi ? 2 : 0;
    return v > lo ? 1 : v < hi ? 2 : 0;
}

int CAxis::IsInRange(double previous, double x) const
{
    const int c = CompareToRange(x, m_dMin, m_dMax);
    if (c == 0)
        return 0;
    // Travelling against the axis direction swaps before and past. On 0 .. 10, x = 12 is past the
    // range when coming from 11, but not there yet when coming from 15.
    const bool swap = m_dMin <= m_dMax ? previous > x : previous <= x;
    return swap ? 3 - c : c;
}

QString CAxis::GetTimeUnitLabel() const
{
    // The three-field case has to come first, because the two-field tests below would match it
    // too.
    if (m_bShowMinutes && m_bShowSeconds && m_bShowMillis)
        return QStringLiteral("[min:sec:msec]");
    if (m_bShowSeconds && m_bShowMillis)
        return QStringLiteral("[sec:msec]");
    if (m_bShowMinutes && m_bShowSeconds)
        return QStringLiteral("[min:sec]");
    if (m_bShowHours && m_bShowMinutes)
        return QStringLiteral("[hour:min]");
    if (m_bShowDays && m_bShowHours)
        return QStringLiteral("[day:hour]");
    return {};
}

// Resolution is the number of tick units per axis unit, and tick starts are truncated to whole
// units. Smaller ranges need finer units: a range of 50 uses hundredths, a range of 5 thousandths.
double CAxis::GetResolution() const
{
    if (m_nAxisType == Integer)
        return 10.0;
    const double r = std::abs(m_dRange);
    if (r >= 100) return 1.0;
    if (r < 0.001) return 1e7;
    if (r < 0.01) return 1e6;
    if (r < 0.1) return 1e5;
    if (r < 1) return 1e4;
    if (r < 10) return 1000.0;
    return 100.0;
}

// The order sets the priority: a time axis uses its table even with automatic steps off, and the
// rule bits matter only when they are on.
void CAxis::ChooseStep(int room)
{
    if (m_nAxisType == Time)
        CalcTimeStep(room);
    else if (!m_bAutoStep)
        CalcFixedStep();
    else if (GetStyle(AXIS_RULE_MASK) != 0)
        CalcDoublingStep(room);
    else
        CalcAutoStep(room);
}

void CAxis::CalcTimeStep(int room)
{
    // Labels get a quarter of their size as a gap: a room of 40 asks for ticks at least 50 pixels
    // apart.
    const int minDist = room + room / 4;
    const sTimeStep* chosen = &kTimeSteps[0];
    if (m_dScale != 0.0) {
        // Used if no entry is wide enough. At 2 pixels per second and a distance of 50, 20 s gives
        // 40 pixels and fails, while 60 s gives 120 and is chosen.
        chosen = &kTimeSteps[std::size(kTimeSteps) - 1];
        for (const sTimeStep& s : kTimeSteps) {
            const int px = PixelsOf(s.seconds * m_dScale);
            // With a room of 0 the distance test would pass a step of no pixels, so at least one
            // is required.
            if (px >= minDist && px >= 1) {
                chosen = &s;
                break;
            }
        }
    }
    m_dStep = chosen->seconds;
    m_nMinorTicks = chosen->divisions - 1;
    m_nMiddleTicks = 0;
}

// m_nDivisions counts the ticks between the ends: 9 divisions of 0 .. 100 give a step of 10. The
// minor and middle tick counts are left as they were.
void CAxis::CalcFixedStep()
{
    m_dStep = m_dRange / (m_nDivisions + 1);
    if (m_nAxisType == Integer) {
        // Whole-number labels need whole steps: 2.5 becomes 3. A step rounded to 0 would give no
        // ticks, so it becomes 1.
        m_dStep = std::trunc(m_dStep + 0.5);
        if (m_dStep == 0.0)
            m_dStep = 1.0;
    }
}

// Tries 1, 2 and 5 times each power of ten, from one resolution unit upward, and takes the first
// step wide enough. With room 40, 5 pixels per unit and resolution 10, the step 5 gives 25 pixels
// and fails, while 10 gives the needed 50.
double CAxis::CalcAutoStep(int room)
{
    if (m_dScale == 0.0) {
        m_dStep = 0.0;
        return 0.0;
    }
    const int minDist = room + room / 4;
    const double resolution = m_dResolution > 0 ? m_dResolution : 1.0;
    static const double kFactors[] = {1, 2, 5};
    double step = 0.0;
    for (int k = 0; k < 330 && step == 0.0; ++k) {
        const double decade = std::pow(10.0, k) / resolution;
        for (double f : kFactors) {
            if (PixelsOf(f * decade * m_dScale) >= minDist) {
                step = f * decade;
                break;
            }
        }
    }
    if (m_nAxisType == Integer) {
        step = std::trunc(step + 0.5);
        if (step == 0.0)
            step = 1.0;
    }
    // Reduces the step to its leading digit: 20 becomes 2 and gets four minor ticks, 4 apart; 10
    // becomes 1 and gets nine, plus a middle tick at half the step.
    double m = step;
    while (m >= 10)
        m /= 10;
    const bool decadeStep = m == 1.0;
    m_nMinorTicks = decadeStep ? 9 : 4;
    m_nMiddleTicks = decadeStep ? 1 : 0;
    // Minor ticks closer than 3 pixels would run together, so they are dropped along with the
    // middle ticks.
    if (PixelsOf(step / (decadeStep ? 10 : 5) * m_dScale) < 3)
        m_nMinorTicks = m_nMiddleTicks = 0;
    m_dStep = step;
    return step;
}

void CAxis::CalcDoublingStep(int room)
{
    if (m_dScale == 0.0)
        return;
    const int minDist = room + room / 4;
    double step = 1.0;
    // With room 40 and 5 pixels per unit, 8 gives 40 pixels and fails, so the step becomes 16. The
    // upper limit ends the search when the scale is tiny.
    while (PixelsOf(step * m_dScale) < minDist && step < 1e300)
        step *= 2;
    m_dStep = step;
    m_nMinorTicks = m_nMiddleTicks = 0;
}

// Shows the two or three neighbouring fields that suit the range: 7200 s shows hours and minutes.
// Axes of other types keep their flags untouched.
void CAxis::UpdateTimeUnits()
{
    if (m_nAxisType != Time)
        return;
    const double r = std::abs(m_dRange);
    m_bShowDays = m_bShowHours = m_bShowMinutes = m_bShowSeconds = m_bShowMillis = FALSE;
    if (r >= 86400) {
        m_bShowDays = m_bShowHours = TRUE;
    } else if (r >= 3600) {
        m_bShowHours = m_bShowMinutes = TRUE;
    } else if (r >= 60) {
        m_bShowMinutes = m_bShowSeconds = TRUE;
    } else {
        m_bShowMinutes = m_bShowSeconds = m_bShowMillis = TRUE;
    }
}

double CAxis::DirectedStep() const
{
    // CalcFixedStep can leave a negative step on a descending axis, so the sign is taken off
    // before the direction is applied.
    const double step = std::abs(m_dStep);
    return m_dMax < m_dMin ? -step : step;
}

double CAxis::CalcFirstTick() const
{
    if (!m_bAutoStep)
        return 0.0;
    const double stepUnits = std::trunc(m_dStep * m_dResolution);
    if (stepUnits == 0.0 || !std::isfinite(stepUnits))
        return 0.0;
    // How far the minimum lies beyond a multiple of the step. For minimum 7, step 5 and resolution
    // 10, it is fmod(70, 50) / 10 = 2, and TickStart then begins at 5.
    return std::fmod(std::trunc(m_dMin * m_dResolution), stepUnits) / m_dResolution;
}

int CAxis::TickLimit() const
{
    // Ticks closer than a pixel cannot be told apart: an axis whose step a
    // damaged file made far finer than its pixels measures and draws at most
    // one a pixel (one a pixel of a large screen before its layout).
    constexpr int kUnlaidPixels = 4096;
    return std::min(kMaxAxisTicks, (m_nLength > 0 ? m_nLength : kUnlaidPixels) + 2);
}

double CAxis::TickStart(double step) const
{
    double t0 = std::trunc((m_dMin - m_dFirstTick) * m_dResolution);
    // fmod keeps the sign of the minimum, so a negative remainder leads to the multiple above it.
    // For minimum -3 and step 5 the start would be 0; one step less gives -5.
    if (m_dFirstTick < 0)
        t0 -= std::trunc(step * m_dResolution);
    return t0;
}

void CAxis::Layout(int labelCx, int labelCy, int left, int top, int width, int height, BOOL shown)
{
    CAxisBase::Layout(labelCx, labelCy, left, top, width, height, shown);
    // Moves tick k to k + 0.5 in axis units.
    m_dTickShift = GetStyle(AXIS_RULE_MASK) == AXIS_RULE_CAT2 ? 0.5 : 0.0;
    CalcScale(width, height);
    if (IsLog()) {
        m_dResolution = 1.0;
        return;
    }
    m_dResolution = GetResolution();
    // The choice needs both the scale and the resolution set above. It replaces the step from
    // CalcSize, which was chosen with the scale of an earlier layout.
    ChooseStep(IsVertical() ? labelCy : labelCx);
    m_dFirstTick = CalcFirstTick();
    UpdateTimeUnits();
}

QString CAxis::FormatLabel(double v, int* decimals) const
{
    // Rounding residue such as 3e-15 is labelled as 0.
    if (v > 0 && v < 1e-14)
        v = 0;
    if (m_nAxisType == Decimal) {
        int own = -1;
        return FormatDecimals(v / m_dDivisor, decimals ? decimals : &own);
    }
    // A value no whole number holds (huge, not a number) is labelled as it
    // is rather than converted.
    if (m_nAxisType == Integer) {
        const std::optional<long long> whole = WholeNumber(v / m_dDivisor);
        return whole ? QString::number(*whole) : QString::number(v / m_dDivisor);
    }
    const std::optional<long long> wholeMs = WholeNumber(1000 * v);
    if (!wholeMs)
        return QString::number(v);
    const long long ms = *wholeMs;
    long long seconds = 0;
    long long millis = 0;
    if (ms >= 1) {
        seconds = ms / 1000;
        millis = ms % 1000;
    } else {
        // Values below one millisecond, negative ones included, show only whole seconds and no
        // milliseconds.
        seconds = static_cast<long long>(std::trunc(v));
    }
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60;
    const BOOL shown[5] = {m_bShowDays, m_bShowHours, m_bShowMinutes, m_bShowSeconds, m_bShowMillis};
    QString text;
    // Fields run from largest to smallest: 75.25 s with minutes, seconds and milliseconds shown
    // gives "01:15:250".
    for (int f = 0; f < 5; ++f) {
        if (!shown[f])
            continue;
        switch (f) {
        case 0: text += QStringLiteral("%1 ").arg(hours / 24); break;
        case 1: text += QString::number(hours % 24); break;
        case 2: text += QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0')); break;
        case 3: text += QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')); break;
        default: text += QStringLiteral("%1").arg(millis, 2, 10, QLatin1Char('0')); break;
        }
        if (f < 4 && shown[f + 1])
            text += QLatin1Char(':');
    }
    return text;
}

void CAxis::CalcSize(CDC* dc, const LOGFONT* font, double lo, double hi)
{
    if (lo == 0.0 && hi == 0.0) {
        lo = m_dMin;
        hi = m_dMax;
    }
    m_nDecimals = 0;
    auto extent = [&](const QString& text) { return dc->GetTextExtent(font, text); };

    if (IsLog()) {
        const int n = m_bAutoStep ? 9 : m_nDivisions;
        int d = -1;
        m_szLowLabel = extent(FormatLabel(std::pow(10.0, m_dMin), &d));
        d = -1;
        m_szHighLabel = extent(FormatLabel(std::pow(10.0, m_dMax), &d));
        d = -1;
        // The first subdivision's label can be wider than both end labels: with minimum 0 and n =
        // 4 it is the label of 2.
        const CSize third = extent(FormatLabel(std::pow(10.0, m_dMin + 1) / (n + 1), &d));
        m_szLabel = m_szLowLabel;
        m_szLabel.cx = std::max({m_szLowLabel.cx, m_szHighLabel.cx, third.cx});
        m_szMinorTick = {m_szLabel.cy / 4, m_szLabel.cy / 4};
        m_szMajorTick = {m_szLabel.cy / 2, m_szLabel.cy / 2};
        m_dResolution = 1.0;
        return;
    }

    int d1 = -1;
    int d2 = -1;
    m_szLowLabel = extent(FormatLabel(lo, &d1));
    m_szHighLabel = extent(FormatLabel(hi, &d2));
    // Keeps the larger count, so that neither end label loses decimals when TickText reuses it.
    m_nDecimals = std::max({0, d1, d2});
    m_szLabel = m_szLowLabel;
    m_szLabel.cx = std::max(m_szLabel.cx, m_szHighLabel.cx);
    m_szMinorTick = {m_szLabel.cy / 4, m_szLabel.cy / 4};
    m_szMajorTick = {m_szLabel.cy / 2, m_szLabel.cy / 2};

    m_dResolution = GetResolution();
    ChooseStep(IsVertical() ? m_szLabel.cy : m_szLabel.cx);
    if (!IsVertical()) {
        if (m_bAutoStep) {
            int d = -1;
            // A horizontal automatic axis takes the label of the step, doubled in width, as its
            // label size. This also replaces the high label size that DrawLinear uses to judge
            // crowding.
            m_szHighLabel = extent(FormatLabel(m_dStep, &d));
            m_szLabel = m_szHighLabel;
            m_szLabel.cx *= 2;
        }
        return;
    }

    if (m_bAutoStep && !GetStyle(AXIS_END_LABEL)) {
        // The range ends need not carry labels here, so their sizes are discarded and the loop
        // below measures the tick labels instead.
        m_szLabel.cx = 0;
        m_nDecimals = 0;
    }
    m_dFirstTick = CalcFirstTick();
    const double step = DirectedStep();
    if (!(std::abs(step * m_dResolution) > 0) || !std::isfinite(step))
        return;
    const double t0 = TickStart(step);
    const int maxTicks = TickLimit();
    for (int i = 0; i < maxTicks; ++i) {
        const double v = (t0 + i * step * m_dResolution) / m_dResolution;
        if (CompareToRange(v, m_dMin, m_dMax) == 2)
            break;
        int d = -1;
        const CSize size = extent(FormatLabel(v, &d));
        m_szLabel.cx = std::max(m_szLabel.cx, size.cx);
        m_nDecimals = std::max(m_nDecimals, d);
    }
}
