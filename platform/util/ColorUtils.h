#pragma once

#include "platform/types/WinTypes.h"

// The program-wide colour of an index (regions, curves, classes): eleven
// distinct colours for 0 to 10, black for any other index.
COLORREF GetIndexColor(int index);
