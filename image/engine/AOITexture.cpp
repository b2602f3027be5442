// Texture of a region: the co-occurrence features of horizontal neighbour
// pairs, one interval per row (a ring's hole included).

#include "image/engine/AOI.h"
#include "image/engine/CooccurenceMatrix.h"
#include "image/engine/PixelRow.h"

namespace {

int TextureChannelValue(const PixelRow& row, int x, int channel)
{
    int r, g, b;
    row.Channels(x, r, g, b);
    switch (channel) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    // The weights add up to 1, so the grey value stays within 0 to 255; the fraction is cut off:
    // (100, 150, 200) gives 140.75, hence 140.
    case 3: return int(0.587 * g + 0.299 * r + 0.114 * b);
    default: return 0;
    }
}

} // namespace

// Returns FALSE with the outputs untouched when no row yields a pair; a null output pointer skips
// that feature.
BOOL CAOI::GetCooccurrenceFeatures(Device* image, int channel, double* energy, double* contrast, double* entropy,
                                   double* homogeneity, int step) const
{
    if (step < 1)
        step = 1;
    CCooccurenceMatrix matrix(32);
    int pairs = 0;
    for (int y = m_y; y < m_y + m_nHeight; y += step) {
        const PixelRow row(image, y);
        const int end = GetRowEnd(y);
        // Starts one pixel in because x - 1 is the left partner. The step spaces the pairs, not
        // the partners: a row 10..14 with step 2 gives (10, 11) and (12, 13).
        for (int x = GetRowStart(y) + 1; x <= end; x += step) {
            matrix.AddPair(TextureChannelValue(row, x - 1, channel), TextureChannelValue(row, x, channel));
            ++pairs;
        }
    }
    if (pairs == 0)
        return FALSE;
    if (energy)
        *energy = matrix.GetEnergy();
    if (contrast)
        *contrast = matrix.GetContrast();
    if (entropy)
        *entropy = matrix.GetEntropy();
    if (homogeneity)
        *homogeneity = matrix.GetHomogeneity();
    return TRUE;
}
