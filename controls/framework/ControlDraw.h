#pragma once
// Drawing pieces both controls share: a saved device-context mapping that
// comes back when the scope ends, the one-to-one mapping of logical
// (0, 0) .. (width, height) onto a rectangle, and the sunken 3-D frame of
// 2 + 2 pixels along the control's edge.

#include "data/engine/DC.h"

class CSavedMapping {
public:
    explicit CSavedMapping(CDC* dc);
    ~CSavedMapping();
    CSavedMapping(const CSavedMapping&) = delete;
    CSavedMapping& operator=(const CSavedMapping&) = delete;

private:
    CDC* m_dc;
    int m_mode;
    CPoint m_wo;
    CSize m_we;
    CPoint m_vo;
    CSize m_ve;
};

// Logical (0, 0) .. (width, height) onto the bounds, one to one.
void MapToBounds(CDC* dc, const CRect& bounds);

// Two rings of shadow over highlight, then two of dark shadow over light.
void DrawSunkenFrame(CDC* dc, CRect r);
