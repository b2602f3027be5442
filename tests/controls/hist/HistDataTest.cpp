// The histogram control's bins, data, statistics and dispatch interface.
#include "tests/controls/hist/HistFixture.h"

#include "controls/framework/DispatchException.h"
#include "controls/hist/HistStatistics.h"
#include "platform/msgbox/MessageBox.h"

#include <QMetaMethod>

#include <cmath>

namespace {

CDataArray& FillValues(CDataArray& data, const std::vector<double>& values)
{
    for (double v : values)
        data.AddValue(v);
    return data;
}

std::vector<LONG> BinCounts(const CHistogram& h)
{
    std::vector<LONG> c;
    for (int i = 0; i < h.GetSize(); ++i)
        c.push_back(h.GetCount(i));
    return c;
}

} // namespace

TEST(Histogram, NiceNumbers)
{
    // The two roundings part at 5 and 7: the fine one gives 5 and 8, the coarse one 10 for both.
    // Zero stays zero, a negative step becomes 0.01, and a value just above 1e9 moves up to 2e9.
    const struct {
        double x;
        double fine;
        double coarse;
    } cases[] = {
        {0.3, 0.4, 0.4}, {7, 8, 10}, {-3, 0.01, 0.01}, {3, 4, 4}, {0.15, 0.2, 0.2}, {0, 0, 0}, {5, 5, 10},
        {1e9 + 0.5, 2e9, 2e9},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CHistogram::RoundScaleStep(c.x), c.fine) << c.x;
        EXPECT_DOUBLE_EQ(CHistogram::RoundScaleStepCoarse(c.x), c.coarse) << c.x;
    }
}

TEST(Histogram, AddValueBeyondTheBinsWithoutGrowthChangesNothing)
{
    CHistogram h;
    // A second argument of -1 switches growth off, so the ten bins are fixed.
    h.SetSize(10, -1);
    h.AddValue(3, 4);
    // The refused calls come while the bins are in Pareto order, so the test also notices if they
    // reset that order.
    h.SortPareto();
    const auto before = BinCounts(h);
    // A result of 2 means the value was refused, whether it lies past the last bin or below the
    // first.
    EXPECT_EQ(h.AddValue(12, 1), 2);
    EXPECT_EQ(h.AddValue(-1, 1), 2);
    EXPECT_EQ(BinCounts(h), before);
    EXPECT_TRUE(h.IsPareto());
    EXPECT_EQ(h.GetTotal(), 4);

    CHistogram growing;
    // Growth goes in steps of 3. Bin 6 needs at least seven bins, so the size goes from 2 over 5
    // to 8, and the result 1 reports the growth. The new bins go on with the numbering.
    growing.SetSize(2, 3);
    EXPECT_EQ(growing.AddValue(6, 1), 1);
    EXPECT_EQ(growing.GetSize(), 8);
    EXPECT_EQ(growing.GetIndex(7), 7);
}

TEST(Histogram, ParetoOrderKeepsEachBinsX)
{
    CHistogram h;
    h.SetSize(4, -1);
    // Bins 1 and 2 tie at 9 and keep their index order, which makes the expected order 1, 2, 0, 3.
    const LONG counts[] = {5, 9, 9, 1};
    for (int i = 0; i < 4; ++i)
        h.AddValue(i, counts[i]);
    // The x values are taken down before sorting, as the reference for both orders.
    std::vector<double> xs;
    for (int i = 0; i < 4; ++i)
        xs.push_back(h.GetX(i));
    h.SortPareto();
    const int order[] = {1, 2, 0, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.GetIndex(i), order[i]);
        // After sorting, position i must show the x of the bin that moved there, not the x that
        // belonged to the position.
        EXPECT_EQ(h.GetX(i), xs[std::size_t(order[i])]);
    }
    // Adding in Pareto order counts the bin by its index and sorts again.
    h.AddValue(3, 20);
    // Bin 3 now holds 1 + 20 = 21, more than the 9 of the former leaders, so it comes first.
    EXPECT_EQ(h.GetIndex(0), 3);
    h.SortByIndex();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.GetIndex(i), i);
        EXPECT_EQ(h.GetX(i), xs[std::size_t(i)]);
    }
    // GetX may be asked for the position one past the last bin and continues by one bin width.
    EXPECT_DOUBLE_EQ(h.GetX(4), h.GetX(3) + 1.0);
}

