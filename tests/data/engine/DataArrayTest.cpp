/*
 * Checks the plain series: reads outside its range, the x scale, filling, sorting, smoothing,
 * extremes, text export, copying and the limit on the number of values in a dialog field. Much
 * depends on two separate counts: SetSize makes slots, which GetSize reports, while AddValue,
 * AddIntValue and SetValue raise the filled count, which GetRowCount reports. A refused access
 * shows as std::invalid_argument. Exports go to the test home folder and are read back byte by
 * byte.
 */
#include "data/engine/DataAnalysis.h"
#include "data/engine/DataArray.h"

#include "platform/framework/DataExchange.h"

#include <QLineEdit>
#include "tests/data/engine/SeriesFill.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestSupport.h"

#include "platform/msgbox/MessageBox.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {


// A file that cannot be opened gives the same empty result as an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DataArray, WrappedAndClampedReads)
{
    CDataArray s(CDataArray::Double);
    Fill(s, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(s.GetRowCount(), 10);
    // An open series mirrors at its ends: -3 becomes 3, and 11 becomes 2 * 9 - 11 = 7. GetY clamps
    // to 0..9 instead.
    EXPECT_EQ(s.GetYWrapped(-3), 3.0);
    EXPECT_EQ(s.GetYWrapped(11), 7.0);
    EXPECT_EQ(s.GetY(25), 9.0);
    EXPECT_EQ(s.GetY(-4), 0.0);
    s.m_bCyclic = TRUE;
    // A cyclic series adds or subtracts whole turns of 10, as often as needed: -23 + 30 = 7.
    EXPECT_EQ(s.GetYWrapped(-3), 7.0);
    EXPECT_EQ(s.GetYWrapped(11), 1.0);
    EXPECT_EQ(s.GetYWrapped(-23), 7.0);

    CDataArray empty(CDataArray::Float);
    EXPECT_THROW(empty.GetY(0), std::invalid_argument);
    empty.m_bCyclic = TRUE;
    EXPECT_THROW(empty.GetYWrapped(5), std::invalid_argument);
    // A type that matches no value array reads as 0, where an empty series of a known type throws.
    CDataArray unknownType(7);
    EXPECT_EQ(unknownType.GetY(0), 0.0);
}

TEST(DataArray, SnapXOnStoredStartsAndStepsThatGiveNoWholeIndex)
{
    // A damaged or foreign file's x scale, on a series of 10 samples: the
    // answer is the x of the nearest sample (the last one past the end), or
    // no number where the scale gives none.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x0, step, x, expected;
    };
    // The expected values follow from start + index * step, with the index limited to 9 at the top
    // only. A start of -1e300 gives a huge index, cut to 9, while 1e300 gives -1e300 uncut, which
    // cancels the start to 0. An infinite step gives index 0, and 0 * inf is no number. A start of
    // -inf keeps index 9 and stays -inf, but +inf meets an index of -inf and gives no number.
    const Case cases[] = {
        {2.0, 0.0, 5.0, 2.0},   {2.0, 0.0, -5.0, 2.0},   {2.0, 0.0, 2.0, 2.0}, // every sample at the start
        {2.0, 1e300, 5.0, 2.0}, {2.0, -1e300, 5.0, 2.0}, // sample 0; sample 1 lies far off
        {0.0, 1e-300, 5.0, 9e-300},                       // far past the end: the last sample
        {1e300, 1.0, 0.0, 0.0},                           // an index far below any int
        {-1e300, 1.0, 0.0, 9.0 - 1e300},                  // an index far above any int
        {2.0, nan, 5.0, nan},   {nan, 1.0, 5.0, nan},    {2.0, 1.0, nan, nan},
        {2.0, inf, 5.0, nan},   {2.0, -inf, 5.0, nan},   {inf, 1.0, 5.0, nan},
        {-inf, 1.0, 5.0, -inf},
    };
    CDataArray s(CDataArray::Float);
    // The slots are enough for SnapX: its upper limit is the last slot, although no value has been
    // filled.
    s.SetSize(10, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x0 " << c.x0 << " step " << c.step << " x " << c.x);
        s.m_dX0 = c.x0;
        s.m_dStep = c.step;
        const double snapped = s.SnapX(c.x);
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(snapped)) << snapped;
        else
            EXPECT_DOUBLE_EQ(snapped, c.expected);
    }
}

