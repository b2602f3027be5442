#pragma once

// Rounds four percentages in place to whole numbers that add up to 100: each
// is truncated toward zero, then, while the sum is below 100, one value gets
// +1: the first whose dropped fraction is strictly larger than those of all
// later values (ties go to the later one), its fraction then counting as 0.
// Four zeros stay zero; a truncated sum of 100 or more is left as it is.
// Values that are not finite, or too large for whole numbers to be exact
// (2^52 and beyond), leave all four unchanged.
void RoundPercentagesTo100(double* a, double* b, double* c, double* d);