TEST(Histogram, BuildRangesAndCounts)
{
    // A bar count of -1 leaves the number to Build, and a range of 0 to 0 asks for an automatic
    // one. For 0..10 the range becomes -0.5 to 10.5, so ten bars are 11 / 10 = 1.1 wide. Equal
    // values still get a range with an extent. A given range is not widened for values outside it,
    // and two of the three values are counted there. Without values the result is ten empty bins,
    // whatever count was asked for.
    const struct {
        const char* name;
        std::vector<double> values;
        int bars;
        double xmin, xmax;
        int bins;
        double lower, upper, width;
        std::vector<LONG> counts; // empty: not checked
    } cases[] = {
        // A given count over an automatic range: the stored width is that
        // of the bins counted.
        {"0..10, 10 bars", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 0, 0, 10, -0.5, 10.5, 1.1, {}},
        {"all 3", {3, 3, 3}, -1, 0, 0, 2, 2.5, 4.5, 1.0, {3, 0}},
        {"given 0..5", {-1, 0.5, 7}, 5, 0, 5, 5, 0, 5, 1, {1, 0, 0, 0, 1}},
        {"no values", {}, 4, 0, 0, 10, 0, 0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        CDataArray data(CDataArray::Double);
        FillValues(data, c.values);
        CHistogram h;
        // Build reads the requested range from these two and writes the range it used back into
        // them, so the constant table entries are copied first.
        double lo = c.xmin;
        double hi = c.xmax;
        EXPECT_EQ(h.Build(data, c.bars, &lo, &hi), c.bins) << c.name;
        EXPECT_EQ(h.GetSize(), c.bins) << c.name;
        // Without values there is no meaningful range to compare, so the bounds are checked only
        // for filled data.
        if (!c.values.empty()) {
            EXPECT_NEAR(lo, c.lower, 1e-6) << c.name;
            EXPECT_NEAR(hi, c.upper, 1e-6) << c.name;
        }
        EXPECT_NEAR(h.m_fWidth, c.width, 1e-6) << c.name;
        if (!c.counts.empty())
            EXPECT_EQ(BinCounts(h), c.counts) << c.name;
        // Where the table lists no counts, their sum has to equal the number of values, so none
        // was lost or counted twice.
        if (!c.values.empty() && c.counts.empty()) {
            LONG total = 0;
            for (LONG n : BinCounts(h))
                total += n;
            EXPECT_EQ(total, LONG(c.values.size())) << c.name;
        }
    }
}

TEST(Histogram, BuildOverAThousandValuesStartsFromSturges)
{
    // The values run from 0 to 99.9. Sturges' rule gives 1 + log2(1000), about 10.97, for a
    // thousand values, which is cut to 10 bins.
    CDataArray data(CDataArray::Double);
    for (int i = 0; i < 1000; ++i)
        data.AddValue(i * 0.1);
    CHistogram h;
    double lo = 0;
    double hi = 0;
    const int bins = h.Build(data, -1, &lo, &hi);
    // 10 bins of 9.99 become bins of the coarse width 10 over the rounded range.
    EXPECT_DOUBLE_EQ(h.m_fWidth, 10.0);
    // Rounding the width changes the number of bins as well: it follows from the rounded range and
    // is not necessarily the 10 it started from.
    EXPECT_EQ(bins, int(std::trunc((hi - lo) / 10.0)));
    // The rounded range must still cover the data at both ends, or the total of 1000 below could
    // not hold.
    EXPECT_LE(lo, 0.0);
    EXPECT_GE(hi, 99.9);
    EXPECT_EQ(h.GetTotal(), 1000);
}

TEST(Histogram, BuildFarFromZeroReturnsAtOnce)
{
    // Values near 1e9 with a step of 0.1: the range search counts its steps
    // instead of walking billions of them, and the range that single
    // precision rounds to one value puts every value in the first bin.
    CDataArray data(CDataArray::Double);
    // The values span only 0.99, while neighbouring floats near 1e9 lie 64 apart, so all hundred
    // become the same float.
    for (int i = 0; i < 100; ++i)
        data.AddValue(1e9 + i * 0.01);
    CHistogram h;
    double lo = 0;
    double hi = 0;
    const int bins = h.Build(data, -1, &lo, &hi);
    // Both limits matter: there must be a bin to hold the values, and the count must not explode
    // for so narrow a range.
    ASSERT_GT(bins, 0);
    EXPECT_LT(bins, 100);
    EXPECT_EQ(h.GetTotal(), 100);
    EXPECT_EQ(h.GetCount(0), 100);
    // Looking a value up has to agree with the counting and also give bin 0 where the range has no
    // extent.
    EXPECT_EQ(h.ValueToBin(1e9 + 0.5), 0.0f);
}

TEST(HistStatistics, MomentsTextOfOneToFour)
{
    CDataArray data(CDataArray::Double);
    FillValues(data, {1, 2, 3, 4});
    CNormStat stat;
    for (double v : {1, 2, 3, 4})
        stat.Add(v);
    // Finish comes after the last Add and before the moments are read.
    stat.Finish();
    // The squared deviations from 2.5 add up to 5. Divided by n - 1 = 3 this gives a variance of
    // 1.67 and a deviation of 1.29; dividing by n would give 1.12.
    EXPECT_EQ(MomentsText(stat, data, false),
              QStringList({QStringLiteral("Std. Dev.:1.29"), QStringLiteral("Mean:2.50"), QStringLiteral("Total:4")}));
    EXPECT_EQ(MomentsText(stat, data, true).size(), 6);

    // Four equal values: no variance, so no higher moments and no curve.
    CDataArray equal(CDataArray::Double);
    FillValues(equal, {2, 2, 2, 2});
    CNormStat flat;
    for (int i = 0; i < 4; ++i)
        flat.Add(2);
    flat.Finish();
    // Even when all moments are asked for, only the three basic lines appear, because the higher
    // ones would divide by a variance of zero.
    EXPECT_EQ(MomentsText(flat, equal, true).size(), 3);
    CDataArray gauss(CDataArray::Double);
    // A refused curve returns false and adds no points, so the same array can serve the next call.
    EXPECT_FALSE(GaussCurvePoints(flat, gauss, 10, 4));
    EXPECT_EQ(gauss.GetRowCount(), 0);
    EXPECT_TRUE(GaussCurvePoints(stat, gauss, 10, 4));
    // The curve reaches the peak at the mean (point n / 2).
    EXPECT_DOUBLE_EQ(gauss.GetY(5), 4.0);
}

TEST_F(HistFixture, SetDataTakesValuesOrLabelledRows)
{
    // Empty data still makes a chart, with ten empty bins and a left axis of 0 to 10, so the axis
    // has an extent even though the highest count is 0.
    hist->SetData(HistValues({}), 0);
    EXPECT_EQ(hist->ChartCount(), 1);
    EXPECT_EQ(hist->Histogram(0).GetSize(), 10);
    EXPECT_EQ(hist->Histogram(0).GetMaxCount(), 0.0f);
    EXPECT_EQ(hist->Chart(0)->m_LeftAxis.m_dMax, 10.0);
    EXPECT_EQ(hist->Chart(0)->m_LeftAxis.m_dMin, 0.0);

    // With labelled rows each row is a finished bar: its number is the count and is not sorted
    // into bins. The highest count 5 rounds up to an axis end of 10, and the x axis ends at the
    // number of bars, 2.
    hist->SetData(HistRows({{3, QStringLiteral("a")}, {5, QStringLiteral("b")}}), 0);
    EXPECT_EQ(hist->Histogram(0).GetSize(), 2);
    EXPECT_EQ(hist->Histogram(0).GetCount(0), 3);
    EXPECT_EQ(hist->Histogram(0).GetCount(1), 5);
    EXPECT_EQ(hist->BarLabels(0), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(hist->Chart(0)->m_LeftAxis.m_dMax, 10.0);
    EXPECT_EQ(hist->Chart(0)->m_XAxis.m_dMax, 2.0);
    EXPECT_EQ(hist->Chart(0)->m_LeftAxis.m_strTitle, QStringLiteral("Number"));

    // An index equal to the number of charts appends a new one and makes it current; the charts
    // before it are left alone.
    hist->SetData(HistValues({1, 2, 2, 3}), 1);
    EXPECT_EQ(hist->ChartCount(), 2);
    EXPECT_EQ(hist->CurrentChart(), 1);
    EXPECT_EQ(hist->Histogram(0).GetSize(), 2) << "chart 0 keeps its bars";
}

TEST_F(HistFixture, SetDataWithABadIndexIsRefusedAndChangesNothing)
{
    hist->SetData(HistValues({1, 2, 3}), 0);
    const int bins = hist->Histogram(0).GetSize();
    // With one chart present, index 1 would append, so 2 is the first index too high. The checks
    // after each call cover the chart count, the current chart, the bins and the data, so a
    // half-finished change would show.
    for (short index : {short(2), short(-1)}) {
        try {
            hist->Invoke(21, DISPATCH_METHOD, {HistValues({5, 6}), CVariant(index)});
            ADD_FAILURE() << index;
        } catch (const CDispatchException& e) {
            EXPECT_EQ(e.m_scError, E_INVALIDARG) << index;
        }
        EXPECT_EQ(hist->ChartCount(), 1) << index;
        EXPECT_EQ(hist->CurrentChart(), 0) << index;
        EXPECT_EQ(hist->Histogram(0).GetSize(), bins) << index;
        EXPECT_EQ(hist->DataSet(0).GetRowCount(), 3) << index;
    }
}

TEST_F(HistFixture, EachChartKeepsItsOwnMoments)
{
    // Moments are switched on before the data arrive, and the full list has six lines, with the
    // variance third.
    hist->SetMoments(TRUE);
    hist->SetData(HistValues({1, 2, 3, 4}), 0);
    // The mean is 17.5, so the squares add up to 3 * 56.25 + 506.25 = 675, and 675 / 3 = 225.
    // Loading this chart must not replace the 1.67 of chart 0.
    hist->SetData(HistValues({10, 10, 10, 40}), 1);
    const QStringList top = hist->MomentsLines(0);
    ASSERT_EQ(top.size(), 6);
    EXPECT_EQ(top[2], QStringLiteral("Variance:1.67"));
    EXPECT_EQ(hist->MomentsLines(1)[2], QStringLiteral("Variance:225.00"));
}

TEST_F(HistFixture, BarsRebinsTheCurrentChart)
{
    std::vector<float> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(float(i % 100));
    hist->SetData(HistValues(values), 0);
    EXPECT_GT(hist->GetBars(), 1) << "the automatic count is kept";
    // Id 2 is Bars. Setting it counts the data of the current chart again, without another
    // SetData.
    hist->Invoke(2, DISPATCH_PROPERTYPUT, {CVariant(short(5))});
    EXPECT_EQ(hist->Histogram(0).GetSize(), 5);
    EXPECT_EQ(hist->Chart(0)->m_XAxis.m_dMax, 5.0);
    // The axis ends at the next multiple of 10: a highest count of 200 gives trunc(20.99) * 10 =
    // 200, and 201 gives trunc(21.09) * 10 = 210.
    EXPECT_EQ(hist->Chart(0)->m_LeftAxis.m_dMax, std::trunc(hist->Histogram(0).GetMaxCount() / 10 + 0.99) * 10);
    EXPECT_TRUE(hist->IsModified());
}

// ---- the dispatch interface ----

namespace {
// Compares the name and the number of parameters, not their types; inherited methods are searched
// too.
bool HistHasMethod(const QMetaObject* meta, const QByteArray& name, int args)
{
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).name() == name && meta->method(i).parameterCount() == args)
            return true;
    return false;
}
} // namespace

