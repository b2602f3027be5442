// The numbers of the results form without a database: what a field stores,
// the totals of a sample type, which track-file names are opened, and the
// bar counts of the WHO statistics.
#include "samples/forms/FieldResults.h"
#include "samples/forms/SpermResult.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The motion values default to 0, so a case about class shares names only the class and the number
// of points. Class 1 is immotile, 4 slow and 5 fast; class 0 is unclassified and adds to no share.
FieldTrack Track(int whoClass, int points, double vcl = 0, double vsl = 0, double vap = 0, double alh = 0,
                 double distance = 0)
{
    FieldTrack t;
    t.whoClass = whoClass;
    t.points = points;
    t.vcl = vcl;
    t.vsl = vsl;
    t.vap = vap;
    t.alh = alh;
    t.distance = distance;
    return t;
}

// n is the count stored as the field's cells and n2 the second count, which limits how many tracks
// may weigh as immotile.
sFieldCount Count(std::uint32_t n, std::uint32_t n2, float concentration = 0.0f)
{
    sFieldCount c;
    c.dwCount = n;
    c.dwFieldValue = n2;
    c.fConcentration = concentration;
    return c;
}

} // namespace

// A track weighs its points divided by the frames of the run, so one followed for half the run
// counts half. The weights are then scaled to 100 %, and the motile share is slow plus fast,
// without local movers and circle swimmers.
TEST(FieldResults, ClassSharesSpreadTheTracksOverTheCountedCells)
{
    struct Case {
        const char* name;
        std::vector<FieldTrack> tracks;
        int frames;
        sFieldCount count;
        double immotil, lokal, kreis, traege, schnell, motil;
    };
    // In the third case the weights are 20/20 = 1 and 10/20 = 0.5, which gives 1/1.5 and 0.5/1.5,
    // or 66.7 % and 33.3 %. With a second count of 0 the immotile weight drops to 0 and the fast
    // track takes all 100 %. A cell count of 0 reports 100 % immotile whatever the tracks say.
    const Case cases[] = {
        {"no cells", {Track(5, 20)}, 20, Count(0, 0), 100, 0, 0, 0, 0, 0},
        {"two fast tracks in all frames", {Track(5, 20), Track(5, 20)}, 20, Count(10, 10), 0, 0, 0, 0, 100, 100},
        {"immotile whole run, fast half", {Track(1, 20), Track(5, 10)}, 20, Count(3, 5), 100.0 * 2 / 3, 0, 0, 0,
         100.0 / 3, 100.0 / 3},
        {"second count caps the immotile", {Track(1, 20), Track(5, 10)}, 20, Count(3, 0), 0, 0, 0, 0, 100, 100},
        {"every class once", {Track(1, 8), Track(2, 8), Track(3, 8), Track(4, 8), Track(5, 8)}, 8, Count(5, 5), 20,
         20, 20, 20, 20, 40},
        {"cells but only unclassified tracks", {Track(0, 8)}, 8, Count(7, 7), 0, 0, 0, 0, 0, 0},
        {"frame count 0 reads as 1", {Track(4, 1)}, 0, Count(4, 4), 0, 0, 0, 100, 0, 100},
    };
    for (const Case& c : cases) {
        // The last two arguments are the switch for means over motile tracks only, off here, and
        // the dilution factor.
        const FieldResultValues v = ComputeFieldResults(c.tracks, c.frames, c.count, 0, 1);
        // Stored in single precision.
        EXPECT_EQ(v.immotil, double(float(c.immotil))) << c.name;
        EXPECT_EQ(v.lokalMotil, double(float(c.lokal))) << c.name;
        EXPECT_EQ(v.kreislaeufer, double(float(c.kreis))) << c.name;
        EXPECT_EQ(v.traege, double(float(c.traege))) << c.name;
        EXPECT_EQ(v.schnell, double(float(c.schnell))) << c.name;
        EXPECT_NEAR(v.motil, c.motil, 1e-4) << c.name;
        EXPECT_EQ(v.cells, short(c.count.dwCount)) << c.name;
    }
}

