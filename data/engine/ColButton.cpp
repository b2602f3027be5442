/*
 * A button that shows a colour swatch, drawn in the manner of a Windows owner-drawn control on top
 * of Qt events. Painting and mouse presses both fill a DRAWITEMSTRUCT and pass it to DrawItem,
 * which branches on the item action. The id of the last pushed button is shared by all instances.
 */
#include "data/engine/ColButton.h"

#include "data/engine/DC.h"
#include "data/engine/DrawUtils.h"

#include <QPainter>

int CColButton::s_nLastPushed = 0;

CColButton::CColButton(int id, QWidget* parent) : QAbstractButton(parent), m_nID(id)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CColButton::SetColor(COLORREF colour)
{
    m_Color = colour;
    update();
}

void CColButton::SetSelected(BOOL selected)
{
    m_bSelected = selected;
    update();
}

UINT CColButton::GetState() const
{
    return (isDown() ? BST_PUSHED : 0u) | (hasFocus() ? BST_FOCUS : 0u);
}

void CColButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    const BOOL focus = (GetState() & BST_FOCUS) ? TRUE : FALSE;
    CDC* dc = item.pDC;
    const CRect& r0 = item.rcItem;
    switch (item.itemAction) {
    case ODA_DRAWENTIRE: {
        CRect r = r0;
        // Keeps two pixels free for the 3D frame drawn last. A selected button loses two more to
        // its rings, so a 20 by 20 item has a swatch of 16 by 16, or 12 by 12 when selected.
        r.DeflateRect(2, 2);
        if (m_bSelected) {
            for (int i = 0; i < 2; ++i) {
                DrawEdgeFrame(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNSHADOW),
                              GetSysColor(COLOR_BTNHIGHLIGHT));
                r.DeflateRect(1, 1);
            }
        }
        dc->FillSolidRect(r, dc->GetNearestColor(m_Color));
        Draw3DFrame(dc, r0.left, r0.top, r0.right, r0.bottom, focus);
        break;
    }
    case ODA_SELECT:
        if (GetState() & BST_PUSHED)
            s_nLastPushed = item.ctlId;
        break;
    case ODA_FOCUS:
        Draw3DFrame(dc, r0.left, r0.top, r0.right, r0.bottom, focus);
        break;
    default:
        break;
    }
}

void CColButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc(&painter);
    DRAWITEMSTRUCT item;
    item.pDC = &dc;
    item.rcItem = CRect::FromQRect(rect());
    item.ctlId = m_nID;
    DrawItem(item);
}

void CColButton::mousePressEvent(QMouseEvent* event)
{
    // The base class has to handle the press first, since DrawItem records the id only once
    // isDown() is true.
    QAbstractButton::mousePressEvent(event);
    // This DC has no painter; the select action draws nothing.
    CDC dc;
    DRAWITEMSTRUCT item;
    item.itemAction = ODA_SELECT;
    item.pDC = &dc;
    item.rcItem = CRect::FromQRect(rect());
    item.ctlId = m_nID;
    DrawItem(item);
}
