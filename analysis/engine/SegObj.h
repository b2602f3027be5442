#pragma once
// CSegObj: what every pixel-level object operation is bound to: the image
// that is traced and painted, the region of interest that bounds the work and
// the threshold that decides object pixels. None of the three is owned; they
// must outlive the object's operations.

#include "data/engine/BaseObj.h"
#include "platform/types/Rect.h"

#include <QString>
#include <QStringList>

class CAOI;
class CSegThres;
class Device;

class CSegObj : public CBaseObj {
    DECLARE_DYNCREATE(CSegObj)
public:
    CSegObj() = default;
    CSegObj(Device* image, CAOI* aoi, CSegThres* threshold) : m_pImage(image), m_pAOI(aoi), m_pThres(threshold) {}
    ~CSegObj() override = default;

    void SetSource(Device* image, CAOI* aoi, CSegThres* threshold);

    // Moves pt along its row by step pixels (negative: to the left) to the
    // object's edge. mode 0: stop on the last pixel in range; 1: stop where
    // the next pixel is out of range or outside the region; 2: as 1 but only
    // on a pixel in range, passing over others; other values: to the end of
    // the region. 1 at an edge or the end of the region; 0 on a mark-coloured
    // pixel (modes 0 and 1, pt on it). A start outside the region has its
    // negative coordinates set to 0 and gives 1.
    virtual BOOL ScanToEdge(CPoint* pt, int step, int mode);
    // Titles of the point columns; none here.
    virtual void GetPointTitles(QStringList& titles, DWORD mask) const;
    // Writes the 3 x 3 neighbourhood of (x, y) as three lines of three
    // decimal values (the first byte of each pixel, 0 outside the image):
    // rows y + 1 to y - 1, columns x + 1 to x - 1. FALSE when the file cannot
    // be written.
    virtual BOOL DumpNeighbourhood(const QString& path, char separator, int x, int y) const;

    Device* m_pImage = nullptr;
    CAOI* m_pAOI = nullptr;
    CSegThres* m_pThres = nullptr;

protected:
    BOOL IsObjectPixel(COLORREF c) const;
};