TEST_F(HistFixture, DispatchTableNamesMembersOfTheMetaObject)
{
    const QMetaObject* meta = hist->metaObject();
    // Counts the positive ids, which must be consecutive in table order; the negative stock ids
    // are passed over.
    DISPID expected = 1;
    for (const DispatchEntry& e : hist->GetDispatchTable()) {
        if (e.id > 0)
            EXPECT_EQ(e.id, expected++) << e.name;
        switch (e.kind) {
        case MemberKind::Property: EXPECT_GE(meta->indexOfProperty(e.name), 0) << e.name; break;
        case MemberKind::IndexedProperty:
            EXPECT_TRUE(HistHasMethod(meta, QByteArray("Get") + e.name, int(e.args.size()))) << e.name;
            EXPECT_TRUE(HistHasMethod(meta, QByteArray("Set") + e.name, int(e.args.size()) + 1)) << e.name;
            break;
        case MemberKind::Method: EXPECT_TRUE(HistHasMethod(meta, e.name, int(e.args.size()))) << e.name; break;
        }
    }
    // One past the last id: 1 to 23 are present.
    EXPECT_EQ(expected, 24);
    for (const EventEntry& e : hist->GetEventTable())
        EXPECT_TRUE(HistHasMethod(meta, e.name, int(e.args.size()))) << e.name;
    // Consecutive ids alone would not notice two members trading places, so these names are tied
    // to their numbers.
    const std::vector<std::pair<DISPID, const char*>> ids = {
        {2, "Bars"}, {10, "XTitle"}, {16, "BarBlank"}, {21, "SetData"}, {22, "Draw"}, {23, "Chart"},
        {-512, "Font"}, {-552, "AboutBox"}};
    for (const auto& [id, name] : ids) {
        const DispatchEntry* e = hist->FindEntry(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_STREQ(e->name, name);
    }
}

TEST_F(HistFixture, BarBlankCanOnlyBeSet)
{
    hist->SetData(HistValues({1, 2, 3}), 0);
    try {
        // Reading a property that can only be set raises its own error code and does not return an
        // empty value. The value is therefore checked on the bar chart itself below.
        hist->Invoke(16, DISPATCH_PROPERTYGET);
        ADD_FAILURE() << "BarBlank was readable";
    } catch (const CDispatchException& e) {
        EXPECT_EQ(e.m_scError, CTL_E_GETNOTSUPPORTED);
    }
    hist->Invoke(16, DISPATCH_PROPERTYPUT, {CVariant(0.5)});
    EXPECT_EQ(hist->Chart(0)->m_dBarBlank, 0.5);
    // 0.7 is not accepted, but no error is raised: the earlier 0.5 simply stays.
    hist->Invoke(16, DISPATCH_PROPERTYPUT, {CVariant(0.7)});
    EXPECT_EQ(hist->Chart(0)->m_dBarBlank, 0.5);
}

TEST_F(HistFixture, ChartGivesTheBarChartOfAnExistingChartOnly)
{
    // Asking for a chart that does not exist gives an empty variant, not an error, so callers have
    // to test for it before using the reference.
    EXPECT_TRUE(hist->Invoke(23, DISPATCH_PROPERTYGET, {CVariant(short(0))}).IsEmpty());
    hist->SetData(HistValues({1}), 0);
    const CVariant ref = hist->Invoke(23, DISPATCH_PROPERTYGET, {CVariant(short(0))});
    // The reference points at the control's own bar chart, the same object that Chart(0) returns.
    EXPECT_EQ(ref.GetByRef(), hist->Chart(0));
    EXPECT_EQ(hist->Chart(1), nullptr);
    EXPECT_EQ(hist->Chart(-1), nullptr);
}

TEST_F(HistFixture, PropertyExchangeReadsByStoredVersion)
{
    hist->SetMoments(TRUE);
    hist->SetBarColor(0x123456);
    const CPropExchange stored = hist->SaveProperties();
    EXPECT_EQ(stored.GetVersion(), ZRHIST_PROP_VERSION);
    for (const char* name : {"SelectedBarsColor", "Pareto", "BarColor", "BarBorderColor", "GaussCurveColor", "Gauss",
                             "Moments"})
        EXPECT_TRUE(stored.HasValue(QString::fromLatin1(name))) << name;

    // A control stored by version 0x10002 has no Moments: it stays as it is.
    CPropExchange old(true, 0x10002);
    // Copies every stored value under the older version number, so the version is the difference
    // that matters. Moments is then set to 0 on purpose: it is present but must be ignored. The
    // changed BarColor shows that the rest is still read.
    for (auto it = stored.Values().begin(); it != stored.Values().end(); ++it)
        old.SetValue(it.key(), it.value());
    old.SetValue(QStringLiteral("Moments"), CVariant(LONG(0)));
    old.SetValue(QStringLiteral("BarColor"), CVariant(LONG(0x654321)));
    hist->LoadProperties(old);
    EXPECT_EQ(hist->GetMoments(), TRUE);
    EXPECT_EQ(hist->GetBarColor(), 0x654321u);

    // Version 0x10001 reads neither the colours nor Gauss.
    CPropExchange older(true, 0x10001);
    // The colour is present in the exchange, yet the version decides: the control keeps the
    // 0x654321 from the load before.
    older.SetValue(QStringLiteral("BarColor"), CVariant(LONG(0x111111)));
    hist->LoadProperties(older);
    EXPECT_EQ(hist->GetBarColor(), 0x654321u);
}
