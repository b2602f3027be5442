#pragma once
// The frame the template set can give table and chart windows instead of a
// plain child frame: a captioned, sizable child of the main window that
// carries the document title in its caption. In this program that is a
// sub-window of the main frame's window area, so it moves with the main
// window and is clipped by it like every other document window.

#include "platform/framework/MDIChildWnd.h"

class CGridFrame : public CMDIChildWnd {
    Q_OBJECT
    DECLARE_DYNCREATE(CGridFrame)
public:
    CGridFrame();
};
