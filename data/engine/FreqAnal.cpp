/*
 * Estimates an oscillation frequency by counting slope reversals in one pass; values 0, 1, 0, 1, 0
 * at step 1 have three turns, halved to 1 in integers, giving 0.2.
 */
#include "data/engine/FreqAnal.h"

#include "data/engine/Data.h"

#include <cmath>
#include <limits>

void CFreqAnal::CountChanges(const CData* series)
{
    const int rows = series->GetRowCount();
    if (rows < 3)
        return;
    // Added to both slopes, so flat stretches and small dips do not count as turns.
    const double bias = double(0.1f);
    int changes = 0;
    for (int i = 1; i + 1 < rows; ++i) {
        const double d1 = series->GetY(i) - series->GetY(i - 1) + bias;
        const double d2 = series->GetY(i + 1) - series->GetY(i) + bias;
        if ((d1 < 0.0 && d2 > 0.0) || (d1 >= 0.0 && d2 < 0.0))
            ++changes;
    }
    // A stored step of 0, or one that is no number, gives no frequency.
    const double frequency = (changes / 2) / (series->GetStep() * rows);
    if (std::isfinite(frequency) && std::fabs(frequency) <= double(std::numeric_limits<float>::max()))
        m_fFrequency = float(frequency);
}
