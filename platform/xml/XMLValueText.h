#pragma once
// The texts of single values in the system's XML files, and their reading.
// Reading follows the C library's conversions whatever the user's locale:
// leading blanks and a sign are taken, conversion stops at the first
// character that does not fit, and a text without a number gives 0.

#include "platform/types/WinTypes.h"

#include <QString>

// Appended to a stored text that ends in a blank (and to one that already
// ends in the marker itself), so the blank survives parsers that trim.
inline constexpr const char* kXmlBlankGuard = "_TRSP#@";

// The text as it is stored: the guard appended when needed.
QString XmlGuardText(const QString& text);
// The stored text as it is read: one trailing guard removed.
QString XmlUnguardText(const QString& stored);

QString XmlDoubleText(double value);   // "%.15g"
QString XmlFloatText(float value);     // "%f" of the value widened to double
QString XmlIntText(int value);         // "%d"
QString XmlPointText(int x, int y);    // "%d,%d"

double XmlTextToDouble(const QString& text);
float XmlTextToFloat(const QString& text);
// An out-of-range number gives the nearest 32-bit int, as the C library's
// conversion of a long does where long has 32 bits.
int XmlTextToInt(const QString& text);
// The integer conversion truncated to 16 bits: "70000" gives 4464.
WORD XmlTextToWord(const QString& text);
// "x,y": each field that parses is taken; reading stops at the first that
// does not (a missing comma stops before y).
void XmlTextToPoint(const QString& text, int& x, int& y);