TEST(DataArray, XScaleChannelsAndCompatibility)
{
    CDataArray s(CDataArray::Float);
    s.SetSize(10, -1);
    // -4 is what adding one half and cutting toward zero gives: -5 + 0.5 = -4.5, then -4. In the
    // same way 3.4 becomes 3.9, then 3.
    EXPECT_EQ(s.SnapX(-5.0), -4.0); // no lower clamp
    EXPECT_EQ(s.SnapX(3.4), 3.0);
    EXPECT_EQ(s.SnapX(42.0), 9.0);
    s.m_dX0 = 2.0;
    s.m_dStep = 0.5;
    EXPECT_EQ(s.GetX(4), 4.0);
    EXPECT_EQ(s.GetChannelValue(4, 1), 4.0);
    EXPECT_EQ(s.GetChannelName(3), QStringLiteral("Undef"));
    QStringList names{QStringLiteral("old")};
    std::vector<WORD> ids{9};
    // The names are replaced but the ids are appended, so "old" disappears while 9 stays in front.
    s.GetChannelList(names, ids);
    EXPECT_EQ(names, (QStringList{"Index", "PosX", "PosY"}));
    EXPECT_EQ(ids, (std::vector<WORD>{9, 0, 1, 2}));

    CDataArray other(CDataArray::Float);
    EXPECT_FALSE(s.IsCompatible(&other));
    // An equal step is enough here, even though the two series start at 2.0 and 0.0.
    other.m_dStep = 0.5;
    EXPECT_TRUE(s.IsCompatible(&other));
    s.m_dDefaultStep = 0.25;
    s.AddValue(1.0);
    // RemoveAll drops slots and rows and puts the step back to m_dDefaultStep, not to the 0.5 set
    // above.
    s.RemoveAll();
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetRowCount(), 0);
    EXPECT_EQ(s.m_dStep, 0.25);
}

TEST(DataArray, FillingByType)
{
    CDataArray f(CDataArray::Float);
    f.AddValue(1.5);
    f.AddIntValue(7); // goes to the long array: the float array does not grow
    EXPECT_EQ(f.GetRowCount(), 2);
    EXPECT_EQ(f.m_FloatData.size(), 1u);
    // One row count serves all value arrays, so 7 goes to index 1 of the long array and index 0 is
    // padded with 0.
    EXPECT_EQ(f.m_LongData, (std::vector<LONG>{0, 7}));

    CDataArray sh(CDataArray::Short);
    sh.AddValue(3.0); // short and long series take no AddValue
    EXPECT_EQ(sh.GetRowCount(), 0);
    sh.AddIntValue(-4);
    EXPECT_EQ(sh.GetY(0), -4.0);
    sh.SetSize(3, -1);
    // Setting index 2 raises the row count to 3, so the skipped slot 1 counts as filled.
    sh.SetValue(2, -2.9); // truncated toward zero
    EXPECT_EQ(sh.GetY(2), -2.0);
    EXPECT_EQ(sh.GetRowCount(), 3);

    CDataArray cyc(CDataArray::Double);
    cyc.SetSize(4, -1);
    cyc.m_bCyclic = TRUE;
    // The wrap uses the slot count, since no row is filled yet: -1 + 4 = 3.
    cyc.SetValue(-1, 8.0);
    EXPECT_EQ(cyc.m_DoubleData[3], 8.0);
}

TEST(DataArray, FailedSetValueLeavesTheFillCount)
{
    CDataArray s(CDataArray::Double);
    s.SetSize(4, -1);
    s.SetValue(1, 1.0);
    // The index must be checked before the row count is raised; otherwise the failed call would
    // leave 10 rows over 4 slots.
    EXPECT_THROW(s.SetValue(9, 2.0), std::invalid_argument);
    EXPECT_THROW(s.SetValue(-1, 2.0), std::invalid_argument);
    EXPECT_EQ(s.GetRowCount(), 2);
    EXPECT_EQ(s.GetSize(), 4);
}

TEST(DataArray, SortsFilledValuesSigned)
{
    CDataArray sh(CDataArray::Short);
    for (int v : {5, -1, 3, -7})
        sh.AddIntValue(v);
    sh.Sort();
    // Compared as unsigned, -7 and -1 would be 65529 and 65535 and end up last.
    EXPECT_EQ(sh.m_ShortData, (std::vector<short>{-7, -1, 3, 5}));

    CDataArray lg(CDataArray::Long);
    for (int v : {2, -2000000000, 9})
        lg.AddIntValue(v);
    lg.SetSize(5, -1); // unfilled tail stays where it is
    lg.m_LongData[4] = -5;
    lg.Sort();
    EXPECT_EQ(lg.m_LongData, (std::vector<LONG>{-2000000000, 2, 9, 0, -5}));

    CDataArray f(CDataArray::Float);
    f.AddIntValue(1); // one row, but the float array is empty
    // Sorting one row of an array with no elements would run past its end, so the mismatch throws.
    // With no rows at all, Sort does nothing.
    EXPECT_THROW(f.Sort(), std::invalid_argument);
    CDataArray none(CDataArray::Double);
    none.Sort();
}

