#pragma once
// Image files at the edge of the program: load or save an image and, when
// that fails, show the system's message. The engines call CDIB::Read and
// CDIB::Write, which only report through their result and GetLastError.

#include <QString>

class CDIB;
class QStatusBar;

// Reads path into image. On failure shows "Couldn't load Image: <path>"
// (information icon); the image is left as it was.
bool LoadImageOrReport(CDIB& image, const QString& path, QStatusBar* status = nullptr);

// Writes image to path, as TIFF when the path ends in "TIF" (any case), else
// by its extension. On failure shows "Couldn't save DIB " followed by the
// reason (information icon); an earlier file of that name stays as it was.
bool SaveImageOrReport(CDIB& image, const QString& path, QStatusBar* status = nullptr);
