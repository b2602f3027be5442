#pragma once
// The pen, brush and font records the chart library keeps in its settings
// and chart files, with the style codes they carry. They are painted through
// CDC (data/engine/DC.h), which turns them into Qt pens, brushes and fonts.

#include "platform/image/Device.h" // R2_NOT, R2_COPYPEN
#include "platform/types/WinTypes.h"

#include <QString>

// Pen styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
};

// Brush styles and hatches.
enum : int {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HOLLOW = 1,
    BS_HATCHED = 2,
};
enum : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

// Line raster operation that XORs the pen into the pixels (beside R2_NOT and
// R2_COPYPEN of the image library).
enum : int { R2_XORPEN = 7 };
// Block raster operation of the histogram markers.
constexpr DWORD SRCINVERT = 0x00660046;

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Text alignment: one horizontal and one vertical flag.
enum : UINT {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_HMASK = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    TA_VMASK = 24,
};

// DrawText formats.
enum : UINT {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_SINGLELINE = 0x20,
};

// Mapping modes.
enum : int { MM_TEXT = 1, MM_ANISOTROPIC = 8 };

// Font weights, pitch and family.
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
enum : BYTE { FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30 };

// System colours that the frame painters ask for.
enum : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
};

struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    int lopnWidth = 1; // the x of the record's POINT; y is unused
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0xFFFFFF;
    int lbHatch = 0;
};

// A font description. A negative height is the character height in pixels,
// a positive one the cell height; the face falls back to an installed font
// of the same family kind (Arial and other swiss faces become DejaVu Sans on
// a stock Debian system).
struct LOGFONT {
    LONG lfHeight = 12;
    LONG lfWidth = 6;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = FF_SWISS;
    QString lfFaceName = QStringLiteral("Arial");
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