TEST(DataArray, SmoothFillEndsAndNegate)
{
    CDataArray s(CDataArray::Double);
    Fill(s, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    s.Smooth(4, 0); // window i-2 .. i+1
    // The mean uses the values from before the call; neighbours already smoothed would lower the
    // result.
    EXPECT_DOUBLE_EQ(s.GetY(5), (3 + 4 + 5 + 6) / 4.0);
    EXPECT_DOUBLE_EQ(s.GetY(0), (2 + 1 + 0 + 1) / 4.0); // mirrored at 0

    CDataArray sh(CDataArray::Short);
    Fill(sh, {0, 0, 3});
    sh.Smooth(3, 0);
    // At the last index the window is 0, 3 and the mirrored 0, which gives 3 / 3 = 1.
    EXPECT_EQ(sh.m_ShortData, (std::vector<short>{0, 1, 1})); // 0, 1, 1 mirrored at both ends

    CDataArray same(CDataArray::Double);
    Fill(same, {1, 5, 2});
    same.Smooth(0, 0); // a width of 0 counts as 1
    EXPECT_EQ(same.m_DoubleData, (std::vector<double>{1, 5, 2}));

    CDataArray ends(CDataArray::Double);
    Fill(ends, {1, 2, 3, 4, 5, 6, 7});
    ends.FillEnds(5);
    // Half of 5, rounded down, is 2: the first two and last two samples are overwritten, here with
    // 3, and the middle three stay.
    EXPECT_EQ(ends.m_DoubleData, (std::vector<double>{3, 3, 3, 4, 5, 3, 3}));
    ends.Negate();
    EXPECT_EQ(ends.GetY(3), -4.0);
}

TEST(DataArray, ExtremesValleyAndPeakBand)
{
    CDataArray s(CDataArray::Double);
    Fill(s, {4, 1, 9, 1, 9, 3});
    double mn = -1, mx = -1, mnPos = -1, mxPos = -1;
    s.GetMinMax(&mn, &mx, &mnPos, &mxPos);
    EXPECT_EQ(mn, 1.0);
    EXPECT_EQ(mnPos, 1.0); // first occurrence wins
    EXPECT_EQ(mx, 9.0);
    EXPECT_EQ(mxPos, 2.0);
    CDataArray empty(CDataArray::Double);
    empty.GetMinMax(&mn, &mx, &mnPos, &mxPos);
    // An empty series leaves the outputs untouched, so mn still holds the earlier result.
    EXPECT_EQ(mn, 1.0);

    CDataArray valleys(CDataArray::Double);
    Fill(valleys, {9, 8, 5, 8, 9, 9, 9, 6, 1, 7, 9, 9});
    double depth = -1;
    // The dip to 1 lies 8 below its shoulders of 9 and beats the dip to 5, which is only 4 deep.
    EXPECT_EQ(valleys.FindDeepestValley(&depth), 8);
    EXPECT_EQ(depth, 8.0);
    CDataArray four(CDataArray::Double);
    Fill(four, {5, 1, 1, 5});
    EXPECT_EQ(four.FindDeepestValley(&depth), 0);
    // Without a valley the index is 0 and depth is overwritten too, so the 8 from before does not
    // survive.
    EXPECT_EQ(depth, 0.0);

    CDataArray peak(CDataArray::Double);
    Fill(peak, {0, 1, 5, 8, 9, 10, 7, 4, 2, 1, 1, 3});
    int lo = -1, hi = -1;
    peak.GetPeakBand(5, &lo, &hi);
    // The band runs down both sides of the peak of 10, from the 1 at index 1 to the 2 at index 8,
    // and leaves out the rise to 3 at the end.
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 8);
}

TEST(DataArray, ExportTextWritesSignedWholeNumbersAndFloats)
{
    const QString path = testsupport::HomeFolder() + "/series.txt";
    CDataArray sh(CDataArray::Short);
    sh.AddIntValue(-2);
    sh.AddIntValue(300);
    sh.m_dX0 = -1.5;
    sh.ExportText(path, ';');
    // A short series writes x as a whole number cut toward zero, so -1.5 and -0.5 become -1 and 0.
    EXPECT_EQ(ReadAll(path), QByteArray("-1;-2\r\n0;300\r\n"));

    CDataArray f(CDataArray::Float);
    f.AddValue(1.25);
    f.AddValue(1.0 / 3.0);
    f.m_dStep = 0.5;
    f.ExportText(path, '\t');
    EXPECT_EQ(ReadAll(path), QByteArray("0\t1.25\r\n0.5\t0.333333\r\n"));

    CDataArray other(6);
    other.ExportText(path, ';');
    // An unknown type has nothing to write, yet the export still replaces the earlier text with an
    // empty file.
    EXPECT_EQ(ReadAll(path), QByteArray());
}

