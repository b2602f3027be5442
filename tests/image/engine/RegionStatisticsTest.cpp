// Histograms, colour statistics with thresholds and colour classes, masks,
// field means and colour positions inside regions.
#include "image/engine/AOI2.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIRing.h"
#include "image/engine/AOIStatResult.h"
#include "image/engine/ColorClassPrototypes.h"
#include "image/engine/ColorPositionArray.h"
#include "image/engine/Color_Double.h"
#include "image/engine/SegThresTests.h"
#include "data/engine/DataArray.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A band threshold; inline limits on request.
class BandThreshold : public CSegThresLimitsTests {
public:
    BandThreshold(COLORREF lower, COLORREF upper, bool giveLimits)
        : CSegThresLimitsTests({lower, upper, 2, 0}, giveLimits)
    {
    }
};

// Keeps what a measurement hands over in three parallel vectors, where one index describes one
// pixel. The totals such as m_nPixelCount are inherited and do not depend on how many pixels
// arrive here.
class RecordingResult : public IAOIStatResult {
public:
    void AddPixel(int x, int y, COLORREF colour, int classNumber) override
    {
        pixels.push_back({x, y});
        colours.push_back(colour);
        classes.push_back(classNumber);
    }
    // Counts the calls, so a test can tell that the measurement finished exactly once.
    void FinishStatistics() override { ++finished; }
    std::vector<CPoint> pixels;
    std::vector<COLORREF> colours;
    std::vector<int> classes;
    int finished = 0;
};

// A prototype with features type -> (mean, sigma).
class Prototype : public IClassPrototype {
public:
    // Splits the map into two parallel vectors, ordered by feature type. A forced value of 0.0
    // means that the distance is computed normally.
    Prototype(int number, std::map<int, std::pair<double, double>> features, double forced = 0.0)
        : m_number(number), m_forced(forced)
    {
        for (auto& [type, f] : features) {
            m_types.push_back(type);
            m_features.push_back(f);
        }
    }
    int GetClassNumber() const override { return m_number; }
    // Returns the position that GetNormDistance expects as its index, or -1 when the prototype
    // lacks the feature.
    int FindFeature(int type) const override
    {
        for (std::size_t i = 0; i < m_types.size(); ++i)
            if (m_types[i] == type)
                return int(i);
        return -1;
    }
    // Scales the distance so that 1.0 means three sigma. With mean 110 and sigma 5, the value 100
    // gives 10 / 15 = 0.67. A forced distance replaces the result whatever the value is.
    double GetNormDistance(double value, int index) const override
    {
        if (m_forced != 0.0)
            return m_forced;
        const auto& [mean, sigma] = m_features[std::size_t(index)];
        return std::fabs(value - mean) / (3.0 * sigma);
    }
    int m_number;
    double m_forced;
    std::vector<int> m_types;
    std::vector<std::pair<double, double>> m_features;
};

// Hands out pointers into its own vector, so they hold only as long as the list is neither changed
// nor destroyed.
class Prototypes : public IClassPrototypes {
public:
    int GetPrototypeCount() const override { return int(list.size()); }
    const IClassPrototype* GetPrototype(int i) const override { return &list[std::size_t(i)]; }
    std::vector<Prototype> list;
};

CDIB Filled(int w, int h, int bits, COLORREF colour)
{
    CDIB dib;
    dib.InitDIB(w, h, bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib.SetPixel(x, y, colour);
    return dib;
}

// The ring shared by several tests: an outer box of 20 x 20 with a hole around (10, 10). The
// expected counts 306 and 222 below depend on this size.
std::unique_ptr<CAOIRing> Ring20()
{
    auto ring = std::make_unique<CAOIRing>();
    ring->SetFromCorners(0, 0, 20, 20);
    return ring;
}

// The histograms accept series of type Long and use the level as the index, so 256 entries cover a
// full channel.
std::unique_ptr<CDataArray> LongSeries(int size)
{
    auto s = std::make_unique<CDataArray>(CDataArray::Long);
    s->SetSize(size, -1);
    return s;
}

// Adds up all entries; a total equal to a single bin proves that nothing was counted elsewhere.
double Sum(const CDataArray& s)
{
    double sum = 0.0;
    for (int i = 0; i < s.GetSize(); ++i)
        sum += s.GetY(i);
    return sum;
}

} // namespace

