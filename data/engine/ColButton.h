#pragma once
// An owner-drawn colour button: a field of its colour in a button frame,
// sunken while selected. The id of the colour button pushed last is kept
// for the page that hosts several of them.

#include "data/engine/GdiTypes.h"
#include "platform/types/Rect.h"

#include <QAbstractButton>

class CDC;

// Item actions and button states of owner drawing.
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT { BST_PUSHED = 4, BST_FOCUS = 8 };

struct DRAWITEMSTRUCT {
    UINT itemAction = ODA_DRAWENTIRE;
    CDC* pDC = nullptr;
    CRect rcItem;
    int ctlId = 0;
};

class CColButton : public QAbstractButton {
public:
    explicit CColButton(int id, QWidget* parent = nullptr);

    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_Color; }
    void SetSelected(BOOL selected);
    BOOL IsSelected() const { return m_bSelected; }
    // BST_PUSHED while pressed, BST_FOCUS with the keyboard focus.
    UINT GetState() const;
    void DrawItem(const DRAWITEMSTRUCT& item);

    static int LastPushedId() { return s_nLastPushed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_nID;
    BOOL m_bSelected = FALSE;
    COLORREF m_Color = 0;
    static int s_nLastPushed;
};
