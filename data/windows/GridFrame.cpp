#include "data/windows/GridFrame.h"

IMPLEMENT_DYNCREATE(CGridFrame, CMDIChildWnd)

CGridFrame::CGridFrame()
{
    // Caption with system menu and sizing border, no minimise or maximise
    // buttons: a dialog-framed child window.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}
