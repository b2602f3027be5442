#pragma once
// Where a sample's morphology images lie, and the deletion of morphology
// rows together with their images: an image is
// <image folder>/<patient>_<spermiogram>/Morphology<MorphologyID>.jpg.

#include <QString>
#include <QStringList>

class CAdoConnection;

// The folder of one sample's images, with a trailing slash.
QString MorphologySampleFolder(long patient, long spermiogram);
// The file name of the image of the morphology row with that id.
QString MorphologyImageName(long id);

// Meant to run inside a transaction: deletes the morphology rows of the
// patient (of one sample when spermiogram >= 0) and returns their image
// files, which are removed only once the transaction has committed.
// Throws CComError when a statement fails.
QStringList DeleteMorphologyRows(CAdoConnection& connection, long patient, long spermiogram = -1);
