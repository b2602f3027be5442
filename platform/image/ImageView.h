#pragma once
// CDIB and Qt: a QImage over the same pixels for painting, deep copies in
// both directions for clipboard data and bitmaps, and drawing that shows the
// image the right way up although its rows are stored bottom-up.

#include <QImage>

class CDIB;
class QPainter;
class QRect;

// A QImage over the pixels of image, without copying (Indexed8 with the
// image's colour table, BGR888 or RGB32). Its row 0 is the image's BOTTOM
// row; draw it with DrawDIB. Null for an empty image; valid until the image
// is re-created or destroyed.
QImage BottomUpImageView(const CDIB& image);

// Draws image scaled into target (nearest pixel), top row at the top.
void DrawDIB(QPainter& painter, const CDIB& image, const QRect& target);

// A top-down deep copy in the formats of BottomUpImageView. Null for an
// empty image.
QImage ToQImage(const CDIB& image);

// Re-creates image from a QImage: 8 bits for grey formats (Grayscale8/16 and
// grey colour tables), else 24 bits. False, with the image unchanged, for a
// null QImage.
bool FromQImage(const QImage& source, CDIB& image);
