// Histograms, colour statistics and the colour measurement of a region.
//
// Channel values are counted into 256-bin tables while the rows are walked;
// the running statistics are filled from those tables afterwards. Sums of
// byte values are exact in a double, so the means and variances are the
// ones adding every pixel one by one gives.

#include "image/engine/AOI.h"
#include "image/engine/AOIStatResult.h"
#include "image/engine/ColorClassPrototypes.h"
#include "image/engine/Color_Double.h"
#include "image/engine/PixelRow.h"
#include "image/engine/SegThresTests.h"
#include "data/engine/DataArray.h"
#include "data/engine/NormStat.h"
#include "platform/msgbox/MessageBox.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

using Bins = std::array<std::int64_t, 256>;

// Red, green and blue value tables of a set of pixels.
struct ChannelBins {
    Bins bins[3] = {}; // red, green, blue

    void Add(int r, int g, int b)
    {
        ++bins[0][std::size_t(r)];
        ++bins[1][std::size_t(g)];
        ++bins[2][std::size_t(b)];
    }
    // Adds the pixels xs..xe of a row.
    void AddRun(const PixelRow& row, int xs, int xe)
    {
        for (int x = xs; x <= xe; ++x) {
            int r, g, b;
            row.Channels(x, r, g, b);
            Add(r, g, b);
        }
    }
};

// The running statistic of one channel, as adding each value with weight 1
// leaves it (extreme positions aside).
void FillNormStat(const Bins& bins, CNormStat& stat)
{
    stat.Reset();
    std::int64_t n = 0, sum = 0, sumSq = 0;
    for (int v = 0; v < 256; ++v) {
        const std::int64_t c = bins[std::size_t(v)];
        if (c == 0)
            continue;
        if (n == 0)
            stat.m_dMin = v;
        stat.m_dMax = v;
        n += c;
        sum += c * v;
        sumSq += c * v * v;
    }
    stat.m_n = int(n);
    stat.m_dSum = double(sum);
    stat.m_dSumSq = double(sumSq);
    stat.Finish();
}

void MeansOf(const ChannelBins& bins, Color_Double* mean, Color_Double* deviation)
{
    double m[3], d[3];
    for (int c = 0; c < 3; ++c) {
        CNormStat stat;
        FillNormStat(bins.bins[c], stat);
        m[c] = stat.GetMean();
        d[c] = stat.GetVariance() == 0.0 ? 0.0 : std::sqrt(stat.GetVariance());
    }
    if (mean) {
        mean->red = m[0];
        mean->green = m[1];
        mean->blue = m[2];
    }
    if (deviation) {
        deviation->red = d[0];
        deviation->green = d[1];
        deviation->blue = d[2];
    }
}

// Empties a histogram: every index up to its size counts as filled, all 0.
void ResetHistogram(CDataArray& series)
{
    if (series.GetSize() > 0)
        series.SetValue(series.GetSize() - 1, 0.0);
    series.ZeroValues();
}

// Writes the counts into the emptied series, lowest bin first; a bin beyond
// the series throws there, as counting pixel by pixel would.
void StoreHistogram(const Bins& bins, CDataArray& series)
{
    for (int v = 0; v < 256; ++v) {
        if (bins[std::size_t(v)] != 0)
            series.SetValue(v, double(bins[std::size_t(v)]));
    }
}

// The threshold's colour test as three channel tables: a colour passes when
// all three channels do (modes 0 to 2), or when not all do (mode 3). Gives
// the answers of SegThresInRange without a branch per pixel.
struct ThresholdTables {
    BYTE pass[3][256]; // red, green, blue
    BYTE invert = 0;

    explicit ThresholdTables(const sSegThresLimits& l)
    {
        const int mode = l.mode == 3 ? 2 : l.mode;
        invert = l.mode == 3 ? 1 : 0;
        for (int c = 0; c < 3; ++c) {
            const int lower = int((l.lower >> (8 * c)) & 0xFF);
            const int upper = int((l.upper >> (8 * c)) & 0xFF);
            for (int v = 0; v < 256; ++v)
                pass[c][v] = SegThresChannelInRange(mode, v, lower, upper) ? 1 : 0;
        }
    }
    bool InRange(int r, int g, int b) const
    {
        return BYTE(pass[0][r] & pass[1][g] & pass[2][b]) != invert;
    }
};

bool CheckHistogramType(const CDataArray* series)
{
    if (series && series->m_nDataType == CDataArray::Long)
        return true;
    ShowMessageBox(QStringLiteral("Wrong Data Type"));
    return false;
}

} // namespace