TEST(FieldResults, MotionMeansAreCutToTwoDecimals)
{
    struct Case {
        double vcl;
        float stored;
    };
    // Means of two tracks whose sums are exact.
    for (const Case& c : {Case{37.456, 37.45f}, Case{37.999, 37.99f}, Case{0.009, 0.0f}, Case{12.5, 12.5f}}) {
        // Two equal tracks give back the input exactly as their mean, so a difference can come
        // only from the cut: 37.999 must become 37.99, not 38.00.
        const FieldResultValues v =
            ComputeFieldResults({Track(5, 4, c.vcl), Track(5, 4, c.vcl)}, 4, Count(2, 2), 0, 1);
        EXPECT_EQ(v.vcl, c.stored) << c.vcl;
    }
    const FieldResultValues v =
        ComputeFieldResults({Track(5, 4, 40, 20, 30, 2, 100), Track(4, 4, 20, 10, 10, 4, 50)}, 4, Count(2, 2), 0, 1);
    EXPECT_EQ(v.vsl, 15.0f);
    EXPECT_EQ(v.vap, 20.0f);
    // The ratio VAP/VCL is formed for each track and then averaged: 30/40 and 10/20 give 0.625.
    // Dividing the means instead, 20/30, would store 0.66.
    EXPECT_EQ(v.wob, 0.62f); // (0.75 + 0.5) / 2 cut
    EXPECT_EQ(v.alh, 3.0f);
    EXPECT_EQ(v.distance, 75.0f);
}

TEST(FieldResults, FieldWithoutTracksOrMotileTracksStoresZeroMeans)
{
    // Counted cells and no tracks: the means are 0, never 0/0.
    const FieldResultValues none = ComputeFieldResults({}, 0, Count(12, 12), 0, 1);
    for (float x : {none.vcl, none.vsl, none.vap, none.wob, none.alh, none.distance})
        EXPECT_EQ(x, 0.0f);
    // Cells were counted here, so the missing tracks leave the immotile share at 0; the 100 % is
    // kept for a count of 0.
    EXPECT_EQ(none.immotil, 0.0);
    EXPECT_EQ(none.cells, 12);
    // Only immotile tracks, motile means asked for.
    const FieldResultValues immotile = ComputeFieldResults({Track(1, 5, 8, 4, 6, 1, 9)}, 5, Count(1, 1), 1, 1);
    for (float x : {immotile.vcl, immotile.vsl, immotile.vap, immotile.wob, immotile.alh, immotile.distance})
        EXPECT_EQ(x, 0.0f);
    // The motile means leave the immotile track out.
    const FieldResultValues motile =
        ComputeFieldResults({Track(1, 5, 8), Track(5, 5, 20), Track(4, 5, 10)}, 5, Count(3, 3), 1, 1);
    // (20 + 10) / 2; with the immotile track's 8 included the mean would be 12.66.
    EXPECT_EQ(motile.vcl, 15.0f);
}

TEST(FieldResults, ConcentrationFollowsTheDilution)
{
    for (int dilution : {1, 2, 3, 4}) {
        const FieldResultValues v = ComputeFieldResults({}, 0, Count(3, 3, 1.25f), 0, dilution);
        // The products of 1.25 and these small factors are exact in single precision, so plain
        // equality holds.
        EXPECT_EQ(v.concentration, 1.25f * float(dilution));
    }
}