TEST(RegionHistogram, RingCountsItsHoleButColourMeasurementWalksSpans)
{
    CDIB image = Filled(30, 30, 24, RGB(10, 200, 30));
    const auto ringPtr = Ring20();
    const CAOIRing& ring = *ringPtr;
    auto grey = LongSeries(256);
    ring.GetGrayHistogram(&image, grey.get());
    // The grey level is the green value, 200. A weighted brightness of this colour would land near
    // 124 instead. The count includes the hole, unlike the 222 of the span walk.
    EXPECT_EQ(grey->GetY(200), 306.0);
    EXPECT_EQ(Sum(*grey), 306.0);

    auto r = LongSeries(256), g = LongSeries(256), b = LongSeries(256);
    ring.GetColorHistograms(&image, r.get(), g.get(), b.get());
    EXPECT_EQ(r->GetY(10), 306.0);
    EXPECT_EQ(g->GetY(200), 306.0);
    EXPECT_EQ(b->GetY(30), 306.0);

    BandThreshold all(RGB(0, 0, 0), RGB(255, 255, 255), true);
    RecordingResult result;
    // Without class prototypes only the totals and the mean colour matter here. The threshold
    // accepts each colour, so object pixels equal counted pixels and the share is 100.
    ring.MeasureColorStat(&image, &all, &result, nullptr);
    // The span walk: the two one-pixel rows of the hole count twice.
    EXPECT_EQ(result.m_nPixelCount, 222);
    EXPECT_EQ(result.m_nObjectPixels, 222);
    EXPECT_EQ(result.m_nObjectPercent, 100);
    EXPECT_EQ(result.m_MeanColor, RGB(10, 200, 30));
    EXPECT_EQ(result.finished, 1);
}

TEST(RegionHistogram, WrongTypeIsReportedAndShortSeriesStopsWithIndexError)
{
    CDIB image = Filled(4, 4, 8, RGB(9, 9, 9));
    CAOI2 box(CRect(0, 0, 4, 4));
    CDataArray doubles(CDataArray::Double);
    doubles.SetSize(256, -1);
    // A value that must survive: the type is checked before the series is cleared.
    doubles.SetValue(3, 7.0);
    // The recorder is one shared instance, so messages from earlier calls have to be removed
    // before looking at the last text or the count.
    MessageBoxRecorder::Instance().Clear();
    box.GetGrayHistogram(&image, &doubles);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Wrong Data Type"));
    EXPECT_EQ(doubles.GetY(3), 7.0);

    // Only the red series is checked.
    MessageBoxRecorder::Instance().Clear();
    auto g = LongSeries(256), b = LongSeries(256);
    box.GetColorHistograms(&image, &doubles, g.get(), b.get());
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);

    auto shortSeries = LongSeries(8);
    // The image holds only grey level 9, which lies beyond the eight entries 0 to 7.
    EXPECT_THROW(box.GetGrayHistogram(&image, shortSeries.get()), std::invalid_argument);

    // An earlier count is wiped.
    auto grey = LongSeries(256);
    grey->SetValue(100, 5.0);
    box.GetGrayHistogram(&image, grey.get());
    EXPECT_EQ(grey->GetY(100), 0.0);
    // The box is half-open, so it covers 4 x 4 = 16 pixels, all of level 9.
    EXPECT_EQ(grey->GetY(9), 16.0);
}

