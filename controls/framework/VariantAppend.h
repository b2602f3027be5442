#pragma once
// Appending the elements of a one-dimensional VARIANT array to a series, as
// both controls take values from their callers: VT_R8, VT_R4, VT_I2, VT_UI2
// and VT_I4 elements land in a series of the matching type (a series of
// another type starts anew); any other element type or dimension shows its
// message and changes nothing.

#include <QString>

class CDataArray;
class CSafeArray;

bool AppendVariantArray(CDataArray& series, const CSafeArray& array);

// The message shown for an element type the caller may not pass.
QString InvalidArrayTypeText();
