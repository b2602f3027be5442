/*
 * Saves and restores a context's mapping, maps logical units onto a rectangle and paints a frame
 * from thin strips. A CSavedMapping made before MapToBounds undoes it at the end of the scope, so
 * the context must outlive it.
 */
#include "controls/framework/ControlDraw.h"

#include <algorithm>

CSavedMapping::CSavedMapping(CDC* dc)
    : m_dc(dc), m_mode(dc->GetMapMode()), m_wo(dc->GetWindowOrg()), m_we(dc->GetWindowExt()),
      m_vo(dc->GetViewportOrg()), m_ve(dc->GetViewportExt())
{
}

CSavedMapping::~CSavedMapping()
{
    // The mode goes first, because in GDI changing it can replace the extents.
    m_dc->SetMapMode(m_mode);
    m_dc->SetWindowOrg(m_wo.x, m_wo.y);
    m_dc->SetWindowExt(m_we.cx, m_we.cy);
    m_dc->SetViewportOrg(m_vo.x, m_vo.y);
    m_dc->SetViewportExt(m_ve.cx, m_ve.cy);
}

void MapToBounds(CDC* dc, const CRect& bounds)
{
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrg(0, 0);
    // An empty rectangle still gets an extent of 1, never 0.
    dc->SetWindowExt(std::max(bounds.Width(), 1), std::max(bounds.Height(), 1));
    dc->SetViewportOrg(bounds.left, bounds.top);
    dc->SetViewportExt(std::max(bounds.Width(), 1), std::max(bounds.Height(), 1));
}

namespace {
void Ring(CDC* dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    // Stops one pixel short, leaving the top right corner to bottomRight.
    dc->FillSolidRect(CRect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
    dc->FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
    dc->FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
    dc->FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
}
} // namespace

void DrawSunkenFrame(CDC* dc, CRect r)
{
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = RGB(64, 64, 64);
    const COLORREF light = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < 4; ++i) {
        Ring(dc, r, i < 2 ? shadow : dark, i < 2 ? highlight : light);
        // Shrinks the local copy only.
        r.DeflateRect(1, 1);
    }
}
