/*
 * Turns classified tracks and a count record into the stored numbers of one field, and stored rows
 * into the totals of a sample type. A field's tracks are weighted by points over frames, capped,
 * then scaled to the counted cells. The totals weight the class shares by cells but give each row
 * the same weight in the motion means. Results depend on the arguments alone.
 */
#include "samples/forms/FieldResults.h"

#include "platform/util/NumberUtils.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

float TruncateTo2Decimals(double x)
{
    // NaN and infinity become 0. The cut goes toward zero on both sides: 1.239 gives 1.23 and
    // -1.239 gives -1.23.
    if (!std::isfinite(x))
        return 0.0f;
    return float(std::trunc(100.0 * x) / 100.0);
}

float RoundTo2Decimals(double x)
{
    if (!std::isfinite(x))
        return 0.0f;
    return float(std::round(100.0 * x) / 100.0);
}

namespace {

// The value a single-precision column holds, as a double.
double Single(double x)
{
    return double(float(x));
}

} // namespace

FieldResultValues ComputeFieldResults(const std::vector<FieldTrack>& tracks, int frames, const sFieldCount& count,
                                      int calcSpeedMot, int dilution)
{
    const double n = double(tracks.size());
    const double framesRead = frames != 0 ? double(frames) : 1.0;
    const double cells = double(count.dwCount);

    double share[6] = {};
    // A track with 50 points in a run of 100 frames adds 0.5 to its class. Other class numbers add
    // nothing here but still enter the motion means below.
    for (const FieldTrack& t : tracks)
        if (t.whoClass >= 1 && t.whoClass <= 5)
            share[t.whoClass] += double(t.points) / framesRead;
    // The cap must come before the sum, so that the scaling still brings the classes to the
    // counted cells. With immotile 4 capped to 2, fast 3 and 10 cells, the sum is 5 and the factor
    // 2, giving 4 and 6 cells.
    share[1] = std::min(share[1], double(count.dwFieldValue));
    const double sum = share[1] + share[2] + share[3] + share[4] + share[5];
    if (sum > 0)
        for (int c = 1; c <= 5; ++c)
            share[c] *= cells / sum;

    // The motion means; a field without (motile) tracks has means 0.
    double vcl = 0, vsl = 0, vap = 0, wob = 0, alh = 0, distance = 0;
    int taken = 0;
    for (const FieldTrack& t : tracks) {
        if (calcSpeedMot == 1 && t.whoClass == 1)
            continue;
        ++taken;
        vcl += t.vcl;
        vsl += t.vsl;
        vap += t.vap;
        wob += t.Wobble();
        alh += t.alh;
        distance += t.distance;
    }
    // When every track was left out as immotile, the divisor is 0 and the means are 0 instead of a
    // division by zero.
    const double divisor = calcSpeedMot == 1 ? double(taken) : n;
    if (divisor > 0) {
        vcl /= divisor;
        vsl /= divisor;
        vap /= divisor;
        wob /= divisor;
        alh /= divisor;
        distance /= divisor;
    } else {
        vcl = vsl = vap = wob = alh = distance = 0;
    }

    FieldResultValues v;
    // With no counted cells the shares would divide by zero, so the field reads as wholly immotile
    // with motion means 0; its distance is still stored.
    if (count.dwCount != 0) {
        v.immotil = Single(100.0 * share[1] / cells);
        v.lokalMotil = Single(100.0 * share[2] / cells);
        v.kreislaeufer = Single(100.0 * share[3] / cells);
        v.traege = Single(100.0 * share[4] / cells);
        v.schnell = Single(100.0 * share[5] / cells);
        // Added from the two values already in single precision, so it agrees with what their
        // columns hold.
        v.motil = Single(v.traege + v.schnell);
        v.vcl = TruncateTo2Decimals(vcl);
        v.vsl = TruncateTo2Decimals(vsl);
        v.vap = TruncateTo2Decimals(vap);
        v.wob = TruncateTo2Decimals(wob);
        v.alh = TruncateTo2Decimals(alh);
    } else {
        v.immotil = 100.0;
    }
    v.cells = short(count.dwCount);
    v.distance = float(distance);
    v.area = count.fMeanArea;
    v.form = count.fMeanForm;
    v.concentration = float(double(count.fConcentration) * dilution);
    return v;
}

bool IsPlainTrackFileName(const QString& name)
{
    // Anchored at both ends: "12.fow" matches, while "a/12.fow" and "12.fow.bak" do not.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.fow")));
    return plain.match(name).hasMatch();
}

SampleTypeTotals ComputeSampleTypeTotals(const std::vector<ResultRowValues>& rows)
{
    SampleTypeTotals t;
    const double r = double(rows.size());
    double conc = 0, imm = 0, lok = 0, kre = 0, tra = 0, sch = 0;
    double vcl = 0, vsl = 0, vap = 0, wob = 0, alh = 0;
    for (const ResultRowValues& row : rows) {
        const double n = row.cells;
        t.cells += row.cells;
        conc += row.concentration;
        imm += n * row.immotil;
        lok += n * row.lokalMotil;
        kre += n * row.kreislaeufer;
        tra += n * row.traege;
        sch += n * row.schnell;
        // Each row counts alike here, however many cells it has. Dividing by r is safe from zero
        // because an empty list never enters the loop.
        vcl += row.vcl / r;
        vsl += row.vsl / r;
        vap += row.vap / r;
        wob += row.wob / r;
        alh += row.alh / r;
    }
    t.fields = int(rows.size());
    // The means as the overview table shows them (two decimals, rounded),
    // so the form, the report and the overview read the same number.
    t.vcl = RoundTo2Decimals(vcl);
    t.vsl = RoundTo2Decimals(vsl);
    t.vap = RoundTo2Decimals(vap);
    t.wob = RoundTo2Decimals(wob);
    t.alh = RoundTo2Decimals(alh);
    t.concentration = rows.empty() ? 0.0 : conc / r;
    // Cells times their stored single-precision share: whole cells up to
    // the float's error (3 x 33.333332 % is 0.99999996 cells), so rounded.
    const auto cellCount = [](double weighted) { return int(std::lround(weighted / 100)); };
    t.countA = cellCount(sch);
    t.countB = cellCount(tra);
    t.countC = cellCount(kre + lok);
    t.countD = cellCount(imm);
    t.countCircle = cellCount(kre);
    double a = 0, b = 0, c = 0, d = 0, lokal = 0, circle = 0;
    if (t.cells > 0) {
        a = sch / t.cells;
        b = tra / t.cells;
        lokal = lok / t.cells;
        circle = kre / t.cells;
        d = imm / t.cells;
        c = lokal + circle;
    }
    // Rounded one by one, 30.5, 30.5, 39 and 0 would become 31, 31, 39 and 0, which is 101. lokal
    // and circle stay outside this joint rounding.
    RoundPercentagesTo100(&a, &b, &c, &d);
    t.whoA = int(a);
    t.whoB = int(b);
    t.whoC = int(c);
    t.whoD = int(d);
    t.lokal = int(lokal);
    t.circle = int(circle + 0.5);
    t.motile = t.whoA + t.whoB;
    return t;
}
