#pragma once
// Image filters through OpenCV on the program's images: morphology,
// smoothing, Laplace sharpening, difference images, the distance maximum of
// a mask, and saving a screen bitmap as an image file.
//
// The filters work on the rows as the image stores them (bottom-up, with
// their padding left alone), so every stored row is processed and the old
// results stay: an even kernel is not symmetric, and processing top-down
// would mirror its effect vertically. FindDistanceMaximum alone works
// top-down and answers top-down coordinates.
//
// Kernel width and iterations come from ImageFilterSettings(). A function
// that refuses its input or meets an OpenCV error leaves the image as it
// was, returns false and leaves the reason in ImageOpLastError(); none
// aborts the program.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>

class CDIB;

// Operations of MorphologyImage: 0 dilate, 1 erode, then the compound
// operations with OpenCV's codes.
enum : int {
    MORPH_OP_DILATE = 0,
    MORPH_OP_ERODE = 1,
    MORPH_OP_OPEN = 2,
    MORPH_OP_CLOSE = 3,
    MORPH_OP_GRADIENT = 4,
    MORPH_OP_TOPHAT = 5,
    MORPH_OP_BLACKHAT = 6,
};

// The smoothing codes the image document passes (the old library's codes).
enum : int {
    SMOOTH_BLUR = 1,
    SMOOTH_GAUSSIAN = 2,
    SMOOTH_MEDIAN = 3,
};

// The reason the last refused or failed operation of this thread gave.
QString ImageOpLastError();

// Structuring element: a K x K ellipse anchored at (K / 2, K / 2), K the
// kernel width (an even K keeps its even size).
bool MorphologyImage(CDIB* image, int operation);
// Gaussian (sigma from the size) or median over K x K, K made odd; 1 is a
// normalised box filter. Other codes are refused.
bool SmoothImage(CDIB* image, int type);
// |Laplace| with aperture K (made odd) on every channel.
bool LaplaceImage(CDIB* image);
// |A - B| per channel, then 255 above threshold and 0 elsewhere. B must have
// A's size and channels. The result goes into output when given (only when
// it has A's size and channels), else into A.
bool DifferenceImage(CDIB* a, const CDIB* b, CDIB* output, int threshold);
// The pixel of an 8-bit mask farthest from the background (L2 distance,
// mask size 5) minus (2, 2), in top-down coordinates; its distance in
// maximum. (0, 0) and 0.0 for a mask it cannot take.
CPoint FindDistanceMaximum(CDIB* image, double* maximum);
// Writes a bitmap's bits (rows top-down, width * height * bytesPerPixel
// bytes as the screen gives them: 4 blue, green, red, unused; 3 blue, green,
// red; 2 RGB565) as a colour image file whose type follows the extension.
// One byte per pixel writes nothing. True when the file was written.
bool SaveBitmapImage(const QString& path, int bytesPerPixel, const BYTE* bits, int width, int height);
