#pragma once
// Dialog templates place controls in dialog units: a quarter of the average
// character width across, an eighth of the character height down, of the
// dialog font. Every template coordinate of the kit becomes pixels here. The
// base units are measured from the font the dialog shows (the application's
// font unless a widget is named), so a dialog grows with a wider or taller
// desktop font and its texts keep fitting their controls.

class QFont;
class QRect;
class QSize;

namespace kit {

// The base units of the classic 8-point dialog font at 96 dots per inch.
constexpr int kDialogBaseUnitX = 6;  // average character width, pixels
constexpr int kDialogBaseUnitY = 13; // character height, pixels

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// The base units of a font: width = the average width of the 52 Latin
// letters, rounded; height = the font's line height (ascent + descent).
QSize DialogBaseUnits(const QFont& font);
// The base units of the application's font (every dialog shows it).
QSize DialogBaseUnits();

// Rounded like MulDiv, with the base units of the application's font.
int DluToPixelsX(int dluX);
int DluToPixelsY(int dluY);

// A template rectangle (x, y, width, height in dialog units) in pixels.
QRect DluRect(int x, int y, int cx, int cy);
// A template size in pixels.
QSize DluSize(int cx, int cy);

} // namespace kit
