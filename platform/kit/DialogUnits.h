#pragma once
// Dialog templates place controls in dialog units: a quarter of the average
// character width across, an eighth of the character height down, of the
// dialog font. Every template coordinate of the kit becomes pixels here, with
// the base units of the standard 8-point dialog font at 96 dots per inch, so
// a dialog has the same pixel layout on every machine.

class QRect;
class QSize;

namespace kit {

constexpr int kDialogBaseUnitX = 6;  // average character width, pixels
constexpr int kDialogBaseUnitY = 13; // character height, pixels

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Rounded like MulDiv.
int DluToPixelsX(int dluX);
int DluToPixelsY(int dluY);

// A template rectangle (x, y, width, height in dialog units) in pixels.
QRect DluRect(int x, int y, int cx, int cy);
// A template size in pixels.
QSize DluSize(int cx, int cy);

} // namespace kit