void CAOI::GetGrayHistogram(Device* image, CDataArray* histogram) const
{
    if (!CheckHistogramType(histogram))
        return;
    ChannelBins bins;
    for (int y = m_y; y < m_y + m_nHeight; ++y)
        bins.AddRun(PixelRow(image, y), GetRowStart(y), GetRowEnd(y));
    ResetHistogram(*histogram);
    StoreHistogram(bins.bins[1], *histogram);
}

void CAOI::GetColorHistograms(Device* image, CDataArray* red, CDataArray* green, CDataArray* blue) const
{
    if (!CheckHistogramType(red))
        return;
    ChannelBins bins;
    for (int y = m_y; y < m_y + m_nHeight; ++y)
        bins.AddRun(PixelRow(image, y), GetRowStart(y), GetRowEnd(y));
    CDataArray* series[3] = {red, green, blue};
    for (CDataArray* s : series)
        ResetHistogram(*s);
    for (int c = 0; c < 3; ++c)
        StoreHistogram(bins.bins[c], *series[c]);
}

void CAOI::GetColorStatistics(Device* image, Color_Double* mean, Color_Double* deviation) const
{
    ChannelBins bins;
    for (int y = m_y; y < m_y + m_nHeight; ++y)
        bins.AddRun(PixelRow(image, y), GetRowStart(y), GetRowEnd(y));
    MeansOf(bins, mean, deviation);
}

void CAOI::GetFieldColorMeans(Device* image, Color_Double* even, Color_Double* odd) const
{
    ChannelBins bins[2];
    for (int y = m_y; y < m_y + m_nHeight; ++y)
        bins[y & 1].AddRun(PixelRow(image, y), GetRowStart(y), GetRowEnd(y));
    MeansOf(bins[0], even, nullptr);
    MeansOf(bins[1], odd, nullptr);
}

void CAOI::MeasureColorStat(Device* image, const ISegThresTests* threshold, IAOIStatResult* result,
                            const IClassPrototypes* classes, const Progress& progress) const
{
    for (double& b : result->m_dBright)
        b = 0.0;
    result->m_nCounter[0] = result->m_nCounter[1] = 0;
    if (progress)
        progress(0);

    sSegThresLimits limits;
    std::optional<ThresholdTables> tables;
    if (threshold->GetLimits(limits) && limits.mode >= 0 && limits.mode <= 3)
        tables.emplace(limits);
    // Large images hand only a grid of every fourth pixel to the classes.
    const bool thinOut = image->GetSize() > 3000000u;
    const int width = int(image->GetWidth());
    const int height = int(image->GetHeight());
    const int bytes = int(image->GetBytes());
    // Byte offsets of red and green in a pixel (all 0 for grey images).
    const int red = bytes == 1 ? 0 : 2;
    const int green = bytes == 1 ? 0 : 1;

    ChannelBins bins;
    long total = 0;
    long accepted = 0;
    for (int y = m_y; y < m_y + m_nHeight; ++y) {
        if (progress) {
            // A region of one row is finished with its only row.
            const int span = m_nHeight - 1;
            progress(span > 0 ? int(double(y - m_y) / span * 100.0) : 100);
        }
        if (y < 0 || y >= height)
            continue;
        const PixelRow row(image, y);
        const bool classRow = !thinOut || y % 4 == 0;
        int xs = 0, xe = 0;
        for (int n = 0; GetSpanStart(n, y, xs) && GetSpanEnd(n, y, xe); ++n) {
            const int from = xs < 0 ? 0 : xs;
            const int to = xe >= width ? width - 1 : xe;
            if (to < from)
                continue;
            total += to - from + 1;
            // The pixels of the span lie inside the image: read them inline.
            const BYTE* p = row.bits + std::size_t(from) * std::size_t(bytes);
            for (int x = from; x <= to; ++x, p += bytes) {
                const int r = p[red], g = p[green], b = p[0];
                bins.Add(r, g, b);
                const bool in = tables ? tables->InRange(r, g, b) : threshold->IsInRange(RGB(r, g, b)) != FALSE;
                accepted += in ? 1 : 0;
                if (classes && classRow && in && (!thinOut || x % 4 == 0)) {
                    const COLORREF colour = RGB(r, g, b);
                    const double value = double(colour);
                    result->AddPixel(x, y, colour, classes->FindNearestClass(&value, FEATURE_COLOR));
                }
            }
        }
    }

    Color_Double mean;
    MeansOf(bins, &mean, nullptr);
    result->m_nPixelCount = total;
    result->m_MeanColor = RGB(BYTE(int(mean.red)), BYTE(int(mean.green)), BYTE(int(mean.blue)));
    result->m_nObjectPixels = accepted;
    // A region without a pixel in the image has no share: 0, not 0 / 0.
    result->m_nObjectPercent = total > 0 ? int(double(accepted) / double(total) * 100.0) : 0;
    result->FinishStatistics();
}
