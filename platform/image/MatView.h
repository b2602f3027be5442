#pragma once
// The boundary between CDIB and OpenCV. A CDIB stores its rows bottom-up,
// OpenCV images run top-down: a header over the pixels therefore shows the
// image upside down (its row 0 is the image's bottom row). Code that works
// on image content takes a top-down copy and writes it back with
// CopyFromTopDown, so that no image is mirrored by accident.

#include <opencv2/core/mat.hpp>

class CDIB;

// A cv::Mat header over the pixels of image, without copying: CV_8UC1,
// CV_8UC3 (blue, green, red) or CV_8UC4, step = storage width. Row 0 is the
// image's BOTTOM row. Empty for an empty image; valid until the image is
// re-created or destroyed.
cv::Mat BottomUpMatView(CDIB& image);

// A deep copy with row 0 = the image's top row (same type as above).
cv::Mat CopyTopDown(const CDIB& image);

// Re-creates image from a top-down 8-bit matrix of 1, 3 or 4 channels
// (8, 24 or 32 bits; a 32-bit image keeps its fourth byte 0). False, with the
// image unchanged, for any other matrix.
bool CopyFromTopDown(const cv::Mat& mat, CDIB& image);
