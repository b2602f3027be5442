#include "platform/util/NumberUtils.h"

#include <cmath>

namespace {
// Beyond this magnitude whole numbers are no longer exact in a double and
// adding 1 to the sum may change nothing.
constexpr double kLargestPercentage = 4503599627370496.0; // 2^52
} // namespace

void RoundPercentagesTo100(double* a, double* b, double* c, double* d)
{
    double* values[4] = {a, b, c, d};
    if (*a == 0 && *b == 0 && *c == 0 && *d == 0)
        return;
    for (double* v : values)
        if (!(std::fabs(*v) < kLargestPercentage))
            return;
    double fractions[4];
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        const double whole = std::trunc(*values[i]);
        fractions[i] = *values[i] - whole;
        *values[i] = whole;
        sum += whole;
    }
    while (sum < 100) {
        int pick = 3;
        for (int i = 0; i < 3; ++i) {
            bool larger = true;
            for (int j = i + 1; j < 4; ++j)
                larger = larger && fractions[i] > fractions[j];
            if (larger) {
                pick = i;
                break;
            }
        }
        if (fractions[pick] == 0) {
            // Nothing changes from here on: the same value would get every
            // remaining 1, so it gets them at once.
            *values[pick] += 100 - sum;
            return;
        }
        *values[pick] += 1;
        fractions[pick] = 0;
        sum += 1;
    }
}
