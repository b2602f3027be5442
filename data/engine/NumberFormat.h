#pragma once
// Number and unit texts of tables and axes, and the form factor of measured
// objects.

#include <QString>

// "%.2lf" from 0.1 up, "%.4lf" below (negative values included).
QString FormatDouble(double v);
// The number of decimal places v needs. NaN gives 0, as do infinities and
// whole numbers.
int CountDecimals(double v);
// v with *decimals places; a request of -1 asks for the places of v itself
// and is replaced by that count. 0 places of a value with a fraction, and a
// negative request other than -1, show the value rounded to a whole number.
QString FormatDecimals(double v, int* decimals);
// Replaces "[Units]" and everything after it by a blank and the unit text of
// the program-wide calibration (squared for a title containing "Area").
void ReplaceUnitsTag(QString& title);
// perimeter² / (area × 4π, as the single-precision 12.567); 1.0 for area 0.
double CalcFormFactor(double area, double perimeter);
