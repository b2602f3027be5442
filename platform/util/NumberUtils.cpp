#include "platform/util/NumberUtils.h"

#include <cmath>

void RoundPercentagesTo100(double* a, double* b, double* c, double* d)
{
    double* values[4] = {a, b, c, d};
    if (*a == 0 && *b == 0 && *c == 0 && *d == 0)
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
        *values[pick] += 1;
        fractions[pick] = 0;
        sum += 1;
    }
}