TEST(RegionColorStatistics, MeansAndSampleDeviation)
{
    CDIB image = Filled(2, 1, 24, RGB(10, 20, 30));
    image.SetPixel(1, 0, RGB(20, 20, 50));
    CAOI2 box(CRect(0, 0, 2, 1));
    Color_Double mean, dev;
    box.GetColorStatistics(&image, &mean, &dev);
    EXPECT_DOUBLE_EQ(mean.red, 15.0);
    EXPECT_DOUBLE_EQ(mean.blue, 40.0);
    // Red is 10 and 20 with mean 15, so the squares add up to 25 + 25 = 50, divided by 2 - 1.
    // Blue, 30 and 50, gives 100 + 100 = 200, and the constant green gives 0.
    EXPECT_DOUBLE_EQ(dev.red, std::sqrt(50.0)); // divisor n - 1
    EXPECT_EQ(dev.green, 0.0);
    EXPECT_DOUBLE_EQ(dev.blue, std::sqrt(200.0));
}

TEST(RegionColorStatistics, FieldMeansSplitByAbsoluteRowNumber)
{
    CDIB image;
    image.InitDIB(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.SetPixel(x, y, y % 2 == 0 ? RGB(10, 10, 10) : RGB(30, 60, 90));
    // The region starts on an odd row: its first row is an odd image row.
    CAOI2 box(CRect(1, 3, 6, 8));
    Color_Double even, odd;
    // The box covers rows 3 to 7, so rows 4 and 6 form the even field and 3, 5 and 7 the odd one.
    // Counting from the top of the box would swap the two results.
    box.GetFieldColorMeans(&image, &even, &odd);
    EXPECT_EQ(even.green, 10.0);
    EXPECT_EQ(odd.red, 30.0);
    EXPECT_EQ(odd.green, 60.0);
    EXPECT_EQ(odd.blue, 90.0);
}

TEST(RegionColorMeasure, LargeImagesHandEveryFourthPixelToTheClassesButCountAll)
{
    CDIB image = Filled(2000, 2000, 24, RGB(100, 100, 100));
    // Guards the precondition: the thinning applies to large images only, and this one has about
    // 12 million bytes.
    ASSERT_GT(image.GetSize(), 3000000u);
    CAOI2 box(CRect(0, 0, 2000, 2000));
    BandThreshold all(RGB(0, 0, 0), RGB(255, 255, 255), true);
    Prototypes classes;
    classes.list.push_back(Prototype(7, {{FEATURE_RED, {100.0, 5.0}}}));
    RecordingResult result;
    box.MeasureColorStat(&image, &all, &result, &classes);
    EXPECT_EQ(result.m_nObjectPixels, 4000000);
    // Every fourth column of every fourth row is handed over, one pixel in sixteen, while the
    // object count above still covers all 4000000.
    ASSERT_EQ(result.pixels.size(), 500u * 500u);
    // Checks a sample of 251 entries instead of all 250000. The step 997 is odd, so the sample
    // does not keep falling on the same column.
    for (std::size_t i = 0; i < result.pixels.size(); i += 997) {
        EXPECT_EQ(result.pixels[i].x % 4, 0);
        EXPECT_EQ(result.pixels[i].y % 4, 0);
        EXPECT_EQ(result.classes[i], 7);
    }

    // A small image hands every accepted pixel over.
    CDIB small = Filled(10, 10, 24, RGB(100, 100, 100));
    // This pixel is 95 / 15, more than six times the limit, away from class 7, but the threshold
    // accepts it. It is therefore still among the 100 handed over.
    small.SetPixel(3, 3, RGB(5, 5, 5));
    RecordingResult few;
    CAOI2 smallBox(CRect(0, 0, 10, 10));
    smallBox.MeasureColorStat(&small, &all, &few, &classes);
    EXPECT_EQ(few.pixels.size(), 100u);
    // Built without the inline limits, unlike the other bands, so both settings are exercised. The
    // dark pixel falls below 50 and drops out of the object pixels, leaving 99 of 100.
    BandThreshold bright(RGB(50, 50, 50), RGB(255, 255, 255), false);
    RecordingResult bandResult;
    smallBox.MeasureColorStat(&small, &bright, &bandResult, &classes);
    EXPECT_EQ(bandResult.pixels.size(), 99u);
    EXPECT_EQ(bandResult.m_nObjectPercent, 99);
}

TEST(RegionColorMeasure, RegionOutsideTheImageAndProgress)
{
    CDIB image = Filled(10, 10, 24, RGB(100, 100, 100));
    BandThreshold all(RGB(0, 0, 0), RGB(255, 255, 255), true);
    // No pixel inside the image: nothing counted and a share of 0, not 0/0.
    CAOI2 outside(CRect(20, 20, 30, 25));
    RecordingResult none;
    // A leftover value that the measurement must overwrite even though it counts nothing.
    none.m_nObjectPercent = 55;
    outside.MeasureColorStat(&image, &all, &none, nullptr);
    EXPECT_EQ(none.m_nPixelCount, 0);
    EXPECT_EQ(none.m_nObjectPercent, 0);

    // Pixels beyond the image edge are skipped, the others counted.
    CAOI2 overlapping(CRect(8, 8, 12, 12));
    RecordingResult part;
    overlapping.MeasureColorStat(&image, &all, &part, nullptr);
    // Of the 4 x 4 region only columns 8 and 9 of rows 8 and 9 lie inside the image.
    EXPECT_EQ(part.m_nPixelCount, 4);

    struct Case {
        int height;
        std::vector<int> progress;
    };
    // The expected values fit a starting 0 followed by row * 100 / (height - 1) for each row: 0,
    // 50, 100 at height 3. At height 1 that divisor would be 0, and the single row reports 100.
    for (const Case& c : {Case{1, {0, 100}}, Case{3, {0, 0, 50, 100}}}) {
        CAOI2 rows(CRect(0, 0, 5, c.height));
        std::vector<int> seen;
        RecordingResult r;
        rows.MeasureColorStat(&image, &all, &r, nullptr, [&](int p) { seen.push_back(p); });
        EXPECT_EQ(seen, c.progress) << "height " << c.height;
    }
}

TEST(ColorClasses, NearestClassRules)
{
    // The colour travels as a packed COLORREF inside a double, which holds 24-bit integers
    // exactly. For FEATURE_COLOR the channels are compared one by one; other types use the number
    // directly.
    const double grey100 = double(RGB(100, 100, 100));
    struct Case {
        const char* name;
        std::vector<Prototype> prototypes;
        double value;
        int type;
        int expected;
    };
    // A match needs a distance below 1: 10 / 15 passes, 15 / 15 does not. The channel mean (0 + 0
    // + 27 / 15) / 3 = 0.6 passes although blue alone would fail. In the tie both distances are 5
    // / 15. A distance of -1 has to be skipped, as it would otherwise beat all real ones.
    const std::vector<Case> cases{
        {"within three sigma", {Prototype(3, {{FEATURE_RED, {110.0, 5.0}}})}, grey100, FEATURE_COLOR, 3},
        {"exactly three sigma is no match", {Prototype(3, {{FEATURE_RED, {115.0, 5.0}}})}, grey100, FEATURE_COLOR, 0},
        {"mean over the channels found",
         {Prototype(4, {{FEATURE_RED, {100.0, 5.0}}, {FEATURE_GREEN, {100.0, 5.0}}, {FEATURE_BLUE, {127.0, 5.0}}})},
         grey100,
         FEATURE_COLOR,
         4},
        {"nearest wins",
         {Prototype(1, {{FEATURE_GREEN, {110.0, 5.0}}}), Prototype(2, {{FEATURE_GREEN, {101.0, 5.0}}})},
         grey100,
         FEATURE_COLOR,
         2},
        {"later wins a tie",
         {Prototype(1, {{FEATURE_BLUE, {105.0, 5.0}}}), Prototype(2, {{FEATURE_BLUE, {95.0, 5.0}}})},
         grey100,
         FEATURE_COLOR,
         2},
        {"no colour feature is skipped", {Prototype(5, {{4, {100.0, 5.0}}})}, grey100, FEATURE_COLOR, 0},
        {"distance -1 is skipped",
         {Prototype(6, {{FEATURE_RED, {100.0, 5.0}}}, -1.0), Prototype(8, {{FEATURE_RED, {110.0, 5.0}}})},
         grey100,
         FEATURE_COLOR,
         8},
        {"other type by its feature", {Prototype(9, {{4, {50.0, 2.0}}})}, 52.0, 4, 9},
        {"other type missing", {Prototype(9, {{FEATURE_RED, {50.0, 2.0}}})}, 50.0, 4, 0},
        {"no prototypes", {}, grey100, FEATURE_COLOR, 0},
    };
    for (const Case& c : cases) {
        Prototypes classes;
        classes.list = c.prototypes;
        // The result is a class number, with 0 for no match, so 0 cannot serve as the number of a
        // real class.
        EXPECT_EQ(classes.FindNearestClass(&c.value, c.type), c.expected) << c.name;
    }
}

TEST(RegionMask, SpansArePaintedAtTheOriginAndTheHoleStaysOut)
{
    const auto ringPtr = Ring20();
    const CAOIRing& ring = *ringPtr;
    CDIB mask;
    mask.InitDIB(40, 40, 8);
    // The top-left corner of the region's box lands on (5, 7), so the hole centre (10, 10) is
    // found at (15, 17) in the mask.
    ring.DrawMask(&mask, 5, 7, RGB(255, 255, 255));
    EXPECT_EQ(mask.GetPixel(5 + 10, 7 + 0) & 0xFF, 255u);   // top row of the ring
    EXPECT_EQ(mask.GetPixel(5 + 10, 7 + 10) & 0xFF, 0u);    // hole centre
    EXPECT_EQ(mask.GetPixel(5 + 3, 7 + 10) & 0xFF, 255u);   // left of the hole
    EXPECT_EQ(mask.GetPixel(4, 7 + 10) & 0xFF, 0u);          // left of the box

    // A 24-bit target takes the value as SetPixel would.
    CDIB colour;
    colour.InitDIB(5, 5, 24);
    CAOI2 box(CRect(10, 10, 15, 14));
    // The box lies at (10, 10) but is painted from (0, 0): its own position does not count. It is
    // 5 wide and 4 high, so (4, 3) is the last painted pixel and row 4 stays black.
    box.DrawMask(&colour, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(colour.GetPixel(4, 3), RGB(1, 2, 3));
    EXPECT_EQ(colour.GetPixel(4, 4), 0u);
    // The interior leaves out the first and last row and the span ends.
    CDIB interior;
    interior.InitDIB(5, 5, 8);
    box.DrawMaskInterior(&interior, 0, 0, RGB(255, 255, 255));
    int painted = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            painted += interior.GetPixel(x, y) != 0;
    // Of 5 columns the two span ends go, and of 4 rows the first and last, which leaves 3 x 2
    // pixels.
    EXPECT_EQ(painted, 3 * 2);
    EXPECT_NE(interior.GetPixel(1, 1), 0u);
    // Two rows high: no interior at all.
    CAOI2 flat(CRect(0, 0, 5, 2));
    // Removes the six pixels of the previous box, which would otherwise be taken for an interior
    // of the flat one.
    interior.Clear(0);
    flat.DrawMaskInterior(&interior, 0, 0, RGB(255, 255, 255));
    EXPECT_EQ(interior.GetPixel(2, 0) | interior.GetPixel(2, 1), 0u);
}

TEST(RegionMask, MaskImageSizeAndHoles)
{
    struct Case {
        bool outline;
        int border;
        int width;
        int height;
    };
    // The outline's rectangle is inclusive (0..9: right - left = 9), the box
    // half-open (10 wide); rows are whole 32-bit words with room to spare.
    for (const Case& c : {Case{true, 0, 12, 10}, Case{true, 2, 16, 14}, Case{false, 0, 12, 11},
                          Case{false, 3, 20, 17}}) {
        const CRPolygon square(std::vector<CPoint>{{0, 0}, {9, 0}, {9, 9}, {0, 9}});
        CAOI4 aoi;
        ASSERT_TRUE(aoi.SetPolygon(square));
        CDIB mask;
        // With an outline the size comes from its rectangle, otherwise from the region's box, plus
        // the border on both sides. The width goes up to the next larger multiple of four, even
        // from a multiple: 9 gives 12 and 10 + 2 * 3 = 16 gives 20. The height gets one extra row:
        // 9 gives 10, 16 gives 17.
        ASSERT_TRUE(aoi.CreateMaskImage(&mask, c.outline ? &square : nullptr, nullptr, c.border));
        EXPECT_EQ(int(mask.GetWidth()), c.width) << c.outline << " border " << c.border;
        EXPECT_EQ(int(mask.GetHeight()), c.height) << c.outline << " border " << c.border;
        EXPECT_EQ(mask.GetBpp(), 8);
        // The shape is shifted by the border, so this point lies well inside the square in all
        // four cases.
        EXPECT_EQ(mask.GetPixel(c.border + 4, c.border + 4) & 0xFF, 255u);
        // The corner pixel belongs to the square itself unless a border keeps it black.
        EXPECT_EQ(mask.GetPixel(0, 0), c.border > 0 ? 0u : 0x00FFFFFFu);
    }

    const CRPolygon outer(std::vector<CPoint>{{10, 10}, {29, 10}, {29, 29}, {10, 29}});
    CRPolygon hole(std::vector<CPoint>{{15, 15}, {20, 15}, {20, 20}, {15, 20}});
    CRPolygon outside(std::vector<CPoint>{{40, 40}, {45, 40}, {45, 45}, {40, 45}});
    // The list only points to the local polygons. The second one starts at (40, 40), beyond the
    // mask of an outline that ends at 29, and must neither fail the call nor disturb the picture.
    std::vector<CRPolygon*> holes{&hole, &outside};
    CAOI4 aoi;
    CDIB mask;
    ASSERT_TRUE(aoi.CreateMaskImage(&mask, &outer, &holes, 1));
    // Converts polygon coordinates into mask coordinates: minus the outline's corner 10, plus the
    // border 1. So (17, 17) is read at (8, 8).
    auto at = [&](int x, int y) { return mask.GetPixel(x - 10 + 1, y - 10 + 1) & 0xFF; };
    EXPECT_EQ(at(17, 17), 0u);   // inside the hole
    EXPECT_EQ(at(15, 17), 255u); // the hole's outline stays white
    EXPECT_EQ(at(12, 12), 255u);
    // An empty outline fails.
    CDIB none;
    const CRPolygon empty;
    // The empty outline is not replaced by the region's own box, as a null pointer would be.
    EXPECT_FALSE(CAOI4().CreateMaskImage(&none, &empty, nullptr, 0));
}

TEST(RegionColorPositions, GreenAboveThresholdOnTheGridRedSaturatedLeftOut)
{
    // The background green of 50 stays below the threshold of 100, so only pixels set below can be
    // listed.
    CDIB image = Filled(10, 4, 24, RGB(0, 50, 0));
    image.SetPixel(2, 0, RGB(10, 200, 0));
    image.SetPixel(4, 2, RGB(255, 200, 0)); // red 255: never listed
    image.SetPixel(3, 0, RGB(10, 200, 0));  // off the grid of step 2
    // Green 101 is the smallest value above the threshold, and both coordinates are multiples of
    // the step.
    image.SetPixel(6, 2, RGB(0, 101, 7));
    CAOI2 box(CRect(0, 0, 10, 4));
    CColorPositionArray out;
    EXPECT_EQ(out.m_nValue, 0);
    // The walk goes row by row, so (2, 0) is listed before (6, 2).
    box.CollectColorPositions(&image, &out, 100, 2);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0].x, 2);
    EXPECT_EQ(out[0].y, 0);
    EXPECT_EQ(out[1].colour, RGB(0, 101, 7));
    EXPECT_EQ(out[1].x, 6);

    // A ring's hole is not walked.
    CDIB bright = Filled(20, 20, 24, RGB(0, 200, 0));
    CColorPositionArray ringOut;
    // The whole image is above the threshold, so each visited pixel would be listed. None of the
    // nine pixels from 9 to 11 around the centre may appear.
    Ring20()->CollectColorPositions(&bright, &ringOut, 100, 1);
    for (const tagCOLOR_POS& p : ringOut.m_positions)
        EXPECT_FALSE(p.x > 8 && p.x < 12 && p.y > 8 && p.y < 12) << p.x << "," << p.y;
}
