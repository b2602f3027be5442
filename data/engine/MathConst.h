#pragma once
// π as the chart and data library computes it once at start-up: 3 × acos(0.5).
// Directions, histograms and charts all use this value.

#include <cmath>

inline const double g_dDataPi = 3.0 * std::acos(0.5);