TEST(DataArray, TextExportsCutShortByAFullDiskKeepTheEarlierFile)
{
    const QByteArray earlier("an earlier export of 56 bytes which must stay as it is.");
    CDataArray series(CDataArray::Float);
    CDataAnalysis analysed;
    std::vector<double> values(5000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = double(i) / 7.0;
    Fill(series, values);
    Fill(analysed, values);
    const struct {
        const char* name;
        const CDataArray* series;
    } cases[] = {{"series", &series}, {"analysed series", &analysed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = testsupport::HomeFolder() + "/export-" + c.name + ".txt";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(earlier);
        }
        // The text of 5000 rows is far longer than 1024 bytes, so writing fails midway. The old
        // file survives only if it is not touched before the new text is complete. An empty
        // optional would also fail the comparison, so a helper that gave no result is not taken
        // for a refused export.
        EXPECT_EQ(testsupport::RunWithFileSizeLimit(1024, [&] { return c.series->ExportText(path, ';'); }),
                  std::optional<bool>(false));
        EXPECT_EQ(ReadAll(path), earlier);
        EXPECT_TRUE(c.series->ExportText(path, ';'));
        EXPECT_GT(ReadAll(path).size(), 5000);
    }
}

TEST(DataArray, CopyTakesScaleCountAndValues)
{
    CDataArray src(CDataArray::Float);
    src.SetSize(6, -1);
    src.AddValue(2.0);
    src.AddValue(3.0);
    src.m_bCyclic = TRUE;
    src.m_dX0 = 5.0;
    src.m_dStep = 0.1;
    src.m_ID = 42;
    CDataArray target(CDataArray::Short);
    target.AddIntValue(1);
    target.Copy(src);
    EXPECT_EQ(target.m_nDataType, CDataArray::Float);
    EXPECT_EQ(target.GetRowCount(), 2);
    // Slots and rows are copied separately: two filled values in six slots. The value the target
    // held before is gone.
    EXPECT_EQ(target.GetSize(), 6);
    EXPECT_EQ(target.GetY(1), 3.0);
    EXPECT_TRUE(target.m_bCyclic);
    EXPECT_EQ(target.m_dStep, 0.1);
    EXPECT_EQ(target.m_ID, 1); // the object fields are not the series'
}

TEST(DataArray, OutsideLongArrayIsReadNotWritten)
{
    std::vector<LONG> outside{10, 20, 30};
    CDataArray s(CDataArray::Long);
    // The series keeps only a pointer, so the outside array must live as long as it is attached.
    s.m_pExtLongData = &outside;
    EXPECT_EQ(s.GetSize(), 3);
    EXPECT_EQ(s.GetY(2), 30.0);
    s.AddIntValue(5);
    EXPECT_EQ(s.m_LongData, std::vector<LONG>{5});
    EXPECT_EQ(outside.size(), 3u);
    // Unlike AddIntValue, which fills the series' own array, ZeroValues and RemoveAll work on the
    // outside array: it is first zeroed, then emptied.
    s.ZeroValues();
    EXPECT_EQ(outside, (std::vector<LONG>{0, 0, 0}));
    s.RemoveAll();
    EXPECT_TRUE(outside.empty());
    s.m_pExtLongData = nullptr;
}

TEST(DataArray, MaxDataCountValidationKeepsTheFieldOpen)
{
    // A page field with the number of values to record; 1000000 passes,
    // one more is refused with the message and the focus on the field.
    QWidget page;
    auto* edit = new QLineEdit(&page);
    SetControlId(edit, 1001);
    const auto exchange = [](CDataExchange* pDX) {
        int count = 0;
        DDX_Text(pDX, 1001, count);
        // The check comes straight after the exchange of its field: it needs the count just read,
        // and a refusal puts the focus on the field exchanged last.
        DDV_MaxDataCount(pDX, DWORD(count));
    };
    edit->setText(QStringLiteral("1000000"));
    EXPECT_TRUE(CDataExchange::Run(&page, TRUE, exchange));
    // No message so far, so the one read below belongs to the refused value.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    edit->setText(QStringLiteral("1000001"));
    EXPECT_FALSE(CDataExchange::Run(&page, TRUE, exchange));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Too much data!\n Decrease runtime or increase interval"));
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().back().type, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(page.focusWidget(), edit);
}