TEST(SampleTotals, CellWeightedSharesRoundedTogether)
{
    const auto row = [](int cells, double imm, double lok, double kre, double tra, double sch) {
        ResultRowValues r;
        r.cells = cells;
        r.immotil = imm;
        r.lokalMotil = lok;
        r.kreislaeufer = kre;
        r.traege = tra;
        r.schnell = sch;
        return r;
    };
    // (10 * 50 + 30 * 10) / 40 = 20.
    SampleTypeTotals t = ComputeSampleTypeTotals({row(10, 25, 10, 5, 10, 50), row(30, 40, 20, 10, 20, 10)});
    EXPECT_EQ(t.whoA, 20);
    EXPECT_EQ(t.cells, 40);
    EXPECT_EQ(t.fields, 2);
    // The weighted shares are 20, 17.5, 26.25 and 36.25, whose whole parts make only 99. The
    // missing point has to go to one of the groups.
    EXPECT_EQ(t.whoA + t.whoB + t.whoC + t.whoD, 100);
    EXPECT_EQ(t.motile, t.whoA + t.whoB);
    EXPECT_EQ(t.countA, 8); // (500 + 300) / 100

    // 20.4, 30.4, 19.6 (c), 29.6: the two 0.6 fractions get one each.
    t = ComputeSampleTypeTotals({row(100, 29.6, 10.0, 9.6, 30.4, 20.4)});
    EXPECT_EQ(t.whoA, 20);
    EXPECT_EQ(t.whoB, 30);
    EXPECT_EQ(t.whoC, 20);
    EXPECT_EQ(t.whoD, 30);

    // Circle swimmers round half up, locally motile is cut.
    t = ComputeSampleTypeTotals({row(100, 50, 12.9, 12.5, 10, 14.6)});
    // Both values belong to group C, 25.4 % together. Rounding both up would show 13 + 13 = 26.
    EXPECT_EQ(t.circle, 13);
    EXPECT_EQ(t.lokal, 12);

    // Rows without cells: all groups 0.
    t = ComputeSampleTypeTotals({row(0, 100, 0, 0, 0, 0), row(0, 0, 0, 0, 0, 100)});
    EXPECT_EQ(t.whoA + t.whoB + t.whoC + t.whoD, 0);
    // Rows without cells carry no weight in the shares but still count as fields.
    EXPECT_EQ(t.fields, 2);

    // The stored shares are floats: 3 cells at 33.333332 % are 1 cell
    // each, not 0.99999996 cut to 0, and the counts add up to the cells.
    const double third = double(float(100.0 / 3.0));
    // The first row gives one cell each to A, B and D. The second gives one each to A, B and D and
    // two to C, since local movers and circle swimmers both fall there.
    t = ComputeSampleTypeTotals({row(3, third, 0, 0, third, third), row(5, 20, 20, 20, 20, 20)});
    EXPECT_EQ(t.countA, 2);
    EXPECT_EQ(t.countB, 2);
    EXPECT_EQ(t.countC, 2);
    EXPECT_EQ(t.countD, 2);
    EXPECT_EQ(t.countA + t.countB + t.countC + t.countD, t.cells);

    // No rows at all.
    t = ComputeSampleTypeTotals({});
    EXPECT_EQ(t.concentration, 0.0);
    EXPECT_EQ(t.fields, 0);
}

// Unlike the means of a single field, which are cut, these are rounded: 31.8199 becomes 31.82.
TEST(SampleTotals, MotionMeansOverTheRowsRoundedToTheTwoDecimalsShown)
{
    // Each case: the rows' stored VCL and the mean every window shows
    // ("%.2f" of the mean, as the overview table writes it).
    const struct {
        std::vector<float> vcl;
        float shown;
    } cases[] = {
        {{10.0f, 20.0f, 30.009f}, 20.0f},
        {{31.81f, 31.83f}, 31.82f}, // was cut to 31.81 while the overview said 31.82
        {{31.8199f}, 31.82f},
        {{0.004f}, 0.0f},
    };
    for (const auto& c : cases) {
        std::vector<ResultRowValues> rows(c.vcl.size());
        double sum = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].vcl = c.vcl[i];
            rows[i].concentration = 2.0 * double(i + 1);
            sum += c.vcl[i];
        }
        const SampleTypeTotals t = ComputeSampleTypeTotals(rows);
        EXPECT_FLOAT_EQ(t.vcl, c.shown) << c.vcl.front();
        // The reference is the plain mean of the rows, not weighted by cells, and it is compared
        // as text because that is what the windows show.
        EXPECT_EQ(QString::asprintf("%.2f", double(t.vcl)), QString::asprintf("%.2f", sum / double(rows.size())));
    }
}

TEST(TrackFileNames, OnlyPlainNumberedNamesAreOpened)
{
    for (const char* name : {"1.fow", "1234.fow", "007.fow"})
        EXPECT_TRUE(IsPlainTrackFileName(QLatin1String(name))) << name;
    // The measurement tests append a stored name to the track folder, so a separator or ".." would
    // lead out of it. The trailing newline is listed because a pattern ending in "$" would still
    // match it.
    for (const char* name : {"", "../x.fow", "x.fow", "1.fow/..", "/tmp/1.fow", "sub/1.fow", "1.FOW", "1.fow.bak",
                             "..\\1.fow", "12", ".fow", "1 .fow", "1.fow\n"})
        EXPECT_FALSE(IsPlainTrackFileName(QLatin1String(name))) << name;
}

TEST(WhoStatistics, BarCountsRoundHalfUp)
{
    const float percentages[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    // 37 cells give 3.7, 7.4, 11.1 and 14.8. Each bar is rounded without knowing the others, so
    // the sum of 37 is not guaranteed: four bars of 25 % would give 9 each, 36 in all.
    const int counts[4] = {4, 7, 11, 15};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CSpermResult::GradeCount(percentages[i], 37), counts[i]);
    EXPECT_EQ(CSpermResult::GradeCount(50.0f, 0), 0);
}
