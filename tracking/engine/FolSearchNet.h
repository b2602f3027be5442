#pragma once
// sFolSearchNet: the fan of positions around an object's last position on
// which the contour following looks for the object in the next frame. One
// array per direction (chain-code order with y growing downwards: 0 = +x,
// 1 = +x -y, 2 = -y, 3 = -x -y, 4 = -x, 5 = -x +y, 6 = +y, 7 = +x +y), each
// holding m_nCount offsets ordered from the object outwards; position 0 is
// the last position itself.
//
// The fan opens by 22.5 degrees to either side: a row at distance d holds
// its centre and pairs at +-k*s while k*s stays below trunc(tan 22.5 * d).
// The number of positions is counted on a fan of first step 1 up to the
// first row at or beyond the radius, so the net has the same size in frame
// and field mode.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <array>
#include <vector>

class CDC;
class Device;

struct sFolSearchNet {
    // Builds the eight arrays. In field mode an odd radius or step is raised
    // by one and the first step is 2 (every second row of the frame).
    void Init(int radius, int step, BOOL fieldMode);
    // Offset i of direction dir.
    const CPoint& At(int dir, int i) const { return m_Pos[std::size_t(dir)][std::size_t(i)]; }
    // Length of an offset, truncated.
    static int Distance(const CPoint& p);
    // The preview of one direction: each position, in net order, as one
    // pixel of the colour offset by (200, 200); it stops at the first
    // position farther than radius (0 draws all).
    void DrawPreview(Device* image, int dir, COLORREF colour, int radius) const;
    // The same on a drawing context, offset by (dx, dy).
    void DrawPreview(CDC* dc, int dir, COLORREF colour, int radius, int dx, int dy) const;

    std::array<std::vector<CPoint>, 8> m_Pos;
    int m_nCount = 0;
    int m_nStep = 2;
    int m_nFirstStep = 1;
    int m_nRadius = 8;
};

// The search net of all eight directions, built from radius, step and field
// mode as the contour following builds its own, drawn in colour with no
// radius limit, offset by (dx, dy): the preview of the following options
// over the live picture.
void DrawSearchNetPreview(CDC& dc, unsigned radius, unsigned step, bool fieldMode, COLORREF colour, int dx, int dy);
